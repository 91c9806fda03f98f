// The customer panel before each input: every value it is drawn from (the open sale's customer, room,
// closed mark, server and table, the sale itself, the current customer and the room held for the next
// sale) redraws it when it changes, and nothing else does; the rows it shows are read afresh when it is
// drawn, also when another connection changed them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/sql/Connection.h"
#include "till/accounts/Customer.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Customers.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

uint64_t Pair(int room, uint32_t customer) { return (static_cast<uint64_t>(room) << 32) | customer; }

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
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* name;
    uint64_t shown;
  } steps[] = {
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
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(CustomerShow(false, true), s.shown) << s.what;
    EXPECT_EQ(Name(), s.name) << s.what;
    Scribble();
    EXPECT_EQ(CustomerShow(false, true), s.shown) << s.what << ", shown again";
    EXPECT_EQ(Name(), "scribbled") << s.what << ", shown again";
  }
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

}  // namespace
