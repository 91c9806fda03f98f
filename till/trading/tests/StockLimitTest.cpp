// Product keys against the per-product stock limits of the master till: the limit refuses, or asks
// for an authorised oversell, as its mode says; each sale books its quantity at once (a modified PLU
// on its base), a voided line gives it back, and the table keeps what is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/opdb/Products86.h"
#include "till/opdb/TillDBConn.h"
#include "till/screen/InputEvent.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Gates.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/screen/NumPad.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Touch.h"
#include "till/dialogs/tools/DialogScript.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

using tradingtest::SaleTest;

namespace {

class StockLimitTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    g_IsMaster = 1;
    C86Feature::Reset();
  }
  void TearDown() override {
    Modes() = TradingModes{};
    C86Feature::Reset();
    g_IsMaster = 0;
    SaleTest::TearDown();
  }
  void Mode(int mode) { Exec(brenlo::text::Format("UPDATE [CfgSys] SET [Mode86]=%d", mode).c_str()); }
  // A row of the master's table (the operational database).
  void Limit(unsigned long long plu, double stock, int updateId = 1) {
    const std::string sql = brenlo::text::Format(
        "INSERT INTO Products86 (PluNo, Stock, fStock, UpdateID) VALUES (%llu, 0, %g, %d)", plu, stock, updateId);
    ASSERT_EQ(TillDBExec(sql.c_str()), 0) << sql;
  }
  // A product key pressed outside any list; the number of items of the sale afterwards.
  int Key(long long plu, double quantity = 1.0) {
    g_TradingQuantity = quantity;
    InputEvent e;
    e.code = EventCode(kClassProduct, 0);
    EventSetNumber(e, plu);
    SaleKeyCommand(e);
    return TranIsOpen() ? Tran().ItemCount() : 0;
  }
  float Left(uint64_t plu) {
    float stock = -1;
    EXPECT_TRUE(C86Feature::Lookup(plu, stock)) << plu;
    return stock;
  }
  // The table's row of a PLU: its fStock (UpdateID in id), -1 when there is none.
  double Stored(unsigned long long plu, int32_t* id = nullptr) {
    CProducts86 row;
    const bool found = row.OpenGet(brenlo::text::Format("SELECT * FROM Products86 WHERE PluNo=%llu", plu).c_str());
    if (id) *id = row.UpdateID;
    return found ? row.fStock : -1;
  }
};

TEST_F(StockLimitTest, NoOversellSellsTheStockThenRefusesWithWhatIsLeft) {
  Mode(C86Feature::kNoOversell);
  Limit(1234, 2);
  EXPECT_EQ(Key(1234, 2), 1);
  EXPECT_FLOAT_EQ(Left(1234), 0);
  EXPECT_EQ(Stored(1234), 0);
  EXPECT_EQ(Tran().GetItem(0)->ItemFlags & itemflags::kStockPending, 0);   // booked
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(Key(1234), 1);
  EXPECT_EQ(Message(), "There is insufficient stock for\nPLU 1234 'Product 1234'\nStock is 0");
  Product(1500, 100);   // not under control: sells freely
  EXPECT_EQ(Key(1500, 5), 2);
}

TEST_F(StockLimitTest, AuthorisedOversellAsksAndMarksTheLine) {
  Mode(C86Feature::kAuthorisedOversell);
  Limit(1234, 1);
  fake().Touch("MSGBOX.BUTS", 2);   // No
  EXPECT_EQ(Key(1234, 3), 0);
  EXPECT_EQ(Message(), "There is insufficient stock for\nPLU 1234 'Product 1234'\nStock is 1\nProceed anyway?");
  EXPECT_FLOAT_EQ(Left(1234), 1);
  fake().Touch("MSGBOX.BUTS", 0);   // Yes; server 7 may use the oversell function
  EXPECT_EQ(Key(1234, 3), 1);
  EXPECT_NE(Tran().GetItem(0)->ItemFlags & itemflags::kOversellAuth, 0);
  EXPECT_FLOAT_EQ(Left(1234), -2);
}

TEST_F(StockLimitTest, IndicativeCountsWithoutRefusing) {
  Mode(C86Feature::kIndicative);
  Limit(1234, 1);
  EXPECT_EQ(Key(1234, 4), 1);
  EXPECT_FLOAT_EQ(Left(1234), -3);
}

