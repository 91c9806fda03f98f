// The consolidation beyond the till totals: product, department, group, server and further totals of a
// sale; wastage; the history archive and its repeat check; a rolled-back file kept for a retry; files
// parked for an unreachable master and delivered oldest first; the clear of all sales data.
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/file/FileMeta.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/consolidation/tests/ConsolTestSupport.h"

using namespace saletest;
using brenlo::consolidation::CConsol;
using brenlo::consolidation::ConsolSettings;

namespace {

class ConsolSales : public consoltest::ConsolFixture {
 protected:
  void SetUp() override {
    ConsolFixture::SetUp();
    Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 9, 'Drinks')");
    Product(3001, "Beer", {350, 400}, 2, 4);
    Product(3002, "Wine", {500}, 2, 4);
    Product(3090, "System", {0}, 2, 4, 90);
  }
  struct Line {
    uint64_t plu;
    int32_t amount;
    float quantity = 1;
    uint16_t lineFlags = 0;
    uint16_t promotion = 0;
    uint16_t band = 0;
    int16_t prodType = 0;
  };
  // A sale of the lines, paid by the methods' amounts (method index as PayMeth), closed and queued.
  static uint32_t Sale(const std::vector<Line>& lines, const std::vector<std::pair<int, int32_t>>& pays = {},
                       int table = 0, uint16_t stateFlags = 0) {
    auto t = SaleTest::Begun(table);
    t->head.ncovers = 3;
    t->head.StateFlags |= stateFlags;
    int32_t total = 0;
    for (const Line& l : lines) {
      item5_def it;
      it.PluID = l.plu;
      it.Amount = it.Price = l.amount;
      it.Quantity = it.QuantityOriginal = l.quantity;
      it.LineFlags = l.lineFlags;
      it.Promotion = l.promotion;
      it.PriceBandIx = l.band;
      it.ServerID = 7;
      it.ProdType = l.prodType;
      it.grpno = 9;
      it.ItemFlags = itemflags::kPriceByHand;
      EXPECT_TRUE(t->AddItem(it));
      total += l.amount;
    }
    if (pays.empty()) {
      EXPECT_TRUE(t->AddPayment(1, total, 0, 0)) << t->LastError;
    } else {
      for (const auto& [meth, amount] : pays) EXPECT_TRUE(t->AddPayment(meth + 1, amount, 0, 0)) << t->LastError;
    }
    EXPECT_TRUE(t->IsComplete());
    return t->head.TrnNo;
  }
  static std::string QueueName(uint32_t trnNo) { return brenlo::text::Format("DATA/QLocal/%08x.TRQ", trnNo); }
  bool Exists(const std::string& rel) const { return brenlo::paths::FileExists(root_->Path(rel)); }

};

