// Time and attendance on the data master: the action texts, the record read while no manager changed it,
// the queries' limits of rows, a day's events over the doubling reads, and command 97's handler (the
// unused and unknown sub-operations, a period asked with no count, the T&A manager lock).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "till/accounts/AttendanceService.h"
#include "till/base/Globals.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/TillDBConn.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::network::GetU16;
using brenlo::network::PutU16;

namespace {

using namespace saletest;

// Day 0 is 1 March 2026 and the clock fields are taken as UTC, so AttAt(1, 8, 0) is 1772323200 +
// 86400 + 28800, 08:00 on 2 March.
SYSTEMTIME AttAt(int day, int hour, int minute) { return brenlo::opdb::UtcSystemTime(1772323200 + day * 86400 + hour * 3600 + minute * 60); }   // 2026-03-01

// Tests store events straight through CAttendance with Post, then read them back either by the
// query classes or through Ask, which goes through the network handler. Both ways work on the same
// table, so the IDs from Post serve as the expected rows.
class AttendanceTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    SysSetting("DataMasterTill", 3);
    // The service is reset after the base SetUp and again before the base TearDown, so nothing it
    // holds between calls, such as the manager lock that one test leaves taken, passes to the next
    // test.
    AttendanceReset();
  }
  void TearDown() override {
    AttendanceReset();
    SaleTest::TearDown();
  }
  // EXPECT is used because ASSERT cannot stand in a function that returns a value; a failed post
  // is reported and the test goes on.
  static int32_t Post(int server, int op, const SYSTEMTIME& when) {
    int32_t id = 0;
    EXPECT_TRUE(CAttendance::Post(server, 3, op, &id, when));
    return id;
  }
  // Command 97 as another till sends it, answered by this till's handler.
  static std::vector<uint8_t> Ask(uint16_t op, uint16_t count, const std::vector<std::pair<int, uint16_t>>& words = {},
                                  uint16_t* status = nullptr) {
    // Command at byte 0, sub-operation at 2, count at 4; words adds further 16-bit fields by byte
    // offset, so {6, 7} puts 7 at byte 6. Bytes not named stay 0.
    uint8_t request[130] = {};
    PutU16(request, brenlo::network::YQCMD_ATTENDANCE);
    PutU16(request + 2, op);
    PutU16(request + 4, count);
    for (const auto& [at, value] : words) PutU16(request + at, value);
    std::vector<uint8_t> reply(1444);
    uint16_t length = 0;
    const uint16_t s = AttendanceNetHandler(2, request, reply.data(), &length);
    if (status) *status = s;
    reply.resize(length);
    return reply;
  }
};

TEST_F(AttendanceTest, ActionTexts) {
  // Ending a break gives status 1, the same as timing in. Operations 0 and 5 lie just outside the
  // range 1 to 4 and must give the question marks and status 0.
  const struct {
    int op;
    const char* name;
    const char* shortName;
    int status;
  } cases[] = {{1, "TIME IN", "IN", 1}, {2, "TIME OUT", "OUT", 2}, {3, "BREAK START", "BREAK START", 3},
               {4, "BREAK END", "BREAK END", 1}, {0, "???????", "???", 0}, {5, "???????", "???", 0}};
  for (const auto& c : cases) {
    EXPECT_STREQ(AttendanceOpName(c.op), c.name) << c.op;
    EXPECT_STREQ(AttendanceOpShortName(c.op), c.shortName) << c.op;
    EXPECT_EQ(AttendanceStatusAfter(c.op), c.status) << c.op;
  }
}