TEST_F(StockLimitTest, VoidedLineGivesItsStockBack) {
  Mode(C86Feature::kNoOversell);
  Limit(1234, 5);
  EXPECT_EQ(Key(1234, 2), 1);
  EXPECT_FLOAT_EQ(Left(1234), 3);
  ASSERT_TRUE(Tran().VoidItem(0));
  EXPECT_FLOAT_EQ(Left(1234), 5);
  EXPECT_EQ(Stored(1234), 5);
}

TEST_F(StockLimitTest, RefundLinesChangeStockOnlyWhenSetTo) {
  Mode(C86Feature::kNoOversell);
  Limit(1234, 5);
  SaleValuesGet().refundMode = 3;   // every sale a refund
  EXPECT_EQ(Key(1234, 2), 1);
  EXPECT_FLOAT_EQ(Left(1234), 7);
  CurrentTranReset();
  Exec("UPDATE [CfgSys] SET [F86DoOnRefund]=0");
  C86Feature::ReadConfig();
  EXPECT_EQ(Key(1234, 2), 1);
  EXPECT_FLOAT_EQ(Left(1234), 7);
  EXPECT_EQ(Tran().GetItem(0)->ItemFlags & itemflags::kStockPending, 0);
}

// PLU 1234 is modifier 4 of its base 1230; modifier 4 counts half a base unit.
TEST_F(StockLimitTest, ModifiedProductCountsOnItsBase) {
  Mode(C86Feature::kNoOversell);
  Product(1230, 400, 1, 0, 2, ",[AllowModifier]", ",1");
  Exec("DELETE FROM [PLUModifiers] WHERE [ModNo]=4");
  Exec("INSERT [PLUModifiers] ([ModNo],[Name],[Mult]) VALUES (4, 'Half', 0.5)");
  Limit(1230, 3);
  EXPECT_FLOAT_EQ(Left(1234), 6);
  EXPECT_EQ(Key(1234, 2), 1);
  EXPECT_FLOAT_EQ(Left(1230), 2);
  Exec("UPDATE [CfgSys] SET [F86UseModifiers]=0");
  float stock = 0;
  EXPECT_FALSE(C86Feature::Lookup(1234, stock));
}

TEST_F(StockLimitTest, TableIsReadOnceAndRemovedRowsGo) {
  Mode(C86Feature::kNoOversell);
  Limit(1234, 4, 7);
  Limit(1500, C86Feature::kRemoved, 3);
  EXPECT_FLOAT_EQ(Left(1234), 4);
  EXPECT_EQ(Stored(1500), -1);
  C86Feature::SetStock(1500, 9);   // numbered after the highest change read
  int32_t id = 0;
  EXPECT_EQ(Stored(1500, &id), 9);
  EXPECT_EQ(id, 8);
  C86Feature::SetStock(1234, C86Feature::kRemoved);
  EXPECT_EQ(Stored(1234), -1);
  EXPECT_EQ(Key(1234, 50), 1);
  C86Feature::ClearAll();
  EXPECT_EQ(Stored(1500), -1);
}

// A till that is not the master sells against its copy of the master's limits and queues what it
// took for the master; without a copy yet it sells freely.
TEST_F(StockLimitTest, TillThatIsNotTheMasterSellsAgainstItsCopy) {
  Mode(C86Feature::kNoOversell);
  Exec("UPDATE [CfgSys] SET [Master]=2");
  g_IsMaster = 0;
  Limit(1234, 0);   // the master's table is not this till's
  EXPECT_EQ(Key(1234), 1);
  EXPECT_EQ(C86Feature::QueuedDeltas(), 0);
  uint8_t change[16] = {};
  brenlo::le::Put<uint64_t>(change, 1234);
  brenlo::le::Put<float>(change + 8, 2);
  brenlo::le::Put<int32_t>(change + 12, 1);
  C86Feature::ApplyUpdates(1, change);
  EXPECT_EQ(Key(1234, 2), 2);
  EXPECT_FLOAT_EQ(Left(1234), 0);
  EXPECT_EQ(C86Feature::QueuedDeltas(), 1);
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(Key(1234), 2);
  EXPECT_EQ(Message(), "There is insufficient stock for\nPLU 1234 'Product 1234'\nStock is 0");
  EXPECT_EQ(LogText().find("exchange with the master is not available"), std::string::npos);
}