TEST_F(ConsolSales, ASaleAddsToProductDepartmentGroupServerAndFurtherTotals) {
  Sale({{3001, 350}, {3001, 400, 1, 0, 0, 1}, {3002, 1000, 2}, {3002, -100, 0, 0, 3}, {3090, 0}}, {}, 12);
  EXPECT_EQ(1, consol_->ConsolDo1());
  CProdSales prod;
  CDeptSales dept;
  CGrpSales grp;
  totrec_def rec;
  struct Case {
    int type, day;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    prod.TotGet(3, c.type, c.day, 3001, 1, rec);
    EXPECT_EQ(350, rec.amount);
    prod.TotGet(3, c.type, c.day, 3001, 2, rec);   // price band 2
    EXPECT_EQ(400, rec.amount);
    // The promotion line adds its value with quantity 0.
    prod.TotGet(3, c.type, c.day, 3002, 1, rec);
    EXPECT_EQ(900, rec.amount);
    EXPECT_DOUBLE_EQ(2.0, rec.countExact);
    dept.TotGet(3, c.type, c.day, 4, rec);
    EXPECT_EQ(1650, rec.amount);
    grp.TotGet(3, c.type, c.day, 9, rec);
    EXPECT_EQ(1650, rec.amount);
  }
  prod.TotGet(3, 0, 0, 3090, 1, rec);   // product type 90 adds nothing
  EXPECT_EQ(0, rec.count);

  CSrvrSales srv;
  for (int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    srv.TotGet(3, type, 7, "sales", 0, rec);
    EXPECT_EQ(1650, rec.amount);
    srv.TotGet(3, type, 7, "itm_disc", 0, rec);
    EXPECT_EQ(-100, rec.amount);
    srv.TotGet(3, type, 7, "covers", 0, rec);
    EXPECT_EQ(3, rec.count);
    srv.TotGet(3, type, 7, "payms", 0, rec);
    EXPECT_EQ(1650, rec.amount);
  }
  CMoreTotals more;
  more.TotGet(2, 0, "itm_prom", 3, rec);
  EXPECT_EQ(-100, rec.amount);
  more.TotGet(2, 0, "itm_prom", 0, rec);
  EXPECT_EQ(-100, rec.amount);
  CServerSalesPlus plus;
  totrec_def drawer;
  plus.TotGet(0, 1, 0, 7, "payms", 1, drawer);   // method index 0 is "payms" 1, drawer of the payment
  EXPECT_EQ(1650, drawer.amount + 0 * rec.amount);
}


// The lines of a sale are summed once for all its total types: each sale of a pass adds its own lines,
// not those of the sale folded before it.
TEST_F(ConsolSales, SalesOfOnePassEachAddTheirOwnLinesToEveryTotalType) {
  Sale({{3001, 350}, {3001, 350}});
  Sale({{3002, 500}, {3002, -20, 0, 0, 3}});
  Sale({{3001, 400, 1, 0, 0, 1}, {3002, 500}});
  EXPECT_EQ(3, consol_->ConsolDo1());
  CProdSales prod;
  CDeptSales dept;
  CGrpSales grp;
  totrec_def rec;
  for (int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    prod.TotGet(3, type, 0, 3001, 1, rec);
    EXPECT_EQ(700, rec.amount);
    EXPECT_DOUBLE_EQ(2.0, rec.countExact);
    prod.TotGet(3, type, 0, 3001, 2, rec);
    EXPECT_EQ(400, rec.amount);
    EXPECT_DOUBLE_EQ(1.0, rec.countExact);
    prod.TotGet(3, type, 0, 3002, 1, rec);
    EXPECT_EQ(980, rec.amount);
    EXPECT_DOUBLE_EQ(2.0, rec.countExact);
    dept.TotGet(3, type, 0, 4, rec);
    EXPECT_EQ(2080, rec.amount);
    EXPECT_DOUBLE_EQ(5.0, rec.countExact);
    grp.TotGet(3, type, 0, 9, rec);
    EXPECT_EQ(2080, rec.amount);
  }
}
TEST_F(ConsolSales, CoversByHourOnlyForTableSales) {
  const uint32_t bar = Sale({{3001, 350}});
  (void)bar;
  Sale({{3001, 350}}, {}, 5);
  EXPECT_EQ(2, consol_->ConsolDo1());
  const auto rows = tilldb::CDBConn::GetConnection(1, 0)->Connection().QueryValue(
      "SELECT COUNT(*) FROM MoreTotals WHERE FieldName='Covers' AND TotType=0");
  EXPECT_EQ(1, rows.AsI4());
  const auto covers = tilldb::CDBConn::GetConnection(1, 0)->Connection().QueryValue(
      "SELECT SUM(TotQty) FROM MoreTotals WHERE FieldName='Covers' AND TotType=0");
  EXPECT_EQ(3, covers.AsI4());
}