TEST_F(AttendanceTest, AnUnchangedRowReadsItsOriginalTimeAsItsTime) {
  const int32_t id = Post(7, kAttTimeIn, AttAt(1, 8, 0));
  // Puts a false original time and a manager into the columns without marking the event as
  // changed. A read that simply copied the columns would return 2001 and manager 5.
  ASSERT_EQ(DBExecTill(("UPDATE AttendanceEvents SET EventTimeOriginal='2001-01-01 00:00:00', ManagedBy=5 WHERE ID=" +
                        std::to_string(id)).c_str(), 0), 1);
  attendanceEvent_def e{};
  ASSERT_EQ(CAttendance::GetEvents(7, &e, 1, nullptr), 1);
  EXPECT_EQ(std::memcmp(&e.EventTimeOriginal, &e.EventTime, sizeof e.EventTime), 0);
  EXPECT_EQ(e.ManagedBy, 0);
  EXPECT_EQ(e.edited + e.redraw, 0);
}

TEST_F(AttendanceTest, ADayOfManyEventsIsReadWhole) {
  Post(7, kAttTimeOut, AttAt(0, 22, 0));   // the day before
  std::vector<int32_t> ids;
  // Four events an hour, ten minutes apart: i = 0 is 06:00, i = 3 is 06:30, i = 4 is 07:00 and i =
  // 24 is 12:00. The times rise strictly, so the order of posting is also the order expected back.
  for (int i = 0; i < 25; ++i) ids.push_back(Post(7, i % 2 ? kAttBreakEnd : kAttBreakStart, AttAt(1, 6 + i / 4, (i % 4) * 10)));
  Post(7, kAttTimeIn, AttAt(2, 0, 0));     // the next day's first second
  std::vector<attendanceEvent_def> day;
  attendanceEvent_def before{};
  // Noon is asked for because the moment is turned into local time: it stays on 2 March for
  // offsets from -12 hours to just under +12. The events at 22:00 the day before and at 00:00 the
  // day after must not be counted.
  ASSERT_EQ(AttendanceEventsOfDay(7, brenlo::opdb::LocalSystemTime(1772323200 + 86400 + 12 * 3600), day, &before), 25);
  for (size_t i = 0; i < day.size(); ++i) {
    EXPECT_EQ(day[i].ID, ids[i]) << "in time order";
    // The day's read sets redraw on its rows, whereas GetEvents leaves it 0.
    EXPECT_EQ(day[i].redraw, 1);
  }
  EXPECT_EQ(before.OpType, kAttTimeOut);
}

TEST_F(AttendanceTest, EachQueryTakesAtMostTheRowsAskedNewestFirst) {
  std::vector<int32_t> ids;   // oldest first, one a minute; another server's rows between
  for (int i = 0; i < 6; ++i) {
    ids.push_back(Post(7, kAttTimeIn, AttAt(1, 9, i)));
    Post(8, kAttTimeIn, AttAt(1, 9, i));
  }
  CAttendanceEvents rows;
  // The cursor is row 4 by time and ID. Older starts strictly behind it, so asking for two gives
  // rows 3 and 2.
  attendanceEvent_def cursor{};
  cursor.EventTime = AttAt(1, 9, 4);
  cursor.ID = ids[4];
  // The number in asked also picks the query: below 0 is Older with the sign dropped, 0 to 99 is
  // Newest, and from 100 on is Period with 100 taken off. So 102 is a period of at most two rows,
  // and 100 is a period with count 0, which means no limit there, while Newest with 0 takes none.
  const struct {
    const char* what;
    int asked;
    std::vector<size_t> expected;   // indexes into ids
  } cases[] = {{"newest, none asked", 0, {}},        {"newest, one", 1, {5}},
               {"newest, three", 3, {5, 4, 3}},     {"newest, as many as there are", 6, {5, 4, 3, 2, 1, 0}},
               {"newest, more than there are", 9, {5, 4, 3, 2, 1, 0}},
               {"older, two", -2, {3, 2}},          {"older, more than there are", -9, {3, 2, 1, 0}},
               {"period, all", 100, {4, 3, 2, 1}},  {"period, two", 102, {4, 3}}};
  for (const auto& c : cases) {
    attendanceEvent_def out[12] = {};
    int got = 0;
    // The start of the period is included and its end is not: 09:01 to 09:05 gives rows 1 to 4 and
    // leaves out row 5.
    if (c.asked >= 100) got = rows.Period(7, AttAt(1, 9, 1), AttAt(1, 9, 5), out, c.asked - 100);
    else if (c.asked < 0) got = rows.Older(7, cursor, out, -c.asked);
    else got = rows.Newest(7, out, c.asked);
    ASSERT_EQ(got, static_cast<int>(c.expected.size())) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i].ID, ids[c.expected[i]]) << c.what << " row " << i;
    EXPECT_EQ(out[c.expected.size()].ID, 0) << c.what << ": nothing written past the rows taken";
  }
  // Asked through command 97: a count of 0 takes none, a count of 2 the newest two.
  EXPECT_EQ(GetU16(Ask(4, 0, {{6, 7}}).data() + 4), 0);
  // Byte 4 of the reply holds the number of records returned.
  EXPECT_EQ(GetU16(Ask(4, 2, {{6, 7}}).data() + 4), 2);
}

