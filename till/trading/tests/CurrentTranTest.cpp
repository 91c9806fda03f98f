// Tables and bar transactions through the master's registry on a demo till that is its own master.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/eft/YQEft.h"
#include "till/payments/Payments.h"
#include "till/screen/CardReader.h"
#include "till/screen/NumPad.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/Install.h"
#include "till/registry/RemoteFunction.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/registry/Trnno.h"
#include "till/screen/ScreenState.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Logon.h"
#include "till/trading/TableKeys.h"
#include "till/trading/Warnings.h"
#include "till/trading/sale/Subtotal.h"
#include "till/trading/tests/TradingFixture.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;
using brenlo::registry::yqtrx_def;

namespace {

class CurrentTranTest : public tradingtest::TradingTest {
 protected:
  void SetUp() override {
    TradingTest::SetUp();
    LocalRegistry();
    Exec("INSERT [Servers] ([SrvNo],[Name],[Auth],[Password],[Drawer]) VALUES (7, 'Sam', 9, 0, 0)");
    Exec("INSERT [Servers] ([SrvNo],[Name],[Auth],[Password],[Drawer],[TrainingMode]) VALUES (8, 'Trainee', 9, 0, 0, 1)");
  }
  void TearDown() override {
    CurrentTran().Discard();
    CurrentTable() = CurrentTableRecord{};
    PendingTran() = PendingTranValues{};
    WarningsClear();
    CSrvrWhere::Reset();
    Registry().Reset();
    Registry().SetLocalOverride(-1);
    brenlo::transaction::TranHooks() = {};
    TradingTest::TearDown();
  }
  void TillRow(const char* assignments) {
    Exec(("UPDATE CfgTills SET " + std::string(assignments) + " WHERE TillNo=1").c_str());
    CfgTillCacheLoad(1);
  }
  static item5_def Item(int32_t price, uint32_t deposit = 0) {
    item5_def it;
    it.PluID = 1001;
    it.DepositID = deposit;
    it.Amount = it.Price = price;
    it.Quantity = it.QuantityOriginal = 1.0f;
    it.SplitByD = it.SplitByN = 1;
    it.ServerID = 7;
    return it;
  }
  // A bill of a server on a new split of a table with `items` lines of `price`, left free in the registry.
  // With a deposit, its first line sells that deposit.
  void TableBill(int table, int server, int items, int32_t price, uint16_t limit = 0, uint32_t deposit = 0) {
    CTransaction t;
    ASSERT_TRUE(Registry().TranOpen(t, table, 0x8000, server, false, true, false));
    t.head.TableLimit = limit;
    ASSERT_TRUE(t.Begin(0)) << t.LastError << " " << t.LastErrorText;
    for (int i = 0; i < items; ++i) t.AppendItem(Item(price, i == 0 ? deposit : 0));
    t.RecalcTotals();
    ASSERT_TRUE(t.Save());
    ASSERT_TRUE(Registry().Clear(t));
  }
  // Logs a server on (his bar transaction opened) and begins it with `items` lines of `price`.
  void BarBill(int server, int items, int32_t price, uint32_t deposit = 0) {
    ASSERT_EQ(ServerLogon(server), 2);
    ASSERT_TRUE(CreateTran());
    for (int i = 0; i < items; ++i) CurrentTran().AppendItem(Item(price, i == 0 ? deposit : 0));
    CurrentTran().RecalcTotals();
    ASSERT_TRUE(CurrentTran().Save());
  }
  std::string Message() { return fake().Text("MSGBOX.MSG", 0); }
};

// The card driver keeps the sale it pays (its record lives in the sale): when the till begins a new
// sale the driver lets go of the old one, whose memory is freed, and works on its own record until
// it is given the next sale.
TEST_F(CurrentTranTest, TheCardDriverLetsGoOfASaleThatIsReplaced) {
  YQEft::SetTransaction(&CurrentTran());
  FixedSet(YQEft::Record().cardNumber, "4111111111111111");
  CurrentTranReset();
  EXPECT_EQ(YQEft::Transaction(), nullptr);
  FixedSet(YQEft::Record().cardNumber, "5555555555554444");   // its own record, not the freed sale's
  EXPECT_EQ(FixedGet(CurrentTran().eftpend.cardNumber), "");
  // A sale the driver does not hold is replaced without touching what the driver holds.
  CTransaction other(1);
  YQEft::SetTransaction(&other);
  CurrentTranReset();
  EXPECT_EQ(YQEft::Transaction(), &other);
  YQEft::SetTransaction(nullptr);
  YQEft::Record() = EftRecord{};
}

TEST_F(CurrentTranTest, TableNumbersTheTillRefuses) {
  ASSERT_EQ(ServerLogon(7), 2);
  struct Case {
    const char* row;
    int table;
    const char* text;
  } cases[] = {
      {"Mode=3", 0, "Table number not entered"},
      {"Mode=2", 0, "Table number out of range"},
      {"Mode=2", 13, "Table number out of range"},
      {"Mode=2, TblMax=20", 15, "Table number 15 not found"},
      {"Mode=1", 2, "This till is for ${BAR1} use only!"},
  };
  for (const Case& c : cases) {
    TillRow(c.row);
    fake().Touch("MSGBOX.BUTS", 1);
    EXPECT_FALSE(OpenTable(c.table, -1, false, 0, false)) << c.table;
    EXPECT_EQ(Message(), c.text) << c.row;
  }
}

TEST_F(CurrentTranTest, AFreeTableOpensAndTheFirstSaleBeginsIt) {
  TillRow("Mode=3");
  ASSERT_EQ(ServerLogon(7), 1);
  ASSERT_TRUE(OpenTable(3, -1, false, 0, false));
  EXPECT_EQ(CurrentTable().number, 3);
  EXPECT_FALSE(TranIsOpen());
  ASSERT_TRUE(CreateTran());
  EXPECT_TRUE(TranIsOpen());
  yqtrx_def e;
  ASSERT_TRUE(Registry().FindTable(3, 0, e));
  EXPECT_EQ(e.SrvNo, 7);
  EXPECT_EQ(e.TillActive, 1);
  EXPECT_EQ(e.TrnNo, CurrentTran().head.TrnNo);
  EXPECT_NE(e.TrnNo, 0u);
  // The same table again, with one split, changes nothing.
  EXPECT_FALSE(OpenTable(3, -1, false, 0, false));
  EXPECT_TRUE(TranIsOpen());
}

TEST_F(CurrentTranTest, MergeLimits) {
  struct Case {
    int tableItems, barItems;
    int32_t tablePrice, barPrice;
    uint16_t limit;
    const char* refusal;   // null: merged
  } cases[] = {
      {600, 400, 1, 1, 0, nullptr},
      {601, 400, 1, 1, 0, "Merged transaction too big\nMerge is cancelled"},
      {1, 1, 2500, 2500, 50, nullptr},
      {1, 1, 2500, 2501, 50, "Merged transaction value exceeds\ntable limit \xA3" "50"},
  };
  int table = 1;
  const int barServers[] = {7, 2, 3, 1};   // each case begins a bar transaction of its own
  for (const Case& c : cases) {
    SCOPED_TRACE(table);
    TableBill(table, 7, c.tableItems, c.tablePrice, c.limit);
    BarBill(barServers[table - 1], c.barItems, c.barPrice);
    fake().Touch("MSGBOX.BUTS", 1);   // "Merge"
    if (c.refusal) fake().Touch("MSGBOX.BUTS", 1);
    const bool merged = OpenTable(table, -1, false, 0, false);
    EXPECT_EQ(merged, c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_EQ(Message(), c.refusal);
      yqtrx_def target;
      ASSERT_TRUE(Registry().FindTable(table, 0, target));
      EXPECT_EQ(target.TillActive, 0);   // the target is left as it was
    } else {
      EXPECT_EQ(CurrentTable().number, table);
      EXPECT_EQ(CurrentTran().ItemCount(), c.tableItems + c.barItems);
      EXPECT_EQ(CurrentTran().head.TblNo, table);
    }
    ServerLogon(0);
    ++table;
  }
}

// A deposit is never merged, neither the open bill's nor the target's; the target is left as it was.
TEST_F(CurrentTranTest, DepositBillsAreNotMerged) {
  struct Case {
    uint32_t barDeposit, tableDeposit;
    const char* refusal;
  } cases[] = {
      {4, 0, "Cannot merge a deposit transaction\n.Merge is cancelled"},
      {0, 5, "Cannot merge with a deposit transaction\n.Merge is cancelled"},
  };
  int table = 1;
  const int barServers[] = {7, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(table);
    TableBill(table, 7, 1, 100, 0, c.tableDeposit);
    BarBill(barServers[table - 1], 1, 100, c.barDeposit);
    fake().Touch("MSGBOX.BUTS", 1);   // "Merge"
    fake().Touch("MSGBOX.BUTS", 1);
    EXPECT_FALSE(OpenTable(table, -1, false, 0, false));
    EXPECT_EQ(Message(), c.refusal);
    yqtrx_def target;
    ASSERT_TRUE(Registry().FindTable(table, 0, target));
    EXPECT_EQ(target.TillActive, 0);
    EXPECT_EQ(CurrentTran().ItemCount(), 1);
    ServerLogon(0);
    ++table;
  }
}

TEST_F(CurrentTranTest, TrainingServerCannotTakeANormalBill) {
  TableBill(5, 7, 2, 100);
  ASSERT_EQ(ServerLogon(8), 2);
  fake().Touch("MSGBOX.BUTS", 0);   // "Server change. Transfer OK": yes
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_FALSE(OpenTable(5, -1, false, 0, false));
  EXPECT_EQ(Message(), "This is not a training transaction");
  yqtrx_def e;
  ASSERT_TRUE(Registry().FindTable(5, 0, e));
  EXPECT_EQ(e.TillActive, 0);
  EXPECT_EQ(e.SrvNo, 7);
}

TEST_F(CurrentTranTest, BarTransactionFollowsTheServerAndAnEmptyOneIsVoidedAtLogOff) {
  Settings("AUTOBARTRANVOID=1\r\n");
  // One live item keeps the bar transaction.
  BarBill(7, 1, 250);
  const uint32_t kept = CurrentTran().head.TrnNo;
  EXPECT_EQ(ServerLogon(0), 0);
  EXPECT_EQ(LogText().find("autovoid"), std::string::npos);
  ASSERT_EQ(ServerLogon(7), 2);
  EXPECT_EQ(CurrentTran().head.TrnNo, kept);   // reopened at the next logon
  EXPECT_EQ(CurrentTran().ItemCount(), 1);
  // All items voided: closed at log-off.
  CurrentTran().SetItemVoid(0, true);
  CurrentTran().Save();
  EXPECT_EQ(ServerLogon(0), 0);
  EXPECT_NE(LogText().find("Tran " + CTransaction::FormatTrnNo(kept) + " autovoid Srvno=7"), std::string::npos);
  yqtrx_def e;
  EXPECT_TRUE(!Registry().FindTable(0, 7, e) || e.Closed());
}

TEST_F(CurrentTranTest, LogonReservesTheBarPlaceAndAnEmptyOneGoesAtLogOff) {
  ASSERT_EQ(ServerLogon(2), 2);
  yqtrx_def e;
  ASSERT_TRUE(Registry().FindTable(0, 2, e));
  EXPECT_EQ(e.TillActive, 1);
  EXPECT_EQ(e.TrnNo, 0u);   // reserved; the first sale begins it
  EXPECT_EQ(ServerLoggedOnHere(), 2);
  EXPECT_EQ(ServerLogon(0), 0);
  EXPECT_FALSE(Registry().FindTable(0, 2, e));
  EXPECT_EQ(ServerLoggedOnHere(), 0);
}

TEST_F(CurrentTranTest, WarningsShowInTheirOrderOneAtATime) {
  WarningRaise(5);
  WarningRaise(2, 42);
  fake().Touch("MSGBOX.BUTS", 1);
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_TRUE(WarningShow(nullptr));
  EXPECT_EQ(Message(), "Err2");
  EXPECT_TRUE(WarningShow("${N} Trading"));
  EXPECT_EQ(Message(), "Err5");
  EXPECT_FALSE(WarningShow(nullptr));
  WarningRaiseSilent();
  EXPECT_FALSE(WarningShow(nullptr));
}

// Till 2 on loopback (127.0.0.2) answers command 105: the server logged on there is asked to log off.
// In this process till 2's trading loop is the queue below; its location records are this till's.
int g_RemoteServer = 0;
bool g_TillTwoLogsOff = true;
void TillTwoTradingLoop(uint16_t code, int32_t server, int32_t, int32_t) {
  g_RemoteServer = server;
  if (code == kCodeCancel && g_TillTwoLogsOff) CSrvrWhere::SetLogOn(server, 0, 0);
}

TEST_F(CurrentTranTest, ServerLogOffWaitAsksTheOtherTillAndGivesUpAfterEightChecks) {
  const uint16_t port = nettest::FreePort();
  auto options = [port](int till) {
    brenlo::network::CYQNet::Options o;
    o.siteKey = nettest::TestSiteKey();
    o.till = till;
    o.port = port;
    o.mapEntry = [](int t) { return t >= 1 && t <= 2 ? "127.0.0." + std::to_string(t) : std::string(); };
    return o;
  };
  brenlo::network::CYQNet tillTwo;
  ASSERT_EQ(brenlo::network::TheYQNet().Start(options(1)), 1);
  ASSERT_EQ(tillTwo.Start(options(2)), 1);
  tillTwo.RegisterHandler(brenlo::network::YQCMD_REMOTEFUNC, &brenlo::registry::RemoteFunctionHandler);
  brenlo::registry::RemoteFunctionRegister(&TillTwoTradingLoop);
  ASSERT_EQ(ServerLogOn(7), 0);          // "logged on here" is what till 2's handler compares
  CSrvrWhere::SetLogOn(7, 2, 0);         // and the master's record puts him at till 2
  EXPECT_TRUE(ServerLogOffWait(7));
  EXPECT_EQ(g_RemoteServer, 7);
  // A till that does not log him off: one wait and eight checks, then the box closes.
  g_TillTwoLogsOff = false;
  CSrvrWhere::SetLogOn(7, 2, 0);
  const int64_t before = screentest::Now();
  EXPECT_FALSE(ServerLogOffWait(7));
  EXPECT_GE(screentest::Now() - before, 9 * 250);
  EXPECT_LT(screentest::Now() - before, 9 * 350);
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Waiting for logoff at till 2...");
  EXPECT_FALSE(fake().Visible("MSGBOX"));
  // Not logged on anywhere, or at this till: nothing is sent.
  CSrvrWhere::SetLogOn(7, 0, 0);
  EXPECT_FALSE(ServerLogOffWait(7));
  tillTwo.Stop();
  brenlo::network::TheYQNet().Stop();
}

TEST_F(CurrentTranTest, ModifierSelectedTwiceIsCleared) {
  ModifierSelect(3);
  EXPECT_EQ(ModifierSelected(), 3);
  ModifierSelect(3);
  EXPECT_EQ(ModifierSelected(), 0);
  EXPECT_EQ(fake().Text("TDTopBar", 2), "");
}

// The captions the open-table picker shows.
std::vector<std::string> PickerCaptions() {
  std::vector<std::string> shown;
  for (int cell = 0; cell < 7; ++cell)
    if (!brenlo::screen::testing::Fake().Text("PICKER.SEL", cell).empty())
      shown.push_back(brenlo::screen::testing::Fake().Text("PICKER.SEL", cell));
  return shown;
}

// OPENTABL and OPENACC list the open bills from the typed table on, the server's own unless the entry
// ends in ".0", and open the one chosen.
TEST_F(CurrentTranTest, OpenTableListsOpenTheChosenBill) {
  TableBill(3, 7, 1, 100);
  TableBill(4, 2, 1, 100);
  Exec("UPDATE [Tables] SET [Account]=1 WHERE [TblNo]=6");
  TableBill(6, 7, 1, 100);
  ASSERT_EQ(ServerLogon(7), 2);
  struct Case {
    uint16_t code;
    const char* entry;
    int cell;   // -1: the list is closed
    std::vector<std::string> captions;
    int opened;   // 0: nothing opened
  } cases[] = {
      {305, "", 0, {"Table 3  Sam"}, 3},
      {305, "0.0", 1, {"Table 3  Sam", "Table 4  Anna"}, 0},   // Anna's bill: the transfer is refused
      {305, "4", -1, {}, 0},                                    // none of his own from table 4 on
      {305, "", -1, {"Table 3  Sam"}, 0},
      {306, "", -1, {"Account 6  Sam"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    for (int cell = 0; cell < 7; ++cell) fake().Cell("PICKER.SEL", cell)->text[0].clear();
    fake().Touch(c.cell < 0 ? "PICKER.X" : "PICKER.SEL", c.cell < 0 ? 0 : c.cell);
    fake().Touch("MSGBOX.BUTS", 1);   // a refusal or "No open tables"
    NumPad().SetText(c.entry);
    TradingState = 2;
    ASSERT_TRUE(TableKeyCommand(InputEvent{c.code, 0, 0, 0}));
    EXPECT_TRUE(NumPad().text.empty());
    EXPECT_EQ(PickerCaptions(), c.captions);
    EXPECT_EQ(CurrentTable().number, c.opened);
    EXPECT_EQ(TranIsOpen(), c.opened != 0);
    EXPECT_EQ(TradingState, 2);
    ClearCurrentTran();
    CurrentTranReset();
    CurrentTable() = CurrentTableRecord{};
    fake().events.clear();
  }
}

// A swiped card is tried as a macro card, a table card, then a server card; a card of no kind changes
// nothing.
TEST_F(CurrentTranTest, CardSwipeOpensTheTableOrLogsTheServerOn) {
  TillRow("TableSwipe=';T%3', ServerSwipe=';S%4', MacSwipe=';M%2', TableSwipeEnable=1, ServerSwipeEnable=1, "
          "MacSwipeEnable=1");
  struct Case {
    const char* card;
    bool loggedOn;   // in trading, else on the logon screen
    int table;
    int server;
    int method;
    int state;
  } cases[] = {
      {";T003", true, 3, 7, 0, 2},
      {";S0002", true, 0, 2, 2, 2},
      {";S0002", false, 0, 2, 2, 2},
      {";T003", false, 0, 0, 0, 0},   // no table from the logon screen
      {";X99", true, 0, 7, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    ServerLogon(0);
    if (c.loggedOn) { ASSERT_EQ(ServerLogon(7), 2); }
    TradingState = c.loggedOn ? 2 : 0;
    g_LogonMethod = 0;
    std::snprintf(g_CardBuffer, sizeof g_CardBuffer, "%s", c.card);
    g_CardLength = static_cast<int>(std::strlen(c.card));
    const InputEvent swipe{kCodeCardSwipe, 0, 0, 0};
    ASSERT_TRUE(c.loggedOn ? TableKeyCommand(swipe) : LogonTableKeyCommand(swipe));
    EXPECT_EQ(CurrentTable().number, c.table);
    EXPECT_EQ(CurrentServerGet().number, c.server);
    EXPECT_EQ(g_LogonMethod, c.method);
    EXPECT_EQ(TradingState, c.state);
    CurrentTable() = CurrentTableRecord{};
  }
  g_CardLength = 0;
}

// A bill moved to another table has its kitchen routing recomputed against the table it leaves, and
// its orders are sent again only when the routing asks for it.
int g_RouteAnswer = 0;
int g_RouteFrom = -1, g_RouteTo = -1, g_OrdersSent = 0;

TEST_F(CurrentTranTest, MovedBillResendsItsOrdersWhenTheRoutingAsks) {
  auto& hooks = brenlo::transaction::TranHooks();
  hooks.kitchenTableRoute = [](CTransaction& t, int table) {
    g_RouteFrom = t.head.TblNo;
    g_RouteTo = table;
    return g_RouteAnswer;
  };
  hooks.sendOrders = [](CTransaction&) { return ++g_OrdersSent; };
  const struct {
    int server;
    int answer;
    int table;
    int sent;
  } cases[] = {{7, 1, 5, 1}, {2, 0, 6, 0}};
  for (const auto& c : cases) {
    g_RouteAnswer = c.answer;
    BarBill(c.server, 1, 100);
    g_OrdersSent = 0;
    ASSERT_TRUE(OpenTable(c.table, -1, false, 0, false));
    EXPECT_EQ(CurrentTran().head.TblNo, c.table);
    EXPECT_EQ(g_RouteFrom, 0);   // asked while the bill was still the bar's
    EXPECT_EQ(g_RouteTo, c.table);
    EXPECT_EQ(g_OrdersSent, c.sent);
    ServerLogon(0);
  }
}

// A table of a group goes to payment alone only when asked: the lead while other tables are in its
// group is refused; another member, or a lead left alone, asks first.
TEST_F(CurrentTranTest, SubtotalOfAGroupedTable) {
  // Tables 3 and 4 in the group of lead table 3, as the registry keeps it.
  auto grouped = [](int table, int lead) {
    CTransaction t;
    ASSERT_TRUE(Registry().TranOpen(t, table, 0x8000, 7, false, true, false));
    ASSERT_TRUE(t.Begin(0));
    t.head.RegWord = static_cast<uint16_t>(lead);
    ASSERT_TRUE(t.Save());
    ASSERT_TRUE(Registry().TranDispatch(t));
  };
  grouped(3, 3);
  grouped(4, 3);
  CTransaction lead, member;
  lead.head.TblNo = 3;
  lead.head.RegWord = 3;
  member.head.TblNo = 4;
  member.head.RegWord = 3;
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_FALSE(TableGroupSubtotalCheck(lead));
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Table 3 is lead table\nPay other tables first\nor change lead table");
  fake().Touch("MSGBOX.BUTS", 1);   // No
  EXPECT_FALSE(TableGroupSubtotalCheck(member));
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0),
            "Table 4 is in a group\n(lead table 3)\nDo you want to proceed to pay off this table\nalone, without the "
            "group?");
  fake().Touch("MSGBOX.BUTS", 0);   // Yes
  EXPECT_TRUE(TableGroupSubtotalCheck(member));
  // Table 4 leaves the group: the lead is alone in it and is asked like any member.
  yqtrx_def e;
  ASSERT_TRUE(Registry().FindTable(4, 0, e));
  CTransaction four(e.TrnNo);
  ASSERT_TRUE(four.Load());
  four.head.RegWord = 0;
  ASSERT_TRUE(four.Save());
  ASSERT_TRUE(Registry().TranDispatch(four));
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_TRUE(TableGroupSubtotalCheck(lead));
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0).rfind("Table 3 is in a group", 0), 0u);
  CTransaction alone;
  alone.head.TblNo = 5;
  EXPECT_TRUE(TableGroupSubtotalCheck(alone)) << "a table in no group goes on without a question";
}

