// The master's table-state store: load and repair of its rows, the operations, the windows of a fetch,
// deferred writes, the time-outs of the levels, and command 90 between two tills on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <set>
#include <vector>

#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/tables/TableAuto.h"
#include "till/tables/tests/TablesTestSupport.h"

namespace {

using namespace tablestest;
using tabstat = CTableStates::tabstat;

// The rows of "TableStates" as stored.
struct Row {
  // GetFields fills this by position, and every member is an int, so a member moved here without
  // the same move there would take another column's value and still compile.
  int table, split, status, covers, server, customer, update;
};
// Reads the rows straight from the database and not through the store, so a test can tell what has
// been written from what is held in memory only. PutFields and BuildKey just return 1, as nothing
// is written through this class.
class RowReader : public CKWTotTable {
 public:
  RowReader() {
    m_TableName = "TableStates";
    m_Till = 0;
  }
  int GetFields() override {
    r = Row{GetFieldInt("TblNo"), GetFieldInt("Split"), GetFieldInt("Status"), GetFieldInt("Covers"),
            GetFieldInt("SrvNo"), GetFieldInt("CustNo"), GetFieldInt("UpdateID")};
    return 1;
  }
  int PutFields() override { return 1; }
  int BuildKey() override { return 1; }
  void SetDefaultTill() override { m_Till = 0; }
  Row r{};
};

// Keyed by table and split, so begin() is the lowest table and two rows with the same pair would
// show as one. Each call reads the database afresh; a result taken before a change does not follow
// it.
std::map<std::pair<int, int>, Row> StoredRows() {
  std::map<std::pair<int, int>, Row> out;
  RowReader reader;
  for (int more = reader.MoveFirst("SELECT * FROM TableStates"); more; more = reader.MoveNext(1))
    out[{reader.r.table, reader.r.split}] = reader.r;
  return out;
}

// `room` counts records while FetchStates takes bytes, 52 for each: a room of 5 passes 260. A
// negative result comes back as an empty vector, so tests of failure call FetchStates directly.
std::vector<tabstat> Fetch(int32_t since, int room, bool* more) {
  std::vector<tabstat> out(static_cast<size_t>(room));
  const int n = FetchStates(since, out.data(), room * 52, more);
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

class TableStatesTest : public TablesSite {
 protected:
  void SetUp() override {
    TablesSite::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function. Without this check the store
    // would be started on a site that did not open.
    if (HasFatalFailure()) return;
    TableStatesStart();
    ASSERT_TRUE(TableStatesInstance());
  }
  // Looks the store up at each call, because TableStatesStart can put a new one in place; do not
  // keep the reference across a restart.
  CTableStates& Store() { return *TableStatesInstance(); }
};

TEST_F(TableStatesTest, AFreshSiteGetsOneRowPerTableWithDistinctNumbers) {
  const auto rows = StoredRows();
  ASSERT_EQ(rows.size(), 12u);
  std::set<int> numbers;
  for (const auto& [key, row] : rows) {
    EXPECT_EQ(key.second, 0);
    EXPECT_EQ(row.status, 0);
    numbers.insert(row.update);
  }
  EXPECT_EQ(numbers.size(), 12u);
  // The map is sorted, so with 12 keys, all of split 0, a lowest table of 1 and a highest of 12
  // mean exactly tables 1 to 12.
  EXPECT_EQ(rows.begin()->first.first, 1);
  EXPECT_EQ(rows.rbegin()->first.first, 12);
  EXPECT_EQ(Store().Count(), 12u);
  // Twelve distinct numbers from 0 up and below 12 can only be 0 to 11. Number 0 is then a real
  // change, which is why a fetch of everything asks from -1.
  EXPECT_EQ(Store().NextUpdateID(), 12);
  EXPECT_TRUE(Store().Consistent());
}

TEST_F(TableStatesTest, LoadDropsRowsOfRemovedTablesAndRenumbersRepeats) {
  // Table 20 is not configured; three rows share change number 5; table 4 keeps only a split.
  ASSERT_TRUE(Store().Exec("UPDATE TableStates SET UpdateID=5 WHERE TblNo IN (2, 3, 7)"));
  // These statements change the rows behind the running store, whose memory does not match them
  // until the restart below.
  ASSERT_TRUE(Store().Exec("INSERT INTO TableStates (TblNo, Split, UpdateID) VALUES (20, 0, 40)"));
  ASSERT_TRUE(Store().Exec("DELETE FROM TableStates WHERE TblNo=4"));
  ASSERT_TRUE(Store().Exec("INSERT INTO TableStates (TblNo, Split, Status, UpdateID) VALUES (4, 3, 2, 41)"));
  ASSERT_TRUE(Store().Exec("UPDATE TableStates SET Status=3 WHERE TblNo=9"));
  TableStatesStart();   // a new store loads the table again
  const auto rows = StoredRows();
  // The count works out as 12 rows, plus 20.0, minus 4.0, plus 4.3, which makes 13; the load drops
  // 20.0 and leaves the 12 expected below.
  EXPECT_EQ(rows.count({20, 0}), 0u);
  EXPECT_EQ(rows.count({4, 0}), 0u);   // a table with any row gets no split 0
  ASSERT_EQ(rows.count({4, 3}), 1u);
  std::set<int> numbers;
  for (const auto& [key, row] : rows) numbers.insert(row.update);
  EXPECT_EQ(numbers.size(), rows.size());
  EXPECT_EQ(rows.size(), 12u);
  EXPECT_TRUE(TableStatesInstance()->Consistent());
  EXPECT_EQ(TableStatesGetLevel(9, 0), 3);
  EXPECT_EQ(TableStatesGetLevel(4, 3), 2);
  // The next number has to lie above every stored one. Otherwise a new change could get a number
  // that a fetching till has already passed, and that till would not be given it.
  EXPECT_GT(TableStatesInstance()->NextUpdateID(), *numbers.rbegin());
}

// Each case starts from table 5 split 0 at the state `before` and applies one operation.
TEST_F(TableStatesTest, OperationsChangeTheirFieldAndTheChangeNumber) {
  // The seven numbers in the braces of each case follow this order, for the state before and the
  // state after alike.
  struct State {
    int status, covers, server, open, access, customer, total;
  };
  // The flags at the end of a case are positional too: `true, false, false` means a new number is
  // expected, nothing is retained at level 0 and a raise may not lower the level.
  struct Case {
    const char* what;
    State before;
    // The operation code handed to TableStatesSet: 0 to 6 set level, covers, server, open time,
    // access time, customer and total, 7 raises the level and 99 is a touch.
    int op, value;
    State after;
    // Whether the change number must grow. Setting the same covers again still takes a new number,
    // while setting the same total does not.
    bool newNumber;
    bool retain = false;
    bool allowDown = true;
  } cases[] = {
      {"level", {1, 2, 3, 4, 5, 6, 7}, 0, 4, {4, 2, 3, 4, 5, 6, 7}, true},
      {"level 0 clears", {2, 3, 9, 100, 200, 8, 1500}, 0, 0, {0, 0, 9, 0, 200, 0, 0}, true},
      {"level 0 retains", {2, 3, 9, 100, 200, 8, 1500}, 0, 0, {0, 3, 9, 100, 200, 8, 1500}, true, true},
      {"covers", {1, 2, 3, 4, 5, 6, 7}, 1, 3, {1, 3, 3, 4, 5, 6, 7}, true},
      {"same covers", {1, 3, 3, 4, 5, 6, 7}, 1, 3, {1, 3, 3, 4, 5, 6, 7}, true},
      {"server", {1, 2, 3, 4, 5, 6, 7}, 2, 11, {1, 2, 11, 4, 5, 6, 7}, true},
      {"open time", {1, 2, 3, 4, 5, 6, 7}, 3, 99, {1, 2, 3, 99, 5, 6, 7}, true},
      {"access time", {1, 2, 3, 4, 5, 6, 7}, 4, 98, {1, 2, 3, 4, 98, 6, 7}, true},
      {"customer", {1, 2, 3, 4, 5, 6, 7}, 5, 77, {1, 2, 3, 4, 5, 77, 7}, true},
      {"customer of unused", {0, 0, 3, 0, 5, 0, 0}, 5, 77, {0, 0, 3, 0, 5, 0, 0}, true},
      {"customer of unused retains", {0, 0, 3, 0, 5, 0, 0}, 5, 77, {0, 0, 3, 0, 5, 77, 0}, true, true},
      {"total", {1, 2, 3, 4, 5, 6, 7}, 6, 1500, {1, 2, 3, 4, 5, 6, 1500}, true},
      {"same total", {1, 2, 3, 4, 5, 6, 1500}, 6, 1500, {1, 2, 3, 4, 5, 6, 1500}, false},
      {"raise", {2, 2, 3, 4, 5, 6, 7}, 7, 5, {5, 2, 3, 4, 5, 6, 7}, true},
      {"raise lower, down allowed", {5, 2, 3, 4, 5, 6, 7}, 7, 2, {2, 2, 3, 4, 5, 6, 7}, true},
      {"raise lower, down refused", {5, 2, 3, 4, 5, 6, 7}, 7, 2, {5, 2, 3, 4, 5, 6, 7}, true, false, false},
      {"touch", {1, 2, 3, 4, 5, 6, 7}, 99, 0, {1, 2, 3, 4, 5, 6, 7}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both settings are written before the reset, and the two ASSERTs after it make sure they are
    // in force; otherwise a case could run under the settings of the one before it.
    WriteSettings(c.retain ? "[KWNET]\r\nTABLEUNUSEDRETAININFO=1\r\n" : "[KWNET]\r\n");
    SysValue("TableStatusAutoAnalysisAllowDown", 0, c.allowDown ? -1 : 0);
    TableStatesReset();
    ASSERT_EQ(Store().AllowDown(), c.allowDown);
    ASSERT_EQ(TableUnusedRetainInfo(), c.retain);
    // The state before, with level 0 last only when it is the state asked for.
    TableStatesSetLevel(5, 0, 9);
    // Table 5 is at level 9 by now. At level 0 a customer would be dropped unless information is
    // retained, as the case "customer of unused" shows, so the fields are filled while the table
    // counts as in use.
    TableStatesSetCovers(5, 0, c.before.covers);
    TableStatesSetServer(5, 0, c.before.server);
    TableStatesSetOpenTime(5, 0, c.before.open);
    TableStatesSetAccessTime(5, 0, c.before.access);
    TableStatesSetCustomer(5, 0, c.before.customer);
    TableStatesSetTotal(5, 0, c.before.total);
    // The wanted level goes in last, because setting level 0 wipes covers, open time, customer and
    // total unless they are retained.
    TableStatesSetLevel(5, 0, c.before.status);
    if (c.before.status == 0) {
      // Level 0 cleared what the case keeps: it comes back only where retained.
      TableStatesSetCustomer(5, 0, c.before.customer);
    }
    // Taken after the set-up calls, which use up change numbers of their own, so the comparison
    // below sees only the number taken by the operation under test.
    const tabstat before = Rec(5, 0);
    ASSERT_EQ(before.Status, c.before.status);
    TableStatesSet(5, 0, c.op, c.value);
    const tabstat after = Rec(5, 0);
    EXPECT_EQ(after.Status, c.after.status);
    EXPECT_EQ(after.Covers, c.after.covers);
    EXPECT_EQ(after.SrvNo, c.after.server);
    EXPECT_EQ(after.OpenTime, c.after.open);
    EXPECT_EQ(after.AccessTime, c.after.access);
    EXPECT_EQ(after.CustNo, c.after.customer);
    EXPECT_EQ(after.Total, c.after.total);
    // Checks both directions: a case with newNumber false fails if the number grows.
    EXPECT_EQ(after.UpdateID > before.UpdateID, c.newNumber);
    // The row holds what memory holds (the total is memory's only).
    const Row stored = StoredRows().at({5, 0});
    EXPECT_EQ(stored.status, after.Status);
    EXPECT_EQ(stored.covers, after.Covers);
    EXPECT_EQ(stored.customer, after.CustNo);
    // A touch lives in memory only: the row keeps its number.
    if (c.op == 99) EXPECT_LT(stored.update, after.UpdateID);
    else EXPECT_EQ(stored.update, after.UpdateID);
    EXPECT_TRUE(Store().Consistent());
  }
}

TEST_F(TableStatesTest, RaiseRestartsTheChangeTimeEvenWhenTheLevelStays) {
  // With lowering allowed, the raise to 2 below would bring level 5 down to 2. Refusing it lets
  // the test see the change time move while the level stays.
  SysValue("TableStatusAutoAnalysisAllowDown", 0, 0);
  TableStatesReset();
  TableStatesSetLevel(6, 0, 5);
  const double first = Rec(6, 0).LastChangeTime;
  // Moves the clock the store reads by ten minutes; nothing sleeps.
  g_now += 600;
  TableStatesRaiseLevel(6, 0, 2);
  const tabstat r = Rec(6, 0);
  EXPECT_EQ(r.Status, 5);
  // The times count in days, so 600 seconds are 600 / 86400, about 0.00694. The tolerance of 1e-6
  // day is a little under a tenth of a second.
  EXPECT_NEAR(r.LastChangeTime - first, 600.0 / 86400, 1e-6);
  g_now += 600;
  TableStatesSetCovers(6, 0, 2);   // not a level change: the time stays
  EXPECT_DOUBLE_EQ(Rec(6, 0).LastChangeTime, r.LastChangeTime);
}

TEST_F(TableStatesTest, TableZeroAndTouchesOfMissingRecordsChangeNothing) {
  const int32_t next = Store().NextUpdateID();
  TableStatesSetCovers(0, 0, 4);
  TableStatesTouch(3, 7);   // no record 3.7
  // Neither call may use up a change number. A touch does not make a missing record, unlike the
  // covers set at the end of this test.
  EXPECT_EQ(Store().NextUpdateID(), next);
  // The zeroed record asks for table 0, which has no record.
  tabstat r{};
  r.Split = 0;
  EXPECT_EQ(TableStatesGet(r), 0);
  r.TblNo = 3;
  r.Split = 7;
  EXPECT_EQ(TableStatesGet(r), 0);
  EXPECT_EQ(StoredRows().count({3, 7}), 0u);
  // A split set for the first time makes its record and row.
  TableStatesSetCovers(3, 7, 2);
  EXPECT_EQ(Rec(3, 7).Covers, 2);
  EXPECT_EQ(StoredRows().at({3, 7}).covers, 2);
}

TEST_F(TableStatesTest, FetchHandsOutChangesOldestFirstInWindows) {
  bool more = false;
  // Everything from -1, oldest first.
  std::vector<tabstat> all = Fetch(-1, 20, &more);
  ASSERT_EQ(all.size(), 12u);
  EXPECT_FALSE(more);
  // Strictly rising, not merely sorted: a caller resumes after the last number it saw, so a number
  // shared by two records could lose one of them at the edge of a window.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].UpdateID, all[i].UpdateID);
  const int32_t newest = all.back().UpdateID;
  // Nothing after the newest.
  EXPECT_TRUE(Fetch(newest, 20, &more).empty());
  EXPECT_FALSE(more);
  EXPECT_FALSE(TableStatesChangedSince(newest));
  // Changes after it: table 3 twice comes once, at its newest place.
  TableStatesSetCovers(3, 0, 1);
  // A record carries only its latest change number. Table 3 gives up its first number for one
  // later than table 8's, so table 8 comes out first and table 3 once, with the second covers.
  TableStatesSetCovers(8, 0, 1);
  TableStatesSetCovers(3, 0, 2);
  EXPECT_TRUE(TableStatesChangedSince(newest));
  std::vector<tabstat> got = Fetch(newest, 20, &more);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].TblNo, 8);
  EXPECT_EQ(got[1].TblNo, 3);
  EXPECT_EQ(got[1].Covers, 2);
  // One record of room: the oldest change, and more.
  got = Fetch(newest, 1, &more);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].TblNo, 8);
  EXPECT_TRUE(more);
  // Walking by the highest number seen gives every change once.
  std::vector<int> seen;
  int32_t since = -1;
  // With room for 5, the twelve records come in windows of 5, 5 and 2, and `more` is false after
  // the last. Resuming from the newest number received is what keeps a record from coming twice or
  // being skipped.
  do {
    got = Fetch(since, 5, &more);
    for (const tabstat& r : got) seen.push_back(r.TblNo);
    if (!got.empty()) since = got.back().UpdateID;
  } while (more);
  EXPECT_EQ(seen.size(), 12u);
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 12u);
}

