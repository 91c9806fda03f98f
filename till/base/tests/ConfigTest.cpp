#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/ListRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/setup/SetupDB.h"
#include "platform/sql/Connection.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/DemoData.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/tests/ShellDbTest.h"
#include "till/base/tests/ShellTestFiles.h"

namespace {

// A configuration database with a system row and the row of till 4.
class ShellConfigTest : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    g_TillNo = 4;
    ASSERT_EQ(LoadBuiltInDemoData(4), 1);
  }
  void TearDown() override {
    ShellDbTest::TearDown();
    g_TillNo = 0;
    CachedCfgSys = cfgsys_def{};
    CachedCfgTill = cfgtill_def{};
  }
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
  g_TillNo = 9;   // a till without a row
  v = -7;
  EXPECT_EQ(CfgTillGetInt("LogSize", &v), 0);
  EXPECT_EQ(v, -7);
  EXPECT_EQ(CfgTillInt("LogSize"), 0);
}

// A column read again comes from the database whenever the database may have changed: a change through
// the thread's own connection (committed or not), a rollback, another connection's commit.
TEST_F(ShellConfigTest, AColumnReadAgainSeesEveryChange) {
  auto tills = [] {
    int v = -1;
    EXPECT_EQ(CfgSysGetInt("Tills", &v), 1);
    return v;
  };
  EXPECT_EQ(tills(), 8);
  EXPECT_EQ(tills(), 8);
  Exec("UPDATE CfgSys SET [Tills]=3");
  EXPECT_EQ(tills(), 3);
  ASSERT_EQ(DBBeginTrans(), 1);
  Exec("UPDATE CfgSys SET [Tills]=5");
  EXPECT_EQ(tills(), 5);
  ASSERT_EQ(DBRollbackTrans(), 1);
  EXPECT_EQ(tills(), 3);
  {
    brenlo::sql::Connection other;
    other.Open("Provider=SQLOLEDB;Server=\\BrenloSQL;Database=BRENLODB81");
    other.Execute("UPDATE CfgSys SET [Tills]=6");
  }
  EXPECT_EQ(tills(), 6);
  // Another kind of reader of the same column keeps its own value.
  double d = 0;
  EXPECT_EQ(CfgSysGetDouble("Tills", &d), 1);
  EXPECT_EQ(d, 6.0);
  int32_t wide = 0;
  EXPECT_EQ(CfgSysReadLong("Tills", &wide), 1);
  EXPECT_EQ(wide, 6);
  // A column that could not be read is read again once the database changed.
  int later = -1;
  EXPECT_EQ(CfgSysGetInt("LaterColumn", &later), 0);
  EXPECT_EQ(CfgSysGetInt("LaterColumn", &later), 0);
  EXPECT_EQ(later, -1);
  Exec("ALTER TABLE CfgSys ADD LaterColumn INT NULL");
  Exec("UPDATE CfgSys SET LaterColumn=4");
  EXPECT_EQ(CfgSysGetInt("LaterColumn", &later), 1);
  EXPECT_EQ(later, 4);
}

