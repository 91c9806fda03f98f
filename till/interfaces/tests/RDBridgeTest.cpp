// The reservation service's bridges against loopback programs: GUI states per message, replies in
// pieces, busy refusals and the queue, the exchange logs' numbering; and the control's readings of the
// service's replies (configuration, bookings, envelopes, payment names) and the booked tables.
#include <chrono>
#include <sstream>
#include <thread>

#include <pugixml.hpp>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/reservations/RDControlState.h"
#include "till/interfaces/tools/RDPeer.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

using Msgs = std::vector<RDPeer::Message>;

// Runs the two bridges and the control against two RDPeer objects that stand for the GUI program
// and the service's middleware. A test gives a peer a script, which maps a request to the messages
// sent back, sends through a bridge or the control, and then looks at the state read back and at
// the requests the peer received. Ports, log switch, control state and master till are
// process-wide, so SetUp puts them in place and TearDown puts them back. Tests that need the
// programs call Serve themselves; the purely parsing ones do without.
class RDBridgeTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    RDSetHost("127.0.0.1");
    RDSetPollWait(nullptr);
    RDLogsOn(true);
    // Makes this till its own master, which the configuration fetch and the booked tables' tests
    // rely on; TearDown sets it back to 0.
    brenlo::network::SetMasterTillOverride(g_TillNo);
    CRD_Control::Reset();
  }
  void TearDown() override {
    // The worker goes first, ahead of the peers it talks to and of the ports being set back.
    CRD_Thread::Stop();
    gui_.Stop();
    mw_.Stop();
    RDSetPorts(kRDGuiPort, kRDMwPort);
    RDLogsOn(false);
    CRD_Control::Reset();
    brenlo::network::SetMasterTillOverride(0);
    SaleTest::TearDown();
  }
  // Both programs on free ports, the worker thread started towards them.
  void Serve() {
    // Listening on port 0 lets the system pick a free port, so Port() has its number after Listen
    // and RDSetPorts has to follow both. The worker starts last, when the ports it connects to are
    // known. ASSERT returns without a value, so this helper must stay void.
    ASSERT_TRUE(gui_.Listen(0));
    ASSERT_TRUE(mw_.Listen(0));
    gui_.Start();
    mw_.Start();
    RDSetPorts(gui_.Port(), mw_.Port());
    ASSERT_TRUE(CRD_Thread::Start());
  }
  // Polls the shared view in steps of 10 ms until done accepts it or the steps add up to ms. The
  // last view comes back in both cases, so a caller must check the state itself to notice a
  // time-out. done is a plain function pointer, so a lambda passed here cannot capture anything.
  static RDGuiView WaitGui(int ms, bool (*done)(const RDGuiView&)) {
    RDGuiView v = RDGuiRead();
    for (int waited = 0; waited < ms && !done(v); waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      v = RDGuiRead();
    }
    return v;
  }
  // The data is set as text, so markup inside it is escaped: <Restaurant> travels as
  // &lt;Restaurant&gt; and has to be parsed a second time by the reader. The raw format puts no
  // line breaks or indents between the elements.
  static std::string Envelope(int status, const std::string& data, const char* from = "1") {
    pugi::xml_document d;
    auto r = d.append_child("response");
    r.append_child("from_resdiary").text().set(from);
    r.append_child("status").text().set(status);
    r.append_child("data").text().set(data.c_str());
    std::ostringstream out;
    d.save(out, "", pugi::format_raw);
    return out.str();
  }
  RDPeer gui_, mw_;
};