TEST_F(TableStatesTest, DeferredWritesReachTheRowAtTheFlush) {
  TableStatesDeferWrites(true);
  TableStatesSetServer(2, 0, 7);
  TableStatesSetLevel(2, 0, 3);
  TableStatesSetCovers(2, 1, 4);   // a new split, in memory only
  EXPECT_EQ(Rec(2, 0).SrvNo, 7);
  // Memory already has server 7 while the row still has the 0 it was loaded with.
  EXPECT_EQ(StoredRows().at({2, 0}).server, 0);
  EXPECT_EQ(StoredRows().count({2, 1}), 0u);
  // A flush names one table and split, so split 2.1 gets its own further down.
  EXPECT_EQ(TableStatesFlush(2, 0), 1);
  Row stored = StoredRows().at({2, 0});
  EXPECT_EQ(stored.server, 7);
  EXPECT_EQ(stored.status, 3);
  // The row takes the number memory ended on after both changes.
  EXPECT_EQ(stored.update, Rec(2, 0).UpdateID);
  // The flush ended the deferral: the next change is written at once.
  TableStatesSetCovers(2, 0, 6);
  EXPECT_EQ(StoredRows().at({2, 0}).covers, 6);
  EXPECT_EQ(TableStatesFlush(2, 1), 1);
  EXPECT_EQ(StoredRows().at({2, 1}).covers, 4);
}

