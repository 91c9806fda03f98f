/*
 * Makes the live report from real open bills and stored totals and checks both its figures and the
 * lines of the file it writes. OpenBill puts bills into the registry, Make gathers and writes,
 * FileLines reads the file back. Amounts are pence in the code and pounds in the report. Make
 * returns 1 for a finished report and 0 when this till is not the master.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "till/dialogs/LiveReport.h"
#include "till/dialogs/tests/SiteFixture.h"
#include "till/consolidation/Consol.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"
#include "till/opdb/TillData.h"

namespace {

using brenlo::registry::Registry;

class LiveReportTest : public dialogstest::SiteTest {
 protected:
  // An open bill on a table: its items' values in pence.
  void OpenBill(int table, const std::vector<int32_t>& values, uint16_t stateFlags = 0) {
    CTransaction t(1);
    ASSERT_TRUE(Registry().TranOpen(t, table, 0, 5, false, true, false)) << Registry().GetLastError();
    ASSERT_TRUE(t.Begin(1)) << t.LastError;
    for (int32_t v : values) {
      item5_def it{};
      it.Amount = v;
      it.Price = v;
      it.Quantity = 1;
      it.QuantityOriginal = 1;
      it.PluID = 1000 + static_cast<uint64_t>(v);
      ASSERT_TRUE(t.AddItem(it));
    }
    // Flags are set before the totals are worked out and the bill is saved, so the file the report
    // loads already carries them. Set later, a void would not be seen.
    t.head.StateFlags |= stateFlags;
    t.RecalcTotals();
    ASSERT_TRUE(t.Save());
    ASSERT_TRUE(Registry().TranDispatch(t));
  }
  std::vector<std::string> FileLines(int till) {
    std::vector<std::string> lines;
    brenlo::text::ReadLines(LiveReportPath(till), lines);
    return lines;
  }
  // The whole line must match, its spaces included, which also fixes the column widths. On failure
  // all lines are shown in brackets, so that a difference in spaces can be seen.
  static ::testing::AssertionResult Has(const std::vector<std::string>& lines, const std::string& line) {
    if (std::find(lines.begin(), lines.end(), line) != lines.end()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& l : lines) all += "[" + l + "]\n";
    return ::testing::AssertionFailure() << "no [" << line << "] in\n" << all;
  }
};

TEST_F(LiveReportTest, OpenTablesOnTheMaster) {
  OpenBill(7, {1000, 250});
  OpenBill(8, {725});
  CLiveReport report;
  ASSERT_EQ(report.Make(1), 1u);
  const std::vector<std::string> lines = FileLines(1);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1], "Pexon POS Live Report");
  // 1000 + 250 + 725 = 1975 pence over two bills. Nothing has been stored as sold, so the gross
  // sales are the open tables alone.
  EXPECT_TRUE(Has(lines, "      Open tables(2)               19.75")) << lines.size();
  EXPECT_TRUE(Has(lines, "Gross sales                        19.75"));
  EXPECT_TRUE(Has(lines, "**Subtotal Discounts and premiums**"));
  EXPECT_TRUE(Has(lines, "  Change given:                     0.00"));
  EXPECT_EQ(lines.back(), "");
  // CR LF on disk.
  EXPECT_NE(root_->Read("Temp/LiveReport1.YRP").find("Pexon POS Live Report\r\n"), std::string::npos);
}

TEST_F(LiveReportTest, AVoidedBillAndTheVoidsOption) {
  OpenBill(9, {300, 200}, trnflags::kVoid);
  CLiveReport report;
  ASSERT_EQ(report.Make(2), 1u);
  EXPECT_EQ(report.Live().vtrns.count, 1);
  // The void's 300 + 200 = 500 is counted apart and kept out of gross sales and covers, yet its
  // table still counts as open.
  EXPECT_EQ(report.Live().vtrns.value, 500);
  EXPECT_EQ(report.Live().gross.value, 0);
  EXPECT_EQ(report.Live().covers.quantity, 0);
  EXPECT_EQ(report.Live().openTables.count, 1);
  EXPECT_TRUE(Has(FileLines(2), "** Voids **"));
  WriteSettings("");
  root_->Write("Data/Till003/Orvant.INI", "[KWNET]\r\n[LIVEREPORT]\r\nNOVOIDS=1\r\n");
  // A new report object is made after the option is written. The option removes the voids section;
  // the payments remain.
  CLiveReport without;
  ASSERT_EQ(without.Make(2), 1u);
  const std::vector<std::string> lines = FileLines(2);
  EXPECT_FALSE(Has(lines, "** Voids **"));
  EXPECT_TRUE(Has(lines, "** Payments **"));
}

// On the till's worker the operator's input is polled for a second first; the report reads the totals
// and the open bills while the consolidation's lock is its own, and waits for it.
TEST_F(LiveReportTest, WaitsASecondOnTheWorkerAndForTheConsolidation) {
  OpenBill(7, {1250});
  brenlo::network::NetworkHooks& net = brenlo::network::NetHooks();
  // The hooks are shared by the whole program, so the old function is kept and put back after the
  // loop.
  const auto savedMainThread = net.isMainThread;
  struct Case {
    bool worker;
    bool wait;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    // The plus sign turns each lambda into a plain function pointer, which gives both branches one
    // type.
    net.isMainThread = c.worker ? +[] { return true; } : +[] { return false; };
    const int64_t before = dialogstest::SiteClock();
    CLiveReport report;
    ASSERT_EQ(report.Make(1), 1u);
    // The wait is measured on the fixture's own clock: at least 1000 ms must pass on the worker
    // and less elsewhere.
    EXPECT_EQ(dialogstest::SiteClock() - before >= 1000, c.wait) << c.worker;
  }
  net.isMainThread = savedMainThread;

  std::atomic<bool> locked{false}, released{false};
  std::thread consolidation([&] {
    ASSERT_TRUE(brenlo::consolidation::ConsolLockTake(0));
    locked = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Set before the lock is given back. If Make has returned and this is true, Make must have
    // waited; set afterwards, the check could fail by chance.
    released = true;
    brenlo::consolidation::ConsolLockRelease();
  });
  while (!locked) std::this_thread::yield();
  CLiveReport report;
  // An EXPECT, so that a failure still reaches the join below. Destroying a thread that has not
  // been joined ends the program.
  EXPECT_EQ(report.Make(1), 1u);
  EXPECT_TRUE(released);
  EXPECT_EQ(report.Live().openTables.value, 1250);
  consolidation.join();
}

TEST_F(LiveReportTest, StoredTotalsPaymentsAndChange) {
  Sql("INSERT INTO PayMeths (PymNo, Name) VALUES (3, 'Visa')");
  CTillData data;
  // Payment totals are indexed from 0 and methods numbered from 1, so index 2 is method 3, Visa.
  // The quantity 3.0 is the count in brackets.
  ASSERT_EQ(data.TillTotAdd(1, 0, 0, "payms", 2, 4500, 3.0), 0);
  ASSERT_EQ(data.TillTotAdd(1, 0, 0, "changePays", 0, 120, 1.0), 0);
  ASSERT_EQ(data.TillTotAdd(1, 0, 0, "payms", 0, 1000, 1.0), 0);
  ASSERT_EQ(data.TillTotAdd(1, 0, 0, "payms", 77, 999, 1.0), 0);   // no such method: left out
  ASSERT_EQ(data.TillTotAdd(1, 5, 0, "payms", 2, 999, 1.0), 0);    // one till's row: not the site's
  CLiveReport report;
  ASSERT_EQ(report.Make(1), 1u);
  const std::vector<std::string> lines = FileLines(1);
  EXPECT_TRUE(Has(lines, "3: Visa(3)                         45.00"));
  EXPECT_TRUE(Has(lines, "  Change given:                   (1.20)"));
  // 45.00 + 10.00 - 1.20 = 53.80, from 3 + 1 = 4 payments. Change is subtracted, hence its
  // brackets, and does not add to the count.
  EXPECT_TRUE(Has(lines, " >>TOTAL(4)                        53.80"));
  EXPECT_TRUE(Has(lines, "  NONE"));
}

TEST_F(LiveReportTest, NotTheMasterBuildsNothing) {
  brenlo::network::SetMasterTillOverride(1);
  CLiveReport report;
  EXPECT_EQ(report.Make(3), 0u);
  uint8_t request[12] = {}, reply[8] = {};
  brenlo::network::PutU16(request, 106);
  brenlo::network::PutU16(request + 2, 4);
  brenlo::network::PutU32(request + 4, 3);
  uint16_t length = 0;
  // The handler's own result is 1 for refused and 0 for done, the reverse of the field at offset 2
  // in the reply, which carries 0 when nothing was built and 1 when the report was made.
  EXPECT_EQ(LiveReportRequestHandler(3, request, reply, &length), 1);
  EXPECT_EQ(brenlo::network::GetU16(reply + 2), 0);
  brenlo::network::SetMasterTillOverride(3);
  EXPECT_EQ(LiveReportRequestHandler(3, request, reply, &length), 0);
  EXPECT_EQ(brenlo::network::GetU16(reply + 2), 1);
  EXPECT_EQ(length, 4);
}

TEST_F(LiveReportTest, AnOpenBillWhoseFileIsGoneIsLogged) {
  OpenBill(4, {100});
  // Only the file goes; the registry still lists the bill. The report must leave it out, log the
  // failed load and still finish.
  for (auto& e : std::filesystem::recursive_directory_iterator(root_->Path("DATA/TRN8")))
    if (e.path().extension() == ".TRN") std::filesystem::remove(e.path());
  CLiveReport report;
  ASSERT_EQ(report.Make(1), 1u);
  EXPECT_EQ(report.Live().openTables.count, 0);
  // The log is closed so that its text is on disk before it is read, and opened again for whatever
  // runs next.
  LogClose();
  EXPECT_NE(root_->Read("DATA/LOG/CURRENT.TXT").find("CLiveReport::DoLiveTrans load"), std::string::npos);
  LogOpen();
}

}  // namespace