TEST_F(ConsolSales, PaymentsByDepartmentGroupGiveOneRowPerMethodAndGroup) {
  Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (5, 8, 'Food')");
  auto t = SaleTest::Begun();
  for (auto [plu, group] : {std::pair<uint64_t, uint16_t>{3001, 9}, {3002, 8}}) {
    item5_def it;
    it.PluID = plu;
    it.Amount = it.Price = 1000;
    it.Quantity = it.QuantityOriginal = 1;
    it.grpno = group;
    ASSERT_TRUE(t->AddItem(it));
  }
  ASSERT_TRUE(t->AddPayment(1, 1000, 0, 0)) << t->LastError;
  ASSERT_TRUE(t->AddPayment(2, 1000, 0, 0)) << t->LastError;
  ASSERT_TRUE(t->IsComplete());
  EXPECT_EQ(1, consol_->ConsolDo1());
  const auto rows = tilldb::CDBConn::GetConnection(1, 0)->Connection().QueryValue(
      "SELECT COUNT(*) FROM MoreTotals WHERE FieldName LIKE 'PaySubP%' AND TotType=0");
  EXPECT_EQ(4, rows.AsI4());
  CMoreTotals more;
  totrec_def rec;
  more.TotGet(0, 0, "PaySubP1", 9, rec);
  EXPECT_EQ(500, rec.amount);
  more.TotGet(0, 0, "PaySubP2", 8, rec);
  EXPECT_EQ(500, rec.amount);
}

TEST_F(ConsolSales, AWastageTransactionAddsToTheWastageTotalsOnly) {
  Sale({{3001, 350, 2}, {3090, 100, 1, 0, 0, 0, 90}}, {}, 0, trnflags::kWastage);
  EXPECT_EQ(1, consol_->ConsolDo1());
  CWastageSales w;
  for (int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(1, w.FetchDay(type, 0, 3));
    EXPECT_EQ(350, w.Tot.amount);
    EXPECT_DOUBLE_EQ(2.0, w.Tot.countExact);
  }
  CDeptSales dept;
  totrec_def rec;
  dept.TotGet(3, 0, 0, 4, rec);
  EXPECT_EQ(0, rec.amount);
}

TEST_F(ConsolSales, TheMasterArchivesAndCatchesARepeatBeyondTheRing) {
  const uint32_t trn = Sale({{3001, 350}});
  const std::string bytes = root_->Read(QueueName(trn));
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_TRUE(Exists(brenlo::text::Format("TRANHIST/%08x.TRN", trn)));
  CTranHistory history;
  ASSERT_EQ(1, history.FindTrnno(trn));
  EXPECT_EQ(350, history.Row.TotValue);
  EXPECT_EQ(1, history.Row.PymNo);
  EXPECT_EQ(7, history.Row.SrvNo);

  brenlo::consolidation::ConsolRingReset();   // a new process: the ring is empty
  TillDBExec("DELETE FROM TillVars WHERE FieldName='ConsolDone'");
  root_->Write(QueueName(trn), bytes);
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_EQ(1, LogCount(brenlo::text::Format("*** ConsolDo1: %08x repeat. Skipped", trn)));
  CTillData data;
  totrec_def rec;
  data.TotGet(1, 0, 0, "sales", 0, rec);
  EXPECT_EQ(350, rec.amount);
  EXPECT_EQ(1, rec.count);
}