TEST_F(TableStatesTest, ResetEmptiesTheTableAndLoadsItAgain) {
  TableStatesSetLevel(4, 0, 3);
  TableStatesSetCovers(4, 2, 3);
  // The reset also removes rows of splits: of the 13 rows here, 4.2 goes and the 12 of split 0 are
  // made anew.
  TableStatesReset();
  EXPECT_EQ(TableStatesGetLevel(4, 0), 0);
  EXPECT_EQ(StoredRows().size(), 12u);
  EXPECT_EQ(StoredRows().count({4, 2}), 0u);
}

// A plain TEST without the site, since the conversions need neither database nor store.
TEST(TableStatesClock, OleDatesFollowTheLocalClock) {
  const std::time_t t = At(2025, 3, 1, 9, 5);
  const double ole = TableStatesOleDate(t);
  // Five minutes are 5 / 1440 of a day.
  EXPECT_NEAR(ole - TableStatesOleDate(At(2025, 3, 1, 9, 0)), 5.0 / 1440, 1e-9);
  // Most times of day have no exact binary fraction, so the way back must still land on the same
  // whole second.
  EXPECT_EQ(TableStatesTimeOfOle(ole), t);
  // Day 0 of an OLE date is 30 December 1899, so midnight a day later is 1.0.
  EXPECT_NEAR(TableStatesOleDate(At(1899, 12, 31, 0, 0)), 1.0, 1e-9);
}