// A product that brings its tied products (a set): the sale's stock and its list go on the set's
// main line, not on its last tied line, whose stock is booked before the sale goes on; the offers,
// not built, are asked once.
TEST_F(StockLimitTest, SetBooksItsMainLine) {
  Mode(C86Feature::kNoOversell);
  Product(1500, 100);
  Product(1501, 150);
  Product(1234, 0, 1, 0, 2, ",[LinkType],[TiedPLU1],[TiedPLU2]", ",1,1500,1501");
  Limit(1234, 3);
  Limit(1500, 10);
  EXPECT_EQ(Key(1234, 2), 3);
  EXPECT_FLOAT_EQ(Left(1234), 1);
  EXPECT_FLOAT_EQ(Left(1500), 10);   // a tied line is part of its set
  EXPECT_EQ(Tran().GetItem(0)->PluID, 1234u);
  EXPECT_EQ(Tran().GetItem(0)->ItemFlags & itemflags::kStockPending, 0);
  // The tied lines wait for the check before the keys that lead on from the sale (subtotal...).
  EXPECT_NE(Tran().GetItem(1)->PluFlags & itemflags::kTiedLine, 0);
  EXPECT_NE(Tran().GetItem(1)->ItemFlags & itemflags::kStockPending, 0);
  EXPECT_EQ(C86Feature::CheckTransaction(Tran()), 1);
  EXPECT_FLOAT_EQ(Left(1500), 8);
  EXPECT_EQ(Tran().GetItem(1)->ItemFlags & itemflags::kStockPending, 0);
  EXPECT_EQ(Tran().GetItem(2)->ItemFlags & itemflags::kStockPending, 0);   // 1501 has no limit
  EXPECT_EQ(Key(1500), 4);
  // The missing offers are logged once per run of the till: whether this test or an earlier one of
  // the same run logged it first depends on their order, so only a second line is a fault.
  const std::string log = LogText();
  const size_t first = log.find("Mix and match not available");
  if (first != std::string::npos) {
    EXPECT_EQ(log.find("Mix and match not available", first + 1), std::string::npos);
  }
}

// A line that its stock no longer allows holds up the keys that lead on until it is voided.
TEST_F(StockLimitTest, PendingLineOverItsStockHoldsUpTheSale) {
  Mode(C86Feature::kNoOversell);
  Product(1500, 100);
  Product(1234, 0, 1, 0, 2, ",[LinkType],[TiedPLU1]", ",1,1500");
  Limit(1500, 1);
  EXPECT_EQ(Key(1234, 2), 2);
  EXPECT_EQ(C86Feature::GuardedKey(261), true);   // subtotal
  EXPECT_EQ(C86Feature::GuardedKey(259), false);  // PLU
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(C86Feature::CheckTransaction(Tran()), 0);
  EXPECT_EQ(Message(), "There is insufficient stock for\nPLU 1500 'Product 1500'\nStock is 1");
  EXPECT_FLOAT_EQ(Left(1500), 1);
  ASSERT_TRUE(Tran().VoidItem(0));   // the set goes with its tied line
  EXPECT_EQ(C86Feature::CheckTransaction(Tran()), 1);
  EXPECT_FLOAT_EQ(Left(1500), 1);
}

// The start of the day clears every limit only when this till's settings ask for it.
TEST_F(StockLimitTest, StartOfDayClearsTheLimitsWhenSetTo) {
  Mode(C86Feature::kNoOversell);
  Limit(1234, 4);
  C86Feature::ClearAtStartOfDay();
  EXPECT_FLOAT_EQ(Left(1234), 4);
  Settings("86CLEARATSOD=1\r\n");
  C86Feature::ClearAtStartOfDay();
  float stock = 0;
  EXPECT_FALSE(C86Feature::Lookup(1234, stock));
  EXPECT_EQ(Stored(1234), -1);
}

