// Bookings of the reservation service seated at the till (its own master): the reservations key's
// actions and refusals, covers shared over the booking's tables and the undo of a failed seating, the
// bar start and the move from the bar, and the staff's meal and arrival status changes.
#include "platform/paths/Paths.h"
#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/tables/TablesHooks.h"
#include "till/trading/tests/ReservationFixture.h"

using namespace reservationtest;

namespace {

constexpr uint64_t kOpener = 100000000060000ull;
using ReservationSeatTest = ReservationTest;

TEST_F(ReservationSeatTest, TenCoversAreSharedOverTheBookingsTablesEachOnce) {
  Pick(BookingText(31, 10, {103, 104, 106, 104}));
  ASSERT_EQ(CRD_Control::FunctionKey(0, 3), 1) << ::testing::PrintToString(Boxes());
  const struct {
    int table, covers, arrival;
  } bills[] = {{3, 4, 1}, {4, 4, 1}, {6, 2, 1}};
  CRD_BookingsTables map;
  for (const auto& b : bills) {
    SCOPED_TRACE(b.table);
    CTransaction t;
    ASSERT_TRUE(Bill(b.table, t));
    EXPECT_EQ(t.head.ncovers, b.covers);
    EXPECT_EQ(t.ext.TableStatusId, 31u);
    EXPECT_EQ(t.ext.ArrivalStatus, b.arrival);
    EXPECT_EQ(t.ext.BookingFlags, kRDVipFlag);
    EXPECT_EQ(t.head.CustomerID, 41u);
    EXPECT_EQ(t.ext.RDCustomerID, 41u);
    EXPECT_EQ(CRD_Control::TranCustomerName(t), "Ms Ann Lee");
    ASSERT_GE(t.ItemCount(), 1);
    EXPECT_EQ(t.GetItem(0)->PluID, kOpener);
    EXPECT_EQ(t.GetItem(0)->Amount, 0);
    EXPECT_EQ(t.GetItem(0)->ProdType, 42);
    EXPECT_EQ(map.BookingOfTable(b.table), 31);
    EXPECT_EQ(Splits(b.table), 1);
    EXPECT_EQ(StateCovers(b.table), b.covers);
  }
  // The first table is the current bill, with the booking's prepayment.
  EXPECT_TRUE(TranIsOpen());
  EXPECT_EQ(CurrentTran().head.TblNo, 3);
  ASSERT_EQ(CurrentTran().PrepaymentCount(), 1);
  EXPECT_EQ(CurrentTran().GetPrepayment(0)->Amount, 2000);
  EXPECT_TRUE(Sent({"<action>Update Arrival Status</action>", "<booking_id>31</booking_id>",
                    "<arrival_status_id>1</arrival_status_id>"}));
  EXPECT_TRUE(brenlo::paths::FileExists(brenlo::paths::Map("C:\\Tpro\\Data\\RD\\RDBooking0000000031.XML")));
}

TEST_F(ReservationSeatTest, TheKeysActionsRefuse) {
  struct Case {
    const char* name;
    std::string booking;
    int action;
    std::string box;
  } cases[] = {
      {"already arrived", BookingText(32, 2, {103}, "FullySeated"), 0, "Booking has already arrived"},
      {"a meal under way", BookingText(33, 2, {103}, "NotArrived", "Main"), 2, "Meal Status incorrect (4)"},
      {"no tables", BookingText(34, 2, {}), 0, "Booking 34\nNo tables assigned"},
      {"not at the bar", BookingText(35, 2, {103}), 3, "Booking is not registered at bar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick(c.booking);
    fake().Answer("Proceed");
    EXPECT_EQ(CRD_Control::FunctionKey(c.action, 0), 0);
    const auto boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), c.box);
    fake().DropEvents();
    EXPECT_EQ(Splits(3), 0);
  }
  // With a bill open, seating, opening and the bar are refused before the list is asked for.
  ASSERT_TRUE(OpenTable(8, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  for (int action : {0, 1, 2}) {
    EXPECT_EQ(CRD_Control::FunctionKey(action, 0), 0);
    EXPECT_EQ(LastBox(), "Transaction is active\nFirst exit and try again");
  }
  EXPECT_EQ(CRD_Control::FunctionKey(3, 0), 0);
  EXPECT_EQ(LastBox(), "Transaction is not registered\nin ResDiary");
  EXPECT_EQ(gui_.Requests(0, 0).size(), std::size(cases));
}

TEST_F(ReservationSeatTest, AFailedSeatingLeavesNoBillOnAnyTable) {
  // The covers box (options 0) proceeds, then the arrival question is cancelled: every bill opened goes.
  Current(BookingText(36, 6, {103, 104}));
  fake().Answer("Cancel");
  EXPECT_FALSE(CRD_Control::BookingStart(true));
  CRD_BookingsTables map;
  for (int table : {3, 4}) {
    EXPECT_EQ(Splits(table), 0) << table;
    EXPECT_EQ(map.BookingOfTable(table), 0) << table;
    EXPECT_LE(StateCovers(table), 0) << table;
  }
  EXPECT_FALSE(TranIsOpen());
  // A table with a bill of its own refuses the booking before anything is opened.
  CTransaction own;
  ASSERT_TRUE(Registry().TranOpen(own, 4, 0x8000, 7, false, true, false));
  ASSERT_TRUE(own.Begin(0));
  ASSERT_TRUE(Registry().Clear(own));
  Current(BookingText(37, 6, {103, 104}));
  EXPECT_FALSE(CRD_Control::BookingStart(false));
  EXPECT_EQ(LastBox(), "Booking 37\nTable 4 is not free\nCannot open booking");
  EXPECT_EQ(Splits(3), 0);
  EXPECT_EQ(map.BookingOfTable(3), 0);
}

TEST_F(ReservationSeatTest, ABookingWaitsAtABarTableAndMovesToItsOwn) {
  Pick(BookingText(38, 2, {107}));
  ASSERT_EQ(CRD_Control::FunctionKey(2, 0), 1) << ::testing::PrintToString(Boxes());
  ASSERT_TRUE(TranIsOpen());
  CTransaction& bar = CurrentTran();
  EXPECT_EQ(bar.head.TblNo, 9);   // the first free table of the bar area
  EXPECT_EQ(bar.ext.BookingFlags & kRDBarTableFlag, kRDBarTableFlag);
  EXPECT_EQ(bar.ext.ArrivalStatus, 3);
  EXPECT_TRUE(CRD_Control::TranIsBooked(bar, true));
  EXPECT_FALSE(CRD_Control::TranIsBooked(bar, false));   // the bar area is no reservation area
  CRD_BookingsTables map;
  EXPECT_EQ(map.BookingOfTable(9), 38);
  // A second booking for the bar is refused while this one holds its table... of its own kind.
  Current(BookingText(38, 2, {107}));
  EXPECT_FALSE(CRD_Control::BookingStartAtBartable());
  EXPECT_EQ(LastBox(), "Booking 38 is already at table 9\nunable to start at bar");

  // Seated from the bar with the bill open: the arrival asked, the bill moved to table 7.
  CRD_Control::Current().arrivalStatus = 3;
  fake().Answer("Partial");
  ASSERT_TRUE(CRD_Control::BookingMoveFromBartable(true)) << ::testing::PrintToString(Boxes());
  EXPECT_EQ(CurrentTran().head.TblNo, 7);
  EXPECT_EQ(CurrentTran().ext.BookingFlags & kRDBarTableFlag, 0);
  EXPECT_EQ(CurrentTran().ext.ArrivalStatus, 2);
  EXPECT_EQ(map.BookingOfTable(9), 0);
  EXPECT_EQ(map.BookingOfTable(7), 38);
  EXPECT_EQ(Splits(9), 0);
  EXPECT_EQ(Splits(7), 1);
}

TEST_F(ReservationSeatTest, ABarBillWithAnotherArrivalStatusStillMoves) {
  Current(BookingText(39, 2, {107}));
  ASSERT_TRUE(CRD_Control::BookingStartAtBartable());
  CurrentTran().ext.ArrivalStatus = 1;
  // The refusal's OK first: a hidden button of an earlier box may still read "Fully".
  fake().Answer("OK");
  fake().Answer("Fully");
  ASSERT_TRUE(CRD_Control::BookingMoveFromBartable(true)) << ::testing::PrintToString(Boxes());
  const auto boxes = Boxes();
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Booking ID 39\nincorrect arrival status 1"), boxes.end());
  EXPECT_EQ(CurrentTran().ext.ArrivalStatus, 1);
  EXPECT_EQ(CurrentTran().head.TblNo, 7);
}

TEST_F(ReservationSeatTest, StatusChangesOfTheOpenBill) {
  struct Refusal {
    const char* name;
    bool open;
    int level;
    std::string box;
  } refusals[] = {
      {"no bill", false, 4, "First open the table at POS"},
      {"a level past the meal statuses", false, 12, "Booking 0\nInvalid status change request(12)"},
      {"no booking", true, 4, "Table 8 has no ResDiary booking"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    if (r.open && !TranIsOpen()) {
      ASSERT_TRUE(OpenTable(8, -1, false, 0, false));
      ASSERT_TRUE(CreateTran());
    }
    EXPECT_FALSE(CRD_Control::MealStatusChange(r.level));
    EXPECT_EQ(LastBox(), r.box);
  }
  ASSERT_TRUE(Registry().Clear(CurrentTran()));
  CurrentTable() = CurrentTableRecord{};

  Current(BookingText(40, 2, {103}));
  ASSERT_TRUE(CRD_Control::BookingStart(false));
  fake().Answer("YES");
  ASSERT_TRUE(CRD_Control::MealStatusChange(4));
  EXPECT_EQ(LastBox(), "Set Meal status of table 3 from Open to Main?");
  EXPECT_EQ(CurrentTran().ext.TableStatus, 4);
  fake().Answer("YES");
  ASSERT_TRUE(CRD_Control::ArrivalStatusChange(2));
  EXPECT_EQ(LastBox(), "Set Arrival status of table 3 from 'Fully seated' to 'Partially seated'?");
  EXPECT_EQ(CurrentTran().ext.ArrivalStatus, 2);
  EXPECT_FALSE(CRD_Control::ArrivalStatusChange(4));
  EXPECT_EQ(LastBox(), "Booking 40\nInvalid status change request(4)");
  EXPECT_TRUE(Sent({"<action>Update Meal Status</action>", "<meal_status_id>4</meal_status_id>"}));
  EXPECT_TRUE(Sent({"<action>Update Arrival Status</action>", "<arrival_status_id>2</arrival_status_id>"}));
}

}  // namespace

namespace {

// The floor view's status menu on a booked table asks for the meal status, with the table's bill opened
// for it and handed back; a table without a booking, or a bill open here for another table, is the
// view's to set.
TEST_F(ReservationSeatTest, TheFloorViewsStatusOfABookedTableIsItsMealStatus) {
  Current(BookingText(41, 2, {103}));
  ASSERT_TRUE(CRD_Control::BookingStart(false));
  ASSERT_TRUE(ClearCurrentTran());
  CurrentTable() = CurrentTableRecord{};
  Boxes();
  const brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
  ASSERT_TRUE(h.statusLevelSet);
  fake().Answer("YES");
  EXPECT_TRUE(h.statusLevelSet(3, 0, 4));
  EXPECT_EQ(LastBox(), "Set Meal status of table 3 from Open to Main?");
  EXPECT_EQ(TableStatesGetLevel(3, 0), 4);
  EXPECT_FALSE(TranIsOpen());
  CTransaction t;
  ASSERT_TRUE(Bill(3, t));
  EXPECT_EQ(t.ext.TableStatus, 4);
  EXPECT_TRUE(Sent({"<action>Update Meal Status</action>", "<booking_id>41</booking_id>", "<meal_status_id>4</meal_status_id>"}));
  // Answered No: taken, and nothing changes.
  fake().Answer("NO");
  EXPECT_TRUE(h.statusLevelSet(3, 0, 5));
  EXPECT_EQ(TableStatesGetLevel(3, 0), 4);
  // No bill at table 4; a bill of table 8 without a booking; table 3 while table 8's bill is open here.
  EXPECT_FALSE(h.statusLevelSet(4, 0, 4));
  ASSERT_TRUE(OpenTable(8, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  EXPECT_FALSE(h.statusLevelSet(8, 0, 4));
  EXPECT_FALSE(h.statusLevelSet(3, 0, 5));
  EXPECT_EQ(TableStatesGetLevel(3, 0), 4);
}

}  // namespace