// Levels: 4 times out into 1 after 5 minutes, 2 and 3 into each other, 6 into itself.
class TableTimeOutsTest : public TableStatesTest {
 protected:
  // The levels are added after the store has started, so the time-outs have to be looked up later
  // than that.
  void SetUp() override {
    TableStatesTest::SetUp();
    if (HasFatalFailure()) return;
    Level(4, 5, 1);
    Level(2, 10, 3);
    Level(3, 10, 2);
    Level(6, 1, 6);
  }
  // Returns void because ASSERT needs it; a failure ends only this call, not SetUp.
  static void Level(int level, int minutes, int to) {
    ASSERT_EQ(DBExec(brenlo::text::Format("INSERT INTO TableStatusLevels (SchemeNo, LevelNo, Text, TimeOut, TimedOutLevel)"
                                          " VALUES (0, %d, 'L%d', %d, %d)",
                                          level, level, minutes, to)
                         .c_str()),
              1);
  }
};

TEST_F(TableTimeOutsTest, ALevelHeldForItsTimeOutTakesItsTimedOutLevel) {
  TableStatesSetLevel(4, 0, 4);
  g_now = At(2025, 3, 1, 9, 4);
  // The result is 1 although no level changes: it tells that the poll ran, not that something
  // timed out.
  EXPECT_EQ(TableStatesPollTimeOuts(), 1);
  EXPECT_EQ(TableStatesGetLevel(4, 0), 4);
  // Exactly five minutes after the level was set at 9:00, so the limit itself already counts as
  // timed out.
  g_now = At(2025, 3, 1, 9, 5);
  EXPECT_EQ(TableStatesPollTimeOuts(), 1);
  EXPECT_EQ(TableStatesGetLevel(4, 0), 1);
  EXPECT_NEAR(Rec(4, 0).LastChangeTime, TableStatesOleDate(g_now), 1e-9);
}

