// The customer panel before each input: every value it is drawn from (the open sale's customer, room,
// closed mark, server and table, the sale itself, the current customer and the room held for the next
// sale) redraws it when it changes, and nothing else does, whichever writer changed it (the till's keys,
// the sale read from its file or assigned whole, a log-on, a table, the reservation link, the sale's
// close); the rows it shows are read afresh when it is drawn, also when another connection changed them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "till/accounts/Customer.h"
#include "till/accounts/RoomControl.h"
#include "till/base/Config.h"
#include "till/interfaces/Reservation.h"
#include "till/screen/InputEvent.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Customers.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

using tradingtest::SaleTest;

namespace {

uint64_t Pair(int room, uint32_t customer) { return (static_cast<uint64_t>(room) << 32) | customer; }

// One value changed and what the panel shows after it.
struct Step {
  const char* what;
  std::function<void()> change;
  const char* name;
  uint64_t shown;
};

class CustomerPanelTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    CustomerShowForget();
  }
  void TearDown() override {
    CurrentCustomerSet(0);
    PendingTran().room = 0;
    CurrentTable() = CurrentTableRecord{};
    CustomerShowForget();
    SaleTest::TearDown();
  }
  std::string Name() { return fake().Text("CUSTSHOW.NAME", 0); }
  std::string Limit() { return fake().Text("CUSTSHOW.LIMIT", 0); }
  void Scribble() {
    fake().Cell("CUSTSHOW.NAME", 0)->text[0] = "scribbled";
    fake().Cell("CUSTSHOW.LIMIT", 0)->text[0] = "scribbled";
  }
  // Each step's change, then the panel as the step gives it; a second show with nothing changed draws
  // nothing and gives the same pair.
  template <size_t N>
  void Walk(const Step (&steps)[N]) {
    for (const Step& s : steps) {
      s.change();
      EXPECT_EQ(CustomerShow(false, true), s.shown) << s.what;
      EXPECT_EQ(Name(), s.name) << s.what;
      Scribble();
      EXPECT_EQ(CustomerShow(false, true), s.shown) << s.what << ", shown again";
      EXPECT_EQ(Name(), "scribbled") << s.what << ", shown again";
    }
  }
  // SQL on the configuration database through a connection of its own.
  static void OtherConnection(const char* sql) {
    brenlo::sql::Connection other;
    other.Open("Provider=SQLOLEDB;Server=\\BrenloSQL;Database=BRENLODB81");
    other.Execute(sql);
  }
};

// Each step changes one value; the panel shows what the Part's rule gives for the values now, then a
// second show with nothing changed draws nothing and gives the same pair.
TEST_F(CustomerPanelTest, EachValueItIsDrawnFromRedrawsItAndNothingElse) {
  ASSERT_EQ(Sell(1234), 0);
  CustomerShow(true, true);
  const Step steps[] = {
      {"the sale's customer", [&] { Tran().head.CustomerID = 8; }, "Ms Ann Lee", Pair(0, 8)},
      {"the sale's room", [&] { Tran().head.RoomID = 21; }, "Ms Ann Lee[21]", Pair(21, 8)},
      {"the sale closed: the current values", [&] { Tran().head.StateFlags |= trnflags::kClosed; }, "", 0},
      {"the current customer", [] { CurrentCustomerSet(9); }, "Cy Fox", Pair(0, 9)},
      {"the room held for the next sale", [] { PendingTran().room = 21; }, "Cy Fox[21]", Pair(21, 9)},
      {"the sale open again",
       [&] { Tran().head.StateFlags = static_cast<uint16_t>(Tran().head.StateFlags & ~trnflags::kClosed); },
       "Ms Ann Lee[21]", Pair(21, 8)},
      {"another server logged on", [] { CurrentServerSet(CurrentServer{8, "Eight", 9}); }, "Cy Fox[21]",
       Pair(21, 9)},
      {"the sale's server back", [] { CurrentServerSet(CurrentServer{7, "Seven", 9}); }, "Ms Ann Lee[21]",
       Pair(21, 8)},
      {"another table", [] { CurrentTable().number = 5; }, "Cy Fox[21]", Pair(21, 9)},
      {"the sale's table back", [] { CurrentTable().number = 0; }, "Ms Ann Lee[21]", Pair(21, 8)},
      {"the sale's room taken away", [&] { Tran().head.RoomID = 0; }, "Ms Ann Lee", Pair(0, 8)},
      {"a missing customer on the sale", [&] { Tran().head.CustomerID = 123; }, "????", Pair(0, 123)},
      {"a new sale not begun", [] { CurrentTranReset(); }, "Cy Fox[21]", Pair(21, 9)},
      {"no current customer", [] { CurrentCustomerSet(0); }, " ROOM 21", Pair(21, 0)},
      {"no room held", [] { PendingTran().room = 0; }, "", 0},
  };
  Walk(steps);
}

// Not from the sale: the current values, whatever the open sale holds.
TEST_F(CustomerPanelTest, TheCurrentValuesWhenNotAskedForTheSale) {
  ASSERT_EQ(Sell(1234), 0);
  Tran().head.CustomerID = 8;
  CurrentCustomerSet(9);
  EXPECT_EQ(CustomerShow(false, false), Pair(0, 9));
  EXPECT_EQ(Name(), "Cy Fox");
  EXPECT_EQ(CustomerShow(false, true), Pair(0, 8));
  EXPECT_EQ(Name(), "Ms Ann Lee");
}