// The set-stock mode is the master's, entered before anything is sold or a table chosen; cancel asks
// before it ends.
TEST_F(StockLimitTest, SetStockModeIsTheMastersAndStartsOnAnEmptySale) {
  struct Case {
    int mode;
    bool master;
    bool withItem;
    int table;
    const char* message;
  } cases[] = {
      {C86Feature::kDisabled, true, false, 0, "86 Feature is disabled"},
      {C86Feature::kNoOversell, false, false, 0, "Function only permitted\non Master Till"},
      {C86Feature::kNoOversell, true, true, 0, "Select 86 Set Stock before any items"},
      {C86Feature::kNoOversell, true, false, 12, "Select 86 Set Stock BEFORE choosing a table"},
  };
  Product(1500, 100);
  for (const Case& c : cases) {
    C86Feature::Reset();
    Mode(c.mode);
    g_IsMaster = c.master ? 1 : 0;
    Exec(c.master ? "UPDATE [CfgSys] SET [Master]=1" : "UPDATE [CfgSys] SET [Master]=2");
    CurrentTranReset();
    if (c.withItem) Key(1500);
    fake().Touch("MSGBOX.BUTS", 0);
    EXPECT_EQ(C86Feature::DoFunction(355, TranIsOpen() ? &Tran() : nullptr, c.table), 0) << c.message;
    EXPECT_EQ(Message(), c.message);
    EXPECT_FALSE(C86Feature::SetStockMode());
  }
  CurrentTranReset();
  fake().AddPanel("PROMPTX1", KWTRect{0, 0, 300, 200}, {{"TITLE", 1}, {"MSG", 1}});
  EXPECT_EQ(C86Feature::DoFunction(261, nullptr, 0), 1);   // not a key of the mode
  EXPECT_EQ(C86Feature::DoFunction(355, nullptr, 0), 1);
  EXPECT_TRUE(C86Feature::SetStockMode());
  EXPECT_EQ(fake().Text("PROMPTX1.TITLE", 0), "S86 Setup Stock");
  EXPECT_TRUE(fake().Visible("PROMPTX1"));
  fake().Touch("MSGBOX.BUTS", 2);   // No: the mode stays
  EXPECT_EQ(C86Feature::DoFunction(kCodeCancel, nullptr, 0), 1);
  EXPECT_EQ(Message(), "End 86 Stock Set?");
  EXPECT_TRUE(C86Feature::SetStockMode());
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(C86Feature::DoFunction(355, nullptr, 0), 1);
  EXPECT_FALSE(C86Feature::SetStockMode());
  EXPECT_FALSE(fake().Visible("PROMPTX1"));
}

// In the mode a product key sets the product's stock instead of selling it: a number typed first is
// the quantity, else the pad asks (Remove takes the product out of control); each is confirmed.
TEST_F(StockLimitTest, SetStockModeSetsTheStockOfATouchedProduct) {
  Mode(C86Feature::kNoOversell);
  Product(1500, 100);
  Product(1230, 400, 1, 0, 2, ",[AllowModifier]", ",1");
  Exec("DELETE FROM [PLUModifiers] WHERE [ModNo]=4");
  Exec("INSERT [PLUModifiers] ([ModNo],[Name],[Mult]) VALUES (4, 'Half', 0.5)");
  ASSERT_EQ(C86Feature::DoFunction(355, nullptr, 0), 1);
  Modes().stockSet = C86Feature::SetStockMode();

  NumPad().SetText("12");
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(Key(1500), 0);   // nothing sold
  EXPECT_EQ(Message(), "Confirm setting stock of PLU\n1500 Product 1500\nto 12");
  EXPECT_FLOAT_EQ(Left(1500), 12);
  EXPECT_EQ(Stored(1500), 12);

  fake().Touch("MSGBOX.BUTS", 0);
  Key(1234);
  EXPECT_EQ(Message(), "PLU 1234 is a modified PLU.\nSet stock of base PLU 1230");
  float stock = 0;
  EXPECT_FALSE(C86Feature::Lookup(1230, stock));

  fake().Keys("7\r");
  fake().Touch("MSGBOX.BUTS", 0);
  Key(1230);
  EXPECT_FLOAT_EQ(Left(1230), 7);
  EXPECT_FLOAT_EQ(Left(1234), 14);

  NumPad().SetText("0");
  fake().Touch("MSGBOX.BUTS", 2);   // No: nothing changes
  Key(1500);
  EXPECT_FLOAT_EQ(Left(1500), 12);

  fake().Touch("PROMPTBOX.BUTS", 0);   // Cancel
  Key(1500);
  EXPECT_FLOAT_EQ(Left(1500), 12);

  fake().Touch("PROMPTBOX.BUTS", 2);   // Remove
  fake().Touch("MSGBOX.BUTS", 0);
  Key(1500);
  EXPECT_EQ(Message(), "Confirm removal of PLU\n1500 Product 1500\nfrom 86 control");
  EXPECT_FALSE(C86Feature::Lookup(1500, stock));
  EXPECT_EQ(Stored(1500), -1);
  EXPECT_FALSE(TranIsOpen() && Tran().ItemCount() > 0);

  // The PLU key without a number: the product is picked from the list by its description.
  DialogPanelsAdd();
  TouchApi().KWTKBCreate = [](const char*) { return 1; };
  TouchApi().KWTKBClose = [](const char*) { return 1; };
  TouchApi().KWTKBLock = [](const char*) { return 1; };
  Exec("UPDATE [Products] SET [Description]='AAA First Lager' WHERE [PLU]=1500");
  InputEvent pluKey;
  pluKey.code = 259;
  PostInputEvent(kCodeTimeout, 0, 0, 0);
  fake().Touch("PRODPICK.K", 0);
  fake().Keys("4\r");
  fake().Touch("MSGBOX.BUTS", 0);
  ASSERT_TRUE(SaleKeyCommand(pluKey));
  EXPECT_EQ(Message(), "Confirm setting stock of PLU\n1500 AAA First Lager\nto 4");
  EXPECT_FLOAT_EQ(Left(1500), 4);
}