// A column of the till's row read again is this till's, as the database holds it now: each step a
// change (or none) and the value a reader sees after it.
TEST_F(ShellConfigTest, ATillColumnReadAgainSeesEveryChangeAndTheTillsOwnRow) {
  Exec("INSERT INTO CfgTills (TillNo, Name, LogSize) VALUES (6, 'Six', 512)");
  auto logSize = [] {
    int v = -1;
    return CfgTillGetInt("LogSize", &v) ? v : -1;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    int till;
    int want;
  };
  const Step steps[] = {
      {"first read", [] {}, 4, 1024},
      {"read again", [] {}, 4, 1024},
      {"own change", [] { Exec("UPDATE CfgTills SET LogSize=300 WHERE TillNo=4"); }, 4, 300},
      {"another till's row", [] {}, 6, 512},
      {"back to this till", [] {}, 4, 300},
      {"a till without a row", [] {}, 9, -1},
      {"uncommitted change", [] {
         ASSERT_EQ(DBBeginTrans(), 1);
         Exec("UPDATE CfgTills SET LogSize=301 WHERE TillNo=4");
       }, 4, 301},
      {"rolled back", [] { ASSERT_EQ(DBRollbackTrans(), 1); }, 4, 300},
      {"another connection's commit", [] {
         brenlo::sql::Connection other;
         other.Open("Provider=SQLOLEDB;Server=\\BrenloSQL;Database=BRENLODB81");
         other.Execute("UPDATE CfgTills SET LogSize=302 WHERE TillNo=4");
       }, 4, 302},
      {"row removed", [] { Exec("DELETE FROM CfgTills WHERE TillNo=6"); }, 6, -1},
  };
  for (const Step& step : steps) {
    step.change();
    g_TillNo = step.till;
    EXPECT_EQ(logSize(), step.want) << step.what;
  }
  g_TillNo = 4;
  // The text and the wide readers of the same column read it as it stands.
  std::string text;
  EXPECT_EQ(CfgTillGetString("Name", text), 1);
  Exec("UPDATE CfgTills SET Name='Renamed' WHERE TillNo=4");
  EXPECT_EQ(CfgTillGetString("Name", text), 1);
  EXPECT_EQ(text, "Renamed");
  int32_t wide = 0;
  EXPECT_EQ(CfgTillReadLong("LogSize", &wide), 1);
  EXPECT_EQ(wide, 302);
}

// Columns of the system row read one after the other, each first asked for after the row was read for
// another: every read gives what the row holds at that moment, whatever changed it in between.
TEST_F(ShellConfigTest, ColumnsReadInTurnSeeTheRowAsItIsNow) {
  auto text = [](const char* column) {
    std::string v = "?";
    return CfgSysGetString(column, v) ? v : std::string("(none)");
  };
  auto number = [](const char* column) {
    int v = -1;
    return CfgSysGetInt(column, &v) ? std::to_string(v) : std::string("(none)");
  };
  auto other = [](const std::string& sql) {
    brenlo::sql::Connection c;
    c.Open("Provider=SQLOLEDB;Server=\\BrenloSQL;Database=BRENLODB81");
    c.Execute(sql);
  };
  Exec("UPDATE CfgSys SET [Name1]='First', [Name2]='Second', [Tills]=8");
  struct Step {
    const char* what;
    std::function<void()> change;
    std::function<std::string()> read;
    const char* want;
  };
  const Step steps[] = {
      {"a number", [] {}, [&] { return number("Tills"); }, "8"},
      {"a text not read before", [] {}, [&] { return text("Name1"); }, "First"},
      {"another", [] {}, [&] { return text("Name2"); }, "Second"},
      {"own change of a column not read yet", [] { Exec("UPDATE CfgSys SET [Name3]='Third'"); },
       [&] { return text("Name3"); }, "Third"},
      {"own change of another column", [] { Exec("UPDATE CfgSys SET [Tills]=7"); },
       [&] { return text("Name1"); }, "First"},
      {"the changed column", [] {}, [&] { return number("Tills"); }, "7"},
      {"another connection's commit", [&] { other("UPDATE CfgSys SET [Name2]='Elsewhere'"); },
       [&] { return text("Name2"); }, "Elsewhere"},
      {"no such column", [] {}, [&] { return number("NoSuchColumn"); }, "(none)"},
      {"the row removed", [] { Exec("DELETE FROM CfgSys"); }, [&] { return number("Tills"); }, "(none)"},
      {"a column not read before, no row", [] {}, [&] { return text("Name4"); }, "(none)"},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(step.read(), step.want) << step.what;
  }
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
  EXPECT_EQ(TillHigh, 8);
  EXPECT_STREQ(PeriodName, "Period");
  Exec("UPDATE CfgSys SET [Master]=2, [EowDay]=3");
  EXPECT_EQ(CfgSysCacheLoad(), 1);
  EXPECT_EQ(CachedCfgSys.Master, 2);
  EXPECT_EQ(CfgSysNoMaster(), 0);
  EXPECT_STREQ(PeriodName, "Weekly");
  Exec("DELETE FROM CfgSys");
  EXPECT_EQ(CfgSysCacheLoad(), 0);
  EXPECT_EQ(PeriodNameLoad(), 0);
  EXPECT_STREQ(PeriodName, "Weekly");
}

