// The table service of the trading screen: table limits, covers, free tabs of an area and the release
// of a table held at another till, on a demo till that keeps the registry itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "till/base/Config.h"
#include "till/payments/reports/Reports.h"
#include "till/opdb/TillVars.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/accounts/Customer.h"
#include "till/accounts/Deposits.h"
#include "till/tables/TableGrouping.h"
#include "till/tables/TablesHooks.h"
#include "till/trading/TableScreens.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/SplitScreen.h"
#include "till/trading/TableKeys.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/SellPlu.h"
#include "till/trading/sale/Subtotal.h"
#include "till/trading/tables/ActiveTables.h"
#include "till/trading/tables/TableCommands.h"
#include "till/trading/tables/SeatOrdering.h"
#include "till/trading/tables/TableService.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;
using brenlo::registry::yqtrx_def;

namespace {

constexpr int kYes = 0, kNo = 2;
using sellplu::kSold;
using sellplu::kTableLimit;

class TableServiceTest : public tradingtest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    fake().TakeWrites();
  }
  void TearDown() override {
    AutoTableReset();
    CurrentTable() = CurrentTableRecord{};
    PendingTran() = PendingTranValues{};
    SaleTest::TearDown();
  }
  void TillRow(const char* assignments) {
    Exec(("UPDATE CfgTills SET " + std::string(assignments) + " WHERE TillNo=1").c_str());
    CfgTillCacheLoad(1);
  }
  // A begun bill of server 7 on a new split of the table, left free in the registry.
  void TableBill(int table) {
    CTransaction t;
    ASSERT_TRUE(Registry().TranOpen(t, table, 0x8000, 7, false, true, false));
    ASSERT_TRUE(t.Begin(0)) << t.LastError;
    ASSERT_TRUE(t.Save());
    ASSERT_TRUE(Registry().Clear(t));
  }
  // The texts written into a box's message cell since the last call.
  std::vector<std::string> Shown(const char* box = "MSGBOX") {
    std::vector<std::string> out;
    const std::string prefix = std::string(box) + ".MSG[0] ";
    for (const std::string& w : fake().TakeWrites())
      if (w.rfind(prefix, 0) == 0 && w.size() > prefix.size()) out.push_back(w.substr(prefix.size()));
    return out;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(TableServiceTest, LimitHoldsUpToItsValueAndAsksBeyondIt) {
  Product(9001, 1999);
  Product(9002, 1);
  ASSERT_EQ(Sell(9001), kSold);
  Tran().head.TableLimit = 20;
  EXPECT_EQ(Sell(9002), kSold);   // 2000 pence: exactly the limit
  EXPECT_TRUE(Shown().empty());
  fake().Touch("MSGBOX.BUTS", kNo);
  EXPECT_EQ(Sell(9002), kTableLimit);
  EXPECT_TRUE(Has(Shown(), "This table has a limit of\n\xA3" "20\nIncrease the limit?"));
  EXPECT_EQ(Tran().ItemCount(), 2);
  EXPECT_EQ(Tran().head.TableLimit, 20);
}

TEST_F(TableServiceTest, ALimitTooSmallAsksAgainWithTheAmountRequired) {
  Product(9001, 2500);
  Product(9002, 1);
  ASSERT_EQ(Sell(9001), kSold);
  Tran().head.TableLimit = 20;
  // Increase: 25 is still below 25.01, so 26 is asked for; the operator re-enters 30 and accepts it.
  fake().Touch("MSGBOX.BUTS", kYes);
  fake().Keys("25\r");
  fake().Touch("MSGBOX.BUTS", kYes);
  fake().Keys("30\r");
  fake().Touch("MSGBOX.BUTS", 2);   // "OK"
  EXPECT_EQ(Sell(9002), kSold);
  const auto shown = Shown();
  EXPECT_TRUE(Has(shown, "Limit still too small\n26 is required.\nRe-enter?"));
  EXPECT_TRUE(Has(shown, "Accept new limit of \xA3" "30?"));
  EXPECT_EQ(Tran().head.TableLimit, 30);
  EXPECT_EQ(Tran().ItemCount(), 2);
  // The same question answered No leaves limit and bill as they were.
  Tran().head.TableLimit = 25;
  fake().Touch("MSGBOX.BUTS", kYes);
  fake().Keys("25\r");
  fake().Touch("MSGBOX.BUTS", kNo);
  EXPECT_EQ(Sell(9002), kTableLimit);
  EXPECT_EQ(Tran().head.TableLimit, 25);
  EXPECT_EQ(Tran().ItemCount(), 2);
}

TEST_F(TableServiceTest, TableLimitKeySetsTheNextBillsLimit) {
  TillRow("Mode=2");
  ASSERT_TRUE(OpenTable(3, -1, false, 0, false));
  fake().Touch("MSGBOX.BUTS", kYes);
  fake().Keys("40\r");
  fake().Touch("MSGBOX.BUTS", 2);
  NumPad().Clear();
  ASSERT_TRUE(TableServiceCommand(InputEvent{368, 0, 0, 0}));
  EXPECT_TRUE(Has(Shown(), "Table 3 has no limit set\nSet a limit?"));
  EXPECT_EQ(PendingTran().tableLimit, 40);
  ASSERT_EQ(Sell(1234), kSold);   // the first sale begins the bill with the new limit
  EXPECT_EQ(Tran().head.TableLimit, 40);
  // "Remove" clears it once confirmed; cancelling the entry changes nothing.
  fake().Touch("MSGBOX.BUTS", kYes);
  fake().Touch("PROMPTBOX.BUTS", 2);
  EXPECT_FALSE(TableLimitCommand(3));
  EXPECT_EQ(Tran().head.TableLimit, 40);
  fake().Touch("MSGBOX.BUTS", kYes);
  fake().Touch("PROMPTBOX.BUTS", 0);
  fake().Touch("MSGBOX.BUTS", 2);
  EXPECT_TRUE(TableLimitCommand(3));
  EXPECT_TRUE(Has(Shown(), "Accept new limit of \xA3" "0?"));
  EXPECT_EQ(Tran().head.TableLimit, 0);
}

TEST_F(TableServiceTest, CoversInUseByTillAreaAndAccountTable) {
  Exec("UPDATE [TableAreas] SET [SuppressCovers]=1 WHERE [AreaID]=1");
  Exec("INSERT [TableAreas] ([AreaID],[AreaName],[TblnoLo],[TblnoHi]) VALUES (5, 'Terrace', 10, 12)");
  Exec("DELETE FROM [TableAreas] WHERE [AreaID]=1");
  Exec("INSERT [TableAreas] ([AreaID],[AreaName],[TblnoLo],[TblnoHi],[SuppressCovers]) VALUES (1, 'Inside', 1, 9, 1)");
  Exec("UPDATE [Tables] SET [Account]=1 WHERE [TblNo]=11");
  struct Case {
    const char* till;
    int table;
    int withAccounts;
    bool inUse;
  } cases[] = {
      {"UseCovers=0", 10, 0, false},   // the till does not use covers
      {"UseCovers=1", 10, 0, true},
      {"UseCovers=1", 3, 0, false},    // the area suppresses them
      {"UseCovers=1", 11, 0, false},   // an account table
      {"UseCovers=1", 11, 1, true},    // ... unless covers go with account tables
      {"UseCovers=1", 99, 0, false},   // not configured
  };
  for (const Case& c : cases) {
    TillRow(c.till);
    Settings("COVERSWITHACCOUNTTABLES=" + std::to_string(c.withAccounts) + "\r\n");
    EXPECT_EQ(CoversInUseForTable(c.table), c.inUse) << c.till << " table " << c.table;
  }
}

TEST_F(TableServiceTest, CompulsoryCoversAreAskedUntilANumberIsTyped) {
  TillRow("Mode=2, UseCovers=1, CoversCompulsory=1");
  // An entry without digits and a cancel do not end the question.
  fake().Keys("\r");
  fake().Key(kCodeCancel);
  fake().Keys("4\r");
  ASSERT_TRUE(OpenTable(7, -1, false, 0, false));
  const auto prompts = Shown("PROMPTBOX");
  EXPECT_TRUE(Has(prompts, "Enter no. of covers"));
  EXPECT_EQ(fake().Pending(), 0u);   // the cancel was taken and the question went on
  EXPECT_EQ(SaleValuesGet().tillCovers, 4);
  ASSERT_EQ(Sell(1234), kSold);
  EXPECT_EQ(Tran().head.ncovers, 4);
  // Reopened with its covers set, the table is not asked again.
  ASSERT_TRUE(Registry().Clear(Tran()));
  CurrentTable() = CurrentTableRecord{};
  ASSERT_TRUE(OpenTable(7, -1, false, 0, false));
  EXPECT_TRUE(Shown("PROMPTBOX").empty());
  EXPECT_EQ(Tran().head.ncovers, 4);
  // A till that stops ends even a compulsory question.
  KWTouch().closing = true;
  EXPECT_EQ(CoversEnter(false), -1);
  KWTouch().closing = false;
  // Not compulsory: Cancel leaves the covers at 0.
  TillRow("CoversCompulsory=0");
  fake().Touch("PROMPTBOX.BUTS", 1);
  EXPECT_EQ(CoversEnter(false), -1);
}

TEST_F(TableServiceTest, FreeTabsOfAnAreaGoRoundItsRange) {
  Exec("INSERT [TableAreas] ([AreaID],[AreaName],[TblnoLo],[TblnoHi]) VALUES (5, 'Terrace', 10, 12)");
  for (int table : {10, 12}) TableBill(table);
  EXPECT_EQ(AutoTableNumber(6), 0);   // no such area
  EXPECT_EQ(AutoTableNumber(5), 11);
  EXPECT_EQ(CTillVars().Value("AutoTab", 5), 12);
  // A stored start outside the range starts again at its first table.
  ASSERT_TRUE(CTillVars().SetValue("AutoTab", 5, 13));
  EXPECT_EQ(AutoTableNumber(5), 11);
  // Every table busy: one pass, then nothing, wherever the search starts.
  TableBill(11);
  for (int start : {10, 12, 40}) {
    ASSERT_TRUE(CTillVars().SetValue("AutoTab", 5, start));
    EXPECT_EQ(AutoTableNumber(5), 0) << start;
  }
  // The "n*" entry of the table key opens the free tab, or says why not.
  fake().TakeWrites();
  EXPECT_EQ(FreeTabOfArea(7), 0);
  EXPECT_TRUE(Has(Shown(), "Invalid table area 7"));
  EXPECT_EQ(FreeTabOfArea(5), 0);
  EXPECT_TRUE(Has(Shown(), "Could not get free tab"));
}

TEST_F(TableServiceTest, ReleaseTakesATableHeldAtAnotherTill) {
  TableBill(4);
  yqtrx_def entry;
  ASSERT_NE(Registry().TableOpen(4, 0, 7, 2, true, false, false), nullptr);
  ASSERT_TRUE(Registry().FindTable(4, 0, entry));
  ASSERT_EQ(entry.TillActive, 2);
  TradingState = 2;
  NumPad().SetNumber(4);
  ASSERT_TRUE(TableServiceCommand(InputEvent{264, 0, 0, 0}));
  ASSERT_TRUE(Registry().FindTable(4, 0, entry));
  EXPECT_EQ(entry.TillActive, 0);
  EXPECT_EQ(TradingState, 1);
  // A table with no bill has nothing to release.
  TradingState = 2;
  EXPECT_FALSE(TableRelease(5));
  EXPECT_EQ(TradingState, 2);
}

}  // namespace