// With the customer-name list on, a bar bill moved to a table is asked its customer's name; a bill
// merged into another table's gives up its own name, the target keeps its.
TEST_F(CurrentTranTest, ABarBillMovedToATableIsNamedAndAMergedOneDropsItsName) {
  Settings("CUSTNAMES=1\r\n");
  brenlo::network::SetMasterTillOverride(g_TillNo);
  brenlo::registry::CNInit(nullptr, g_TillNo);
  ASSERT_TRUE(brenlo::registry::CNInUse());
  BarBill(7, 1, 100);
  fake().Keys("Walker\r");
  ASSERT_TRUE(OpenTable(5, -1, false, 0, false));
  EXPECT_EQ(CurrentTran().head.TblNo, 5);
  EXPECT_EQ(FixedGet(CurrentTran().head.CustName), "Walker");
  EXPECT_EQ(brenlo::registry::CNName(5, 0), "Walker");
  EXPECT_TRUE(PendingTran().customerName.empty());

  TableBill(6, 7, 1, 100);
  ASSERT_EQ(brenlo::registry::CNStore(0, "Target", 6), 0);
  fake().Touch("MSGBOX.BUTS", 1);   // "Merge"
  ASSERT_TRUE(OpenTable(6, -1, false, 0, false));
  EXPECT_EQ(CurrentTran().head.TblNo, 6);
  EXPECT_EQ(brenlo::registry::CNName(5, 0), "");
  EXPECT_EQ(brenlo::registry::CNName(6, 0), "Target");
  brenlo::registry::CNReset();
  brenlo::network::SetMasterTillOverride(0);
}

}  // namespace