TEST_F(ConsolSales, ARolledBackFileWaitsInTheRetryQueueUntilItFolds) {
  const uint32_t trn = Sale({{3001, 350}});
  ASSERT_EQ(0, TillDBExec("DROP TABLE MoreTotals"));
  EXPECT_EQ(0, consol_->ConsolDo1());   // taken, but not folded: not counted
  EXPECT_FALSE(Exists(QueueName(trn)));   // its journey goes on
  const std::string retry = brenlo::text::Format("DATA/QRetry/%08x.TRQ", trn);
  EXPECT_TRUE(Exists(retry));
  EXPECT_GE(LogCount("Consol 100 Transaction"), 1);
  CTillData data;
  totrec_def rec;
  data.TotGet(0, 3, 0, "sales", 0, rec);
  EXPECT_EQ(0, rec.amount);   // nothing of the file is in the totals

  ASSERT_EQ(0, TillDBExec("CREATE TABLE MoreTotals (TotType INTEGER NOT NULL, Day INTEGER NOT NULL, FieldName "
                          "CHAR(20) NOT NULL, FieldIndex INTEGER NOT NULL, TillNo INTEGER NOT NULL DEFAULT 0, "
                          "TotValue MONEY NOT NULL, TotQty DECIMAL(10,3) NOT NULL, CONSTRAINT MoreTotalsPrimary "
                          "PRIMARY KEY (TotType, TillNo, Day, FieldName, FieldIndex))"));
  EXPECT_EQ(1, consol_->ConsolDo1());   // the retry folded
  EXPECT_FALSE(Exists(retry));
  data.TotGet(0, 3, 0, "sales", 0, rec);
  EXPECT_EQ(350, rec.amount);
  consol_->ConsolDo1();
  data.TotGet(0, 3, 0, "sales", 0, rec);
  EXPECT_EQ(350, rec.amount);
}

// With no room for the retry copy (here a file where its folder should be) a rolled-back file stays in
// the queue, unfolded, and folds at a later pass: nothing of it is lost, nothing counted twice.
TEST_F(ConsolSales, ARolledBackFileWithoutItsRetryCopyStaysInTheQueue) {
  const uint32_t trn = Sale({{3001, 350}});
  ASSERT_TRUE(root_->Write("DATA/QRetry", "not a folder"));
  ASSERT_EQ(0, TillDBExec("DROP TABLE MoreTotals"));
  consol_->ConsolDo1();
  consol_->ConsolDo1();   // a second pass: not taken for a repeat of the first
  EXPECT_TRUE(Exists(QueueName(trn)));
  EXPECT_EQ(2, LogCount(brenlo::text::Format("CConsol %08x: copy to QRetry failed, kept in the queue", trn)));
  CTillData data;
  totrec_def rec;
  data.TotGet(0, 3, 0, "sales", 0, rec);
  EXPECT_EQ(0, rec.amount);

  ASSERT_EQ(0, TillDBExec("CREATE TABLE MoreTotals (TotType INTEGER NOT NULL, Day INTEGER NOT NULL, FieldName "
                          "CHAR(20) NOT NULL, FieldIndex INTEGER NOT NULL, TillNo INTEGER NOT NULL DEFAULT 0, "
                          "TotValue MONEY NOT NULL, TotQty DECIMAL(10,3) NOT NULL, CONSTRAINT MoreTotalsPrimary "
                          "PRIMARY KEY (TotType, TillNo, Day, FieldName, FieldIndex))"));
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_FALSE(Exists(QueueName(trn)));
  data.TotGet(0, 3, 0, "sales", 0, rec);
  EXPECT_EQ(350, rec.amount);
  consol_->ConsolDo1();
  data.TotGet(0, 3, 0, "sales", 0, rec);
  EXPECT_EQ(350, rec.amount);
}

// A master that a test switches on and off, recording what reached it.
struct FakeMaster {
  static bool& Up() {
    static bool up = false;
    return up;
  }
  static std::vector<std::string>& Received() {
    static std::vector<std::string> names;
    return names;
  }
  static int& FailPuts() {   // the next puts that fail although the master is up
    static int fail = 0;
    return fail;
  }
  static bool Available() { return Up(); }
  static int Put(int, const char* local, const char*) {
    if (FailPuts() > 0) return --FailPuts(), 1002;
    return brenlo::paths::FileExists(local) ? 0 : 1002;
  }
  static int Rename(int, const char*, const char* to) {
    std::string name = to;
    Received().push_back(name.substr(name.find_last_of('\\') + 1));
    return 0;
  }
};