namespace {

class SplitWaysTest : public TableServiceTest {
 protected:
  // Table 3's bill of server 7: one line of quantity 3 and 10.00, and a prepayment of 10.00.
  void SetUp() override {
    TableServiceTest::SetUp();
    TillRow("Mode=2");
    ASSERT_TRUE(OpenTable(3, -1, false, 0, false));
    ASSERT_TRUE(CreateTran());
    item5_def it;
    it.PluID = 1234;
    it.Price = 333;
    it.Amount = 1000;
    it.Quantity = it.QuantityOriginal = 3.0f;
    it.SplitByD = it.SplitByN = 1;
    ASSERT_TRUE(Tran().AppendItem(it));
    payment3_def prepay;
    prepay.Amount = 1000;
    Tran().AddPrepayment(prepay);
    Tran().head.ncovers = 4;
    Tran().RecalcTotals();
    ASSERT_TRUE(Tran().Save(1));
  }
  // The bill of a split of table 3 as its file holds it.
  bool Part(int split, CTransaction& out) {
    yqtrx_def e;
    return Registry().FindTable(3, split, e) && !e.Closed() && Registry().LoadTranFile(out, e.TrnNo);
  }
  int OpenSplits(int table) {
    uint32_t mask = 0;
    return Registry().GetTableSplits(0, table, mask);
  }
};

TEST_F(SplitWaysTest, ThreeWaysShareLinesPrepaymentsAndCovers) {
  const uint32_t source = Tran().head.TrnNo;
  fake().Touch("MSGBOX.BUTS", kYes);
  ASSERT_TRUE(SplitNWays(3));
  EXPECT_TRUE(Has(Shown(), "Split 3 ways?"));
  struct Want {
    int split;
    int32_t amount, prepay;
    int covers;
  } wants[] = {{1, 334, 333, 2}, {2, 333, 333, 1}, {3, 333, 334, 1}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.split);
    CTransaction part;
    ASSERT_TRUE(Part(w.split, part));
    ASSERT_EQ(part.ItemCount(), 1);
    const item5_def& it = *part.GetItem(0);
    EXPECT_EQ(it.Amount, w.amount);
    EXPECT_FLOAT_EQ(it.Quantity, 1.0f);
    EXPECT_EQ(it.SplitByD, 3);
    EXPECT_EQ(it.SplitByN, 1);
    ASSERT_EQ(part.PrepaymentCount(), 1);
    EXPECT_EQ(part.GetPrepayment(0)->Amount, w.prepay);
    EXPECT_EQ(part.head.ncovers, w.covers);
    EXPECT_EQ(part.head.SplitWays, 3);
    EXPECT_EQ(part.head.trnsplit, source);
    EXPECT_EQ((part.head.ModeFlags & trnflags::kNSplitFirst) != 0, w.split == 1);
  }
  // The divided bill is closed and no longer open on its table.
  CTransaction gone;
  EXPECT_FALSE(Part(0, gone));
  EXPECT_EQ(OpenSplits(3), 3);
}