TEST_F(RDBridgeTest, GuiStatesFollowTheProgramsMessages) {
  // The digits after "ok:" are the window's bytes in hex, lowest first: 78563412 gives 0x12345678
  // and 01000000 gives 1. The number after "sending<<*" is the length of the text behind it:
  // *5hello passes, *6hello fails with expected=6 received=5. The lower-case noop must count like
  // NOOP even when it arrives in pieces.
  struct Case {
    const char* name;
    Msgs messages;
    int gui;
    std::string result, error;
    uint32_t window;
  } cases[] = {
      {"nothing chosen", {{"NOOP"}}, kGuiNoop, "", "", 0},
      {"nothing chosen, in pieces", {{"noop", 0, false, 3}}, kGuiNoop, "", "", 0},
      {"an error", {{"ERROR no diary"}}, kGuiError, "", "ERROR no diary", 0},
      {"chosen", {{"ok:78563412"}, {"sending<<*5hello", 50}}, kGuiResult, "hello", "", 0x12345678},
      {"a short count", {{"ok:78563412"}, {"sending<<*6hello"}}, kGuiError, "", "Invalid Count expected=6 received=5",
       0x12345678},
      {"no count", {{"ok:01000000"}, {"sending<<*hello"}}, kGuiError, "", "Invalid lead sending<<*hello", 1},
      {"a message that fits no rule", {{"what?"}}, kGuiError, "", "what?", 0},
  };
  Serve();
  // The cases share one worker and one view, so a request must wipe what the one before left:
  // "what?" expects window 0 although the case ahead of it ended with window 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui_.script = [&c](const std::string&) { return c.messages; };
    // The second argument is the command's length without the closing zero, 21 for this text. The
    // wait below accepts an end state, so the previous case's end state must be gone by the time
    // this call returns.
    ASSERT_EQ(CRDGUI_APIBridge_Request("CMD open_booking_list", 21), 1);
    const RDGuiView v = WaitGui(5000, [](const RDGuiView& x) {
      return x.guiState == kGuiNoop || x.guiState == kGuiResult || x.guiState == kGuiError;
    });
    EXPECT_EQ(v.guiState, c.gui);
    EXPECT_EQ(v.result, c.result);
    EXPECT_EQ(v.error, c.error);
    EXPECT_EQ(v.window, c.window);
  }
  EXPECT_EQ(gui_.Requests(1, 100).front(), "CMD open_booking_list");
}