TEST_F(ShellConfigTest, VatRatesComeWithTheSystemRowAndCodesWithoutARateAreLogged) {
  const float none[6] = {0, 0, 0, 0, 0, 0};
  CfgSysSetVatRates(none);
  Exec("UPDATE CfgSys SET [Vatv1]=20, [Vatv2]=5, [Vatv3]=0");
  ASSERT_EQ(CfgSysCacheLoad(), 1);
  EXPECT_FLOAT_EQ(CfgSysVatRate(0), 20.0f);
  EXPECT_FLOAT_EQ(CfgSysVatRate(1), 5.0f);
  EXPECT_FLOAT_EQ(CfgSysVatRate(2), 0.0f);
  EXPECT_FLOAT_EQ(CfgSysVatRate(6), 0.0f);
  EXPECT_FLOAT_EQ(CfgSysVatRate(-1), 0.0f);

  // Products in A (rated) and in C and D (no rate): one line names C and D; E has no rate but no product.
  Exec("INSERT INTO Products (PLU, Description, VAT) VALUES (1, 'Lager', 'A')");
  Exec("INSERT INTO Products (PLU, Description, VAT) VALUES (2, 'Bread', 'C')");
  Exec("INSERT INTO Products (PLU, Description, VAT) VALUES (3, 'Milk', 'D')");
  LogOpen();
  EXPECT_EQ(CfgSysVatRatesCheck(), 2);
  Exec("UPDATE CfgSys SET [Vatv3]=0.5, [Vatv4]=12.5");
  ASSERT_EQ(CfgSysCacheLoad(), 1);
  EXPECT_EQ(CfgSysVatRatesCheck(), 0);
  LogClose();
  const std::string log = ReadSystemFile("DATA\\LOG\\CURRENT.TXT");
  EXPECT_NE(log.find("VAT codes without a rate: C D "), std::string::npos) << log;
  EXPECT_EQ(log.find("VAT codes without a rate", log.find("VAT codes without a rate") + 1), std::string::npos) << log;

  // The start's check runs on a thread of its own, with its own connection: the same line once it ended.
  Exec("UPDATE CfgSys SET [Vatv4]=0");
  ASSERT_EQ(CfgSysCacheLoad(), 1);
  LogOpen();
  CfgSysVatRatesCheckStart();
  CfgSysVatRatesCheckWait();
  CfgSysVatRatesCheckWait();   // nothing left to wait for
  LogClose();
  const std::string after = ReadSystemFile("DATA\\LOG\\CURRENT.TXT").substr(log.size());
  EXPECT_NE(after.find("VAT codes without a rate: D "), std::string::npos) << after;
  CfgSysSetVatRates(none);
}

TEST_F(ShellConfigTest, TillRowCacheAndLogSize) {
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
  EXPECT_EQ(ProductSetDescription(4711, "x'; DELETE FROM Products; --"), 1);
  EXPECT_EQ(ProductDescription(text, 4711), "x'; DELETE FROM Products; --");
}

// The owner till of a transaction, as the audit asks for it.
struct ConfigTestTran {
  uint32_t owner;
  uint32_t GetOwnerTill() const { return owner; }
};