TEST_F(SplitWaysTest, RefusalsChangeNothing) {
  struct Case {
    int ways;
    const char* text;   // null: refused without a word
  } cases[] = {{16, "Max 16 splits allowed"}, {1, nullptr}};
  for (const Case& c : cases) {
    if (c.text) fake().Touch("MSGBOX.BUTS", 0);
    EXPECT_FALSE(SplitNWays(c.ways));
    const auto shown = Shown();
    EXPECT_EQ(c.text ? Has(shown, c.text) : shown.empty(), true) << c.ways;
  }
  fake().Touch("MSGBOX.BUTS", kNo);
  EXPECT_FALSE(SplitNWays(3));   // not confirmed
  // With 13 splits in use, 4 more do not fit.
  for (int i = 0; i < 12; ++i) TableBill(3);
  ASSERT_EQ(OpenSplits(3), 13);
  fake().TakeWrites();
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_FALSE(SplitNWays(4));
  EXPECT_TRUE(Has(Shown(), "Not enough free splits"));
  EXPECT_EQ(OpenSplits(3), 13);
  ASSERT_TRUE(TranIsOpen());
  EXPECT_EQ(Tran().GetItem(0)->Amount, 1000);
  EXPECT_EQ(Tran().PrepaymentCount(), 1);
}

// A deposit prepayment keeps the bill whole while deposits do not move with splits; other prepayments
// and a deposit under the default setting do not stop the split key.
TEST_F(SplitWaysTest, ADepositPrepaymentStopsTheSplitWhenDepositsCannotMove) {
  const struct {
    int16_t payType;
    int splitMove;
    bool refused;
  } cases[] = {{kDepositPayType, 0, true}, {1, 0, false}, {kDepositPayType, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payType * 10 + c.splitMove);
    Tran().GetPrepayment(0)->pymtype = c.payType;
    Settings("DEPOSITPREPAYSPLITMOVE2018=" + std::to_string(c.splitMove) + "\r\n");
    DepositPrepaySplitMoveReset();
    fake().TakeWrites();
    fake().Touch("MSGBOX.BUTS", c.refused ? 0 : kNo);   // the refusal, or "Split 2 ways?" answered No
    NumPad().SetText("2");
    bool stayOpen = false;
    EXPECT_FALSE(TransactionSplitCommand(&stayOpen));
    const auto shown = Shown();
    EXPECT_EQ(Has(shown, "Cannot split with prepayment"), c.refused);
    EXPECT_EQ(Has(shown, "Split 2 ways?"), !c.refused);
    EXPECT_EQ(OpenSplits(3), 1);
  }
  DepositPrepaySplitMoveReset();
}