// A bare "ok" makes the hello succeed and the control active. Another answer gives 0 and also
// takes back the active state that an earlier hello had set.
TEST_F(RDBridgeTest, HelloWantsOkAloneAndAMissingProgramFailsAtOnce) {
  Serve();
  gui_.script = [](const std::string&) { return Msgs{{"ok"}}; };
  EXPECT_EQ(CRD_Control::GUIHello(), 1);
  EXPECT_TRUE(CRD_Control::Active());
  EXPECT_EQ(gui_.Requests(1, 100).front(), "HELLO");
  gui_.script = [](const std::string&) { return Msgs{{"hello yourself"}}; };
  EXPECT_EQ(CRD_Control::GUIHello(), 0);
  EXPECT_FALSE(CRD_Control::Active());
  gui_.Stop();   // nobody listens: the connection fails and the hello ends without its time-out
  // With the time-out at 60 seconds and the limit below at 30, a hello that sat out its time-out
  // would fail the test; the 0 has to come from the failed connection.
  CRD_Control::SetTimeoutMs(60000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CRD_Control::GUIHello(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(RDBridgeTest, AnOpenWindowRefusesAnotherCommandButCloseWindows) {
  Serve();
  // The peer keeps the connection after its message, so the state stays at open instead of moving
  // on to an end state.
  gui_.closeAfter = false;
  gui_.script = [](const std::string& r) { return r == "close_windows" ? Msgs{{"NOOP"}} : Msgs{{"ok:00000000"}}; };
  ASSERT_EQ(CRDGUI_APIBridge_Request("CMD open_booking_list", 21), 1);
  const RDGuiView open = WaitGui(5000, [](const RDGuiView& v) { return v.guiState == kGuiOpen; });
  ASSERT_EQ(open.guiState, kGuiOpen);
  EXPECT_EQ(open.state, kRDConnected);
  EXPECT_EQ(CRDGUI_APIBridge_Request("CMD open_booking_details 4", 26), 0);
  EXPECT_EQ(CRDGUI_APIBridge_Request("close_windows", 13), 1);
  // The second request received being close_windows also shows that the refused booking details
  // command did not reach the program; it would have taken that place.
  EXPECT_EQ(gui_.Requests(2, 5000).back(), "close_windows");
}

TEST_F(RDBridgeTest, QueuedRequestsGoOneAtATimeAfterTheExchangeInProgress) {
  Serve();
  mw_.script = [](const std::string& r) {
    // The diary's exchange must still be running when the calls below are made, otherwise the busy
    // refusal would not occur. Its answer therefore carries the 300 and the updates' answers do
    // not.
    return r.find("Get Diary") != std::string::npos ? Msgs{{"<response/>", 300}} : Msgs{{"<response/>"}};
  };
  const std::string diary = CRD_Control::Request("Get Diary", {});
  ASSERT_EQ(theMWbridge_Request(diary.data(), static_cast<int>(diary.size())), 1);
  EXPECT_EQ(theMWbridge_Request(diary.data(), static_cast<int>(diary.size())), 0);   // busy
  for (int booking : {1, 2, 3}) {
    const std::string update = CRD_Control::Request("Update Meal Status", {{"booking_id", std::to_string(booking)}});
    // The same busy moment that refuses a direct request accepts a queued one: RequestRDQ returns
    // 1 and the worker sends it later.
    ASSERT_EQ(CRD_Thread::RequestRDQ(update.data(), static_cast<int>(update.size())), 1);
  }
  // One diary request and three updates make four. The refused second diary request is dropped,
  // not queued, so the updates follow directly in the order 1, 2, 3.
  const std::vector<std::string> seen = mw_.Requests(4, 10000);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(seen[0].find("Get Diary"), std::string::npos);
  for (int i = 1; i <= 3; ++i)
    EXPECT_NE(seen[static_cast<size_t>(i)].find("<booking_id>" + std::to_string(i) + "</booking_id>"), std::string::npos);
  EXPECT_EQ(CRD_Thread::QueuedCount(), 0);
  EXPECT_EQ(CRD_Control::MealStatusSet(0, 3), 1);   // booking 0: nothing sent
}

TEST_F(RDBridgeTest, ExchangeLogsAreNumberedAcrossBothDirectionsAndWrap) {
  Serve();
  mw_.script = [](const std::string&) { return Msgs{{"<response/>"}}; };
  // One counter numbers requests and replies together. From a stored 9998 the request gets 9999
  // and its reply 10000, 10001 is stored, and the next request starts again at 0.
  CTillVars().SetValue("RDMW_Log_Seqno", 0, 9998);
  std::string reply;
  ASSERT_EQ(CRD_Control::Exchange("<request/>", reply), 0);
  EXPECT_EQ(reply, "<response/>");
  CRD_Thread::PostRequest(1814, 10, nullptr, 0);   // the bridge deleted: its number stored back
  const std::string folder = RDLogFolder("MW");
  // The width in %04d is a minimum: 0 is written 0000, while 10000 keeps its five digits. Till 1
  // would have /RDTX001_9999.XML.
  auto name = [](const char* kind, int number) { return brenlo::text::Format("/%s%03d_%04d.XML", kind, g_TillNo, number); };
  std::vector<uint8_t> bytes;
  int error = 0;
  EXPECT_TRUE(brenlo::file::ReadWholeFile(folder + name("RDTX", 9999), bytes, &error, 1000));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<request/>");
  EXPECT_TRUE(brenlo::file::ReadWholeFile(folder + name("RDRX", 10000), bytes, &error, 1000));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<response/>");   // without its 0x04
  EXPECT_EQ(CTillVars().Value("RDMW_Log_Seqno", 0), 10001);
  ASSERT_EQ(CRD_Control::Exchange("<request/>", reply), 0);
  EXPECT_TRUE(brenlo::file::ReadWholeFile(folder + name("RDTX", 0), bytes, &error, 1000));
}

TEST_F(RDBridgeTest, TheMasterFetchesTheConfigurationAndKeepsItsTables) {
  std::string config = "<Restaurant><Segments>";
  // Numbers are built from the segment so that a mix-up shows: table 2 of segment 8 has Number 82
  // and TableId 802. Two segments of three tables give the six expected below.
  for (int segment : {7, 8}) {
    config += "<Segment><SegmentId>" + std::to_string(segment) + "</SegmentId><Tables>";
    for (int t = 1; t <= 3; ++t)
      config += "<Table><AreaId>2</AreaId><Covers>4</Covers><Number>" + std::to_string(segment * 10 + t) +
                "</Number><TableId>" + std::to_string(segment * 100 + t) + "</TableId></Table>";
    config += "</Tables></Segment>";
  }
  config += "</Segments></Restaurant>";
  Serve();
  const std::string reply = Envelope(200, config);
  // The reply is sent in pieces, so the bridge has to join them before the control can parse the
  // envelope.
  mw_.script = [reply](const std::string&) { return Msgs{{reply, 0, false, 4}}; };
  ASSERT_EQ(CRD_Control::ConfigLoad(), 1) << CRD_Control::LastError() << " " << CRD_Control::LastErrorText();
  EXPECT_EQ(mw_.Requests(1, 100).front(), "<request>\n<action>Restaurant Configuration</action>\n</request>");
  ASSERT_EQ(CRD_Control::Tables().size(), 6u);
  const RD_Table* t = CRD_Control::FindTableById(802);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Number, 82);
  EXPECT_EQ(t->SegmentId, 8);
  EXPECT_EQ(CRD_Control::FindTableByNumber(71)->TableId, 701);
  std::vector<uint8_t> bytes;
  int error = 0;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(brenlo::paths::Map("C:\\Tpro\\Data\\RD\\RestaurantConfig.BIN"), bytes, &error,
                                          10000));
  // Six tables in 120 bytes: 20 bytes a table, with nothing in front or behind.
  EXPECT_EQ(bytes.size(), 120u);
  ASSERT_TRUE(brenlo::file::ReadWholeFile(RDLogFolder("MW") + "/Configuration.xml", bytes, &error, 100000));
  const std::string kept(bytes.begin(), bytes.end());
  // The envelope was sent without line breaks, so the kept copy has been laid out anew, with one
  // element a line and CRLF ends.
  EXPECT_NE(kept.find("<response>\r\n<from_resdiary>"), std::string::npos);
}

TEST_F(RDBridgeTest, EnvelopesGiveTheirCodes) {
  // The caller passes its name and a base number, here 11000. Faults of the envelope itself are
  // added to the base: 0 unparsable, 1 wrong root, 5 no status, 10 no from_resdiary, 15 no data,
  // 99 from_resdiary being 0. A failing status is returned as it is, with a text of its own. The
  // server's message is ErrorMessage where the data is JSON and otherwise the data's plain text.
  struct Case {
    std::string reply;
    int code;
    std::string text, server;
  } cases[] = {
      {"<response", 11000, "CRD_Control::ConfigExtract error 11000", ""},
      {"<reply/>", 11001, "CRD_Control::ConfigExtract error 11001", ""},
      {"<response><status>200</status></response>", 11010, "CRD_Control::ConfigExtract error 11010", ""},
      {Envelope(200, "x", "0"), 11099, "CRD_Control::ConfigExtract error 11099", ""},
      {"<response><from_resdiary>1</from_resdiary></response>", 11005, "CRD_Control::ConfigExtract error 11005", ""},
      {"<response><from_resdiary>1</from_resdiary><status>200</status></response>", 11015,
       "CRD_Control::ConfigExtract error 11015", ""},
      {Envelope(400, "{\"Code\":4,\"ErrorMessage\":\"Table taken\"}"), 400, "Bad request", "Table taken"},
      {Envelope(400, "plain words"), 400, "Bad request", "plain words"},
      {Envelope(403, ""), 403, "Forbidden, authentication failure", ""},
      {Envelope(404, ""), 404, "Resource not found", ""},
      {Envelope(500, ""), 500, "Server exception", ""},
      {Envelope(503, ""), 503, "RD Error", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // A new envelope for each case, so that a server message from an earlier one cannot satisfy
    // the comparison.
    RD_Envelope e;
    EXPECT_EQ(CRD_Control::EnvelopeRead(c.reply, "CRD_Control::ConfigExtract", 11000, e), c.code);
    EXPECT_EQ(CRD_Control::LastErrorText(), c.text);
    EXPECT_EQ(e.serverMessage, c.server);
  }
}

TEST_F(RDBridgeTest, BookingsAreReadWithTheirTablesPaymentsAndGuest) {
  // A booking names its tables by TableId and the reader looks them up here, so the list must be
  // filled first. 105 leads to table 5, 106 to table 6, and 999 to none.
  CRD_Control::Tables() = {{5, 105, 4, 1, 1}, {6, 106, 2, 1, 1}};
  // A payment name is looked up behind RD_PAYMENT_ without regard to case and with spaces as
  // underscores: "cash" gives 3 and "Gift Card" gives 4. Voucher has no entry of its own and falls
  // to OTHER, 9.
  WriteSettings("RD_PAYMENT_CASH=3\r\nRD_PAYMENT_OTHER=9\r\nRD_PAYMENT_Gift_Card=4\r\n");
  const std::string booking =
      "<Booking><BookingId>77</BookingId><Covers>6</Covers><Duration>90</Duration>"
      "<ArrivalStatus>partiallyseated</ArrivalStatus><MealStatus>Main</MealStatus>"
      "<VisitDateTime>2026-12-30T19:30:00</VisitDateTime><Tables><int>105</int><int>999</int><int>106</int></Tables>"
      "<Payments><Payment><Amount>12.5</Amount><PaymentMethod>cash</PaymentMethod></Payment>"
      "<Payment><IsProcessed>false</IsProcessed><Amount>3</Amount><PaymentMethod>CASH</PaymentMethod></Payment>"
      "<Payment><Amount>0.29</Amount><PaymentMethod>Gift Card</PaymentMethod></Payment>"
      "<Payment><Amount>1</Amount><PaymentMethod>Voucher</PaymentMethod></Payment></Payments>"
      "<Customer><Title> Ms </Title><FirstName>Ann</FirstName><Surname>Lee</Surname><IsVip>true</IsVip>"
      "<CustomerId>C9</CustomerId></Customer></Booking>";
  RD_BookingInfo b;
  ASSERT_EQ(CRD_Control::BookingExtract(booking, b), 1);
  EXPECT_EQ(b.bookingId, 77);
  EXPECT_EQ(b.covers, 6);
  EXPECT_EQ(b.arrivalStatus, 2);
  EXPECT_EQ(b.mealStatus, 4);
  EXPECT_EQ(b.visitHour * 100 + b.visitMinute, 1930);
  ASSERT_EQ(b.tables.size(), 2u);   // the unknown TableId left out
  EXPECT_EQ(b.tables[1].Number, 6);
  ASSERT_EQ(b.payments.size(), 3u);   // the unprocessed one left out
  EXPECT_EQ(b.payments[0].method, 3);
  EXPECT_EQ(b.payments[0].pence, 1250);
  EXPECT_EQ(b.payments[1].method, 4);
  // 0.29 times 100 is slightly below 29 in floating point, so cutting off the fraction would give
  // 28; the amount has to be rounded.
  EXPECT_EQ(b.payments[1].pence, 29);
  EXPECT_EQ(b.payments[2].method, 9);
  EXPECT_EQ(b.fullName, "Ms Ann Lee");
  EXPECT_TRUE(b.vip);

  // Unparsable text gives 10099, a wrong root 701 and a missing BookingId 702. Tables, Payments
  // and Customer must be present, though they may be empty; leaving one out gives 705, 706 or 707.
  struct Missing {
    const char* text;
    int code;
  } missing[] = {{"<Booking", 10099},
                 {"<Other/>", 701},
                 {"<Booking><Covers>2</Covers></Booking>", 702},
                 {"<Booking><BookingId>1</BookingId><Payments/><Customer/></Booking>", 705},
                 {"<Booking><BookingId>1</BookingId><Tables/><Customer/></Booking>", 706},
                 {"<Booking><BookingId>1</BookingId><Tables/><Payments/></Booking>", 707}};
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.text);
    EXPECT_EQ(CRD_Control::BookingExtract(m.text, b), 0);
    EXPECT_EQ(CRD_Control::LastError(), m.code);
  }
  // The two readings mark an unknown word differently: 0 for a meal status, -1 for an arrival
  // status.
  EXPECT_EQ(CRD_Control::MealStatusOf("nonsense"), 0);
  EXPECT_EQ(CRD_Control::ArrivalStatusOf("nonsense"), -1);
  EXPECT_STREQ(CRD_Control::MealStatusText(11), "Ready");
  EXPECT_STREQ(CRD_Control::MealStatusText(12), "?");
}