TEST_F(ConsolSales, AnUnreachableMasterParksTheFilesThatReachItOldestFirstLater) {
  g_IsMaster = 0;
  const brenlo::consolidation::ConsolNet net{&FakeMaster::Available, &FakeMaster::Put, &FakeMaster::Rename};
  brenlo::consolidation::ConsolNetSet(&net);
  FakeMaster::Up() = false;
  FakeMaster::Received().clear();
  const uint32_t first = Sale({{3001, 350}});
  EXPECT_EQ(1, consol_->ConsolDo1());
  const uint32_t second = Sale({{3002, 500}});
  EXPECT_EQ(1, consol_->ConsolDo1());
  const std::string a = brenlo::text::Format("%08x.TRQ", first), b = brenlo::text::Format("%08x.TRQ", second);
  EXPECT_TRUE(Exists("DATA/QMaster/" + a));
  EXPECT_TRUE(Exists("DATA/QMaster/" + b));
  // The second was parked later; make its time the older one to see the order follows the time.
  brenlo::file::FileSetTimes(root_->Path("DATA/QMaster/" + b), 1000);
  brenlo::file::FileSetTimes(root_->Path("DATA/QMaster/" + a), 2000);
  EXPECT_EQ(0, brenlo::consolidation::ConsolPassWaiting());
  FakeMaster::Up() = true;
  EXPECT_EQ(2, brenlo::consolidation::ConsolPassWaiting());
  EXPECT_EQ((std::vector<std::string>{b, a}), FakeMaster::Received());
  EXPECT_FALSE(Exists("DATA/QMaster/" + a));
  // With the master back a folded file goes straight on.
  const uint32_t third = Sale({{3001, 350}});
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_EQ(brenlo::text::Format("%08x.TRQ", third), FakeMaster::Received().back());
  EXPECT_FALSE(Exists(QueueName(third)));
}

// Passing on stops at the first failure of a pass: the files after it are parked, not also sent (they
// would reach the master twice); while files wait parked, newly folded ones wait behind them, and all
// go on once each, in their order, as soon as the master can be reached.
TEST_F(ConsolSales, AFailedSendParksTheRestUnsentAndNewFilesWaitBehindTheParkedOnes) {
  g_IsMaster = 0;
  const brenlo::consolidation::ConsolNet net{&FakeMaster::Available, &FakeMaster::Put, &FakeMaster::Rename};
  brenlo::consolidation::ConsolNetSet(&net);
  FakeMaster::Up() = true;
  FakeMaster::FailPuts() = 1;
  FakeMaster::Received().clear();
  std::vector<std::string> names;
  for (int32_t amount : {350, 500}) names.push_back(brenlo::text::Format("%08x.TRQ", Sale({{3001, amount}})));
  EXPECT_EQ(2, consol_->ConsolDo1());
  EXPECT_TRUE(FakeMaster::Received().empty());
  names.push_back(brenlo::text::Format("%08x.TRQ", Sale({{3002, 500}})));
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_TRUE(FakeMaster::Received().empty());
  for (const std::string& name : names) EXPECT_TRUE(Exists("DATA/QMaster/" + name)) << name;
  for (const std::string& name : names)   // one second apart, the last parked the newest
    brenlo::file::FileSetTimes(root_->Path("DATA/QMaster/" + name), 1000 + static_cast<uint32_t>(&name - &names[0]));

  FakeMaster::Up() = false;
  EXPECT_FALSE(brenlo::consolidation::ConsolParkedReady());
  FakeMaster::Up() = true;
  EXPECT_TRUE(brenlo::consolidation::ConsolParkedReady());
  EXPECT_EQ(3, brenlo::consolidation::ConsolPassWaiting());
  EXPECT_EQ(names, FakeMaster::Received());
  EXPECT_FALSE(brenlo::consolidation::ConsolParkedReady());
  EXPECT_EQ(0, brenlo::consolidation::ConsolPassWaiting());
  EXPECT_EQ(1, LogCount("3 parked files passed on to the master"));
  const uint32_t fourth = Sale({{3001, 350}});
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_EQ(brenlo::text::Format("%08x.TRQ", fourth), FakeMaster::Received().back());
  EXPECT_EQ(4u, FakeMaster::Received().size());
}