TEST_F(SplitWaysTest, PartsMergeBackIntoTheOpenOne) {
  fake().Touch("MSGBOX.BUTS", kYes);
  ASSERT_TRUE(SplitNWays(3));
  ASSERT_TRUE(OpenTable(3, 2, false, 0, false));
  ASSERT_TRUE(TranIsOpen());
  fake().Touch("MSGBOX.BUTS", kYes);
  fake().Touch("MSGBOX.BUTS", 0);   // "Merge complete"
  ASSERT_TRUE(ReMergeSplits());
  EXPECT_TRUE(Has(Shown(), "Merge complete"));
  const item5_def& it = *Tran().GetItem(0);
  EXPECT_EQ(it.Amount, 1000);
  EXPECT_FLOAT_EQ(it.Quantity, 3.0f);
  EXPECT_EQ(it.SplitByD, 1);
  EXPECT_EQ(it.SplitByN, 1);
  EXPECT_EQ(Tran().head.ncovers, 4);
  EXPECT_EQ(Tran().head.SplitWays, 0);
  EXPECT_EQ(OpenSplits(3), 1);
  // Merged once, the part does not ask again.
  EXPECT_FALSE(ReMergeSplits());
}

TEST_F(SplitWaysTest, PartsThatDifferFailTheMergeBeforeAnyAmountMoves) {
  fake().Touch("MSGBOX.BUTS", kYes);
  ASSERT_TRUE(SplitNWays(3));
  {
    // Another product on the second part.
    CTransaction part;
    ASSERT_TRUE(Registry().TranOpen(part, 3, 2, 7, false, false, false));
    part.GetItem(0)->PluID = 4321;
    ASSERT_TRUE(part.Save(1));
    ASSERT_TRUE(Registry().Clear(part));
  }
  ASSERT_TRUE(OpenTable(3, 1, false, 0, false));
  fake().Touch("MSGBOX.BUTS", kYes);
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_FALSE(ReMergeSplits());
  EXPECT_TRUE(Has(Shown(), "Merged failed (2)"));
  EXPECT_EQ(Tran().GetItem(0)->Amount, 334);
  for (int split : {2, 3}) {
    CTransaction part;
    ASSERT_TRUE(Part(split, part)) << split;
    EXPECT_EQ(part.GetItem(0)->Amount, 333) << split;
  }
  EXPECT_EQ(OpenSplits(3), 3);
}

}  // namespace

namespace {

TEST_F(TableServiceTest, TableShowNamesTheTableItsSplitAndCovers) {
  TillRow("Mode=2");
  ASSERT_TRUE(OpenTable(7, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  Tran().head.ncovers = 4;
  TableShowStep(true);
  EXPECT_EQ(fake().Text("TABLESHOW.TEXT", 0), "Table 7");
  EXPECT_EQ(fake().Text("TABLESHOW.SPLIT", 0), "");
  EXPECT_EQ(fake().Text("TABLESHOW.COVERS", 0), "Cov: 4");
  // Unchanged, the panel is not drawn again; a change of covers is.
  fake().TakeWrites();
  TableShowStep(false);
  EXPECT_TRUE(fake().TakeWrites().empty());
  Tran().head.ncovers = 0;
  TableShowStep(false);
  EXPECT_EQ(fake().Text("TABLESHOW.COVERS", 0), "");
  // The logon screen's last table: its split, no covers.
  TableShowFill(2, 7);
  EXPECT_EQ(fake().Text("TABLESHOW.SPLIT", 0), "split 2");
  TableShowFill(0, -1);
  EXPECT_EQ(fake().Text("TABLESHOW.TEXT", 0), "");
}

}  // namespace

namespace {

TEST(OpenTableReportTest, SplitsAndBalancesAsTheReportPrintsThem) {
  struct Split {
    int split;
    const char* text;
  } splits[] = {{0, ""}, {1, ".1"}, {9, ".9"}, {10, ".?"}, {12, ".?"}};
  for (const Split& s : splits) EXPECT_EQ(SplitText(s.split), s.text) << s.split;
  struct Money {
    int32_t pence;
    const char* text;
  } money[] = {{-50, "\xA3  -0.50"}, {-150, "\xA3  -1.50"}, {0, "\xA3   0.00"}, {123456, "\xA3" "1234.56"}};
  for (const Money& m : money) EXPECT_EQ(OpenTableMoney(m.pence), m.text) << m.pence;
  const std::string line = OpenTableLine(3, 1, 0, 7, "Sam the waiter with a long name", -150);
  ASSERT_EQ(line.size(), 41u) << line;
  EXPECT_EQ(line.substr(0, 6), "  3.1 ");
  EXPECT_EQ(line.substr(11), "   7 Sam the waiter w\xA3  -1.50\n");
}

// The reports menu's "Open Tables" is the report a manager asks for there: every open table, not only
// the account tables.
TEST_F(TableServiceTest, TheReportsMenusOpenTablesPrintsEveryOpenTable) {
  std::snprintf(CachedCfgTill.PrRpt, sizeof CachedCfgTill.PrRpt, "%s", "00REPORT");
  TableBill(3);
  TableBill(3);   // its second split
  fake().Touch("PICKER.SEL", 3);   // Open Tables
  ReportTypeMenu();
  CachedCfgTill.PrRpt[0] = 0;
  std::string report;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.Root())) {
    if (!entry.is_regular_file()) continue;
    const std::string text = root_.Read(std::filesystem::relative(entry.path(), root_.Root()).string());
    if (text.find("TABLE REPORT") != std::string::npos) report = text;
  }
  ASSERT_NE(report.find("OPEN TABLE REPORT"), std::string::npos) << report;
  EXPECT_NE(report.find("\n  3   "), std::string::npos) << report;
  EXPECT_NE(report.find("\n  3.1 "), std::string::npos) << report;
  EXPECT_NE(report.find("Total of 2 tables open"), std::string::npos) << report;
}

}  // namespace