TEST_F(TableTimeOutsTest, LevelsThatTimeOutIntoEachOtherAlternateOncePerPoll) {
  TableStatesSetLevel(1, 0, 2);
  TableStatesSetLevel(7, 0, 6);
  // The fixture adds no row for levels -3 and 31, so they have no time-out to reach.
  TableStatesSetLevel(8, 0, -3);
  TableStatesSetLevel(9, 0, 31);
  g_now += 10 * 60;
  TableStatesPollTimeOuts();
  // Level 3 leads back to 2, yet one poll makes one step, and the new level's ten minutes start at
  // this poll.
  EXPECT_EQ(TableStatesGetLevel(1, 0), 3);
  EXPECT_EQ(TableStatesGetLevel(7, 0), 6);   // times out into itself: never
  EXPECT_EQ(TableStatesGetLevel(8, 0), -3);
  EXPECT_EQ(TableStatesGetLevel(9, 0), 31);
  // Level 3 has now been held 9 of its 10 minutes; the further 60 seconds below complete them.
  g_now += 9 * 60;
  TableStatesPollTimeOuts();
  EXPECT_EQ(TableStatesGetLevel(1, 0), 3);
  g_now += 60;
  TableStatesPollTimeOuts();
  EXPECT_EQ(TableStatesGetLevel(1, 0), 2);
}