// A history row that could not be written when its sale was folded (its file could not be copied into
// the history) is written at a later try, once; the sale's totals are folded once.
TEST_F(ConsolSales, AHistoryRowThatCouldNotBeWrittenIsWrittenAtALaterTry) {
  const uint32_t trn = Sale({{3001, 350}});
  const std::string archived = brenlo::text::Format("TRANHIST/%08x.TRN", trn);
  const std::string kept = brenlo::text::Format("DATA/QHistory/%08x.TRQ", trn);
  ASSERT_TRUE(brenlo::paths::MakeDirs(root_->Path(archived)));   // a folder in the file's place
  EXPECT_EQ(1, consol_->ConsolDo1());
  CTranHistory history;
  EXPECT_EQ(0, history.FindTrnno(trn));
  EXPECT_TRUE(Exists(kept));
  EXPECT_FALSE(Exists(QueueName(trn)));
  EXPECT_EQ(0, consol_->HistoryRetry());   // still in the way
  EXPECT_TRUE(Exists(kept));

  ASSERT_TRUE(std::filesystem::remove(root_->Path(archived)));
  EXPECT_EQ(1, consol_->HistoryRetry());
  ASSERT_EQ(1, history.FindTrnno(trn));
  EXPECT_EQ(350, history.Row.TotValue);
  EXPECT_TRUE(brenlo::file::IsRegularFile(root_->Path(archived)));
  EXPECT_FALSE(Exists(kept));
  EXPECT_EQ(0, consol_->HistoryRetry());
  EXPECT_EQ(1, LogCount(brenlo::text::Format("CConsol %08x: archived at a later try", trn)));
  CTillData data;
  totrec_def rec;
  data.TotGet(1, 0, 0, "sales", 0, rec);
  EXPECT_EQ(350, rec.amount);
  EXPECT_EQ(1, rec.count);
}

long long g_FakeNow = 0;
long long FakeClock() { return g_FakeNow += 7; }

TEST_F(ConsolSales, ClearingAllSalesDataKeepsTheNumbersAndGivesMinus3WithoutTheThread) {
  brenlo::consolidation::ConsolClockSet(&FakeClock);
  EXPECT_EQ(-3, brenlo::consolidation::ConsolClearTotals());
  brenlo::consolidation::ConsolClockSet(nullptr);
  EXPECT_EQ(1, LogCount("did not start the clear within 60 seconds"));

  Sale({{3001, 350}});
  EXPECT_EQ(1, consol_->ConsolDo1());
  CTillVars vars;
  vars.SetValue("TrnnoNext", 0, 77);
  vars.SetValue("SomethingElse", 0, 5);
  EXPECT_EQ(0, brenlo::consolidation::ConsolClearAll());
  EXPECT_EQ(77, vars.Value("TrnnoNext", 0));
  EXPECT_EQ(0, vars.Value("SomethingElse", 0));
  CTillData data;
  totrec_def rec;
  data.TotGet(0, 3, 0, "sales", 0, rec);
  EXPECT_EQ(0, rec.amount);
  EXPECT_EQ(1, LogCount("kept TrnnoNext"));
}

}  // namespace