namespace {

TEST_F(TableServiceTest, StatusLevelsFromOneToThirty) {
  Product(100000000000003ull, 0, 1, 90);
  struct Case {
    int level;
    bool tableOpen;
    int result;
    const char* text;
  } cases[] = {
      {3, false, 0, "Invalid state"},   // no bill begun or reserved
      {0, true, 0, "Status level must be\nbetween 1 and 30"},
      {31, true, 0, "Status level must be\nbetween 1 and 30"},
      {25, true, 0, "Invalid state"},   // no status product for level 25
      {3, true, 1, nullptr},
  };
  TillRow("Mode=2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    if (c.tableOpen && !Tran().IsAssigned()) {
      ASSERT_TRUE(OpenTable(5, -1, false, 0, false));
    }
    if (c.text) fake().Touch("MSGBOX.BUTS", 0);
    EXPECT_EQ(exTableStatus(c.level), c.result);
    if (c.text) {
      EXPECT_TRUE(Has(Shown(), c.text));
    }
  }
  ASSERT_TRUE(TranIsOpen());
  ASSERT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(Tran().GetItem(0)->PluID, 100000000000003ull);
}

TEST_F(TableServiceTest, FoodAtTheBarAsksForATable) {
  TillRow("Mode=2");
  fake().Touch("PROMPTBOX.BUTS", 0);   // Cancel
  EXPECT_EQ(FoodTableRequired(), 0);
  EXPECT_EQ(CurrentTableNo(), 0);
  fake().Keys("6\r");
  EXPECT_EQ(FoodTableRequired(), 1);
  EXPECT_EQ(CurrentTableNo(), 6);
  EXPECT_TRUE(Has(Shown("PROMPTBOX"), "Table number required for food\nEnter a table number."));
}

}  // namespace

namespace {

// Table 3's bill of two lines without a seat, on file, before seat ordering starts.
class SeatOrderingTest : public TableServiceTest {
 protected:
  void SetUp() override {
    TableServiceTest::SetUp();
    TillRow("Mode=2");
    for (unsigned long long plu : {9001ull, 9002ull, 9003ull, 9004ull}) Product(plu, 100);
    ASSERT_TRUE(OpenTable(3, -1, false, 0, false));
    ASSERT_EQ(Sell(9001), kSold);
    ASSERT_EQ(Sell(9002), kSold);
    ASSERT_TRUE(Tran().Save(1));
  }
  void TearDown() override {
    SaleValuesGet().seat = 0;
    KWTouch().oneShotSeatFlag = 0;
    TableServiceTest::TearDown();
  }
  void SeatKey(const char* entry) {
    NumPad().SetText(entry);
    ASSERT_TRUE(TableServiceCommand(InputEvent{382, 0, 0, 0}));
  }
  struct Line {
    unsigned long long plu;
    int seat, place;
  };
  static std::vector<Line> Lines(const CTransaction& t) {
    std::vector<Line> out;
    for (int i = 0; i < t.ItemCount(); ++i) out.push_back({t.GetItem(i)->PluID, t.GetItem(i)->Seat, t.GetItem(i)->SeatLink});
    return out;
  }
  std::vector<Line> FileLines() {
    CTransaction file;
    EXPECT_TRUE(file.LoadFrom(Tran().FileName()));
    return Lines(file);
  }
  static void Expect(const std::vector<Line>& got, const std::vector<Line>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].plu, want[i].plu);
      EXPECT_EQ(got[i].seat, want[i].seat);
      EXPECT_EQ(got[i].place, want[i].place);
    }
  }
};

TEST_F(SeatOrderingTest, ASeatsNewLinesGoToTheEndOfTheTableFile) {
  SeatKey("3");
  EXPECT_EQ(CurrentSeat(), 3);
  EXPECT_EQ(Tran().ItemCount(), 0);   // the seat shows only its own lines
  ASSERT_EQ(Sell(9003), kSold);
  ASSERT_EQ(Sell(9004), kSold);
  Tran().Save(1);                     // an ordinary save in the seat view leaves the file alone
  Expect(FileLines(), {{9001, 0, 1}, {9002, 0, 2}});
  SeatKey("0");
  EXPECT_EQ(CurrentSeat(), 0);
  const std::vector<Line> whole = {{9001, 0, 1}, {9002, 0, 2}, {9003, 3, 3}, {9004, 3, 4}};
  Expect(FileLines(), whole);
  Expect(Lines(Tran()), whole);
}

TEST_F(SeatOrderingTest, EachSeatShowsItsOwnLinesAndAChangedLineKeepsItsPlace) {
  SeatKey("3");
  ASSERT_EQ(Sell(9003), kSold);
  SeatKey("5");
  ASSERT_EQ(Sell(9004), kSold);
  SeatKey("3");
  Expect(Lines(Tran()), {{9003, 3, 3}});
  Tran().GetItem(0)->Quantity = 2.0f;   // changed in the seat view, written back in its place
  SeatKey("-");
  EXPECT_EQ(CurrentSeat(), 2);
  EXPECT_EQ(Tran().ItemCount(), 0);
  SeatKey("0");
  Expect(Lines(Tran()), {{9001, 0, 1}, {9002, 0, 2}, {9003, 3, 3}, {9004, 5, 4}});
  EXPECT_FLOAT_EQ(Tran().GetItem(2)->Quantity, 2.0f);
}