TEST_F(TableTimeOutsTest, OnlyTheMasterPolls) {
  // g_IsMaster stays 1 here; it is the stopped store that makes the poll return 0. TearDown stops
  // the store a second time.
  TableStatesStop();
  EXPECT_EQ(TableStatesPollTimeOuts(), 0);
}

// Till 2 of this process reaches the master's store (till 1 on loopback) by command 90.
class TableStatesNetTest : public TableStatesTest {
 protected:
  // The base fixture starts the store as till 1, so the globals switch to till 2 only at the end.
  // From then on the table calls go over till2_ to the handler, which answers from the store in
  // this same process.
  void SetUp() override {
    TableStatesTest::SetUp();
    if (HasFatalFailure()) return;
    port_ = nettest::FreePort();
    ASSERT_EQ(master_.Start(Options(1)), 1);
    master_.RegisterHandler(brenlo::network::YQCMD_TABLESTATES, &TableStatesNetHandler);
    ASSERT_EQ(till2_.Start(Options(2)), 1);
    TableStatesBindNet(&till2_);
    g_TillNo = 2;
    g_IsMaster = 0;
  }
  // Both nets stop before the base stops the store, so no command is handled while the store goes
  // away. This also runs when SetUp gave up early or a test has stopped the master already, so
  // Stop must bear both.
  void TearDown() override {
    master_.Stop();
    till2_.Stop();
    TableStatesTest::TearDown();
  }
  // Reads port_, which has to be set first. Both tills share the one port, as each has its own
  // loopback address.
  brenlo::network::CYQNet::Options Options(int till) const {
    brenlo::network::CYQNet::Options o;
    o.siteKey = nettest::TestSiteKey();
    o.till = till;
    o.port = port_;
    o.mapEntry = [](int t) { return t >= 1 && t <= 2 ? "127.0.0." + std::to_string(t) : std::string(); };
    return o;
  }
  // A call of till 2 to a master that does not answer, with till 2's waits aged meanwhile: each try
  // ends as soon as the call waits on it, not after the network's own time-out.
  template <class Call>
  auto WithWaitsAged(Call call) {
    // The call runs on a second thread while this one ages the waits every 20 ms. Locals the call
    // writes to may be read once this returns, because the result is collected first.
    auto result = std::async(std::launch::async, call);
    while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) till2_.AgeWaiting(1000);
    return result.get();
  }
  uint16_t port_ = 0;
  brenlo::network::CYQNet master_, till2_;
};

