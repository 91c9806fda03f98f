// The deposit and booking screens' workings: the deposit list's statements, sort and pages, the names
// the deposit dialog splits, and the bookings overview's quarter hours.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/accounts/Bookings.h"
#include "till/accounts/Deposits.h"
#include "till/dialogs/BookingList.h"
#include "till/dialogs/BookingsOverview.h"
#include "till/dialogs/DepositDialog.h"
#include "till/dialogs/DepositList.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::text::Format;
using namespace brenlo::dialogs;

namespace {

// Calendar parts go in as local time, so the tests can state a day and hour directly. Without hour
// and minute the result is the day's midnight, which the slot and query tests pass as the day.
std::time_t LocalAt(int year, int month, int day, int hour = 0, int minute = 0) {
  return brenlo::opdb::LocalTimeMake(year, month, day, hour, minute);
}

// Base for the tests that read the till's database or its settings. The name splitting is reset
// before and after each test, so that an option one test writes does not reach the next. The plain
// DepositNames test runs without this fixture and depends on the reset in TearDown.
class DepositScreens : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    SysSetting("DataMasterTill", 3);
    DepositSplitNameReset();
  }
  void TearDown() override {
    DepositSplitNameReset();
    SaleTest::TearDown();
  }
  static void OpSql(const std::string& sql) { ASSERT_EQ(TillDBExec(sql.c_str()), 0) << sql; }
  // Stores a deposit of value pence; book 0 leaves it without a booking. RequestNew fills in d.ID,
  // which the callers use for later status changes. The check is an EXPECT because a gtest ASSERT
  // cannot stand in a function that returns a value.
  static int32_t Deposit(const char* name, int32_t value, int32_t book = 0) {
    deposit_def d = DepositEmpty();
    d.Value = value;
    d.BookID = book;
    DepositSetText(d.CustomerName, name);
    EXPECT_EQ(CDepositControl::RequestNew(d), 1);
    return d.ID;
  }
  // Inserts first, which fills in b.BookID, and only then writes another status with a second save
  // whose false means update. The update finds its row by that ID, so the two saves cannot change
  // places.
  static int32_t Booking(std::time_t at, int minutes, int covers, int32_t status = kBookingBooked) {
    CBookingBase b;
    b.TimePoint = at;
    b.Duration = minutes;
    b.Covers = covers;
    std::string error;
    EXPECT_EQ(1, BookingSave(b, true, error)) << error;
    if (status != kBookingBooked) {
      b.Status = status;
      EXPECT_EQ(1, BookingSave(b, false, error)) << error;
    }
    return b.BookID;
  }
};

TEST(DepositListQuery, StatementsByFilterSortAndDirection) {
  // The LEFT JOIN keeps deposits that have no booking; their TimePoint is then null. An inner join
  // would drop them from the list.
  const std::string base =
      "SELECT [CustomerDeposits].*, [Bookings].[TimePoint] FROM [CustomerDeposits] LEFT JOIN [Bookings] ON "
      "[CustomerDeposits].BookId=[Bookings].BookId";
  struct Case {
    // Filter -1 gives no WHERE at all, while 0 is a real status and does filter. The direction
    // applies to every sort key, and each order ends in the ID, so that equal names or values keep
    // one fixed order from page to page.
    int filter, column;
    bool ascending;
    std::string tail;
  } cases[] = {
      {-1, 0, false, " ORDER BY [CustomerName] DESC, [TimePoint] DESC, [ID] DESC"},
      {-1, 0, true, " ORDER BY [CustomerName] ASC, [TimePoint] ASC, [ID] ASC"},
      {-1, 1, true, " ORDER BY [TimePoint] ASC, [CustomerName] ASC, [ID] ASC"},
      {-1, 2, false, " ORDER BY [CreationTime] DESC, [ID] DESC"},
      {-1, 3, true, " ORDER BY [Value] ASC, [ID] ASC"},
      {2, 4, true, " WHERE [CustomerDeposits].[Status]=2 ORDER BY [CustomerDeposits].[Status] ASC, [TimePoint] ASC, [ID] ASC"},
      {-1, 5, true, " ORDER BY [ID] ASC"},
      {0, 5, false, " WHERE [CustomerDeposits].[Status]=0 ORDER BY [ID] DESC"},
  };
  for (const Case& c : cases) EXPECT_EQ(base + c.tail, DepositListQuery(c.filter, c.column, c.ascending));
}

