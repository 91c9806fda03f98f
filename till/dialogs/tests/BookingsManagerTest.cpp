// The booking dialog of the bookings manager: a new booking created and edited further, the checks
// before a save shown in their order, an edit saved, a pending booking cancelled and re-activated,
// unsaved changes asked about at close, a booking found by its number in view search, and the menu.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/dialogs/BookingsManager.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/tests/SiteFixture.h"
#include "till/screen/testing/FakeTouch.h"

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

class BookingsManagerTest : public dialogstest::SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    if (HasFatalFailure()) return;
    SysSetting("DataMasterTill", 3);
    WriteSettings("BM_NEWOPTS=0\r\n");
    DialogHooksGet().serverFunctionLevelOk = [](int, int) { return true; };
    CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
    Sql("INSERT INTO Customers (LastName, FirstName, Active, Temporary) VALUES ('Lee', 'Ann', 1, 0)");
    CCustomer1 c;
    customer_ = c.MoveFirst("SELECT * FROM Customers ORDER BY [ID] DESC") ? c.m_Rec.ID : 0;
    tomorrow_ = std::time(nullptr) + 24 * 3600;
    Fake().TakeWrites();
  }
  void Type(const char* cell, const std::string& text, int value = 0) {
    Fake().Touch(std::string("BOOKING2.") + cell, value);
    Fake().Keys(text);
  }
  void Button(int n) { Fake().Touch("BOOKING2.BUTS", n); }
  static std::vector<std::string> Said() {
    std::vector<std::string> out;
    for (const std::string& w : Fake().TakeWrites())
      if (w.rfind("MSGBOX.MSG[0] ", 0) == 0) out.push_back(w.substr(14));
    return out;
  }
  int32_t Stored(int32_t status, std::time_t at) {
    CBookingBase b;
    b.CustomerID = customer_;
    b.TimePoint = at;
    b.Duration = 90;
    b.Covers = 2;
    std::string error;
    EXPECT_EQ(BookingSave(b, true, error), 1) << error;
    if (status != kBookingBooked) {
      b.Status = status;
      EXPECT_EQ(BookingSave(b, false, error), 1) << error;
    }
    return b.BookID;
  }
  static CBookingBase Load(int32_t id) {
    CBookingBase b;
    EXPECT_TRUE(BookingLoad(id, b));
    return b;
  }
  int32_t customer_ = 0;
  std::time_t tomorrow_ = 0;
};

TEST_F(BookingsManagerTest, ANewBookingIsCreatedThenEditedFurther) {
  Type("CUSTID", std::to_string(customer_));
  Type("COVERS", "4");
  Type("LOCATION", "Window");
  Type("INFO", "Birthday", 0);
  Fake().Touch("BOOKING2.DURUPDN", 0);   // +10 minutes
  Fake().Touch("BOOKING2.DURUPDN", 0);
  Button(3);                             // Create
  Button(0);                             // Close: nothing changed since
  CBookingControl1 dialog;
  ASSERT_TRUE(dialog.Run(CBookingControl1::kNew, 0, &tomorrow_));
  const int32_t id = dialog.Booking().BookID;
  ASSERT_GT(id, 0);
  const CBookingBase b = Load(id);
  EXPECT_EQ(b.CustomerID, customer_);
  EXPECT_EQ(b.Covers, 4);
  EXPECT_EQ(b.Duration, 20);
  EXPECT_EQ(b.Location, "Window");
  EXPECT_EQ(b.Info, "Birthday");
  EXPECT_EQ(b.MadeBy, 5);
  EXPECT_EQ(b.Status, kBookingBooked);
  EXPECT_EQ(dialog.Mode(), CBookingControl1::kModeEdit);
  EXPECT_EQ(Fake().Text("BOOKING2.REF", 0), std::to_string(id));
  EXPECT_EQ(Fake().Text("BOOKING2.CUSTNAME", 0), "Ann Lee");
  EXPECT_EQ(Fake().Text("BOOKING2.TITLE", 0), "Pexon POS Bookings Manager (Edit)");
  EXPECT_EQ(Fake().Text("BOOKING2.PROMPT", 0), "Review and modify and press Update or Close when finished");
  EXPECT_FALSE(Fake().Cell("BOOKING2.BUTS", 1)->visible);
  EXPECT_EQ(Fake().Text("BOOKING2.STATUS", 0), "Pending");
  EXPECT_EQ(Fake().Text("BOOKING2.MADEBY", 0).substr(0, 2), "5 ");
}

TEST_F(BookingsManagerTest, TheChecksBeforeASaveSayTheFirstThingWrong) {
  Button(3);                             // Create without a customer
  Fake().Answer("OK");
  Type("CUSTID", std::to_string(customer_));
  Fake().Touch("BOOKING2.DURUPDN", 1);   // stays at 0
  Button(3);                             // the time has passed
  Fake().Answer("OK");
  Button(0);                             // Cancel, then leave without saving
  Fake().Answer("No");
  CBookingControl1 dialog;
  const std::time_t past = std::time(nullptr) - 3600;
  ASSERT_TRUE(dialog.Run(CBookingControl1::kNew, 0, &past));
  EXPECT_EQ(Said(), (std::vector<std::string>{"No customer has been entered", "Date/time has already passed!",
                                              "Save changes before close?"}));
  EXPECT_EQ(dialog.Booking().BookID, 0);
  EXPECT_EQ(dialog.Booking().Duration, 0);
}