TEST_F(TableStatesNetTest, AnotherTillSetsGetsAndFetchesThroughTheMaster) {
  TableStatesSet(4, 0, 1, 3);
  tabstat r{};
  r.TblNo = 4;
  ASSERT_EQ(TableStatesGet(r), 1);
  EXPECT_EQ(r.Covers, 3);
  const int32_t first = r.UpdateID;
  TableStatesSet(4, 0, 6, 1500);
  TableStatesSet(4, 0, 6, 1500);
  ASSERT_EQ(TableStatesGet(r), 1);
  // Two sets of the same total but only one new number: the second changes nothing and takes none.
  EXPECT_EQ(r.UpdateID, first + 1);
  EXPECT_EQ(r.Total, 1500);
  TableStatesSet(4, 0, 2, 9);
  // Level 0 clears covers and total and keeps the server, over the network just as in the master.
  TableStatesSet(4, 0, 0, 0);
  ASSERT_EQ(TableStatesGet(r), 1);
  EXPECT_EQ(r.Covers, 0);
  EXPECT_EQ(r.Total, 0);
  EXPECT_EQ(r.SrvNo, 9);
  // A split without a record answers level 0, the same as an unused table; only TableStatesGet
  // tells the two apart.
  EXPECT_EQ(TableStatesGetLevel(4, 9), 0);
  r.TblNo = 4;
  r.Split = 9;
  EXPECT_EQ(TableStatesGet(r), 0);
  bool more = true;
  EXPECT_EQ(Fetch(-1, 40, &more).size(), 12u);
  EXPECT_FALSE(more);
}

TEST_F(TableStatesNetTest, AFetchFromAnotherTillBringsAtMost26) {
  // Tables 13 to 40 are not configured, but a set makes their records, giving 12 + 28 = 40.
  for (int t = 13; t <= 40; ++t) TableStatesSetCovers(t, 0, 1);   // 28 more records (splits of unknown tables)
  bool more = false;
  std::vector<tabstat> got = Fetch(-1, 40, &more);
  // The room for 40 does not help: a reply brings 26, and the second fetch brings the remaining
  // 14.
  ASSERT_EQ(got.size(), 26u);
  EXPECT_TRUE(more);
  got = Fetch(got.back().UpdateID, 40, &more);
  EXPECT_EQ(got.size(), 14u);
  EXPECT_FALSE(more);
  EXPECT_EQ(got.back().TblNo, 40);
}