TEST_F(SeatOrderingTest, SeatKeysStepWithinOneToNinetyNine) {
  struct Case {
    int seat;
    bool overview;
    int direction, want;
  } cases[] = {{99, false, 1, 0}, {98, false, 1, 99}, {1, false, -1, 0}, {2, false, -1, 1},
               {0, false, 1, 0},  {0, true, 1, 1},    {0, true, -1, 0}};
  for (const Case& c : cases) {
    SaleValuesGet().seat = c.seat;
    KWTouch().oneShotSeatFlag = c.overview ? 1 : 0;
    EXPECT_EQ(SeatStepTarget(c.direction), c.want) << c.seat << " " << c.direction;
    EXPECT_EQ(KWTouch().oneShotSeatFlag, 0);
  }
  SaleValuesGet().seat = 0;
  // The panel: seat 1 hides the previous-seat key, seat 99 the next-seat key.
  struct Panel {
    int seat;
    bool previous, next;
  } panels[] = {{1, false, true}, {50, true, true}, {99, true, false}};
  for (const Panel& p : panels) {
    SeatKey(std::to_string(p.seat).c_str());
    TableShowStep(false);
    EXPECT_EQ(fake().Text("TABLESHOW.SPLIT", 0), "Seat " + std::to_string(p.seat));
    EXPECT_EQ(fake().Cell("TABLESHOW.SEATS", 0)->visible, p.previous) << p.seat;
    EXPECT_EQ(fake().Cell("TABLESHOW.SEATS", 1)->visible, p.next) << p.seat;
    EXPECT_FALSE(fake().Cell("TABLESHOW.COVERS", 0)->visible);
  }
  fake().Touch("MSGBOX.BUTS", 0);
  SeatKey("100");
  EXPECT_TRUE(Has(Shown(), "Seat number must be between 1 and 99"));
  EXPECT_EQ(CurrentSeat(), 99);
  // Seats 1, 50 and 99 were left empty: the bill uses no seat for the overview.
  SeatKey("0");
  fake().Touch("MSGBOX.BUTS", 0);
  SeatKey(".1");
  EXPECT_TRUE(Has(Shown(), "No seats used"));
  EXPECT_FALSE(SeatsOverview());
  Tran().GetItem(0)->Seat = 2;
  SeatKey(".1");
  EXPECT_TRUE(SeatsOverview());
  TableShowStep(false);
  EXPECT_EQ(fake().Text("TABLESHOW.SPLIT", 0), "Seats");
}

TEST_F(SeatOrderingTest, AMovedLineTakesItsModifiersWithIt) {
  // 9002 with two modifiers that follow on, then a line of its own.
  for (int i = 0; i < 2; ++i) {
    item5_def modifier = *Tran().GetItem(1);
    modifier.PluID = 9003;
    modifier.LineFlags |= itemflags::kCondiment;
    modifier.ItemFlags |= itemflags::kSecondary;
    ASSERT_TRUE(Tran().AppendItem(modifier));
  }
  ASSERT_EQ(Sell(9004), kSold);
  fake().Keys("4\r");
  fake().Touch("ITEMLIST1.", 2);
  fake().Touch("MSGBOX.BUTS", 0);
  SeatKey(".");
  EXPECT_TRUE(Has(Shown(), " 1 Product 9002 moved to seat 4"));
  Expect(Lines(Tran()), {{9001, 0, 0}, {9002, 4, 0}, {9003, 4, 0}, {9003, 4, 0}, {9004, 0, 0}});
  // Without a table the key is refused.
  CurrentTable() = CurrentTableRecord{};
  fake().Touch("MSGBOX.BUTS", 0);
  SeatKey("3");
  EXPECT_TRUE(Has(Shown(), "Order by Seat not permitted\nFirst open a table"));
  EXPECT_EQ(CurrentSeat(), 0);
}

}  // namespace