TEST_F(RDBridgeTest, BookedTablesOnTheMaster) {
  // The steps build on one another, so their order matters. Setting refuses a table held by
  // another booking with 3000, and setting 0 frees it. Clearing needs the booking that holds the
  // table, or 0 for whichever holds it, and answers 3010 when nothing was cleared.
  struct Step {
    const char* what;
    int operation;
    int32_t booking;
    int table;
    int status;
    int32_t after;   // the table's booking afterwards
  } steps[] = {
      {"set 5 on 12", 1, 5, 12, 0, 5},       {"set 7 on 12 while 5 holds it", 1, 7, 12, 3000, 5},
      {"set 0 on 12", 1, 0, 12, 0, 0},       {"assign 5 to 12", 3, 5, 12, 0, 5},
      {"clear 7 from 12", 2, 7, 12, 3010, 5}, {"clear any from 12", 2, 0, 12, 0, 0},
      {"clear an empty table", 2, 0, 12, 3010, 0}, {"an unknown operation", 9, 0, 12, -1, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // RunLocal takes the booking by pointer, so it gets a copy and the step's own value stays
    // constant.
    int32_t booking = s.booking;
    EXPECT_EQ(CRD_BookingsTables::RunLocal(s.operation, &booking, s.table, nullptr), s.status);
    // A new object reads the result, so the bookings must be shared between objects and not kept
    // in the one that changed them.
    EXPECT_EQ(CRD_BookingsTables().BookingOfTable(s.table), s.after);
  }
  CRD_BookingsTables tables;
  tables.Assign(9, 4);
  tables.Assign(9, 2);
  tables.Assign(8, 3);
  // The result is the first table's number, not a count: the walk gives 2, then 4, then 0 for the
  // end. Tables come in ascending order although 4 was assigned first, and table 3 of booking 8 is
  // passed over.
  EXPECT_EQ(tables.TablesOfBooking(9), 2);
  EXPECT_EQ(tables.NextTable(), 4);
  EXPECT_EQ(tables.NextTable(), 0);

  // Command 111 as the master answers it: the list's count and numbers after the fixed part.
  uint8_t request[22] = {111, 0};
  // The booking number starts at byte 6 with its lowest byte; the bytes after it are already zero.
  request[6] = 9;
  uint8_t reply[1024] = {};
  uint16_t length = 0;
  EXPECT_EQ(CRD_BookingsTables::Handler(2, request, reply, &length), 0);
  // The fixed part takes 22 bytes and each of the two table numbers 4, so the length is 30. The
  // count stands at byte 18 and the numbers at 22 and 26.
  EXPECT_EQ(length, 22 + 8);
  EXPECT_EQ(reply[18], 2);
  EXPECT_EQ(reply[22], 2);
  EXPECT_EQ(reply[26], 4);
}

}  // namespace

