// Bookings on the data master: the stored row as the record reads it (packed deals, the deposit asked
// for in whole units, a stored status of 0 or NULL), the saved deals, the save's error texts, the check
// before a save and the finish of a booked table's sale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/accounts/Bookings.h"
#include "till/opdb/TillDBConn.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::text::Format;

namespace {

// Rows come into the table either by plain SQL through Insert, to hold values a save would not
// write, or by BookingSave. They are read back through BookingLoad for the converted record, or
// through CBooking for the columns themselves.
class BookingsTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    SysSetting("DataMasterTill", 3);
  }
  // A failed ASSERT leaves only this function, so the caller carries on; Insert then returns the
  // newest row there is, or 0.
  static void OpSql(const std::string& sql) { ASSERT_EQ(TillDBExec(sql.c_str()), 0) << sql; }
  // A row written straight into the table; its BookID.
  static int32_t Insert(const std::string& columns, const std::string& values) {
    // Both arguments begin with a comma because they continue the fixed lists. Every row has
    // customer 8, 90 minutes and 4 covers.
    OpSql("INSERT INTO Bookings (CustomerID, Duration, Covers" + columns + ") VALUES (8, 90, 4" + values + ")");
    CBooking last;
    // The row just written has the highest BookID; an empty table gives 0.
    return last.MoveFirst("SELECT * FROM Bookings ORDER BY [BookID] DESC") ? last.BookID : 0;
  }
  // Writes every slot as type:ID, the empty ones as 0:0, so that one comparison also shows gaps
  // and leftovers.
  static std::string Deals(const CBookingBase& b) {
    std::string out;
    for (int i = 0; i < kBookingDeals; ++i) out += Format("%s%d:%lld", i ? " " : "", b.DealType[i], static_cast<long long>(b.DealID[i]));
    return out;
  }
};

TEST_F(BookingsTest, AStoredRowReadsPackedWithTheDepositInWholeUnitsAndStatusZeroAsPending) {
  // The deposit is cut towards zero: 7.99 reads as 7 and -3.70 as -3, not -4. Deals close up to
  // the front in their order, so slots 1 and 3 become 1 and 2, and a deal alone in slot 8 becomes
  // the first. Status 0 and a status not given read as booked, 30 as used and 99 as cancelled.
  struct Case {
    const char* columns;
    const char* values;
    int32_t deposit;
    int32_t status;
    const char* deals;
    int count;
  } cases[] = {
      {", DepositRequired, DealType2, DealID2, Status", ", 7.99, 3, 1001, 0", 7, kBookingBooked, "3:1001 0:0 0:0 0:0 0:0 0:0 0:0 0:0", 1},
      {", DepositRequired, DealType1, DealID1, DealType3, DealID3", ", 12.50, 1, 5, 4, 2", 12, kBookingBooked,
       "1:5 4:2 0:0 0:0 0:0 0:0 0:0 0:0", 2},
      {", DepositRequired, Status", ", -3.70, 99", -3, kBookingCancelled, "0:0 0:0 0:0 0:0 0:0 0:0 0:0 0:0", 0},
      {", DealType8, DealID8, Status", ", 2, 44, 30", 0, kBookingUsed, "2:44 0:0 0:0 0:0 0:0 0:0 0:0 0:0", 1},
  };
  for (const Case& c : cases) {
    const int32_t id = Insert(c.columns, c.values);
    ASSERT_GT(id, 0) << c.values;
    CBookingBase b;
    ASSERT_TRUE(BookingLoad(id, b)) << c.values;
    EXPECT_EQ(b.DepositRequired, c.deposit) << c.values;
    EXPECT_EQ(b.Status, c.status) << c.values;
    EXPECT_EQ(Deals(b), c.deals) << c.values;
    EXPECT_EQ(BookingDealCount(b), c.count) << c.values;
  }
}

