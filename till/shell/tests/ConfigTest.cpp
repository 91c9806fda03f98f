/*
 * Checks the shell's readers of the configuration against a database filled with the built-in demo
 * data. The tests change rows by SQL or record classes, then look at what the getters, the cached
 * system and till rows and the payment slots return. The column getters see a changed row at once,
 * while the caches keep old values until they are loaded again, so the order of change, load and
 * check matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/setup/SetupDB.h"
#include "till/shell/Config.h"
#include "till/shell/ConfigCache.h"
#include "till/shell/DemoData.h"
#include "till/shell/Audit.h"
#include "till/shell/Globals.h"
#include "till/shell/Log.h"
#include "till/shell/tests/ShellDbTest.h"
#include "till/shell/tests/ShellTestFiles.h"

namespace {

// A configuration database with a system row and the row of till 4.
class ShellConfigTest : public ShellDbTest {
 protected:
  // The demo data is loaded for till 4, so g_TillNo is set to match before a test asks for this
  // till's row.
  void SetUp() override {
    ShellDbTest::SetUp();
    g_TillNo = 4;
    ASSERT_EQ(LoadBuiltInDemoData(4), 1);
  }
  // Till number and cached rows are globals that outlive the test and would colour the next one.
  void TearDown() override {
    ShellDbTest::TearDown();
    g_TillNo = 0;
    CachedCfgSys = cfgsys_def{};
    CachedCfgTill = cfgtill_def{};
  }
  // A failed ASSERT leaves just this helper, not the calling test, so the message carries the
  // statement.
  static void Exec(const std::string& sql) { ASSERT_EQ(DBExec(sql.c_str()), 1) << sql; }
};

TEST_F(ShellConfigTest, ColumnGettersWriteOnlyWhatTheyRead) {
  int v = -7;
  EXPECT_EQ(CfgSysGetInt("Tills", &v), 1);
  EXPECT_EQ(v, 8);
  v = -7;
  EXPECT_EQ(CfgSysGetInt("NoSuchColumn", &v), 0);
  EXPECT_EQ(v, -7);
  EXPECT_EQ(CfgSysInt("NoSuchColumn"), 0);
  EXPECT_EQ(CfgTillGetInt("LogSize", &v), 1);
  EXPECT_EQ(v, 1024);
  // CfgTillGetInt picks the row by g_TillNo at the call, so changing the number is enough to ask
  // for another till.
  g_TillNo = 9;   // a till without a row
  v = -7;
  EXPECT_EQ(CfgTillGetInt("LogSize", &v), 0);
  EXPECT_EQ(v, -7);
  EXPECT_EQ(CfgTillInt("LogSize"), 0);
}

TEST_F(ShellConfigTest, TextGettersCutOrRefuse) {
  std::string fifty(50, 'n');
  Exec("UPDATE CfgSys SET [Name1]='" + fifty.substr(0, 40) + "'");
  Exec("UPDATE CfgTills SET [Name]='" + std::string(19, 'k') + "' WHERE TillNo=4");
  char buf[20];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(CfgSysGetText("Name1", buf, sizeof buf), 1);
  EXPECT_EQ(std::string(buf), std::string(19, 'n'));   // cut to 19 characters
  EXPECT_EQ(CfgTillGetText("Name", buf, sizeof buf), 1);   // 19 characters fit whole
  EXPECT_EQ(std::string(buf), std::string(19, 'k'));
  std::strcpy(buf, "untouched");
  char small[10];
  std::strcpy(small, "untouched");
  // The name has 19 characters and needs 20 bytes with its end mark; the till getter refuses a
  // 10-byte buffer where the system getter above cuts.
  EXPECT_EQ(CfgTillGetText("Name", small, sizeof small), 0);   // refused, not cut
  EXPECT_STREQ(small, "untouched");
  std::string vat;
  EXPECT_EQ(VatText(vat), "VAT");   // no such column: the preset stays
}

TEST_F(ShellConfigTest, SystemRowCacheAndTillRange) {
  Exec("UPDATE CfgSys SET [Master]=0, [TillLow]=5, [Tills]=4, [EowDay]=0");
  EXPECT_EQ(CfgSysCacheLoad(), 1);
  EXPECT_EQ(CachedCfgSys.Master, 4);   // no master: this till
  EXPECT_EQ(CfgSysNoMaster(), 1);
  EXPECT_EQ(TillLow, 5);
  // The first till is 5 and there are 4, so the last is 5 + 4 - 1 = 8.
  EXPECT_EQ(TillHigh, 8);
  EXPECT_STREQ(PeriodName, "Period");
  Exec("UPDATE CfgSys SET [Master]=2, [EowDay]=3");
  EXPECT_EQ(CfgSysCacheLoad(), 1);
  EXPECT_EQ(CachedCfgSys.Master, 2);
  EXPECT_EQ(CfgSysNoMaster(), 0);
  EXPECT_STREQ(PeriodName, "Weekly");
  // Without a system row the loads fail and the period name loaded last stays.
  Exec("DELETE FROM CfgSys");
  EXPECT_EQ(CfgSysCacheLoad(), 0);
  EXPECT_EQ(PeriodNameLoad(), 0);
  EXPECT_STREQ(PeriodName, "Weekly");
}

TEST_F(ShellConfigTest, TillRowCacheAndLogSize) {
  // The results run the other way from CfgSysCacheLoad: 0 for till 4, which has a row, and 1 for
  // till 5, which has none.
  EXPECT_EQ(CfgTillCacheLoad(4), 0);
  EXPECT_EQ(CachedCfgTill.TillNo, 4);
  EXPECT_EQ(CfgTillLogSizeKB(), 1024);
  EXPECT_EQ(CfgTillCacheLoad(5), 1);
  CachedCfgTill.OptFlags = 0;   // not valid: no limit from the row
  EXPECT_EQ(CfgTillLogSizeKB(), 0);
}

TEST_F(ShellConfigTest, SysValuesAndCategories) {
  CSysValue rec;
  ASSERT_TRUE(rec.AddUpdate("ShellTest", 2, "text", 77, 0.0));
  int v = 0;
  EXPECT_EQ(SysValueGetInt("ShellTest", 2, &v), 1);
  EXPECT_EQ(v, 77);
  std::string s = "preset";
  EXPECT_EQ(SysValueGetString("ShellTest", 3, s), 0);
  EXPECT_EQ(s, "preset");
  char buf[3] = "";
  EXPECT_EQ(SysValueGetText("ShellTest", 2, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "te");
  Exec("DELETE FROM SysValues WHERE FieldName='Category'");
  EXPECT_STREQ(CategoryText(0), "??");
  EXPECT_EQ(CategoryValue(0), 0);
  // Categories count from 0 in the call and from 1 in SysValues, so entry 1 answers
  // CategoryText(0); its 30 characters are cut to 19.
  ASSERT_TRUE(rec.AddUpdate("Category", 1, std::string(30, 'c').c_str(), 5, 0.0));
  EXPECT_EQ(std::string(CategoryText(0)), std::string(19, 'c'));
  EXPECT_EQ(CategoryValue(0), 5);
}

TEST_F(ShellConfigTest, PaymentMethodSlotReloads) {
  paymeth_def* slot = PaymethGet(77);
  EXPECT_STREQ(slot->Name, "Pay? 77");
  EXPECT_FALSE(slot->Flags & PYM_INUSE);
  paymeth_def rec{};
  rec.PymNo = 77;
  std::strcpy(rec.Name, "Voucher");
  CPayMeth pm;
  ASSERT_TRUE(pm.AddUpdate(rec));
  EXPECT_STREQ(PaymethGet(77)->Name, "Voucher");   // a missing method is looked up again
  Exec("UPDATE PayMeths SET [Name]='Token' WHERE PymNo=77");
  EXPECT_STREQ(PaymethGet(77)->Name, "Voucher");   // loaded: kept
  // A loaded slot ignores changes in the table until this flag is raised; the next PaymethGet
  // reloads it and lowers the flag.
  g_PaymethReload = 1;
  EXPECT_STREQ(PaymethGet(77)->Name, "Token");
  EXPECT_EQ(g_PaymethReload, 0);
}

TEST_F(ShellConfigTest, ProductDescriptionKeepsQuotes) {
  prod_def p{};
  p.PLU = 4711;
  std::strcpy(p.Description, "Old");
  CProduct prod;
  ASSERT_TRUE(prod.AddUpdate(p, 0));
  std::string text;
  EXPECT_EQ(ProductDescription(text, 4711), "Old");
  EXPECT_EQ(ProductDescription(text, 4712), "???");
  EXPECT_EQ(ProductSetDescription(4711, "Bob's ale"), 1);
  EXPECT_EQ(ProductDescription(text, 4711), "Bob's ale");
  // forty characters whose last is a quote: cut before quoting, so the statement stays whole
  std::string fortyQuote = std::string(39, 'a') + "'" + "tail";
  EXPECT_EQ(ProductSetDescription(4711, fortyQuote.c_str()), 1);
  EXPECT_EQ(ProductDescription(text, 4711), fortyQuote.substr(0, 40));
  // The quote is stored as text, so the DELETE behind it never runs and the product can still be
  // read.
  EXPECT_EQ(ProductSetDescription(4711, "x'; DELETE FROM Products; --"), 1);
  EXPECT_EQ(ProductDescription(text, 4711), "x'; DELETE FROM Products; --");
}

// The owner till of a transaction, as the audit asks for it.
struct ConfigTestTran {
  uint32_t owner;
  uint32_t GetOwnerTill() const { return owner; }
};

TEST_F(ShellConfigTest, TransactionOfAnotherTillUsesThatTillsSwitches) {
  // Till 6 has its audit switches in the database and this till's cached row has none, so a line
  // for 6 and none for 4 shows whose switches were used.
  cfgtill_def other{};
  other.TillNo = 6;
  other.AuditFlags = TILLLOGIT_ALL;
  CCfgTill row;
  ASSERT_TRUE(row.AddUpdate(other));
  CachedCfgTill = cfgtill_def{};   // this till audits nothing
  LogOpen();
  AuditForTran(ConfigTestTran{6}, 224, "006000001", 4, 2);
  AuditForTran(ConfigTestTran{4}, 224, "004000001", 4, 2);
  LogClose();
  std::string log = ReadSystemFile("DATA\\LOG\\CURRENT.TXT");
  EXPECT_NE(log.find("Tran 006000001 taken over"), std::string::npos) << log;
  EXPECT_EQ(log.find("Tran 004000001"), std::string::npos) << log;
}

}  // namespace
