// Walk-ins at the tables of the reservation areas: the day's diary decides whether a table may go to
// new guests (a booking soon, one under way, the nearer of two, the override), the booking made for
// them opens the bill, the service's refusals and faults end the opening; and a booked bill moved to
// another table is checked against the diary and its seats and told to the service.
#include <pugixml.hpp>

#include <ctime>
#include <map>
#include <sstream>

#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/trading/tests/ReservationFixture.h"

using namespace reservationtest;

namespace {

// Lives at namespace scope so that the clock lambda, which captures nothing, and the static
// DiaryBooking can both read it; SetUp gives it a new value for each test.
time_t g_RDTestNow = 0;

class ReservationWalkInTest : public ReservationTest {
 protected:
  void SetUp() override {
    ReservationTest::SetUp();
    // The clock stands at 18:00 local time on 30 December 2026: tm_mon counts from 0, so 11 is
    // December, and tm_isdst = -1 leaves it to mktime to find out whether summer time applies. The
    // expected texts depend on this moment, for example "18:45 (in 45 minutes)".
    struct tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 30;
    t.tm_hour = 18;
    t.tm_isdst = -1;
    g_RDTestNow = mktime(&t);
    RDSetClock([] { return g_RDTestNow; });
    // Replaces the fixture's fixed reply. The map is searched again for each request, so a test
    // may change replies_ between two calls; an action without an entry still gets the empty
    // response.
    mw_.script = [this](const std::string& request) {
      for (const auto& [action, reply] : replies_)
        if (request.find("<action>" + action + "</action>") != std::string::npos) return Msgs{{reply}};
      return Msgs{{"<response/>"}};
    };
  }
  void TearDown() override {
    RDSetClock(nullptr);
    ReservationTest::TearDown();
  }
  // Wraps a payload as the service's answer. The payload is set as text, so its own markup is
  // escaped: the reader gets one string inside the data element and has to parse that a second
  // time.
  static std::string Envelope(int status, const std::string& data) {
    pugi::xml_document d;
    auto r = d.append_child("response");
    r.append_child("from_resdiary").text().set("1");
    r.append_child("status").text().set(status);
    r.append_child("data").text().set(data.c_str());
    std::ostringstream out;
    d.save(out, "", pugi::format_raw);
    return out.str();
  }
  // A diary booking of a table: its start in minutes from now, its length and meal status.
  static std::string DiaryBooking(int tableId, int minutes, int duration = 90, const char* meal = "NoStatus") {
    // Negative minutes put the start in the past. With the clock at 18:00, -30 and a length of 90
    // give 17:30 to 19:00, which is under way; -100 gives 16:20 to 17:50, which is over.
    const time_t at = g_RDTestNow + minutes * 60;
    struct tm local {};
    localtime_r(&at, &local);
    char visit[32];
    std::strftime(visit, sizeof visit, "%Y-%m-%dT%H:%M:%S", &local);
    return "<DiaryBookingViewModel><Tables><int>" + std::to_string(tableId) + "</int></Tables><Duration>" +
           std::to_string(duration) + "</Duration><MealStatus>" + meal + "</MealStatus><VisitDateTime>" + visit +
           "</VisitDateTime></DiaryBookingViewModel>";
  }
  // An empty string gives a valid diary without bookings, so nothing in it stands against any
  // table.
  void Diary(const std::string& bookings) {
    replies_["Get Diary"] = Envelope(200, "<ArrayOfDiaryBookingViewModel>" + bookings + "</ArrayOfDiaryBookingViewModel>");
  }
  // Answers both making and moving with the same booking. Its covers are fixed at 2 whatever the
  // request asks for, so a bill with another count has not taken it from this reply.
  void Made(int booking, int tableId) {
    const std::string text = BookingText(booking, 2, {tableId});
    replies_["Make Booking"] = Envelope(200, text);
    replies_["Move Booking"] = Envelope(200, text);
  }
  // The last request of an action the middleware program was sent ("" when none came in 3 s).
  std::string LastRequest(const std::string& action) {
    // Asks for no count and no wait, so it looks at the requests received so far. Call it after
    // the step that sends the request and needs its reply has returned. Later matches overwrite
    // earlier ones.
    std::string last;
    for (const std::string& r : mw_.Requests(0, 0))
      if (r.find("<action>" + action + "</action>") != std::string::npos) last = r;
    return last;
  }
  // Action name to complete reply, envelope included.
  std::map<std::string, std::string> replies_;
};

TEST_F(ReservationWalkInTest, TheDiaryDecidesWhetherATableMayGoToNewGuests) {
  // An empty box here means that no box may be shown at all. The limit lies between 60 minutes
  // (refused) and 61 (free). The two "nearer" cases hold the same bookings, 45 and 120 minutes
  // away, in both orders: a check that looked at just the first or just the last entry would fail
  // one of them.
  struct Case {
    const char* name;
    std::string diary;
    bool free;
    std::string box;
  } cases[] = {
      {"booked in 60 minutes", DiaryBooking(103, 60), false, "Table 3 is not available"},
      {"booked in 61 minutes", DiaryBooking(103, 61), true, ""},
      {"under way, at its main course", DiaryBooking(103, -30, 90, "Main"), false, "Table 3 is in use!\nMeal status is Main"},
      {"under way but closed", DiaryBooking(103, -30, 90, "Closed"), true, ""},
      {"over already", DiaryBooking(103, -100, 90, "Main"), true, ""},
      {"the nearer first", DiaryBooking(103, 45) + DiaryBooking(103, 120), false, "Table 3 is not available"},
      {"the nearer last", DiaryBooking(103, 120) + DiaryBooking(103, 45), false, "Table 3 is not available"},
      {"another table", DiaryBooking(104, 10), true, ""},
      {"a table the link does not know", DiaryBooking(999, 10), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Diary(c.diary);
    EXPECT_EQ(CRD_Control::CheckTableAgainstDiary(3), c.free);
    const auto boxes = Boxes();
    EXPECT_EQ(boxes.empty() ? "" : boxes.back(), c.box);
  }
  // A diary that is not one fails without a word.
  replies_["Get Diary"] = Envelope(200, "<Bookings/>");
  // The reply has status 200 and is well-formed; just its root element is not the diary's. The
  // table is still refused, and the reason can be read from LastError alone.
  EXPECT_FALSE(CRD_Control::CheckTableAgainstDiary(3));
  EXPECT_EQ(CRD_Control::LastError(), 14020);
  EXPECT_TRUE(Boxes().empty());
  // With "RD_WALKIN_ALLOW_OVERRIDE" the staff may give the table away all the same.
  Settings("RD_WALKIN_ALLOW_OVERRIDE=1\r\n");
  // The link was already set up in SetUp, before this setting was written, so it is initialised
  // again to take it up.
  ASSERT_TRUE(CRD_Control::Init());
  Diary(DiaryBooking(103, 45));
  fake().Answer("YES");
  EXPECT_TRUE(CRD_Control::CheckTableAgainstDiary(3));
  EXPECT_EQ(LastBox(), "Table 3 is booked at\n18:45 (in 45 minutes)\nAccept new walk-in anyway?");
}

TEST_F(ReservationWalkInTest, AWalkInOpensTheTableWithTheBookingMadeForIt) {
  Diary("");
  Made(60, 106);
  // Eight guests at a table of six: asked, and the booking made with its covers overridden.
  fake().Answer("YES");
  // Answers are queued in the order of the questions: the first goes to the walk-in question, this
  // one to the covers question.
  fake().Answer("YES");
  ASSERT_TRUE(OpenTable(6, -1, false, 8, false)) << ::testing::PrintToString(Boxes());
  const auto boxes = Boxes();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Proceed with a walk-in booking\nfor table 6?");
  EXPECT_EQ(boxes[1], "Table 6 has 6 covers\n8 covers have been requested\nProceed anyway?");
  const std::string made = LastRequest("Make Booking");
  EXPECT_NE(made.find("<covers>8</covers>"), std::string::npos) << made;
  // The request carries the link's id of the table, 106, and not the till's number 6.
  EXPECT_NE(made.find("<table_id>106</table_id>"), std::string::npos) << made;
  EXPECT_NE(made.find("<visit_date_time>2026-12-30T18:00:00</visit_date_time>"), std::string::npos) << made;
  EXPECT_NE(made.find("<override_covers>1</override_covers>"), std::string::npos) << made;
  CTransaction& t = CurrentTran();
  ASSERT_TRUE(TranIsOpen());
  EXPECT_EQ(t.head.TblNo, 6);
  // The 8 covers come from the opening; the booking in the reply says 2.
  EXPECT_EQ(t.head.ncovers, 8);
  EXPECT_EQ(t.ext.TableStatusId, 60u);
  EXPECT_EQ(StateCovers(6), 8);
  EXPECT_EQ(t.ext.ArrivalStatus, 1);
  EXPECT_EQ(t.ext.TillID2, g_TillNo);
  // The customer in the reply is marked as VIP, yet a walk-in's bill does not take the flag.
  EXPECT_EQ(t.ext.BookingFlags & kRDVipFlag, 0);
  ASSERT_EQ(t.ItemCount(), 1);
  EXPECT_EQ(t.GetItem(0)->PluID, 100000000060000ull);
  EXPECT_EQ(CRD_BookingsTables().BookingOfTable(6), 60);
  // Sent waits for further requests, so it does not matter whether the status updates arrive
  // before or after OpenTable returns.
  EXPECT_TRUE(Sent({"<action>Update Arrival Status</action>", "<booking_id>60</booking_id>"}));
  EXPECT_TRUE(Sent({"<action>Update Meal Status</action>", "<booking_id>60</booking_id>"}));
}

TEST_F(ReservationWalkInTest, AWalkInIsRefusedOrLeftToTheUsualOpening) {
  // Table 5 lies in area 1, so it takes the walk-in path, but the link has no id to book it under.
  // A refusal with status 400 shows the service's own message, while status 500 shows an error
  // line with the number.
  struct Case {
    const char* name;
    int table;
    std::string diary, made;
    std::vector<std::string> answers;
    bool opened;
    std::string box;
  } cases[] = {
      {"the diary keeps the table", 3, DiaryBooking(103, 30), Envelope(200, BookingText(61, 2, {103})), {"YES"}, false,
       "Table 3 is not available"},
      {"the staff say no", 3, "", Envelope(200, BookingText(61, 2, {103})), {"NO"}, false,
       "Proceed with a walk-in booking\nfor table 3?"},
      {"the service refuses", 3, "", Envelope(400, "{\"Code\":4,\"ErrorMessage\":\"Table closed\"}"), {"YES", "OK"}, false,
       "Table closed"},
      {"the service fails", 3, "", Envelope(500, ""), {"YES", "OK"}, false, "WalkInEx error 500 Server exception"},
      {"a reply that is no XML", 3, "", "<response", {"YES"}, false, ""},
      {"a table the link does not know", 5, "", Envelope(200, BookingText(61, 2, {103})), {"YES", "OK"}, false,
       "WalkInEx error 20020 invalid table number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Diary(c.diary);
    replies_["Make Booking"] = c.made;
    for (const std::string& a : c.answers) fake().Answer(a);
    EXPECT_EQ(OpenTable(c.table, -1, false, 2, false), c.opened);
    const auto boxes = Boxes();
    // Unlike in the diary test, an empty box means that the last message is not checked.
    if (!c.box.empty()) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.back(), c.box);
    }
    EXPECT_EQ(Splits(c.table), 0);
    EXPECT_FALSE(TranIsOpen());
    // Keeps what one case left behind from reaching the next one's boxes.
    fake().DropEvents();
  }
  // A table of no reservation area opens as usual: nothing asked, nothing sent.
  const size_t sent = mw_.Requests(0, 0).size();
  ASSERT_TRUE(OpenTable(8, -1, false, 2, false));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(mw_.Requests(0, 0).size(), sent);
}

TEST_F(ReservationWalkInTest, ABillTakenToAFreeTableOfTheAreasIsMergedIntoTheWalkInsBill) {
  Diary("");
  Made(63, 104);
  // A bill of table 8 (no reservation area) with two pints, refused at table 4 first, then taken in.
  ASSERT_TRUE(OpenTable(8, -1, false, 2, false));
  ASSERT_TRUE(CreateTran());
  // Two pints at 520 make the amount of 1040. The merged bill must total the same 1040, so the
  // opening item adds nothing to it.
  item5_def pint;
  pint.PluID = 1001;
  pint.Quantity = pint.QuantityOriginal = 2;
  pint.SplitByD = pint.SplitByN = 1;
  pint.Price = 520;
  pint.Amount = 1040;
  pint.ServerID = 7;
  CurrentTran().AppendItem(pint);
  CurrentTran().RecalcTotals();
  const uint32_t eight = CurrentTran().head.TrnNo;
  fake().Answer("NO");
  EXPECT_FALSE(OpenTable(4, -1, false, 2, false));
  EXPECT_EQ(Splits(4), 0);
  // The refused move has put table 8's bill away instead of losing it: it is loaded from the
  // registry with its item, and opening table 8 again brings back the same number.
  CTransaction kept;
  ASSERT_TRUE(Bill(8, kept));
  EXPECT_EQ(kept.head.TrnNo, eight);
  ASSERT_EQ(kept.ItemCount(), 1);
  EXPECT_EQ(kept.GetItem(0)->PluID, 1001u);
  ASSERT_TRUE(OpenTable(8, -1, false, 2, false));
  ASSERT_EQ(CurrentTran().head.TrnNo, eight);
  fake().Answer("YES");
  ASSERT_TRUE(OpenTable(4, -1, false, 2, false)) << ::testing::PrintToString(Boxes());
  CTransaction& t = CurrentTran();
  ASSERT_TRUE(TranIsOpen());
  EXPECT_EQ(t.head.TblNo, 4);
  // The walk-in's bill survives with its own number and its opening item first; the pints follow,
  // marked with the number of the bill they came from.
  EXPECT_NE(t.head.TrnNo, eight);
  EXPECT_EQ(t.ext.TableStatusId, 63u);
  ASSERT_EQ(t.ItemCount(), 2);
  EXPECT_EQ(t.GetItem(0)->PluID, 100000000060000ull);
  EXPECT_EQ(t.GetItem(1)->PluID, 1001u);
  EXPECT_EQ(t.GetItem(1)->MergedFrom, eight);
  EXPECT_EQ(t.head.TotValue, 1040);
  // Table 8's bill is closed, emptied into the walk-in's, and gone from the table.
  EXPECT_EQ(Splits(8), 0);
  // The table no longer leads to this bill, so it is read from its file by number. SuppInfo1 names
  // the bill that took its items.
  CTransaction closed(brenlo::registry::TrnFilePath(eight));
  ASSERT_TRUE(closed.Load());
  EXPECT_TRUE(closed.head.StateFlags & trnflags::kClosed);
  EXPECT_EQ(closed.ItemCount(), 0);
  EXPECT_EQ(closed.head.SuppInfo1, t.head.TrnNo);
}

TEST_F(ReservationWalkInTest, ABookedBillMovesWhereTheDiaryAndTheSeatsLetIt) {
  Diary("");
  Current(BookingText(62, 4, {103}));
  ASSERT_TRUE(CRD_Control::BookingStart(false));
  struct Refusal {
    const char* name;
    int table;
    std::string box;
  } refusals[] = {
      {"too few seats", 7, "Table 7 has 2 covers\nYou cannot move this table\n(4 covers)"},
      {"a table the link does not know", 5, "Invalid table 5"},
  };
  // Opening another table while a booked bill is open asks to move that bill. After each refusal
  // it must still be the current one at table 3.
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    fake().Answer("OK");
    EXPECT_FALSE(OpenTable(r.table, -1, false, 0, false));
    EXPECT_EQ(LastBox(), r.box);
    EXPECT_EQ(CurrentTran().head.TblNo, 3);
  }
  // Set after the refusals, since just the move that succeeds needs a proper reply. Table 4 has 4
  // seats, exactly enough for the 4 covers.
  Made(62, 104);
  ASSERT_TRUE(OpenTable(4, -1, false, 0, false)) << ::testing::PrintToString(Boxes());
  EXPECT_EQ(CurrentTran().head.TblNo, 4);
  const std::string moved = LastRequest("Move Booking");
  EXPECT_NE(moved.find("<booking_id>62</booking_id>"), std::string::npos) << moved;
  EXPECT_NE(moved.find("<table_id>104</table_id>"), std::string::npos) << moved;
  EXPECT_EQ(CRD_BookingsTables().BookingOfTable(4), 62);
  // A busy table of a reservation area takes no booked bill.
  CTransaction other;
  // Puts a started bill on table 6 through the registry, leaving the booked bill current. With 6
  // seats and an empty diary, the bill is what makes the table refuse.
  ASSERT_TRUE(Registry().TranOpen(other, 6, 0x8000, 7, false, true, false));
  ASSERT_TRUE(other.Begin(0));
  ASSERT_TRUE(Registry().Clear(other));
  fake().Answer("OK");
  EXPECT_FALSE(OpenTable(6, -1, false, 0, false));
  EXPECT_EQ(LastBox(), "Table 6 is in use!");
}

}  // namespace