namespace {

// The history's BookingId comes from this: a bill is booked on a table of the diary's areas, with the
// booking the diary gave its table, while the link runs.
TEST_F(RDBridgeTest, ABillIsBookedOnATableOfTheDiarysAreasWhileTheLinkRuns) {
  Sql("UPDATE TableAreas SET TblnoLo=10, TblnoHi=20 WHERE AreaID=1");
  auto t = Begun(11);
  // The bill has its booking before the first check, so that the missing link is what makes the
  // answer false.
  t->ext.TableStatusId = 5;
  EXPECT_FALSE(CRD_Control::TranIsBooked(*t, true)) << "the link not running";
  Serve();
  // Reads the areas again after the UPDATE above; the table range 10 to 20 comes from there.
  rdcontrol::RDAreasRead();
  // The booking's bar bill counts where the bar is accepted, wherever its table lies.
  const struct {
    int table;
    uint32_t booking;
    uint16_t flags;
    bool booked, bookedWithBar;
  } cases[] = {{11, 5, 0, true, true},
               {20, 7, 0, true, true},
               {21, 5, 0, false, false},
               {11, 0, 0, false, false},
               {21, 5, kRDBarTableFlag, false, true},
               {21, 5, kRDVipFlag, false, false}};
  for (const auto& c : cases) {
    t->head.TblNo = static_cast<uint16_t>(c.table);
    t->ext.TableStatusId = c.booking;
    t->ext.BookingFlags = c.flags;
    EXPECT_EQ(c.booked, CRD_Control::TranIsBooked(*t, false)) << c.table << " " << c.booking << " " << c.flags;
    EXPECT_EQ(c.bookedWithBar, CRD_Control::TranIsBooked(*t, true)) << c.table << " " << c.booking << " " << c.flags;
  }
}

}  // namespace
