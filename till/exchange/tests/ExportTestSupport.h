// Fixture of the export tests: a fresh root with both databases, this till as till 1 (the master), the
// log open, a cash method, product 123 (dept 4, group 2, 2.50, VAT A) and the export settings by hand.
#pragma once
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/testing/PreparedDatabases.h"
#include "db/setup/SetupDB.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/exchange/CashRsp.h"
#include "till/opdb/TillDBConn.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

namespace exporttest {

inline constexpr const char* kConnect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";

// Local time of a date and time.
inline std::time_t Local(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
  // A negative value lets mktime work out whether daylight saving applies on that date; 0 would
  // force standard time and shift summer times by an hour.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// The clock the tests set: 14:30:00 on 5 January 2024 unless a test moves it.
inline std::time_t& TestNow() {
  // Stays 0 until SetUp assigns it; the reference returned lets a test move the clock by plain
  // assignment.
  static std::time_t now = 0;
  return now;
}

// Blank lines are kept, but a final line break adds none: "a\r\n\r\nb\r\n" gives "a", "" and "b".
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// Splits at each comma and knows no quoting, so a text that contains a comma counts as two fields.
inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) out.push_back(field);
  // getline yields nothing after a closing comma, so the empty last field is added here: "A,1,"
  // gives three fields. An empty line gives none.
  if (!line.empty() && line.back() == ',') out.push_back("");
  return out;
}

// The till globals, the clock hook and the database connections outlive a single test, so SetUp
// sets them each time and TearDown releases the hooks and connections.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<brenlo::paths::TempRoot>();
    g_TillNo = 1;
    g_IsMaster = 1;
    ASSERT_TRUE(dbtesting::CopyPreparedDatabases(*root_)) << "database set-up failed";
    ASSERT_EQ(DBConnect(kConnect, "", "", "BRENLODB81"), 1);
    ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
    ASSERT_NE(DBConnInit(kConnect), 0);
    LogOpen();
    brenlo::spooler::SpoolWriterReset();
    TestNow() = Local(2024, 1, 5, 14, 30, 0);
    // The lambda reads TestNow at each call, so a time moved in mid-test takes effect without
    // setting the hook again.
    CashRspClockSet([] { return TestNow(); });
    root_->Write("Data/Till001/Orvant.INI", "[KWNET]\n");
    SetTillSettingsPath(root_->Path("Data/Till001/Orvant.INI"));
    Sql("DELETE FROM CfgSys");
    Sql("INSERT INTO CfgSys (Numb, Vatr, CashRspEnable, CashRspVers, CashRsp) VALUES (1, '', 1, 0, 'S\\out')");
    Sql("DELETE FROM PayMeths");
    Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType) VALUES (1, 'Cash', 0)");
    Sql("DELETE FROM Products");
    Sql("INSERT INTO Products (PLU, Description, Dept, VAT, Price1, PriceType) VALUES (123, 'Fish, large', 4, 'A', 2.50, 2)");
    Sql("DELETE FROM Depts");
    Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 2, 'Food')");
    Sql("DELETE FROM Promos");
    PromoLoadAll();
    // Runs after the INI file and the CfgSys row are in place, so that the settings are loaded
    // from this fixture's values.
    CashRspLoadSettings();
  }
  void TearDown() override {
    CashRspClockSet(nullptr);
    PromoRulesReaderSet(nullptr);
    brenlo::spooler::PrinterListFree();
    LogClose();
    DBConnMapClear();
    DBClose();
    // Goes last, once the log and the databases copied into the root are closed.
    root_.reset();
  }

  // A failed assertion leaves only this helper: the test is marked as failed, but its caller
  // carries on with the next statement.
  static void Sql(const std::string& sql) { ASSERT_EQ(1, DBExec(sql.c_str())) << sql; }
  // Changes the table only; unlike Settings, it does not call CashRspLoadSettings.
  static void Version(int v) { Sql(brenlo::text::Format("UPDATE CfgSys SET CashRspVers=%d", v)); }
  // Per-till settings, as "KEY=value" lines of the default section.
  void Settings(const std::string& lines) {
    // Replaces the whole file, so keys from an earlier call are gone; pass all the settings needed
    // in one call.
    root_->Write("Data/Till001/Orvant.INI", "[KWNET]\n" + lines);
    CashRspLoadSettings();
  }

  // Sale 001000005 at the test clock: PLU 123 at 2.50 for server 7, paid 2.50 cash.
  static void Sale(CTransaction& t) {
    // The till number sits above the low 24 bits and the sequence number within them: till 1,
    // number 5 gives 16777221.
    t.head.TrnNo = (1u << 24) | 5;
    t.head.Till = 1;
    t.head.SrvNo = 7;
    t.head.DateTimeStart = t.head.DateTimeEnd = static_cast<uint32_t>(TestNow());
    t.head.TradingDate = static_cast<uint32_t>(Local(2024, 1, 5, 0, 0, 0));
    t.AppendItem(Item(123, 250));
    payment3_def p{};
    p.PayMeth = 0;
    p.Amount = p.Tender = 250;
    t.AppendPayment(p);
    // Index 0 is the payment just added only if t had none before, so pass an empty transaction.
    t.GetPayment(0)->TillNo = 1;
  }
  // Amounts are in hundredths, and quantity scales nothing: Item(123, 500, 2) has both Amount and
  // Price at 500.
  static item5_def Item(uint64_t plu, int32_t amount, float quantity = 1) {
    item5_def it{};
    it.PluID = plu;
    it.Amount = amount;
    it.Price = amount;
    it.Quantity = quantity;
    it.dptno = 4;
    it.TillID = 1;
    it.DateTime = static_cast<uint32_t>(TestNow());
    return it;
  }

  // The body of a transaction as lines.
  static std::vector<std::string> Body(CTransaction& t, int includeVoided = 1) {
    brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
    CCashRsp::PostTransactionBody(job, t, TestNow(), includeVoided);
    std::vector<std::string> lines = Lines(brenlo::spooler::SpoolJobText(job));
    // The lines are already copies, so the job can be dropped without being printed.
    brenlo::spooler::spoolw_cancel(job);
    return lines;
  }
  // The first body line that begins with tag (and a comma).
  static std::string Record(const std::vector<std::string>& lines, const std::string& tag) {
    // The comma in the prefix keeps tag "1" from matching a line that starts with "10,". With no
    // match the result is empty, and Fields then returns no elements to index.
    for (const std::string& l : lines)
      if (l.rfind(tag + ",", 0) == 0) return l;
    return "";
  }

  std::unique_ptr<brenlo::paths::TempRoot> root_;
};

}  // namespace exporttest