namespace {

using consoltest::Built;
using consoltest::Pay;

// Repriced lines, refunds, tracking servers, non-turnover lines and the drawer export of the payments,
// each case folded by a consolidation of its settings.
TEST_F(ConsolSales, LinesAndSettingsReachTheirSalesServerAndDrawerRows) {
  auto tracked = [](int32_t amount, uint16_t server, uint16_t lineFlags = 0) {
    item5_def it = consoltest::Line(amount, lineFlags, 1, 3001);
    it.PluFlags |= itemflags::kAllowTracking;
    it.ServerID = server;
    return it;
  };
  item5_def repriced = consoltest::Line(300, 0, 1, 3002);   // repriced by mix and match from 450
  repriced.PluFlags |= itemflags::kMMRepriced;
  repriced.MMSavedAmount = 450;   // the product's price is 500
  item5_def nonTurnover = consoltest::Line(200, 0, 1, 3001);
  nonTurnover.NonTurnover = 1;
  const std::string trk = SalesTrackingField(3001);
  struct Expect {
    const char* what;
    std::function<totrec_def()> read;
    int32_t amount;
    int32_t count;
  };
  auto prod = [](uint64_t plu) {
    return [plu] {
      CProdSales p;
      totrec_def r;
      p.TotGet(3, 0, 0, plu, 1, r);
      return r;
    };
  };
  auto srv = [](int server, const std::string& field, int index) {
    return [server, field, index] {
      CSrvrSales s;
      totrec_def r;
      s.TotGet(3, 0, server, field.c_str(), index, r);
      return r;
    };
  };
  auto plus = [](int drawer, const char* field, int index) {
    return [drawer, field, index] {
      CServerSalesPlus p;
      totrec_def r;
      p.TotGet(0, 1, drawer, 7, field, index, r);
      return r;
    };
  };
  payment3_def noDrawer = Pay(0, 400), drawer1 = Pay(1, 600);
  drawer1.DrawerID = 1;
  struct Case {
    const char* name;
    int mmItemsInSales, trackingMode, drawerExportNoDrawer;
    Built trn;
    std::vector<Expect> expect;
  };
  const std::vector<Case> cases = {
      {"MMITEMS_IN_SALES 0: a repriced line at its amount before repricing", 0, 0, 0,
       {3, {repriced}, {Pay(0, 300)}}, {{"product", prod(3002), 450, 1}}},
      {"MMITEMS_IN_SALES 1: at its value at the price band", 1, 0, 0,
       {3, {repriced}, {Pay(0, 300)}}, {{"product", prod(3002), 500, 1}}},
      {"each line's server (mode 2) with a refund at index 1", 0, 2, 0,
       {3, {tracked(350, 8), tracked(-350, 9, itemflags::kRefund)}, {}},
       {{"server 8", srv(8, trk, 0), 350, 1}, {"server 9 refund", srv(9, trk, 1), 350, 1},
        {"server 9 sale", srv(9, trk, 0), 0, 0}}},
      // Tracked lines count at their product's price (350), not at their amount.
      {"the first line's server (mode 1)", 0, 1, 0,
       {3, {tracked(350, 8), tracked(400, 9)}, {Pay(0, 750)}},
       {{"server 8", srv(8, trk, 0), 700, 2}, {"server 9", srv(9, trk, 0), 0, 0}}},
      {"non-turnover lines", 0, 0, 0,
       {3, {nonTurnover, consoltest::Line(300, 0, 1, 3001)}, {Pay(0, 500)}},
       {{"server non-turnover", srv(7, "nonturnover", 0), 200, 1}, {"server sales", srv(7, "sales", 0), 300, 1}}},
      {"payments without a drawer kept out with DrawerExportNoDrawer", 0, 0, 1,
       {3, {consoltest::Line(1000, 0, 1, 3001)}, {noDrawer, drawer1}},
       {{"drawer 1", plus(1, "payms", 2), 600, 1}, {"no drawer", plus(0, "payms", 1), 0, 0}}},
      {"and kept in without it", 0, 0, 0,
       {3, {consoltest::Line(1000, 0, 1, 3001)}, {noDrawer, drawer1}},
       {{"drawer 1", plus(1, "payms", 2), 600, 1}, {"no drawer", plus(0, "payms", 1), 400, 1}}},
  };
  Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
  uint32_t sequence = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, brenlo::consolidation::ConsolClearAll());
    ASSERT_EQ(0, TillDBExec("DELETE FROM SrvrSalesPlus"));   // the clear of all sales data keeps it
    Sql(brenlo::text::Format("UPDATE CfgTills SET DrawerExportNoDrawer=%d WHERE TillNo=3", c.drawerExportNoDrawer));
    ConsolSettings settings;
    settings.mmItemsInSales = c.mmItemsInSales;
    settings.salesTrackingMode = c.trackingMode;
    CConsol consol(settings);
    consoltest::Queue(c.trn, sequence++);
    ASSERT_EQ(1, consol.ConsolDo1());
    for (const Expect& e : c.expect) {
      SCOPED_TRACE(e.what);
      const totrec_def rec = e.read();
      EXPECT_EQ(e.amount, rec.amount);
      EXPECT_EQ(e.count, rec.count);
    }
  }
}