// Product keys show the stock left of a product under a limit in their bottom-right corner, from the
// next poll after the change; a product without a limit has no zone; the set-stock mode puts a zone
// on every product key until it ends.
TEST_F(StockLimitTest, ProductKeysShowTheStockOfTheirProductInACorner) {
  Mode(C86Feature::kNoOversell);
  fake().AddPanel("LIST2X3", {400, 30, 1024, 430}, {{"K", 6}, {"TITLE", 1}, {"PAGE", 3}, {"HOME", 1}, {"INPUT", 1}});
  ProductList(33, 0, 3);   // keys 0..2: products 4001..4003
  Exec("UPDATE ListHdrs SET Width86=30, Height86=20 WHERE ListNo=33");
  CYQList2::InvalidateAll();
  ASSERT_EQ(MenuLists().SelectByNo(33), 1);
  const KWTRect none{0, 0, 0, 0}, corner{70, 80, 100, 100};
  auto zone = [&](int cell) { return fake().Cell("LIST2X3#V.K", cell)->zone[3]; };
  auto figure = [&](int cell) { return fake().Text("LIST2X3#V.K", cell, 3); };
  auto same = [](const KWTRect& a, const KWTRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  for (int cell = 0; cell < 6; ++cell) {
    EXPECT_TRUE(same(zone(cell), none)) << cell;
    EXPECT_EQ(figure(cell), "") << cell;
  }
  EXPECT_TRUE(MenuLists().GetCurrent()->StockCells().empty());

  C86Feature::SetStock(4002, 4);
  EXPECT_EQ(figure(1), "") << "not before the poll";
  RefreshListStock();
  EXPECT_TRUE(same(zone(1), corner));
  EXPECT_EQ(figure(1), "4");
  EXPECT_TRUE(same(zone(0), none));
  EXPECT_EQ(MenuLists().GetCurrent()->StockCells(), std::vector<int>{1});
  EXPECT_EQ(Key(4002), 1);   // a sale takes one
  RefreshListStock();
  EXPECT_EQ(figure(1), "3");
  C86Feature::SetStock(4002, 2.5f);
  RefreshListStock();
  EXPECT_EQ(figure(1), "2.5");
  C86Feature::SetStock(4002, C86Feature::kRemoved);
  RefreshListStock();
  EXPECT_TRUE(same(zone(1), none));
  EXPECT_EQ(figure(1), "");

  // The set-stock mode: every product key shows its zone, empty without a limit.
  CurrentTranReset();
  C86Feature::SetStock(4003, 7);
  fake().AddPanel("PROMPTX1", KWTRect{0, 0, 300, 200}, {{"TITLE", 1}, {"MSG", 1}});
  ASSERT_EQ(C86Feature::DoFunction(355, nullptr, 0), 1);
  ASSERT_TRUE(C86Feature::SetStockMode());
  RefreshListStock();
  for (int cell = 0; cell < 3; ++cell) EXPECT_TRUE(same(zone(cell), corner)) << cell;
  for (int cell = 3; cell < 6; ++cell) EXPECT_TRUE(same(zone(cell), none)) << cell;
  EXPECT_EQ(figure(0), "");
  EXPECT_EQ(figure(2), "7");
  fake().Touch("MSGBOX.BUTS", 0);   // Yes: the mode ends
  ASSERT_EQ(C86Feature::DoFunction(355, nullptr, 0), 1);
  ASSERT_FALSE(C86Feature::SetStockMode());
  RefreshListStock();
  EXPECT_TRUE(same(zone(0), none));
  EXPECT_TRUE(same(zone(1), none));
  EXPECT_TRUE(same(zone(2), corner));
  EXPECT_EQ(figure(2), "7");
}

}  // namespace