TEST_F(TableStatesNetTest, FailuresAreLoggedAndAnswerNothing) {
  master_.Stop();
  till2_.SetRetries(1);
  bool more = true;
  tabstat buffer[2];
  // A fetch that fails gives -1, and `more` is cleared so that a loop running on it ends.
  EXPECT_EQ(WithWaitsAged([&] { return FetchStates(-1, buffer, sizeof buffer, &more); }), -1);
  EXPECT_FALSE(more);
  EXPECT_EQ(WithWaitsAged([] { return TableStatesGetLevel(1, 0); }), 0);
  EXPECT_EQ(WithWaitsAged([] { return TableStates::Resend(1, false); }), 0);
  // Off-line: nothing is asked at all.
  brenlo::network::g_OfflineFromMaster = 1;
  // Needs no ageing, as there is nothing to wait for. The result is 0, not the -1 of a failed
  // call; the base TearDown clears the flag.
  EXPECT_EQ(FetchStates(-1, buffer, sizeof buffer, &more), 0);
}

TEST_F(TableStatesNetTest, TheRepliesHaveTheirFixedLayouts) {
  // A get asks with bytes 70-81 zero and is answered with 70 bytes.
  uint8_t request[82] = {};
  // The handler is called directly, without a network. Command 90 is at 0, the kind of request at
  // 2 (4 is a get) and the table at 18, where the record starts: 18 + 52 gives the 70 bytes of the
  // reply.
  brenlo::network::PutU16(request, 90);
  brenlo::network::PutU32(request + 2, 4);
  brenlo::network::PutU32(request + 18, 6);
  uint8_t reply[1432] = {};
  uint16_t length = 0;
  EXPECT_EQ(TableStatesNetHandler(2, request, reply, &length), 0);
  EXPECT_EQ(length, 70);
  EXPECT_EQ(brenlo::network::GetU32(reply + 2), 1u);
  EXPECT_EQ(brenlo::network::GetS32(reply + 18), 6);
  // A resend returns the request's bytes with the count at 18.
  uint8_t resend[30] = {};
  brenlo::network::PutU16(resend, 90);
  // Kind 5 is the resend, with its table at 6 and not at 18 as in a get.
  brenlo::network::PutU32(resend + 2, 5);
  brenlo::network::PutU32(resend + 6, 6);
  // The same length and reply serve all three requests, so the length is zeroed to show that the
  // handler sets it each time.
  length = 0;
  EXPECT_EQ(TableStatesNetHandler(2, resend, reply, &length), 0);
  EXPECT_EQ(length, 30);
  EXPECT_EQ(brenlo::network::GetU32(reply + 6), 6u);
  EXPECT_EQ(brenlo::network::GetU32(reply + 18), 0u);   // no open split of table 6
  // A fetch: 18 + 52 n bytes, n at 10, more at 14.
  uint8_t fetch[30] = {};
  brenlo::network::PutU16(fetch, 90);
  brenlo::network::PutU32(fetch + 2, 1);
  // The number to fetch from travels as 32 bits; -1 asks for all records.
  brenlo::network::PutU32(fetch + 6, static_cast<uint32_t>(-1));
  length = 0;
  EXPECT_EQ(TableStatesNetHandler(2, fetch, reply, &length), 0);
  EXPECT_EQ(brenlo::network::GetU16(reply), 90);
  EXPECT_EQ(brenlo::network::GetU32(reply + 10), 12u);
  EXPECT_EQ(brenlo::network::GetU32(reply + 14), 0u);
  // 18 + 52 * 12 is 642 bytes.
  EXPECT_EQ(length, 18 + 52 * 12);
}

}  // namespace