TEST_F(BookingsTest, ASaveWritesTheDealsUpToTheFirstEmptySlotAndNullAfter) {
  CBookingBase b;
  b.CustomerID = 8;
  b.DepositRequired = 15;
  b.DealType[0] = kDealProduct;
  // Too large for 32 bits, so a deal ID narrowed anywhere on the way to the table and back would
  // show.
  b.DealID[0] = 100000000000123LL;
  b.DealType[1] = kDealPromotion;
  b.DealID[1] = 7;
  b.DealType[2] = kDealPackage;
  b.DealID[2] = 3;
  // Old text in the error must be gone after a save that succeeds.
  std::string error = "old";
  ASSERT_EQ(BookingSave(b, true, error), 1) << error;
  EXPECT_EQ(error, "");
  // The save of a new booking also fills in the caller's record: the status, the time made and the
  // BookID used further down.
  EXPECT_EQ(b.Status, kBookingBooked);
  EXPECT_NE(b.TimeMade, 0);
  // The third deal is still in the record, but it lies behind the gap. The save must write NULL
  // over both later slots, or the deals of the first save would stay in the row.
  b.DealType[1] = 0;   // a gap: the list ends there
  ASSERT_EQ(BookingSave(b, false, error), 1) << error;
  CBooking row;
  ASSERT_TRUE(row.SelectByBookID(b.BookID));
  EXPECT_EQ(Deals(row), "3:100000000000123 0:0 0:0 0:0 0:0 0:0 0:0 0:0");
  EXPECT_TRUE(row.IsFieldNull("DealType2"));
  EXPECT_TRUE(row.IsFieldNull("DealID3"));
  EXPECT_FALSE(row.IsFieldNull("DealType1"));
  int32_t cents = 0;
  ASSERT_TRUE(row.GetFieldCents("DepositRequired", cents));
  // The deposit of 15 whole units is stored as an amount of money, 1500 cents.
  EXPECT_EQ(cents, 1500);
  row.CloseRS();

  CBookingBase missing;
  // An update needs an existing row: number 999 gives 0 and an error text, and no row is added in
  // its place.
  missing.BookID = 999;
  EXPECT_EQ(BookingSave(missing, false, error), 0);
  EXPECT_EQ(error, "Booking Update error @3");
}

// The checks in their order: each case breaks every check from its own on, so only the first may answer.
TEST_F(BookingsTest, ValidationSaysTheFirstThingWrongInItsOrder) {
  const std::time_t now = 1767225600;
  // The order is customer, date, duration, time passed. The limits are exact: 1440 minutes is
  // accepted and 1441 is not, a duration of 0 passes and a negative one gets the same text as one
  // too long. A booking for this very second has not passed yet, one 60 seconds ago has.
  struct Case {
    int32_t customer;
    std::time_t at;
    int32_t duration;
    const char* said;
  } cases[] = {
      {0, 0, 1441, "No customer has been entered"},
      {8, 0, -1, "Invalid date"},
      {8, now - 60, 1441, "Maximum duration is 24h\n(1440 minutes)"},
      {8, now - 60, -10, "Maximum duration is 24h\n(1440 minutes)"},
      {8, now - 60, 1440, "Date/time has already passed!"},
      {8, now, 1440, nullptr},
      {8, now + 3600, 0, nullptr},
  };
  for (const Case& c : cases) {
    CBookingBase b;
    b.CustomerID = c.customer;
    b.TimePoint = c.at;
    b.Duration = c.duration;
    const char* said = BookingValidate(b, now);
    // A null answer means nothing is wrong. It is replaced by a text first, because a std::string
    // may not be made from a null pointer.
    EXPECT_EQ(said ? std::string(said) : "(none)", c.said ? std::string(c.said) : "(none)")
        << c.customer << " " << c.at << " " << c.duration;
  }
}

TEST_F(BookingsTest, FinishingMakesABookingUsedOrPendingAgainAndLogsIt) {
  const int32_t id = Insert(", Status", ", 20");
  ASSERT_GT(id, 0);
  ASSERT_TRUE(CBookingControl3::Finish(id, false));
  CBookingBase b;
  ASSERT_TRUE(BookingLoad(id, b));
  EXPECT_EQ(b.Status, kBookingUsed);
  EXPECT_NE(LogText().find(Format("Booking %d finished", id)), std::string::npos);
  // The second argument says that the sale was voided; it takes a booking that is already used
  // back to booked.
  ASSERT_TRUE(CBookingControl3::Finish(id, true));   // the sale was voided
  ASSERT_TRUE(BookingLoad(id, b));
  EXPECT_EQ(b.Status, kBookingBooked);
  // Finishing changes the status and leaves the customer and the covers as they were.
  EXPECT_EQ(b.CustomerID, 8);
  EXPECT_EQ(b.Covers, 4);

  // Booking 0 and an unknown booking both fail; the unknown one is also named in the log.
  EXPECT_FALSE(CBookingControl3::Finish(0, false));
  EXPECT_FALSE(CBookingControl3::Finish(4242, false));
  EXPECT_NE(LogText().find("CBookingControl3::Finish Booking ID 4242 not found"), std::string::npos);
}

}  // namespace
