// The customer panel while the reservation service's link is up: the booking the open sale is seated
// for (the bill's own booking fields) owns "CUSTSHOW", its guest's name in the reservation colour when
// seated in part and "*VIP* " in colour 3 for a VIP; drawn again only when the booking changes.
#include <gtest/gtest.h>

#include <string>

#include "till/interfaces/Reservation.h"
#include "till/trading/Customers.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

class CustomerShowTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    CRD_Control::SetGuiOk(true);
    CustomerShowForget();
  }
  void TearDown() override {
    CRD_Control::SetGuiOk(false);
    SaleTest::TearDown();
  }
  // The open bill seated for a booking (0: none), as the seating writes it.
  void Seat(uint32_t booking, const std::string& guest, uint16_t arrival, uint16_t flags) {
    CTransaction& t = Tran();
    t.ext.TableStatusId = booking;
    t.ext.ArrivalStatus = arrival;
    t.ext.BookingFlags = flags;
    CRD_Control::SetTranCustomerName(t, guest);
  }
};

TEST_F(CustomerShowTest, TheBookingOwnsThePanelWhileTheLinkIsUp) {
  ASSERT_EQ(Sell(1234), 0);
  struct Case {
    const char* what;
    uint32_t booking;
    const char* guest;
    uint16_t arrival, flags;
    const char* name;
    const char* limit;
    int nameColour;
  } cases[] = {
      {"a booking", 31, "Smith party", 1, 0, "Smith party", "", 0},
      {"seated in part", 32, "Jones", 2, 0, "Jones", "", 27},
      {"a VIP", 33, "Lord Brown", 1, kRDVipFlag, "Lord Brown", "*VIP* ", 27},
      {"a guest of 40 characters", 34, "Ms Annabel Leeworth-Smythe of the Grange Hall", 1, 0,
       "Ms Annabel Leeworth-Smythe of the Grange", "", 27},
      {"no booking", 0, "", 0, 0, "", "", 27},
  };
  for (const Case& c : cases) {
    Seat(c.booking, c.guest, c.arrival, c.flags);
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
  Seat(31, "Smith party", 1, 0);
  CustomerShow(false, true);
  fake().Cell("CUSTSHOW.NAME", 0)->text[0] = "scribbled";
  CustomerShow(false, true);
  EXPECT_EQ(fake().Text("CUSTSHOW.NAME", 0), "scribbled");
  CustomerShow(true, true);
  EXPECT_EQ(fake().Text("CUSTSHOW.NAME", 0), "Smith party");
  CRD_Control::SetGuiOk(false);
  Tran().head.CustomerID = 123;
  CustomerShow(false, true);
  EXPECT_EQ(fake().Text("CUSTSHOW.NAME", 0), "????");
}

// The pair given back follows the panel: none while the booking owns it, the customer's again after.
TEST_F(CustomerShowTest, ThePairGivenIsNoneWhileTheLinkIsUp) {
  ASSERT_EQ(Sell(1234), 0);
  CRD_Control::SetGuiOk(false);
  Tran().head.CustomerID = 8;
  EXPECT_EQ(CustomerShow(false, true), 8u);
  CRD_Control::SetGuiOk(true);
  EXPECT_EQ(CustomerShow(false, true), 0u);
  CRD_Control::SetGuiOk(false);
  Tran().head.CustomerID = 0;
  EXPECT_EQ(CustomerShow(false, true), 0u);
  EXPECT_EQ(fake().Text("CUSTSHOW.NAME", 0), "");
  Tran().head.CustomerID = 8;
  EXPECT_EQ(CustomerShow(false, true), 8u);
  EXPECT_EQ(CustomerShow(false, true), 8u);
}

}  // namespace