namespace {

// Table 3's bill: a line for each of seats 1, 2 and 4 and a shared line of no seat (4.00 for 2).
class SeatSplitTest : public SplitWaysTest {
 protected:
  void SetUp() override {
    SplitWaysTest::SetUp();
    CTransaction& t = Tran();
    t.ClearItems();
    while (t.PrepaymentCount() > 0) t.RemovePrepayment(0);
    for (int seat : {1, 2, 4}) {
      item5_def it;
      it.PluID = 9000 + seat;
      it.Amount = it.Price = 100 * seat;
      it.Quantity = it.QuantityOriginal = 1.0f;
      it.SplitByD = it.SplitByN = 1;
      it.Seat = static_cast<uint16_t>(seat);
      ASSERT_TRUE(t.AppendItem(it));
    }
    item5_def shared;
    shared.PluID = 9100;
    shared.Price = 200;
    shared.Amount = 400;
    shared.Quantity = shared.QuantityOriginal = 2.0f;
    shared.SplitByD = shared.SplitByN = 1;
    ASSERT_TRUE(t.AppendItem(shared));
    t.RecalcTotals();
    ASSERT_TRUE(t.Save(1));
  }
  // The products and amounts of a split's live lines.
  std::vector<std::pair<unsigned long long, int32_t>> PartLines(int split) {
    std::vector<std::pair<unsigned long long, int32_t>> out;
    CTransaction part;
    if (!Part(split, part)) return out;
    for (int i = 0; i < part.ItemCount(); ++i)
      if (!IsVoid(*part.GetItem(i))) out.push_back({part.GetItem(i)->PluID, part.GetItem(i)->Amount});
    return out;
  }
  using Lines = std::vector<std::pair<unsigned long long, int32_t>>;
};

TEST_F(SeatSplitTest, EverySeatToASplitOfItsOwnWithATableShareEach) {
  fake().Touch("MSGBOX.BUTS", 0);   // "Split 1/3 table items?": Yes
  fake().Touch("MSGBOX.BUTS", kYes);   // "Proceed?"
  fake().Touch("MSGBOX.BUTS", kNo);    // "Print bills?"
  NumPad().SetText(".");
  bool stayOpen = false;
  ASSERT_TRUE(TransactionSplitCommand(&stayOpen));
  EXPECT_TRUE(Has(Shown(), "Split 1/3 table items?"));
  // The three seats' splits each hold their seat's line and a third of the shared one; the table
  // keeps nothing but what is left of that line's share.
  EXPECT_EQ(PartLines(1), (Lines{{9001, 100}, {9100, 133}}));
  EXPECT_EQ(PartLines(2), (Lines{{9002, 200}, {9100, 134}}));
  EXPECT_EQ(PartLines(3), (Lines{{9004, 400}, {9100, 133}}));
  EXPECT_EQ(OpenSplits(3), 3);
}

TEST_F(SeatSplitTest, ChosenSeatsGoTogetherAndTheTableKeepsTheRest) {
  fake().Keys("1\r3\r");
  fake().Touch("MSGBOX.BUTS", 0);      // "Seat 3 is not in use"
  fake().Keys("4\r");
  fake().Touch("PROMPTBOX.BUTS", 2);   // "OK"
  fake().Touch("MSGBOX.BUTS", 1);      // "Split 1/3 table items?": No
  fake().Touch("MSGBOX.BUTS", kYes);   // "Proceed?"
  fake().Touch("MSGBOX.BUTS", kNo);    // "Print bills?"
  NumPad().SetText(".9");
  bool stayOpen = false;
  ASSERT_TRUE(TransactionSplitCommand(&stayOpen));
  EXPECT_TRUE(Has(Shown(), "Seat 3 is not in use"));
  EXPECT_EQ(PartLines(1), (Lines{{9001, 100}, {9004, 400}}));
  EXPECT_EQ(PartLines(0), (Lines{{9002, 200}, {9100, 400}}));
  // The till goes on with the new split.
  ASSERT_TRUE(TranIsOpen());
  EXPECT_EQ(Tran().head.Split, 1);
}

TEST_F(SeatSplitTest, InSeatOrderingTheKeyFoldsTheSeatsBackFirst) {
  SeatSelect(2);
  ASSERT_EQ(Tran().ItemCount(), 1);   // seat 2's line only
  fake().Touch("MSGBOX.BUTS", 0);
  NumPad().SetText("3");
  bool stayOpen = false;
  EXPECT_FALSE(TransactionSplitCommand(&stayOpen));
  EXPECT_TRUE(Has(Shown(), "Splits not allowed in Seat Mode"));
  EXPECT_EQ(CurrentSeat(), 2);
  fake().Touch("MSGBOX.BUTS", 1);      // "Split 1/3 table items?": No
  fake().Touch("MSGBOX.BUTS", kYes);   // "Proceed?"
  fake().Touch("MSGBOX.BUTS", kNo);    // "Print bills?"
  ASSERT_TRUE(TransactionSplitCommand(&stayOpen));
  EXPECT_EQ(CurrentSeat(), 0);
  EXPECT_EQ(PartLines(1), (Lines{{9001, 100}}));
  EXPECT_EQ(PartLines(2), (Lines{{9002, 200}}));
  EXPECT_EQ(PartLines(3), (Lines{{9004, 400}}));
  EXPECT_EQ(PartLines(0), (Lines{{9100, 400}}));   // the shared line stays on the table
}

TEST_F(SeatSplitTest, TooFewFreeSplitsAskBeforeAnyLineMoves) {
  for (int i = 0; i < 13; ++i) TableBill(3);   // 14 in use: 2 free for 3 seats
  fake().TakeWrites();
  fake().Touch("MSGBOX.BUTS", kNo);
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_FALSE(SplitBySeats(nullptr));
  const auto shown = Shown();
  EXPECT_TRUE(Has(shown, "Not enough free splits\n3 needed, 2 available\nContinue with 2?"));
  EXPECT_TRUE(Has(shown, "Seat split cancelled"));
  EXPECT_EQ(Tran().ItemCount(), 4);
  EXPECT_EQ(OpenSplits(3), 14);
  // Seats are needed for the seat splits of the key.
  Tran().ClearItems();
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(SeatSplitMenu(1), 0);
  EXPECT_TRUE(Has(Shown(), "No seats to split!"));
}

}  // namespace

