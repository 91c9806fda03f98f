/*
 * Runs the transaction number check against a history table and files made for till 3, whose next
 * number is set to 1500. The answers to the message boxes are queued as touches before each call,
 * because the check does not return until its boxes are answered. Results are then read from the
 * printed report, the message texts, the stored number and the rows and files that remain.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "till/base/Config.h"
#include "till/dialogs/Diagnostics.h"
#include "till/dialogs/tests/SiteFixture.h"
#include "till/opdb/TranHistory.h"
#include "till/registry/Trnno.h"

namespace {

using brenlo::screen::testing::Fake;

class DiagnosticsTest : public dialogstest::SiteTest {
 protected:
  void SetUp() override {
    dialogstest::SiteTest::SetUp();
    // Low and high are both 3, so the range of tills is this one alone.
    TillLow = 3;
    TillHigh = 3;
    std::snprintf(CachedCfgTill.PrRpt, sizeof CachedCfgTill.PrRpt, "%s", "00REPORT");
    brenlo::registry::TrnnoResetRun();
    ASSERT_EQ(CTillVars().SetValue("TrnnoNext", 3, 1500), 1);
    brenlo::paths::MakeDirs(root_->Path("TRANHIST"));
  }
  void TearDown() override {
    // The configuration is a global, so the report printer must be cleared or it would remain set
    // for later tests.
    CachedCfgTill.PrRpt[0] = 0;
    dialogstest::SiteTest::TearDown();
  }
  // Adds a row and a matching file for each number, both ends included. The till goes into the top
  // byte: 1500 is 0x5dc, so the number is 0x030005dc and the file 030005dc.TRN.
  void History(uint32_t from, uint32_t to) {
    CTranHistory history;
    for (uint32_t seq = from; seq <= to; ++seq) {
      const uint32_t n = (3u << 24) + seq;
      ASSERT_EQ(history.Exec(brenlo::text::Format("INSERT INTO TranHistory (DateTime, TrnIndex, TrnNo) VALUES "
                                                  "('20260101 100000', 0, %d)",
                                                  static_cast<int32_t>(n)).c_str()),
                1);
      root_->Write(brenlo::text::Format("TRANHIST/%08x.TRN", n), "x");
    }
  }
  int HistoryRows() {
    CTranHistory history;
    int rows = 0;
    for (int ok = history.MoveFirst("SELECT * FROM [TranHistory]"); ok; ok = history.MoveNext(1)) ++rows;
    return rows;
  }
  // Finds the printed report by "REPORT" in its path, the name given to the printer in SetUp.
  // Without such a file the result is empty.
  std::string Job() {
    std::string job;
    for (auto& e : std::filesystem::recursive_directory_iterator(root_->Path("")))
      if (e.path().string().find("REPORT") != std::string::npos && e.is_regular_file()) {
        std::ifstream in(e.path());
        job.assign(std::istreambuf_iterator<char>(in), {});
      }
    return job;
  }
};

TEST_F(DiagnosticsTest, CollidingHistoryIsReportedAndTheNumberMovedPastIt) {
  // 1500 to 1520 are 21 numbers at or above the next one. Setting the number leaves the rows alone
  // and moves it to 1520 + 1 = 1521.
  History(1500, 1520);
  Fake().Touch("MSGBOX.BUTS", 0);   // 1 problem was found. Proceed? Yes
  Fake().Touch("MSGBOX.BUTS", 2);   // "2": set the number
  CDiagnostics d;
  EXPECT_EQ(d.TrnnoCheck(), 1);
  const std::string job = Job();
  EXPECT_NE(job.find("****Till 3\r\n!! 21 History entries with higher nos.!!\r\n   Till has 030005dc - TH has 030005dc"),
            std::string::npos)
      << job;
  EXPECT_NE(job.find("End of Transaction Number Diagnostics"), std::string::npos);
  EXPECT_TRUE(d.Problem(3));
  EXPECT_EQ(brenlo::registry::TrnnoRead(), 1521u);
  EXPECT_EQ(HistoryRows(), 21);
}

TEST_F(DiagnosticsTest, CleanHistoryDeletesTheRowsAndTheirFiles) {
  // Six rows, of which 1500 to 1503 are deleted with their files. The next number itself counts as
  // a collision: 030005dc goes, 030005db stays.
  History(1498, 1503);
  Fake().Touch("MSGBOX.BUTS", 0);
  Fake().Touch("MSGBOX.BUTS", 0);   // "1": clean the history
  CDiagnostics d;
  EXPECT_EQ(d.TrnnoCheck(), 1);
  EXPECT_EQ(Fake().Text("MSGBOX.MSG", 0), "Till 3\n1: Clean History\nor\n2: Set Trans. No.");
  EXPECT_EQ(HistoryRows(), 2);   // 1498 and 1499 lie below the next number
  EXPECT_FALSE(std::filesystem::exists(root_->Path("TRANHIST/030005dc.TRN")));
  EXPECT_TRUE(std::filesystem::exists(root_->Path("TRANHIST/030005db.TRN")));
  EXPECT_EQ(brenlo::registry::TrnnoRead(), 1500u);
}

TEST_F(DiagnosticsTest, AllTillsOkAndNoPrinter) {
  // The highest number used is 1499, just below the next, so nothing collides.
  History(1000, 1499);
  Fake().Touch("MSGBOX.BUTS", 0);
  CDiagnostics d;
  EXPECT_EQ(d.TrnnoCheck(), 1);
  EXPECT_EQ(Fake().Text("MSGBOX.MSG", 0), "No problems were found");
  EXPECT_NE(Job().find("Till has 030005dc (003001500) - OK"), std::string::npos);
  // Without a report printer the check gives a message and returns 0 instead of running unprinted.
  CachedCfgTill.PrRpt[0] = 0;
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(d.TrnnoCheck(), 0);
  EXPECT_EQ(Fake().Text("MSGBOX.MSG", 0), "Transaction Number Check\nCould not open a printer for report");
  brenlo::network::SetMasterTillOverride(1);
  EXPECT_EQ(d.TrnnoCheck(), 0);
}

TEST_F(DiagnosticsTest, MenuRunsTheCheckUntilExit) {
  Fake().Touch("PICKER.SEL", 0);    // Transaction numbers
  Fake().Touch("MSGBOX.BUTS", 0);   // No problems were found
  // The menu comes back after the check, so a second choice is needed to end it.
  Fake().Touch("PICKER.SEL", 1);    // Exit
  CDiagnostics d;
  EXPECT_EQ(d.Menu(), 2);
  EXPECT_EQ(Fake().Text("PICKER.SEL", 0), "Transaction numbers");
}

}  // namespace