TEST(DepositListQuery, AHeaderTouchTogglesItsColumnAndStartsAnotherAscending) {
  int column = 0;
  bool ascending = true;
  // Column and direction are changed in place. From (0, ascending) a touch on 0 gives (0,
  // descending); a touch on 2 then gives (2, ascending), so the descending of the old column is
  // not carried over; a second touch on 2 turns it round.
  DepositListSort(0, column, ascending);
  EXPECT_EQ(0, column);
  EXPECT_FALSE(ascending);
  DepositListSort(2, column, ascending);
  EXPECT_EQ(2, column);
  EXPECT_TRUE(ascending);
  DepositListSort(2, column, ascending);
  EXPECT_FALSE(ascending);
}

// A title is taken off first and kept as typed, "dr." included. A single remaining word is the
// last name, not the first. With four words and no title, as in "Ann van Lee Jones", the last name
// is words two and three. A comma only separates: "Lee, Ann" is not turned round.
TEST(DepositNames, SplitsByTitleAndWordCount) {
  struct Case {
    const char* name;
    const char* title;
    const char* first;
    const char* last;
  } cases[] = {
      {"Smith", "", "", "Smith"},
      {"Mrs Ann Lee", "Mrs", "Ann", "Lee"},
      {"dr. Lee", "dr.", "", "Lee"},
      {"Ann Lee", "", "Ann", "Lee"},
      {"Ann van Lee Jones", "", "Ann", "van Lee"},
      {"Lee, Ann", "", "Lee", "Ann"},
      {"Ann O'Brien", "", "Ann", "O'Brien"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    std::string title, first, last;
    DepositSplitName(c.name, title, first, last);
    EXPECT_EQ(c.title, title) << c.name;
    EXPECT_EQ(c.first, first) << c.name;
    EXPECT_EQ(c.last, last) << c.name;
  }
}

// With the option set the words are taken by position alone: "Mr Ann Lee" gives first "Mr" and
// last "Ann", and the third word goes nowhere. A single word becomes the first name here, the
// opposite of the default splitting.
TEST_F(DepositScreens, TheOldNameSettingTakesFirstThenLast) {
  WriteSettings("DEPOSITCUSTOMEROLD=1\r\n");
  std::string title, first, last;
  DepositSplitName("Mr Ann Lee", title, first, last);
  EXPECT_EQ("", title);
  EXPECT_EQ("Mr", first);
  EXPECT_EQ("Ann", last);
  DepositSplitName("Ann", title, first, last);
  EXPECT_EQ("Ann", first);
  EXPECT_EQ("", last);
}

// 45 deposits: pages of 22, 22 and 1; the last page from "BOT"; no page past the end or before the first.
TEST_F(DepositScreens, TheListPagesByTwentyTwo) {
  const int32_t booking = Booking(LocalAt(2026, 3, 14, 19, 30), 90, 4);
  // In the test's new table the IDs run from 1 to 45 with i, and the values from 1.00 to 45.00.
  // The two-digit names sort as text in the same order as the numbers. Only deposit 2 has a
  // booking.
  for (int i = 1; i <= 45; ++i) Deposit(Format("Name %02d", i).c_str(), i * 100, i == 2 ? booking : 0);
  DepositListPager pager(-1, 5, true);
  ASSERT_TRUE(pager.Load());
  ASSERT_EQ(22u, pager.Rows().size());
  const DepositListRow& first = pager.Rows()[0];
  // Cell 0 is the row's number in the whole list and cell 6 the deposit's ID; they agree here
  // because the list is sorted by ID ascending. Number cells end in a space.
  EXPECT_EQ("1 ", first.cells[0]);
  EXPECT_EQ("Name 01", first.cells[1]);
  EXPECT_EQ("-", first.cells[2]);
  EXPECT_EQ("1.00 ", first.cells[4]);
  EXPECT_EQ("unpaid", first.cells[5]);
  EXPECT_EQ("1 ", first.cells[6]);
  EXPECT_EQ("14/03/26", pager.Rows()[1].cells[2]);
  pager.PageUp();
  EXPECT_EQ(0, pager.Page());
  pager.PageDown();
  EXPECT_EQ(22u, pager.Rows().size());
  // The row number counts on over the pages: 22 rows on page 0, so page 1 starts at 23.
  EXPECT_EQ("23 ", pager.Rows()[0].cells[0]);
  pager.PageDown();
  ASSERT_EQ(1u, pager.Rows().size());
  EXPECT_EQ("45 ", pager.Rows()[0].cells[6]);
  pager.PageDown();
  EXPECT_EQ(2, pager.Page());
  pager.Top();
  EXPECT_EQ("1 ", pager.Rows()[0].cells[6]);
  // The last page is what is left after full pages, 45 - 2 * 22 = 1 row, and not the last 22 rows
  // of the list.
  pager.Bottom();
  EXPECT_EQ(2, pager.Page());
  ASSERT_EQ(1u, pager.Rows().size());
  EXPECT_EQ("45 ", pager.Rows()[0].cells[0]);
  EXPECT_EQ("45 ", pager.Rows()[0].cells[6]);
  pager.PageUp();
  ASSERT_EQ(22u, pager.Rows().size());
  // Going up from a page reached by Bottom must give the same rows as coming down to it: 23 to 44,
  // in the list's order, with index 21 holding 23 + 21 = 44.
  EXPECT_EQ("23 ", pager.Rows()[0].cells[6]);
  EXPECT_EQ("44 ", pager.Rows()[21].cells[6]);
  pager.PageDown();
  ASSERT_EQ(1u, pager.Rows().size());
  EXPECT_EQ("45 ", pager.Rows()[0].cells[6]);
  DepositListPager byValueDown(-1, 3, false);
  // Bottom fetches its page itself, with no Load before it. Values run downwards here, so the last
  // row is the smallest, 1.00.
  byValueDown.Bottom();
  ASSERT_EQ(1u, byValueDown.Rows().size());
  EXPECT_EQ("1.00 ", byValueDown.Rows()[0].cells[4]) << "the last of the list's own order";

  // The option adds the time to the booking cell: "14/03/26" becomes "14/03/26 19:30". It is
  // written before the next pagers are made.
  WriteSettings("DEPOSITWITHBOOKINGTIME=1\r\n");
  DepositListPager byName(1, 0, false);
  ASSERT_TRUE(byName.Load());
  EXPECT_EQ("Name 45", byName.Rows()[0].cells[1]);
  EXPECT_EQ(22u, byName.Rows().size());
  DepositListPager byBooking(1, 1, false);
  ASSERT_TRUE(byBooking.Load());
  // Only deposit 2 has a TimePoint. A null sorts below a date, so in descending order the one
  // booked deposit comes first.
  EXPECT_EQ("Name 02", byBooking.Rows()[0].cells[1]);
  EXPECT_EQ("14/03/26 19:30", byBooking.Rows()[0].cells[2]);
  DepositListPager none(kDepositConfirmed, 0, true);
  // An empty result makes Load return false and leaves no rows; the caller has to expect this for
  // a filter that matches nothing.
  EXPECT_FALSE(none.Load());
  EXPECT_TRUE(none.Rows().empty());
}

// A booking counts in each quarter from the one that holds its start to the one that holds its
// end, both included. 12:00 plus 60 minutes ends at 13:00, so 13:00 - 13:15 still counts and five
// lines result. Quarters without guests are not printed.
TEST(BookingSlots, SpansCountInEverySlotFromFirstToLastQuarter) {
  const std::time_t day = LocalAt(2026, 3, 14);
  struct Case {
    // Start, minutes and covers. A span is cut to the day: from 23:00 the day before, 120 minutes
    // end at 01:00 and fill slots 0 to 4 with covers but no start; from 23:30, 60 minutes stop at
    // the day's last slot.
    BookingSpan span;
    // First the heading with the day's totals, then one line for each occupied quarter: time,
    // starts, covers. The booking at 10:10 for 5 minutes ends exactly at 10:15 and therefore takes
    // two quarters.
    std::vector<std::string> lines;
  } cases[] = {
      {{LocalAt(2026, 3, 14, 12, 0), 60, 2},
       {"Starts (1)|Covers (2)", "12:00 - 12:15| 1| 2", "12:15 - 12:30| 0| 2", "12:30 - 12:45| 0| 2",
        "12:45 - 13:00| 0| 2", "13:00 - 13:15| 0| 2"}},
      {{LocalAt(2026, 3, 13, 23, 0), 120, 3},
       {"Starts (0)|Covers (3)", "00:00 - 00:15| 0| 3", "00:15 - 00:30| 0| 3", "00:30 - 00:45| 0| 3",
        "00:45 - 01:00| 0| 3", "01:00 - 01:15| 0| 3"}},
      {{LocalAt(2026, 3, 14, 23, 30), 60, 5}, {"Starts (1)|Covers (5)", "23:30 - 23:45| 1| 5", "23:45 - 00:00| 0| 5"}},
      {{LocalAt(2026, 3, 13, 20, 0), 120, 3}, {"Starts (0)|Covers (0)"}},
      {{LocalAt(2026, 3, 14, 10, 10), 5, 1}, {"Starts (1)|Covers (1)", "10:00 - 10:15| 1| 1", "10:15 - 10:30| 0| 1"}},
  };
  for (const Case& c : cases) {
    BookingDay out;
    BookingSlotsCompute(day, {c.span}, out);
    EXPECT_EQ(c.lines, BookingOverviewLines(out));
  }
  BookingDay two;
  // A slot's index is four times the hour plus the quarter. The first booking fills slots 76 to
  // 84, the second 80 to 82, so slot 80 has 2 + 4 = 6 covers and two bookings present, but only
  // one that starts there.
  BookingSlotsCompute(day, {{LocalAt(2026, 3, 14, 19, 0), 120, 2}, {LocalAt(2026, 3, 14, 20, 0), 30, 4}}, two);
  EXPECT_EQ(2, two.bookings);
  EXPECT_EQ(6, two.covers);
  EXPECT_EQ(6, two.slots[80].covers);
  EXPECT_EQ(2, two.slots[80].present);
  EXPECT_EQ(1, two.slots[80].starts);
  EXPECT_EQ(2, two.slots[84].covers);   // 21:00, the last quarter of the first
  EXPECT_EQ(0, two.slots[85].covers);
}

TEST_F(DepositScreens, TheOverviewReadsTheDaysBookingsButNotCancelledOnes) {
  // Each booking has its own number of covers, so a wrong total would show which one slipped in: 7
  // for the cancelled, 9 for the next day's.
  Booking(LocalAt(2026, 3, 14, 12, 0), 60, 2);
  Booking(LocalAt(2026, 3, 14, 12, 0), 60, 7, kBookingCancelled);
  Booking(LocalAt(2026, 3, 15, 12, 0), 60, 9);
  BookingDay out;
  ASSERT_TRUE(BookingSlotsLoad(LocalAt(2026, 3, 14), out));
  const std::vector<std::string> lines = BookingOverviewLines(out);
  ASSERT_EQ(6u, lines.size());
  EXPECT_EQ("Starts (1)|Covers (2)", lines[0]);
  EXPECT_EQ("12:00 - 12:15| 1| 2", lines[1]);

  // 12:40 lies in slot 50; a view of 12 slots opens at 48, which is 12:00, so that the present
  // time is in sight.
  EXPECT_EQ(48, BookingViewFirstSlot(LocalAt(2026, 3, 14, 12, 40), 12));
  CTillVars vars;
  // A stored segment takes the place of the clock: segment 2 of 12 slots gives 2 * 12 = 24, which
  // is 06:00, for the same time of day.
  vars.SetValue("BookingViewInitialSegment", 0, 2);
  EXPECT_EQ(24, BookingViewFirstSlot(LocalAt(2026, 3, 14, 12, 40), 12));
}

TEST(BookingListQuery, StatementsByDateModeAndCustomer) {
  const std::time_t day = LocalAt(2026, 3, 14);
  struct Case {
    // Customer 0 means no condition on the customer. A day runs from its midnight up to but
    // without the next one, so a booking at 00:00 belongs to one day only. The BookID settles the
    // order of bookings at the same time.
    int mode, customer;
    const char* sql;
  } cases[] = {
      {kBookingsAll, 0, "SELECT * FROM Bookings ORDER BY [TimePoint],[BookID]"},
      {kBookingsAll, 9, "SELECT * FROM Bookings WHERE [CustomerID]=9  ORDER BY [TimePoint],[BookID]"},
      {kBookingsOfDay, 0,
       "SELECT * FROM Bookings WHERE [TimePoint]>='2026-03-14 00:00:00' AND [TimePoint]< '2026-03-15 00:00:00'  ORDER BY "
       "[TimePoint],[BookID]"},
      {kBookingsFromDay, 9,
       "SELECT * FROM Bookings WHERE [TimePoint]>='2026-03-14 00:00:00'  AND [CustomerID]=9  ORDER BY [TimePoint],[BookID]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.sql, BookingListQuery(day, c.mode, c.customer));
  EXPECT_EQ("$25", BookingMoneyWhole(2599, '$'));
  // The pence are cut off towards zero, not rounded: 2599 gives 25 and -399 gives -3. The sign
  // stands before the currency.
  EXPECT_EQ("-$3", BookingMoneyWhole(-399, '$'));
}

// The day's bookings in time order with the total of their confirmed and used deposits.
TEST_F(DepositScreens, TheListRowsCarryTheirDepositTotals) {
  // The later booking is stored first, so its ID is the lower one; only sorting by time can put
  // the early one on top.
  const int32_t late = Booking(LocalAt(2026, 3, 14, 20, 0), 60, 2);
  const int32_t early = Booking(LocalAt(2026, 3, 14, 12, 0), 60, 4);
  Booking(LocalAt(2026, 3, 15, 12, 0), 60, 6);
  const int32_t paid = Deposit("Ann Lee", 2000, early);
  const int32_t used = Deposit("Ann Lee", 599, early);
  Deposit("Ann Lee", 5000, early);   // unpaid: not counted
  ASSERT_EQ(1, CDepositControl::SetStatus(paid, kDepositConfirmed, 0));
  ASSERT_EQ(1, CDepositControl::SetStatus(used, kDepositUsed, 0));
  std::vector<BookingListRow> rows;
  ASSERT_TRUE(BookingListLoad(BookingListQuery(LocalAt(2026, 3, 14), kBookingsOfDay, 0), rows));
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(early, rows[0].booking.BookID);
  // 2000 + 599 = 2599; with the unpaid deposit it would be 7599.
  EXPECT_EQ(2599, rows[0].deposits);
  EXPECT_EQ(late, rows[1].booking.BookID);
  EXPECT_EQ(0, rows[1].deposits);
  // The from-day query has no upper end and so takes in the 15th. The vector still holds two rows,
  // and three afterwards show that loading replaces them instead of adding to them.
  ASSERT_TRUE(BookingListLoad(BookingListQuery(LocalAt(2026, 3, 14), kBookingsFromDay, 0), rows));
  EXPECT_EQ(3u, rows.size());
}

TEST_F(DepositScreens, ABookingIsStoredAndReadBack) {
  CBookingBase b;
  b.CustomerID = 9;
  b.TimePoint = LocalAt(2026, 3, 14, 12, 0);
  b.Duration = 60;
  b.Covers = 2;
  b.Info = "Window table\nBirthday";
  b.DealType[0] = 3;
  b.DealID[0] = 1001;
  std::string error;
  ASSERT_EQ(1, BookingSave(b, true, error)) << error;
  EXPECT_GT(b.BookID, 0);
  // The insert writes the new ID and the status back into the caller's object, which is why the
  // same object can be used for the update below.
  EXPECT_EQ(kBookingBooked, b.Status);
  CBooking row;
  ASSERT_TRUE(row.SelectByBookID(b.BookID));
  EXPECT_EQ(9, row.CustomerID);
  EXPECT_EQ(b.TimePoint, row.TimePoint);
  EXPECT_EQ(60, row.Duration);
  EXPECT_EQ("Window table\nBirthday", row.Info);
  EXPECT_EQ(3, row.DealType[0]);
  EXPECT_EQ(1001, row.DealID[0]);
  EXPECT_EQ(kBookingBooked, row.Status);
  b.Status = kBookingInUse;
  // The till number is in the top byte and the running number below it: till 3, number 7.
  b.TrnnoUse = 0x03000007;
  ASSERT_EQ(1, BookingSave(b, false, error)) << error;
  // Read into a new object, so that values left from the first read cannot pass for stored ones.
  CBooking again;
  ASSERT_TRUE(again.SelectByBookID(b.BookID));
  EXPECT_EQ(kBookingInUse, again.Status);
  EXPECT_EQ(0x03000007u, again.TrnnoUse);
  CBookingBase missing;
  missing.BookID = 999;
  // An update whose ID matches no row returns 0 and fills the error text; it does not insert the
  // booking.
  EXPECT_EQ(0, BookingSave(missing, false, error));
  EXPECT_EQ("Booking Update error @3", error);
}

}  // namespace
