// Flat record functions: every family through its handles, the failure codes of each member, and
// handles outside 0..3 or of empty slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/flat/FlatRecords.h"
#include "db/tests/records_Support.h"

using recordstest::Rows;
using recordstest::Sql;

namespace {

class FlatFamily : public recordstest::RecordsDbTest {
 protected:
  void TearDown() override {
    // The slots are process-wide: leave none bound to this test's database.
    for (int h = 0; h < 4; ++h) {
      ProdClose(h), BarcClose(h), PrtClose(h), PromClose(h), PymClose(h), FuncClose(h), DeptClose(h);
      GroupClose(h), ExchClose(h), PresetClose(h), MacClose(h), TPlanClose(h), SrvrClose(h), TableClose(h);
      PluModClose(h), MMClose(h), CfgTillClose(h), CfgSysClose(h);
    }
    Prod2Close();
    recordstest::RecordsDbTest::TearDown();
  }
};

// The members every family has, over one record type, with the record's key.
template <class R>
struct FamilyApi {
  const char* name;
  int (*add)(int, R*);
  int (*equ)(int, R*);
  int (*first)(int, R*);
  int (*next)(int, R*);
  int (*deleteAll)();
  int (*close)(int);
  void (*setKey)(R&, int);
  int (*key)(const R&);
};

template <class R>
R Keyed(const FamilyApi<R>& api, int key) {
  R r;
  std::memset(&r, 0, sizeof r);
  api.setKey(r, key);
  return r;
}

template <class R>
void CheckFamily(const FamilyApi<R>& api) {
  SCOPED_TRACE(api.name);
  ASSERT_EQ(api.deleteAll(), 0);
  R r = Keyed(api, 77);
  const R before = r;
  EXPECT_EQ(api.first(0, &r), 40);
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "a failed First leaves the record";
  for (int k : {3, 1, 2}) {
    R add = Keyed(api, k);
    ASSERT_EQ(api.add(1, &add), 0) << k;
  }
  ASSERT_EQ(api.first(0, &r), 0);
  EXPECT_EQ(api.key(r), 1);
  ASSERT_EQ(api.next(0, &r), 0);
  EXPECT_EQ(api.key(r), 2);
  ASSERT_EQ(api.next(0, &r), 0);
  EXPECT_EQ(api.key(r), 3);
  EXPECT_EQ(api.next(0, &r), 60);
  EXPECT_EQ(api.next(0, &r), 60) << "the slot stays at its end";
  EXPECT_EQ(api.key(r), 3);

  R found = Keyed(api, 2);
  EXPECT_EQ(api.equ(2, &found), 0);
  EXPECT_EQ(api.key(found), 2);
  R missing = Keyed(api, 9);
  const R missingBefore = missing;
  EXPECT_EQ(api.equ(2, &missing), 22);
  EXPECT_EQ(std::memcmp(&missing, &missingBefore, sizeof missing), 0);

  // Bad handles and empty slots give the member's failure code.
  for (int bad : {-1, 4, 1000}) {
    R b = Keyed(api, 1);
    EXPECT_EQ(api.first(bad, &b), 40) << bad;
    EXPECT_EQ(api.next(bad, &b), 60) << bad;
    EXPECT_EQ(api.equ(bad, &b), 22) << bad;
    EXPECT_EQ(api.add(bad, &b), 30) << bad;
    EXPECT_EQ(api.close(bad), 0) << bad;
  }
  EXPECT_EQ(api.first(0, nullptr), 40);
  EXPECT_EQ(api.add(0, nullptr), 30);
  EXPECT_EQ(api.close(3), 0);
  EXPECT_EQ(api.next(3, &r), 60) << "Next on a slot no call filled";
  EXPECT_EQ(api.close(0), 0);
  EXPECT_EQ(api.next(0, &r), 60) << "Next after Close";

  EXPECT_EQ(api.deleteAll(), 0);
  EXPECT_EQ(api.first(1, &r), 40);
}

TEST_F(FlatFamily, EveryPlainFamilyAddsFindsWalksAndDeletes) {
  CheckFamily<dept_def>({"Dept", DeptAdd, DeptEqu, DeptFirst, DeptNext, DeptDeleteAll, DeptClose,
                         [](dept_def& r, int k) { r.DptNo = uint16_t(k), r.GrpNo = 1, std::strcpy(r.Name, "Dept"); },
                         [](const dept_def& r) { return int(r.DptNo); }});
  CheckFamily<group_def>({"Group", GroupAdd, GroupEqu, GroupFirst, GroupNext, GroupDeleteAll, GroupClose,
                          [](group_def& r, int k) { r.GrpNo = uint16_t(k), std::strcpy(r.Name, "Grp"); },
                          [](const group_def& r) { return int(r.GrpNo); }});
  CheckFamily<srvr_def>({"Srvr", SrvrAdd, SrvrEqu, SrvrFirst, SrvrNext, SrvrDeleteAll, SrvrClose,
                         [](srvr_def& r, int k) { r.SrvNo = uint16_t(k), std::strcpy(r.Name, "Ann"); },
                         [](const srvr_def& r) { return int(r.SrvNo); }});
  CheckFamily<forex_def>({"Exch", ExchAdd, ExchEqu, ExchFirst, ExchNext, ExchDeleteAll, ExchClose,
                          [](forex_def& r, int k) { r.ForexNo = k, std::strcpy(r.Description, "Euro"), r.toPound = 1.1; },
                          [](const forex_def& r) { return int(r.ForexNo); }});
  CheckFamily<plumod2_def>({"PluMod", PluModAdd, PluModEqu, PluModFirst, PluModNext, PluModDeleteAll, PluModClose,
                            [](plumod2_def& r, int k) { r.ModNo = k, std::strcpy(r.Name, "Large"), r.Mult = 1.5; },
                            [](const plumod2_def& r) { return int(r.ModNo); }});
  CheckFamily<mixmatch2_def>({"MM", MMAdd, MMEqu, MMFirst, MMNext, MMDeleteAll, MMClose,
                              [](mixmatch2_def& r, int k) { r.MMNo = k, r.Count[0] = 2; },
                              [](const mixmatch2_def& r) { return int(r.MMNo); }});
  CheckFamily<promdet_def>({"Prom", PromAdd, PromEqu, PromFirst, PromNext, PromDeleteAll, PromClose,
                            [](promdet_def& r, int k) { r.PromNo = k, std::strcpy(r.Description, "Promo"); },
                            [](const promdet_def& r) { return int(r.PromNo); }});
  CheckFamily<funcctrl2_def>({"Func", FuncAdd, FuncEqu, FuncFirst, FuncNext, FuncDeleteAll, FuncClose,
                              [](funcctrl2_def& r, int k) { r.FuncNo = k, std::strcpy(r.Name, "Void"); },
                              [](const funcctrl2_def& r) { return int(r.FuncNo); }});
  CheckFamily<paymeth_def>({"Pym", PymAdd, PymEqu, PymFirst, PymNext, PymDeleteAll, PymClose,
                            [](paymeth_def& r, int k) { r.PymNo = uint16_t(k), std::strcpy(r.Name, "Cash"); },
                            [](const paymeth_def& r) { return int(r.PymNo); }});
  CheckFamily<table_def>({"Table", TableAdd, TableEqu, TableFirst, TableNext, TableDeleteAll, TableClose,
                          [](table_def& r, int k) { r.TblNo = uint16_t(k), std::strcpy(r.Name, "T"); },
                          [](const table_def& r) { return int(r.TblNo); }});
  CheckFamily<preset2_def>({"Preset", PresetAdd, PresetEqu, PresetFirst, PresetNext, PresetDeleteAll, PresetClose,
                            [](preset2_def& r, int k) { r.ScrnNo = 1, r.PresetNo = k, r.PLU = 100u + k; },
                            [](const preset2_def& r) { return int(r.PresetNo); }});
  CheckFamily<schedule_def>({"TPlan", TPlanAdd, TPlanEqu, TPlanFirst, TPlanNext, TPlanDeleteAll, TPlanClose,
                             [](schedule_def& r, int k) { r.EntryNo = k, r.Start = 60 * k; },
                             [](const schedule_def& r) { return int(r.EntryNo); }});
  CheckFamily<barc_def>({"Barc", BarcAdd, BarcEqu, BarcFirst, BarcNext, BarcDeleteAll, BarcClose,
                         [](barc_def& r, int k) { std::snprintf(r.Barcode, sizeof r.Barcode, "50%d", k), r.PLU = 7; },
                         [](const barc_def& r) { return std::atoi(r.Barcode) - 500; }});
  CheckFamily<cfgprt_def>({"Prt", PrtAdd, PrtEqu, PrtFirst, PrtNext, PrtDeleteAll, PrtClose,
                           [](cfgprt_def& r, int k) { std::snprintf(r.Name, sizeof r.Name, "P%d", k); },
                           [](const cfgprt_def& r) { return std::atoi(r.Name + 1); }});
}

prod_def Product(uint64_t plu, const char* description) {
  prod_def p;
  std::memset(&p, 0, sizeof p);
  p.PLU = plu;
  std::strncpy(p.Description, description, sizeof p.Description - 1);
  return p;
}

TEST_F(FlatFamily, ProductsWalkBothWaysAndByKey) {
  ASSERT_EQ(ProdDeleteAll(), 0);
  prod_def r = Product(555, "untouched");
  EXPECT_EQ(ProdFirst(0, &r), 40);
  EXPECT_EQ(ProdLast(0, &r), 50);
  EXPECT_STREQ(r.Description, "untouched");
  for (uint64_t plu : {30ull, 10ull, 5000000000ull}) {
    prod_def p = Product(plu, "Item");
    ASSERT_EQ(ProdAdd(2, &p, 0), 0);
  }
  EXPECT_EQ(ProdCount(1), 3);

  ASSERT_EQ(ProdLast(0, &r), 0);
  EXPECT_EQ(uint64_t{r.PLU}, 5000000000ull);
  ASSERT_EQ(ProdPrev(0, &r), 0);
  EXPECT_EQ(uint64_t{r.PLU}, 30u);
  ASSERT_EQ(ProdPrev(0, &r), 0);
  EXPECT_EQ(uint64_t{r.PLU}, 10u);
  EXPECT_EQ(ProdPrev(0, &r), 70);
  EXPECT_EQ(uint64_t{r.PLU}, 10u);

  r = Product(0, "");
  ASSERT_EQ(ProdGT(1, &r), 0);
  EXPECT_EQ(uint64_t{r.PLU}, 10u);
  ASSERT_EQ(ProdNext(1, &r), 0) << "GT leaves a walk in PLU order";
  EXPECT_EQ(uint64_t{r.PLU}, 30u);
  r = Product(5000000000ull, "");
  EXPECT_EQ(ProdGT(1, &r), 102);

  r = Product(31, "x");
  EXPECT_EQ(ProdEqu(0, &r), 22);
  EXPECT_STREQ(r.Description, "x");
  r = Product(30, "");
  ASSERT_EQ(ProdEqu(0, &r), 0);
  EXPECT_STREQ(r.Description, "Item");
}

TEST_F(FlatFamily, TwoHandlesWalkTheSameTableApart) {
  ASSERT_EQ(DeptDeleteAll(), 0);
  for (int k = 1; k <= 3; ++k) {
    dept_def d{};
    d.DptNo = uint16_t(k);
    ASSERT_EQ(DeptAdd(0, &d), 0);
  }
  dept_def a{}, b{};
  ASSERT_EQ(DeptFirst(0, &a), 0);
  ASSERT_EQ(DeptNext(0, &a), 0);
  ASSERT_EQ(DeptFirst(1, &b), 0);
  ASSERT_EQ(DeptNext(0, &a), 0);
  EXPECT_EQ(a.DptNo, 3);
  EXPECT_EQ(b.DptNo, 1);
  ASSERT_EQ(DeptNext(1, &b), 0);
  EXPECT_EQ(b.DptNo, 2);
}

TEST_F(FlatFamily, CommandOpensWithoutReadingAndUpdateWritesTheCurrentRow) {
  ASSERT_EQ(ProdDeleteAll(), 0);
  for (uint64_t plu : {1ull, 2ull, 3ull}) {
    prod_def p = Product(plu, "Old");
    ASSERT_EQ(ProdAdd(0, &p, 0), 0);
  }
  prod_def r = Product(0, "");
  EXPECT_EQ(ProdCmd(0, "SELECT * FROM NoSuchTable"), 10);
  EXPECT_EQ(ProdCmd(0, nullptr), 10);
  EXPECT_EQ(ProdCmd(5, "SELECT * FROM Products"), 10);
  ASSERT_EQ(ProdCmd(0, "SELECT * FROM Products WHERE PLU >= 2 ORDER BY PLU"), 0);
  ASSERT_EQ(ProdNext(0, &r), 0);
  EXPECT_EQ(uint64_t{r.PLU}, 3u) << "the first row of a Cmd result is never copied";

  r.Dept = 17;
  ASSERT_EQ(ProdUpd(0, &r, 0), 0);
  EXPECT_EQ(recordstest::IntValue("SELECT * FROM Products WHERE PLU=3", "Dept"), 17);
  EXPECT_EQ(recordstest::IntValue("SELECT * FROM Products WHERE PLU=2", "Dept"), 0);
  EXPECT_EQ(ProdUpd(3, &r, 0), 30) << "no row current on a slot no call filled";
  EXPECT_EQ(ProdUpd(9, &r, 0), 30);
  EXPECT_EQ(ProdNext(0, &r), 60);
  EXPECT_EQ(ProdUpd(0, &r, 0), 30) << "no current row past the end";
  EXPECT_EQ(ProdCount(7), -1);
}

TEST_F(FlatFamily, WalkByDescriptionSkipsEmptyAndSharedDescriptionsAndQuotes) {
  ASSERT_EQ(ProdDeleteAll(), 0);
  const std::pair<uint64_t, const char*> rows[] = {{1, ""}, {2, "Beer"}, {3, "Beer"}, {4, "Bob's"}, {5, "Cider"}};
  for (const auto& [plu, text] : rows) {
    prod_def p = Product(plu, text);
    ASSERT_EQ(ProdAdd(0, &p, 0), 0);
  }
  prod_def r = Product(0, "");
  ASSERT_EQ(Prod2First(&r), 0);
  EXPECT_STREQ(r.Description, "Beer");
  ASSERT_EQ(Prod2GT(&r), 0);
  EXPECT_STREQ(r.Description, "Bob's") << "every product of a shared description is skipped";
  r = Product(0, "bob's");
  ASSERT_EQ(Prod2GTE(&r), 0);
  EXPECT_EQ(uint64_t{r.PLU}, 4u);
  ASSERT_EQ(Prod2LT(&r), 0);
  EXPECT_STREQ(r.Description, "Beer");
  r = Product(0, "Cider");
  EXPECT_EQ(Prod2GT(&r), 102);
  EXPECT_STREQ(r.Description, "Cider");
  r = Product(0, "x' OR 1=1 --");
  EXPECT_EQ(Prod2GTE(&r), 102) << "a quote in the description stays inside the text";
  r = Product(5, "");
  ASSERT_EQ(Prod2EQ(&r), 0);
  EXPECT_STREQ(r.Description, "Cider");
  r = Product(6, "");
  EXPECT_EQ(Prod2EQ(&r), 102);
  EXPECT_EQ(Prod2First(nullptr), 102);
  EXPECT_EQ(Prod2Close(), 0);
}

TEST_F(FlatFamily, PrintersOfOneTillOrAllAndDeleteByTill) {
  ASSERT_EQ(PrtDeleteAll(), 0);
  const std::pair<int, const char*> rows[] = {{2, "SLIP"}, {1, "RCT"}, {2, "KITCHEN"}, {3, "BAR"}};
  for (const auto& [till, name] : rows) {
    cfgprt_def p{};
    p.TillNo = till;
    std::strcpy(p.Name, name);
    ASSERT_EQ(PrtAdd(0, &p), 0);
  }
  cfgprt_def r{};
  r.TillNo = 2;
  ASSERT_EQ(PrtFirst(0, &r), 0);
  EXPECT_STREQ(r.Name, "KITCHEN");
  ASSERT_EQ(PrtNext(0, &r), 0);
  EXPECT_STREQ(r.Name, "SLIP");
  EXPECT_EQ(PrtNext(0, &r), 60);
  r = cfgprt_def{};
  int all = 0;
  for (int rc = PrtFirst(1, &r); rc == 0; rc = PrtNext(1, &r)) ++all;
  EXPECT_EQ(all, 4);

  cfgprt_def key{};
  key.TillNo = 3;
  std::strcpy(key.Name, "BAR");
  EXPECT_EQ(PrtEqu(0, &key), 0);
  EXPECT_EQ(PrtDeleteTill(2), 0);
  EXPECT_EQ(Rows("SELECT * FROM Printers"), 2);
}

TEST_F(FlatFamily, SettingsRowsLoadAndSave) {
  ASSERT_TRUE(Sql("DELETE FROM CfgSys"));
  cfgsys_def sys{};
  EXPECT_EQ(CfgSysLoad(0, &sys), 32);
  sys.Tills = 4;
  EXPECT_EQ(CfgSysSave(0, &sys), 0);
  cfgsys_def back{};
  ASSERT_EQ(CfgSysLoad(1, &back), 0);
  EXPECT_EQ(back.Tills, 4);
  EXPECT_EQ(CfgSysLoad(4, &back), 32);
  EXPECT_EQ(CfgSysSave(-1, &sys), 33);
  EXPECT_EQ(CfgSysSave(0, nullptr), 33);

  cfgtill_def till{};
  EXPECT_EQ(CfgTillLoad(0, 42, &till), 32);
  till.TillNo = 42;
  std::strcpy(till.Name, "Bar till");
  ASSERT_EQ(CfgTillSave(0, &till), 0);
  cfgtill_def loaded{};
  ASSERT_EQ(CfgTillLoad(2, 42, &loaded), 0);
  EXPECT_STREQ(loaded.Name, "Bar till");
  EXPECT_EQ(CfgTillLoad(4, 42, &loaded), 32);
  EXPECT_EQ(CfgTillSave(4, &till), 33);
}

TEST_F(FlatFamily, PaymentTextsAndMacroTextsAreCutToTheBuffer) {
  ASSERT_EQ(PymDeleteAll(), 0);
  EXPECT_EQ(PymTextAdd(5, "Thank you"), 73) << "no such method";
  char buffer[16];
  std::strcpy(buffer, "keep");
  EXPECT_EQ(PymTextGet(5, buffer, sizeof buffer), 74);
  EXPECT_STREQ(buffer, "keep");
  paymeth_def m{};
  m.PymNo = 5;
  std::strcpy(m.Name, "Card");
  ASSERT_EQ(PymAdd(0, &m), 0);
  ASSERT_EQ(PymTextAdd(5, "Thank you"), 0);
  ASSERT_EQ(PymTextGet(5, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "Thank you");
  ASSERT_EQ(PymTextGet(5, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  ASSERT_EQ(PymTextGet(5, buffer, 4), 0);
  EXPECT_STREQ(buffer, "Tha");
  EXPECT_EQ(PymTextGet(5, buffer, 0), 74);

  ASSERT_EQ(MacDeleteAll(), 0);
  EXPECT_EQ(MacEqu(0, 3, buffer, sizeof buffer), 22);
  ASSERT_EQ(MacAdd(0, 3, "ABCDEFGH"), 0);
  ASSERT_EQ(MacEqu(1, 3, buffer, 8), 0);
  EXPECT_STREQ(buffer, "ABCDEFG") << "a text of the buffer's size loses its last character";
  ASSERT_EQ(MacEqu(1, 3, buffer, 9), 0);
  EXPECT_STREQ(buffer, "ABCDEFGH");
  EXPECT_EQ(MacAdd(4, 3, "x"), 30);
  EXPECT_EQ(MacEqu(-1, 3, buffer, 9), 22);
  EXPECT_EQ(MacEqu(0, 3, nullptr, 9), 22);
  EXPECT_EQ(MacDeleteAll(), 0);
  EXPECT_EQ(Rows("SELECT * FROM Macros"), 0);
}

TEST_F(FlatFamily, TimePlanFilteredWalkCountAndDeleteOfAPlan) {
  ASSERT_EQ(TPlanDeleteAll(), 0);
  for (int plan : {1, 2})
    for (int entry = 1; entry <= plan + 1; ++entry) {
      schedule_def s{};
      s.PlanNo = plan;
      s.EntryNo = entry;
      ASSERT_EQ(TPlanAdd(0, &s), 0);
    }
  schedule_def r{};
  r.PlanNo = 2;
  int entries = 0;
  for (int rc = TPlanFirst(1, &r); rc == 0; rc = TPlanNext(1, &r)) {
    EXPECT_EQ(r.PlanNo, 2);
    ++entries;
  }
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(TPlanCount(1, 1), 2);
  EXPECT_EQ(TPlanNext(1, &r), 60) << "Count leaves its slot empty";
  EXPECT_EQ(TPlanCount(1, 0), 5);
  EXPECT_EQ(TPlanCount(4, 0), -1);
  EXPECT_EQ(TPlanDeletePlan(2), 0);
  EXPECT_EQ(TPlanCount(0, 0), 2);
}

TEST_F(FlatFamily, TableFromANumberUpwards) {
  ASSERT_EQ(TableDeleteAll(), 0);
  for (int t : {5, 9, 12}) {
    table_def d{};
    d.TblNo = uint16_t(t);
    ASSERT_EQ(TableAdd(0, &d), 0);
  }
  table_def r{};
  r.TblNo = 6;
  ASSERT_EQ(TableGte(0, &r), 0);
  EXPECT_EQ(r.TblNo, 9);
  ASSERT_EQ(TableNext(0, &r), 0);
  EXPECT_EQ(r.TblNo, 12);
  r.TblNo = 12;
  ASSERT_EQ(TableGte(0, &r), 0);
  r.TblNo = 13;
  EXPECT_EQ(TableGte(0, &r), 22);
  EXPECT_EQ(r.TblNo, 13);
  EXPECT_EQ(TableGte(4, &r), 22);
}

TEST_F(FlatFamily, WritesAndDeletesFailWithoutTheirTable) {
  ASSERT_TRUE(Sql("DROP TABLE Presets"));
  EXPECT_EQ(PresetDeleteAll(), 80);
  EXPECT_EQ(PresetDeleteScrn(1), 80);
  preset2_def p{};
  EXPECT_EQ(PresetAdd(0, &p), 30);
  EXPECT_EQ(PresetFirst(0, &p), 40);
  ASSERT_TRUE(Sql("DROP TABLE CfgTills"));
  cfgtill_def till{};
  till.TillNo = 1;
  EXPECT_EQ(CfgTillSave(0, &till), 33);
  ASSERT_TRUE(Sql("DROP TABLE Printers"));
  EXPECT_EQ(PrtDeleteTill(1), 80);
  ASSERT_TRUE(Sql("DROP TABLE TimePlanEntrys"));
  EXPECT_EQ(TPlanDeletePlan(1), 80);
  EXPECT_EQ(TPlanCount(0, 1), -1);
}

TEST_F(FlatFamily, BarcodesCountCommandAndWalkBackwards) {
  ASSERT_EQ(BarcDeleteAll(), 0);
  for (const char* code : {"300", "100", "200"}) {
    barc_def b{};
    std::strcpy(b.Barcode, code);
    b.PLU = 9;
    ASSERT_EQ(BarcAdd(0, &b), 0);
  }
  EXPECT_EQ(BarcCount(2), 3);
  EXPECT_EQ(BarcCount(-3), -1);
  barc_def r{};
  ASSERT_EQ(BarcLast(1, &r), 0);
  EXPECT_STREQ(r.Barcode, "300");
  ASSERT_EQ(BarcPrev(1, &r), 0);
  EXPECT_STREQ(r.Barcode, "200");
  EXPECT_EQ(BarcCmd(1, "SELECT * FROM Barcodes WHERE"), 10);
  ASSERT_EQ(BarcCmd(1, "SELECT * FROM Barcodes ORDER BY Barcode DESC"), 0);
  ASSERT_EQ(BarcNext(1, &r), 0);
  EXPECT_STREQ(r.Barcode, "200");
  EXPECT_EQ(BarcPrev(4, &r), 70);
  EXPECT_EQ(BarcLast(4, &r), 50);
  r = barc_def{};
  std::strcpy(r.Barcode, "x' OR '1'='1");
  EXPECT_EQ(BarcEqu(0, &r), 22);
}

TEST_F(FlatFamily, AddWithAnUpdateModeWritesOnlyTheVolatileColumnsOfAStoredProduct) {
  ASSERT_EQ(ProdDeleteAll(), 0);
  prod_def p = Product(8, "Pie");
  p.Dept = 2;
  ASSERT_EQ(ProdAdd(0, &p, 1), 0) << "a new product is written whole";
  EXPECT_EQ(recordstest::IntValue("SELECT * FROM Products WHERE PLU=8", "Dept"), 2);
  p.Dept = 5;
  p.ProdFlags |= PROD_SOLDOUT;
  ASSERT_EQ(ProdAdd(0, &p, 1), 0);
  EXPECT_EQ(recordstest::IntValue("SELECT * FROM Products WHERE PLU=8", "Dept"), 2);
  EXPECT_NE(recordstest::IntValue("SELECT * FROM Products WHERE PLU=8", "V$SoldOut"), 0);
  ASSERT_EQ(ProdAdd(0, &p, 0), 0);
  EXPECT_EQ(recordstest::IntValue("SELECT * FROM Products WHERE PLU=8", "Dept"), 5);
}

}  // namespace