TEST_F(BookingsManagerTest, AnEditIsSavedAndUnsavedChangesAreAskedAboutAtClose) {
  const int32_t id = Stored(kBookingBooked, tomorrow_);
  Fake().Touch("BOOKING2.DURUPDN", 0);
  Button(3);                             // Update ends the dialog
  CBookingControl1 edit;
  ASSERT_TRUE(edit.Run(CBookingControl1::kEdit, id));
  EXPECT_EQ(Load(id).Duration, 100);

  Fake().Touch("BOOKING2.DURUPDN", 0);
  Button(0);                             // Close: changed
  Fake().Answer("Cancel");               // stays
  Button(0);
  Fake().Answer("No");                   // closes unsaved
  CBookingControl1 again;
  ASSERT_TRUE(again.Run(CBookingControl1::kEdit, id));
  EXPECT_EQ(Load(id).Duration, 100);
  EXPECT_EQ(Said(), (std::vector<std::string>{"Save changes before close?", "Save changes before close?"}));

  Fake().Answer("OK");
  CBookingControl1 missing;
  EXPECT_FALSE(missing.Run(CBookingControl1::kEdit, 4242));
  EXPECT_EQ(Said(), (std::vector<std::string>{"Booking no. 4242 not found!"}));
}

TEST_F(BookingsManagerTest, APendingBookingIsCancelledAndReactivatedAndOnlyPendingOnesMayBe) {
  const int32_t id = Stored(kBookingBooked, tomorrow_);
  Button(1);                             // Cancel Booking
  Fake().Answer("Yes");
  Button(0);
  CBookingControl1 dialog;
  ASSERT_TRUE(dialog.Run(CBookingControl1::kEdit, id));
  EXPECT_EQ(Load(id).Status, kBookingCancelled);
  EXPECT_EQ(Fake().Text("BOOKING2.BUTS", 1), "Re-activate");
  EXPECT_EQ(Fake().Text("BOOKING2.STATUS", 0), "Cancelled");

  Button(1);                             // Re-activate
  Fake().Answer("Yes");
  Button(0);
  CBookingControl1 back;
  ASSERT_TRUE(back.Run(CBookingControl1::kView, id));
  EXPECT_EQ(Load(id).Status, kBookingBooked);

  const int32_t used = Stored(kBookingUsed, tomorrow_);
  Button(1);
  Fake().Answer("OK");
  Button(0);
  Fake().TakeWrites();
  CBookingControl1 refused;
  ASSERT_TRUE(refused.Run(CBookingControl1::kEdit, used));
  EXPECT_EQ(Load(used).Status, kBookingUsed);
  EXPECT_EQ(Said(), (std::vector<std::string>{"Only pending bookings may be cancelled"}));
}

TEST_F(BookingsManagerTest, AViewSearchFindsTheBookingByItsNumber) {
  const int32_t id = Stored(kBookingBooked, tomorrow_);
  Type("REF", std::to_string(id));
  Button(3);                             // Next
  Button(0);                             // Close
  CBookingControl1 dialog;
  ASSERT_TRUE(dialog.Run(CBookingControl1::kView, 0));
  EXPECT_EQ(dialog.Mode(), CBookingControl1::kModeView);
  EXPECT_EQ(dialog.Booking().BookID, id);
  EXPECT_EQ(Fake().Text("BOOKING2.TITLE", 0), "Pexon POS Bookings Manager (View)");
  EXPECT_EQ(Fake().Text("BOOKING2.PROMPT", 0), "Press Close when finished");
  EXPECT_FALSE(Fake().Cell("BOOKING2.BUTS", 3)->visible);
  EXPECT_EQ(Fake().Text("BOOKING2.CUSTNAME", 0), "Ann Lee");

  // Without the right to view, the manager does nothing.
  DialogHooksGet().serverFunctionLevelOk = [](int, int function) { return function != 426; };
  CBookingControl1 refused;
  EXPECT_FALSE(refused.Run(CBookingControl1::kView, id));
}

// A deposit sold from the booking's deposits: the manager keeps its dialog and waits; resumed after the
// payment it shows the same booking again and is gone when closed.
TEST_F(BookingsManagerTest, ADepositSaleSuspendsTheManagerUntilItIsResumed) {
  const int32_t id = Stored(kBookingBooked, tomorrow_);
  DialogHooksGet().newBookingDeposit = [](int32_t, int) {
    BookingManagerClose();   // as the deposit sale does
    return true;
  };
  Type("REF", std::to_string(id));
  Button(3);                                  // Next: the booking for editing
  Fake().Touch("BOOKING2.DEPMANAGE", 0);
  Fake().Touch("BOOKINGDEPMAN.BUTS", 0);      // New (booker): the deposit sale starts
  BookingsManager(3);
  EXPECT_EQ(BookingManagerActive(), 1);

  Fake().TakeWrites();
  Button(0);                                  // Close, once back
  BookingsManagerResume();
  EXPECT_EQ(BookingManagerActive(), 0);
  bool shownAgain = false;
  for (const std::string& w : Fake().TakeWrites()) shownAgain = shownAgain || w == "BOOKING2.REF[0] " + std::to_string(id);
  EXPECT_TRUE(shownAgain);
  Fake().TakeWrites();
  BookingsManagerResume();                    // nothing kept any more
  EXPECT_TRUE(Fake().TakeWrites().empty());
}

TEST_F(BookingsManagerTest, TheMenuOffersItsSevenChoices) {
  Fake().Answer("Overview");
  EXPECT_EQ(BookingMenu(), 6);
  Fake().Answer("Exit");
  EXPECT_EQ(BookingMenu(), 7);
}

}  // namespace