TEST_F(AttendanceTest, TheHandlerAnswersEachSubOperation) {
  // Twenty events, more than the 17 records a reply takes, so the limit shows.
  for (int i = 0; i < 20; ++i) Post(7, kAttTimeIn, AttAt(1, 1, i));
  uint16_t status = 1;
  std::vector<uint8_t> r = Ask(5, 0, {}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(GetU16(r.data()), 0) << "sub-operation 5 is none";
  r = Ask(1, 0);
  EXPECT_EQ(GetU16(r.data()), 97);
  EXPECT_EQ(r.size(), 50u);
  // A period without a count: at most 17 records in the reply.
  uint8_t request[130] = {};
  // Built by hand because Ask writes only 16-bit words. The server is at byte 6, and the two
  // 16-byte times are at 14 and 30; the count at byte 4 stays 0.
  PutU16(request, 97);
  PutU16(request + 2, 8);
  brenlo::network::PutU32(request + 6, 7);
  const SYSTEMTIME from = AttAt(0, 0, 0), to = AttAt(3, 0, 0);
  std::memcpy(request + 14, &from, sizeof from);
  std::memcpy(request + 30, &to, sizeof to);
  std::vector<uint8_t> reply(1444);
  uint16_t length = 0;
  ASSERT_EQ(AttendanceNetHandler(2, request, reply.data(), &length), 0);
  EXPECT_EQ(GetU16(reply.data() + 4), 17);
  // A 50-byte header and 17 records of 80 bytes make 1410. An eighteenth would need 1490, more
  // than the 1444 bytes of the reply buffer.
  EXPECT_EQ(length, 50 + 80 * 17);
}

TEST_F(AttendanceTest, OneTillHoldsTheManagerLock) {
  // An answer of 0 means the request went through, any other number is the till holding the lock.
  // Till 5 may take it twice; till 3 can neither take nor release it meanwhile and is told 5. Once
  // till 5 lets go, a release by till 3 changes nothing and its take succeeds.
  const struct {
    uint16_t till, take, answer;
  } steps[] = {{5, 1, 0}, {5, 1, 0}, {3, 1, 5}, {3, 0, 5}, {5, 0, 0}, {3, 0, 0}, {3, 1, 0}};
  for (const auto& s : steps) {
    // The till that takes the lock is read from byte 46 of the request, not from the sender, which
    // is till 2 in every step.
    const std::vector<uint8_t> r = Ask(9, 0, {{46, s.till}, {48, s.take}});
    EXPECT_EQ(GetU16(r.data() + 2), s.answer) << "till " << s.till << (s.take ? " takes" : " releases");
  }
}

TEST_F(AttendanceTest, AnotherTillIsAnsweredOnlyByTheDataMaster) {
  // Moves the data master away from this till, so the handler must refuse with status 151.
  SysSetting("DataMasterTill", 1);
  uint16_t status = 0;
  Ask(4, 1, {}, &status);
  EXPECT_EQ(status, 151);
}

}  // namespace