TEST_F(ShellConfigTest, TransactionOfAnotherTillUsesThatTillsSwitches) {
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

TEST_F(ShellConfigTest, CurrencyAndModifierTables) {
  CForex forex;
  for (int n : {0, 3, 12}) {
    forex_def f{};
    f.ForexNo = n;
    std::snprintf(f.Description, sizeof f.Description, "Cur%d", n);
    std::strcpy(f.Symbol, "E");
    f.DP = 2;
    f.toPound = 1.5;
    ASSERT_TRUE(forex.AddUpdate(f));
  }
  std::strcpy(ForexTable[5].Description, "stale");
  EXPECT_EQ(ExchLoadAll(), 1);
  EXPECT_STREQ(ForexTable[0].Description, "Cur0");
  EXPECT_STREQ(ForexTable[3].Description, "Cur3");
  EXPECT_DOUBLE_EQ(ForexTable[3].toPound, 1.5);
  EXPECT_STREQ(ForexTable[5].Description, "");   // entries 1 to 9 are cleared first
  Exec("DELETE FROM Forex WHERE ForexNo=0");
  ExchLoadAll();
  EXPECT_STREQ(ForexTable[0].Description, "Cur0");   // entry 0 is never cleared

  CPLUModifier mods;
  plumod2_def m{};
  m.ModNo = 2;
  std::strcpy(m.Name, "Large");
  m.Mult = 1.25;
  ASSERT_TRUE(mods.AddUpdate(m));
  EXPECT_EQ(PluModLoadAll(), 0);
  EXPECT_STREQ(PluModTable[2].Name, "Large");
  Exec("DELETE FROM PLUModifiers WHERE ModNo=2");
  PluModLoadAll();
  EXPECT_STREQ(PluModTable[2].Name, "Large");   // kept until the program restarts
}

// The promotion table holds the rows numbered 1 to 99 with the columns read by name, and a reload
// empties the entries whose rows are gone.
TEST_F(ShellConfigTest, PromotionTableFromThePromosRows) {
  for (int n : {0, 5, 99, 100})
    Exec("INSERT INTO Promos (PromNo, Type, pcValue, Description) VALUES (" + std::to_string(n) + ", 0, 12.50, 'P" +
         std::to_string(n) + "')");
  Exec("UPDATE Promos SET TimeplanMode=2, UseGate=3, AllowMyPromoOnPromo=1 WHERE PromNo=5");
  Exec("UPDATE Promos SET AllowPromoOnMyPromo=1 WHERE PromNo=99");
  PromoTable[40].present = 1;   // stale
  EXPECT_EQ(PromoLoadAll(), 0);
  const PromoEntry* five = PromoTableEntry(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->rec.PromNo, 5);
  EXPECT_EQ(five->rec.Value, 1250);
  EXPECT_STREQ(five->rec.Description, "P5");
  EXPECT_EQ(five->TimeplanMode, 2);
  EXPECT_EQ(five->UseGate, 3);
  EXPECT_NE(five->AllowMyPromoOnPromo, 0);
  EXPECT_EQ(five->AllowPromoOnMyPromo, 0);
  ASSERT_NE(PromoTableEntry(99), nullptr);
  EXPECT_NE(PromoTableEntry(99)->AllowPromoOnMyPromo, 0);
  EXPECT_EQ(PromoTableEntry(40), nullptr);
  for (int n : {-1, 0, 100}) EXPECT_EQ(PromoTableEntry(n), nullptr) << n;
  Exec("DELETE FROM Promos WHERE PromNo=5");
  PromoLoadAll();
  EXPECT_EQ(PromoTableEntry(5), nullptr);
  EXPECT_NE(PromoTableEntry(99), nullptr);
}

TEST_F(ShellConfigTest, PresetSlotAndPresetServers) {
  CachedCfgTill.KbNo = 3;
  preset2_def p{};
  p.ScrnNo = 3;
  p.PresetNo = 7;
  p.PLU = 99;
  CPreset presets;
  ASSERT_TRUE(presets.AddUpdate(p));
  EXPECT_EQ(PresetGet(0, 7)->PLU, 99u);   // screen 0: this till's keyboard
  Exec("UPDATE Presets SET PLU=100 WHERE ScrnNo=3 AND PresetNo=7");
  EXPECT_EQ(PresetGet(3, 7)->PLU, 99u);   // stays in the slot
  EXPECT_EQ(PresetGet(3, 8)->PLU, 0u);
  EXPECT_EQ(PresetGet(3, 7)->PLU, 100u);  // asked again after another one
  EXPECT_EQ(PresetSrvrGet(5, 0), 0);
  EXPECT_NE(PresetSrvrSet(5, 12, 0), 0);
  EXPECT_EQ(PresetSrvrGet(5, 4), 12);     // till 0 is this till
  EXPECT_EQ(PresetSrvrGet(5, 9), 0);
}

}  // namespace
