// The customer panel while the reservation service's link is up (a simulated link): the booking the
// open sale is seated for owns "CUSTSHOW", its name in the reservation colour when seated in part and
// "*VIP* " in colour 3 for a VIP; drawn again only when the booking changes.
#include <gtest/gtest.h>

#include <string>

#include "till/interfaces/Reservation.h"
#include "till/trading/Customers.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

bool g_Up = true;
bool g_Booked = true;
ReservationBooking g_Booking;

const ReservationLink kLink{[] { return g_Up; },
                            [](uint32_t, ReservationBooking* b) {
                              if (g_Booked) *b = g_Booking;
                              return g_Booked;
                            }};

class CustomerShowTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    CRD_Control::LinkSet(&kLink);
    g_Up = true;
    g_Booked = true;
    CustomerShowForget();
  }
  void TearDown() override {
    CRD_Control::LinkSet(nullptr);
    SaleTest::TearDown();
  }
};

TEST_F(CustomerShowTest, TheBookingOwnsThePanelWhileTheLinkIsUp) {
  ASSERT_EQ(Sell(1234), 0);
  struct Case {
    const char* what;
    ReservationBooking booking;
    bool booked;
    const char* name;
    const char* limit;
    int nameColour;
  } cases[] = {
      {"a booking", {"Smith party", false, false}, true, "Smith party", "", 0},
      {"seated in part", {"Jones", true, false}, true, "Jones", "", 27},
      {"a VIP", {"Lord Brown", false, true}, true, "Lord Brown", "*VIP* ", 27},
      {"no booking", {}, false, "", "", 27},
  };
  for (const Case& c : cases) {
    g_Booking = c.booking;
    g_Booked = c.booked;
    CustomerShow(false, true);
    EXPECT_EQ(fake().Text("CUSTSHOW.NAME", 0), c.name) << c.what;
    EXPECT_EQ(fake().Text("CUSTSHOW.LIMIT", 0), c.limit) << c.what;
    EXPECT_EQ(fake().Cell("CUSTSHOW.NAME", 0)->fore, c.nameColour) << c.what;
    if (*c.limit) {
      EXPECT_EQ(fake().Cell("CUSTSHOW.LIMIT", 0)->fore, 3) << c.what;
    }
  }
}

// Nothing changed, nothing drawn; force draws; the link down gives the panel back to the customer.
TEST_F(CustomerShowTest, ThePanelIsDrawnOnlyOnChange) {
  ASSERT_EQ(Sell(1234), 0);
  g_Booking = {"Smith party", false, false};
  CustomerShow(false, true);
  fake().Cell("CUSTSHOW.NAME", 0)->text[0] = "scribbled";
  CustomerShow(false, true);
  EXPECT_EQ(fake().Text("CUSTSHOW.NAME", 0), "scribbled");
  CustomerShow(true, true);
  EXPECT_EQ(fake().Text("CUSTSHOW.NAME", 0), "Smith party");
  g_Up = false;
  Tran().head.CustomerID = 123;
  CustomerShow(false, true);
  EXPECT_EQ(fake().Text("CUSTSHOW.NAME", 0), "????");
}

// The pair given back follows the panel: none while the booking owns it, the customer's again after.
TEST_F(CustomerShowTest, ThePairGivenIsNoneWhileTheLinkIsUp) {
  ASSERT_EQ(Sell(1234), 0);
  g_Up = false;
  Tran().head.CustomerID = 8;
  EXPECT_EQ(CustomerShow(false, true), 8u);
  g_Up = true;
  EXPECT_EQ(CustomerShow(false, true), 0u);
  g_Up = false;
  Tran().head.CustomerID = 0;
  EXPECT_EQ(CustomerShow(false, true), 0u);
  EXPECT_EQ(fake().Text("CUSTSHOW.NAME", 0), "");
  Tran().head.CustomerID = 8;
  EXPECT_EQ(CustomerShow(false, true), 8u);
  EXPECT_EQ(CustomerShow(false, true), 8u);
}

}  // namespace