// Net product totals: SALESTOTALSNET 2 takes the mix-and-match shares off their products, departments
// and groups with quantity 0; 0 leaves them gross.
TEST_F(ConsolSales, NetProductTotalsTakeOffTheMixAndMatchShares) {
  GXResult share;
  share.Plu = 3001;
  share.Share = 120;
  share.Dept = 4;
  share.Group = 9;
  Built b{3, {consoltest::Line(350, 0, 1, 3001), consoltest::Line(350, 0, 1, 3001)}, {Pay(0, 580)}};
  b.mm = {share};
  for (int net : {0, 2}) {
    SCOPED_TRACE(net);
    ASSERT_EQ(0, brenlo::consolidation::ConsolClearAll());
    ConsolSettings settings;
    settings.salesTotalsNet = net;
    CConsol consol(settings);
    consoltest::Queue(b, static_cast<uint32_t>(10 + net));
    ASSERT_EQ(1, consol.ConsolDo1());
    totrec_def rec;
    CProdSales prod;
    prod.TotGet(3, 0, 0, 3001, 1, rec);
    EXPECT_EQ(net ? 580 : 700, rec.amount);
    EXPECT_EQ(2, rec.count);
    CDeptSales dept;
    dept.TotGet(3, 0, 0, 4, rec);
    EXPECT_EQ(net ? 580 : 700, rec.amount);
    CGrpSales grp;
    grp.TotGet(3, 0, 0, 9, rec);
    EXPECT_EQ(net ? 580 : 700, rec.amount);
  }
}

}  // namespace

namespace {

// Net product totals: SALESTOTALSNET 1 takes each product's part of a subtotal promotion off its
// product, department and group with quantity 0, from the sale's recalculated promotion detail.
TEST_F(ConsolSales, NetProductTotalsTakeOffTheirPartOfASubtotalPromotion) {
  Promo(5, 0, 1000);
  PromoLoadAll();
  item5_def beer = consoltest::Line(350, 0, 1, 3001);
  beer.dptno = 4;
  beer.grpno = 9;
  item5_def off = consoltest::Line(-70, static_cast<uint16_t>(1u << itemflags::kSubtotalKindShift), 255,
                                   syspl::kSubtotalPromo + 5);
  Built b{3, {beer, beer, off}, {Pay(0, 630)}};
  for (int net : {0, 1}) {
    SCOPED_TRACE(net);
    ASSERT_EQ(0, brenlo::consolidation::ConsolClearAll());
    ConsolSettings settings;
    settings.salesTotalsNet = net;
    CConsol consol(settings);
    consoltest::Queue(b, static_cast<uint32_t>(20 + net));
    ASSERT_EQ(1, consol.ConsolDo1());
    totrec_def rec;
    CProdSales prod;
    prod.TotGet(3, 0, 0, 3001, 1, rec);
    EXPECT_EQ(net ? 630 : 700, rec.amount);
    EXPECT_EQ(2, rec.count);
    CDeptSales dept;
    dept.TotGet(3, 0, 0, 4, rec);
    EXPECT_EQ(net ? 630 : 700, rec.amount);
    CGrpSales grp;
    grp.TotGet(3, 0, 0, 9, rec);
    EXPECT_EQ(net ? 630 : 700, rec.amount);
  }
}

}  // namespace