// The name and the credit come from the customer's row when the panel is drawn: a change another
// connection made shows at the next forced show (the trading screen's entry) and at the next change
// of customer; a show with the same customer and room leaves the panel as it is.
TEST_F(CustomerPanelTest, RowsChangedByAnotherConnectionShowWhenTheCustomerIsDrawn) {
  ASSERT_EQ(Sell(1234), 0);
  Tran().head.CustomerID = 8;
  CustomerShow(false, true);
  EXPECT_EQ(Name(), "Ms Ann Lee");
  EXPECT_EQ(Limit(), "100.00/100.00");
  OtherConnection("UPDATE [Customers] SET [LastName]='Lee-Hart', [CreditLimit]=150 WHERE [ID]=8");
  CustomerShow(false, true);
  EXPECT_EQ(Name(), "Ms Ann Lee");
  CustomerShow(true, true);
  EXPECT_EQ(Name(), "Ms Ann Lee-Hart");
  EXPECT_EQ(Limit(), "150.00/150.00");
  OtherConnection("UPDATE [Customers] SET [LastName]='Hart' WHERE [ID]=8");
  Tran().head.CustomerID = 9;
  CustomerShow(false, true);
  Tran().head.CustomerID = 8;
  CustomerShow(false, true);
  EXPECT_EQ(Name(), "Ms Ann Hart");
}

// The same rule with every value changed by the writer the till uses for it, the panel looked at only
// by the refresh before the next input: keys 387 and 390 with a sale and without, the sale read back
// from its file and its header assigned whole, the current server and table, the reservation link up
// and down, the sale cancelled.
class CustomerPanelWritersTest : public CustomerPanelTest {
 protected:
  void SetUp() override {
    CustomerPanelTest::SetUp();
    LoadTradingOptions();   // the demo site: customers, accounts and the own room accounts on
    DispatchOptionsLoad();
    ASSERT_TRUE(CustomersEnabled());
  }
  void TearDown() override {
    CRD_Control::SetGuiOk(false);
    RoomCurrentSet(0);   // key 390 made its room the current one
    Exec("UPDATE CfgSys SET CustomersEnable=0, AccountsEnable=0, HotelPexonPOSEnable=0");
    CfgSysCacheLoad();
    LoadTradingOptions();   // the trading options outlive the test
    DispatchOptionsLoad();
    CustomerPanelTest::TearDown();
  }
  // A key pressed after `typed` through the trading screen's dispatcher.
  void Press(uint16_t code, const char* typed) {
    NumPad().SetText(typed);
    fake().TakeBoxTexts();
    EXPECT_TRUE(TradingDispatchInput(InputEvent{code, 0, 0, 0}));
    fake().DropEvents();
    EXPECT_TRUE(fake().TakeBoxTexts().empty()) << code << " " << typed;
  }
};

TEST_F(CustomerPanelWritersTest, EachWriterOfAValueItIsDrawnFromRedrawsIt) {
  ASSERT_EQ(Sell(1234), 0);
  // Made before the panel is first drawn, so that only the step's own write comes after it: the sale's
  // file as it stands with customer 9 in its header, and its header with customer 123.
  const std::string file9 = Tran().FileName() + ".9";
  Tran().head.CustomerID = 9;
  ASSERT_TRUE(Tran().Save(1));
  std::filesystem::copy_file(brenlo::paths::Map(Tran().FileName()), brenlo::paths::Map(file9),
                             std::filesystem::copy_options::overwrite_existing);
  trnhead_def header123 = Tran().head;
  header123.CustomerID = 123;
  Tran().head.CustomerID = 0;
  ASSERT_TRUE(Tran().Save(1));
  CurrentTableRecord table1;
  ASSERT_TRUE(TableRecordLoad(1, table1));
  CustomerShow(true, true);
  ASSERT_EQ(Name(), "");

  const Step steps[] = {
      {"key 387: customer 8 on the sale", [&] { Press(387, "8"); }, "Ms Ann Lee", Pair(0, 8)},
      {"key 390: room 21 on the sale", [&] { Press(390, "21"); }, "Ms Ann Lee[21]", Pair(21, 8)},
      {"the sale read back from its file", [&] { ASSERT_TRUE(Tran().LoadFrom(file9)); }, "Cy Fox", Pair(0, 9)},
      {"the sale's header assigned whole", [&] { Tran().head = header123; }, "????", Pair(0, 123)},
      {"another server logged on", [] { CurrentServerSet(CurrentServer{8, "Eight", 9}); }, "Ms Ann Lee[21]",
       Pair(21, 8)},
      {"the sale's server back", [] { CurrentServerSet(CurrentServer{7, "Seven", 9}); }, "????", Pair(0, 123)},
      {"table 1 current", [&] { CurrentTable() = table1; }, "Ms Ann Lee[21]", Pair(21, 8)},
      {"back at the bar", [] { CurrentTable() = CurrentTableRecord{}; }, "????", Pair(0, 123)},
      {"the reservation link up: its booking, none", [] { CRD_Control::SetGuiOk(true); }, "", 0},
      {"the link down", [] { CRD_Control::SetGuiOk(false); }, "????", Pair(0, 123)},
      {"the sale cancelled: the current values", [&] { Tran().Cancel(); }, "Ms Ann Lee[21]", Pair(21, 8)},
      {"key 387 with no sale: the current customer", [&] { Press(387, "9"); }, "Cy Fox[21]", Pair(21, 9)},
      {"key 390 with no sale: the room held", [&] { Press(390, "14"); }, "Cy Fox[14]", Pair(14, 9)},
  };
  Exec("IF NOT EXISTS (SELECT * FROM Rooms WHERE RoomNo=14) BEGIN INSERT INTO Rooms (RoomNo, Description) "
       "VALUES (14, 'Room 14') END");
  Walk(steps);
  std::filesystem::remove(brenlo::paths::Map(file9));
}

}  // namespace
