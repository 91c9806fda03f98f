// Bookings of the reservation service seated at the till (its own master): the reservations key's
// actions and refusals, covers shared over the booking's tables and the undo of a failed seating, the
// bar start and the move from the bar, and the staff's meal and arrival status changes. The bridge
// programs are loopback peers on free ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/tools/RDPeer.h"
#include "till/network/MasterState.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/registry/Trnno.h"
#include "till/tables/Install.h"
#include "till/tables/TableStates.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Logon.h"
#include "till/trading/Reservations.h"
#include "till/trading/tests/TradingFixture.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::registry::Registry;
using brenlo::registry::yqtrx_def;

namespace {

using Msgs = std::vector<RDPeer::Message>;
constexpr uint64_t kOpener = 100000000060000ull;

class ReservationSeatTest : public tradingtest::TradingTest {
 protected:
  void SetUp() override {
    TradingTest::SetUp();
    brenlo::paths::MakeDirs(root_.Path("DATA/TRN8"));
    Registry().SetLocalOverride(1);
    Registry().Reset();
    regHooks_ = brenlo::registry::RegHooks();
    interfacesHooks_ = brenlo::interfaces::Hooks();
    brenlo::registry::Install();
    brenlo::tables::Install();
    ReservationsInstall();
    brenlo::registry::TrnnoResetRun();
    brenlo::registry::DaySeqNoReset();
    brenlo::network::SetMasterTillOverride(1);
    Exec("INSERT [Servers] ([SrvNo],[Name],[Auth],[Password],[Drawer]) VALUES (7, 'Sam', 9, 0, 0)");
    Exec("UPDATE TableAreas SET TblnoLo=1, TblnoHi=8 WHERE AreaID=1");
    Exec("DELETE FROM TableAreas WHERE AreaID=2");
    Exec("INSERT [TableAreas] ([AreaID],[AreaName],[TblnoLo],[TblnoHi]) VALUES (2, 'Bar', 9, 12)");
    g_IsMaster = 1;
    TableStatesStart();
    Exec("UPDATE CfgTills SET Mode=3 WHERE TillNo=1");
    CfgTillCacheLoad(1);
    RDSetHost("127.0.0.1");
    RDSetPollWait(nullptr);
    CRD_Control::Reset();
    ASSERT_TRUE(gui_.Listen(0));
    ASSERT_TRUE(mw_.Listen(0));
    gui_.Start();
    mw_.Start();
    mw_.script = [](const std::string&) { return Msgs{{"<response/>"}}; };
    RDSetPorts(gui_.Port(), mw_.Port());
    ASSERT_TRUE(CRD_Thread::Start());
    ASSERT_TRUE(CRD_Control::Init());
    CRD_Control::SetGuiOk(true);
    CRD_Control::Tables() = {{3, 103, 4, 1, 1}, {4, 104, 4, 1, 1}, {6, 106, 6, 1, 1}, {7, 107, 2, 1, 1}};
    ASSERT_EQ(ServerLogon(7), 1);
  }
  void TearDown() override {
    CurrentTran().Discard();
    CurrentTable() = CurrentTableRecord{};
    PendingTran() = PendingTranValues{};
    CRD_Thread::Stop();
    TableStatesStop();
    g_IsMaster = 0;
    gui_.Stop();
    mw_.Stop();
    RDSetPorts(kRDGuiPort, kRDMwPort);
    CRD_Control::Reset();
    brenlo::network::SetMasterTillOverride(0);
    CSrvrWhere::Reset();
    Registry().Reset();
    Registry().SetLocalOverride(-1);
    brenlo::transaction::TranHooks() = {};
    brenlo::registry::RegHooks() = regHooks_;
    brenlo::interfaces::Hooks() = interfacesHooks_;
    TradingTest::TearDown();
  }
  // A booking picked on the GUI program: its text and the record read from it.
  static std::string BookingText(int id, int covers, const std::vector<int>& tableIds, const char* arrival = "NotArrived",
                                 const char* meal = "NoStatus") {
    std::string tables;
    for (int t : tableIds) tables += "<int>" + std::to_string(t) + "</int>";
    return "<Booking><BookingId>" + std::to_string(id) + "</BookingId><Covers>" + std::to_string(covers) +
           "</Covers><ArrivalStatus>" + arrival + "</ArrivalStatus><MealStatus>" + meal +
           "</MealStatus><VisitDateTime>2026-12-30T19:30:00</VisitDateTime><Tables>" + tables +
           "</Tables><Payments><Payment><Amount>20.00</Amount><PaymentMethod>Cash</PaymentMethod></Payment></Payments>"
           "<Customer><Title>Ms</Title><FirstName>Ann</FirstName><Surname>Lee</Surname><IsVip>true</IsVip>"
           "<CustomerId>41</CustomerId></Customer></Booking>";
  }
  void Pick(const std::string& text) {
    gui_.script = [text](const std::string&) {
      return Msgs{{"ok:00000000"}, {"sending<<*" + std::to_string(text.size()) + text, 50}};
    };
  }
  void Current(const std::string& text) { ASSERT_EQ(CRD_Control::BookingExtract(text, CRD_Control::Current()), 1); }
  static bool Bill(int table, CTransaction& t) { return Registry().LoadTableTran(t, table, 0, 0) && t.Started(); }
  static int Splits(int table) {
    uint32_t mask = 0;
    return Registry().GetTableSplits(0, table, mask);
  }
  std::vector<std::string> Boxes() { return fake().TakeBoxTexts(); }
  // Whether the middleware program was sent a request holding all the texts (waiting up to 3 s).
  bool Sent(const std::vector<std::string>& texts) {
    for (size_t n = 1; n <= 64; ++n) {
      const std::vector<std::string> requests = mw_.Requests(n, 3000);
      if (requests.size() < n) return false;
      const std::string& r = requests[n - 1];
      if (std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return r.find(t) != std::string::npos; }))
        return true;
    }
    return false;
  }
  RDPeer gui_, mw_;
  brenlo::registry::RegistryHooks regHooks_;
  brenlo::interfaces::InterfacesHooks interfacesHooks_;
};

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
  ASSERT_TRUE(OpenTable(5, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  for (int action : {0, 1, 2}) {
    EXPECT_EQ(CRD_Control::FunctionKey(action, 0), 0);
    EXPECT_EQ(Boxes().back(), "Transaction is active\nFirst exit and try again");
  }
  EXPECT_EQ(CRD_Control::FunctionKey(3, 0), 0);
  EXPECT_EQ(Boxes().back(), "Transaction is not registered\nin ResDiary");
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
  }
  EXPECT_FALSE(TranIsOpen());
  // A table with a bill of its own refuses the booking before anything is opened.
  ASSERT_TRUE(OpenTable(4, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  ASSERT_TRUE(Registry().Clear(CurrentTran()));
  CurrentTable() = CurrentTableRecord{};
  Current(BookingText(37, 6, {103, 104}));
  EXPECT_FALSE(CRD_Control::BookingStart(false));
  EXPECT_EQ(Boxes().back(), "Booking 37\nTable 4 is not free\nCannot open booking");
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
  EXPECT_EQ(Boxes().back(), "Booking 38 is already at table 9\nunable to start at bar");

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
  fake().Answer("Fully");
  ASSERT_TRUE(CRD_Control::BookingMoveFromBartable(true));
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
      {"no booking", true, 4, "Table 5 has no ResDiary booking"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    if (r.open && !TranIsOpen()) {
      ASSERT_TRUE(OpenTable(5, -1, false, 0, false));
      ASSERT_TRUE(CreateTran());
    }
    EXPECT_FALSE(CRD_Control::MealStatusChange(r.level));
    EXPECT_EQ(Boxes().back(), r.box);
  }
  ASSERT_TRUE(Registry().Clear(CurrentTran()));
  CurrentTable() = CurrentTableRecord{};

  Current(BookingText(40, 2, {103}));
  ASSERT_TRUE(CRD_Control::BookingStart(false));
  fake().Answer("YES");
  ASSERT_TRUE(CRD_Control::MealStatusChange(4));
  EXPECT_EQ(Boxes().back(), "Set Meal status of table 3 from Open to Main?");
  EXPECT_EQ(CurrentTran().ext.TableStatus, 4);
  fake().Answer("YES");
  ASSERT_TRUE(CRD_Control::ArrivalStatusChange(2));
  EXPECT_EQ(Boxes().back(), "Set Arrival status of table 3 from 'Fully seated' to 'Partially seated'?");
  EXPECT_EQ(CurrentTran().ext.ArrivalStatus, 2);
  EXPECT_FALSE(CRD_Control::ArrivalStatusChange(4));
  EXPECT_EQ(Boxes().back(), "Booking 40\nInvalid status change request(4)");
  EXPECT_TRUE(Sent({"<action>Update Meal Status</action>", "<meal_status_id>4</meal_status_id>"}));
  EXPECT_TRUE(Sent({"<action>Update Arrival Status</action>", "<arrival_status_id>2</arrival_status_id>"}));
}

}  // namespace