namespace {

TEST(ActiveTablesRangeTest, TheEntryGivesTheRange) {
  struct Case {
    const char* entry;
    int low, high;
  } cases[] = {{"", 0, 999}, {"12", 0, 999}, {".20", 0, 20}, {"30.20", 0, 20}, {"5.12", 5, 12},
               {"5.", 5, 999},  {"5.1000", 5, 999}, {"-3.8", 0, 8}};
  for (const Case& c : cases) {
    int low = -1, high = -1;
    ActiveTablesEntryRange(c.entry, &low, &high);
    EXPECT_EQ(low, c.low) << c.entry;
    EXPECT_EQ(high, c.high) << c.entry;
  }
}

// A panel of 12 cells: 10 tables a page, cell 6 steps back and cell 11 on.
class ActiveTablesTest : public TableServiceTest {
 protected:
  void SetUp() override {
    TableServiceTest::SetUp();
    TillRow("Mode=2");
    fake().AddPanel("PACTTAB", {0, 0, 600, 400}, {{"T", 12}});
  }
};

TEST_F(ActiveTablesTest, TablesShowTheirStateAndATouchOpensOne) {
  TableBill(2);   // open, server 7
  fake().Touch("PACTTAB.T", 11);   // the next page
  fake().Touch("PACTTAB.T", 6);    // and back
  fake().Touch("PACTTAB.T", 1);    // table 2
  ASSERT_NE(ActiveTablesRange(1, 12), 0);
  EXPECT_EQ(CurrentTableNo(), 2);
  EXPECT_EQ(fake().Text("PACTTAB.T", 0), "1||Table 1");
  EXPECT_EQ(fake().Text("PACTTAB.T", 1), "2|(7)|Table 2");
  EXPECT_EQ(fake().Cell("PACTTAB.T", 1)->back, 22);   // open
  EXPECT_EQ(fake().Cell("PACTTAB.T", 0)->back, 14);   // free
  EXPECT_FALSE(fake().Visible("PACTTAB"));
  // Cancel leaves the panel without opening a table.
  ClearCurrentTran();
  CurrentTable() = CurrentTableRecord{};
  NumPad().SetText("3.4");
  fake().Key(kCodeCancel);
  EXPECT_EQ(ActiveTablesCommand(), 0);
  EXPECT_EQ(fake().Text("PACTTAB.T", 0), "3||Table 3");
  EXPECT_EQ(fake().Text("PACTTAB.T", 1), "4||Table 4");
  EXPECT_EQ(fake().Text("PACTTAB.T", 2), "");
}

}  // namespace

namespace {

TEST_F(TableServiceTest, FloorPlanMergeMovesTheBillIntoTheTarget) {
  // Tables no other test uses: a table remembers the file of its last closed bill.
  TillRow("Mode=2");
  Product(9001, 250);
  TableBill(9);
  ASSERT_TRUE(OpenTable(8, -1, false, 0, false));
  ASSERT_EQ(Sell(9001), kSold);
  ASSERT_TRUE(Tran().Save(1));
  // A table with no open split is no target: the bill stays.
  EXPECT_FALSE(TableManagerMerge(10, 0));
  EXPECT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(CardAssignWarn(true), 0);   // no card is bound to table 8
  ASSERT_TRUE(TableManagerMerge(9, 0));
  yqtrx_def entry;
  ASSERT_TRUE(Registry().FindTable(9, 0, entry));
  EXPECT_EQ(entry.TillActive, 0);   // let go from this till
  CTransaction merged;
  ASSERT_TRUE(Registry().LoadTranFile(merged, entry.TrnNo));
  ASSERT_EQ(merged.ItemCount(), 1);
  EXPECT_EQ(merged.GetItem(0)->PluID, 9001u);
  uint32_t mask = 0;
  EXPECT_EQ(Registry().GetTableSplits(0, 8, mask), 0);
}

}  // namespace

namespace {

TEST_F(TableServiceTest, AGroupedTableAsksForTheGroupOrTheTable) {
  TillRow("Mode=2");
  ASSERT_TRUE(TableGroupingEnabled());   // the demo site groups tables
  // Table 6's bill in the group of lead table 10.
  TableBill(6);
  {
    yqtrx_def entry;
    ASSERT_TRUE(Registry().FindTable(6, 0, entry));
    CTransaction bill(entry.TrnNo);
    ASSERT_TRUE(bill.Load());
    bill.head.RegWord = 10;
    ASSERT_TRUE(bill.Save(1));
    ASSERT_TRUE(Registry().TranDispatch(bill));
  }
  const char* question = "Table 6 is in group (lead table 10)\nDo you want whole group or just the table?";
  fake().Touch("MSGBOX.BUTS", 2);   // "Cancel"
  EXPECT_EQ(TableOpenOrCreate(6, -1, 0), 1);
  EXPECT_TRUE(Has(Shown(), question));
  EXPECT_EQ(CurrentTableNo(), 0);
  fake().Touch("MSGBOX.BUTS", 1);   // "Show Table"
  EXPECT_EQ(TableOpenOrCreate(6, -1, 0), 1);
  EXPECT_TRUE(Has(Shown(), question));
  EXPECT_EQ(CurrentTableNo(), 6);
  EXPECT_TRUE(TranIsOpen());
  ClearCurrentTran();
  // A table that is in no group opens without the question.
  CurrentTable() = CurrentTableRecord{};
  EXPECT_EQ(TableOpenOrCreate(8, -1, 0), 1);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(TableShowByNumber(99), 0);   // not configured
  EXPECT_EQ(TableShowByNumber(8), 1);
  EXPECT_EQ(fake().Text("TABLESHOW.TEXT", 0), "Table 8");
}

}  // namespace

namespace {

TEST_F(TableServiceTest, TheFloorViewNamesCustomersInTheStyleOfItsSetting) {
  TableScreensInstall();
  const brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
  ASSERT_TRUE(h.customerDisplayName);
  Exec("INSERT INTO Customers (LastName, FirstName) VALUES ('Tablefloor', 'Ann')");
  CCustomer1 row;
  ASSERT_TRUE(row.OpenGet("SELECT * FROM Customers WHERE LastName='Tablefloor'"));
  const int customer = row.m_Rec.ID;
  std::string name;
  EXPECT_TRUE(h.customerDisplayName(customer, name));
  EXPECT_EQ(name, "Ann Tablefloor");
  EXPECT_FALSE(h.customerDisplayName(customer + 1000, name));
  EXPECT_FALSE(h.customerDisplayName(0, name));
}

}  // namespace
