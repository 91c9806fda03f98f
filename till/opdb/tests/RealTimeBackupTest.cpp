// Real-time backup: the first full backup, statements appended as rows change, the generations of
// full backups, and a folder that goes away and comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/paths/Paths.h"
#include "till/opdb/RealTimeBackup.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/TotTable.h"
#include "till/opdb/tests/opdb_Support.h"

namespace {

using opdbtest::OpdbTest;

constexpr char kFolder[] = "C:\\Tpro\\RTBU";

// Account events with backup on, through a block of the test's own.
class CBackedEvents : public CTestAccountEvents {
 public:
  explicit CBackedEvents(RTBUControl& control) : control_(control) {}
  int BackupEnabled() override { return 1; }
  // The same block that the tests give to RTBUStart, so what ScriptForBackup queues here is what
  // the backup thread writes.
  void* BackupControl() override { return &control_; }
  // Adds a row as the class does: insert, read it back by its identity, back it up.
  void Add(int account) {
    // A failing ASSERT leaves only Add, not the test that called it.
    ASSERT_EQ(TillDBExec(("INSERT AccountEvents (AccountType, AccountID) VALUES (1, " + std::to_string(account) + ")")
                             .c_str()),
              0);
    // The highest ID is the row just added, as identities rise and nothing else inserts during a
    // test.
    ASSERT_EQ(OpenRS("SELECT * FROM AccountEvents WHERE ID=(SELECT MAX(ID) FROM AccountEvents)"), 1);
    // Scripts the row the open record set stands on, so it must come before CloseRS. The 1 yields
    // an INSERT; the first test passes 2 for an UPDATE.
    EXPECT_EQ(ScriptForBackup(1), 1);
    CloseRS();
  }

 private:
  // Only a reference: the control must outlive this object, as the fixture's member outlives the
  // locals of a test body.
  RTBUControl& control_;
};

// The backup runs on a thread of its own, so tests poll for its results every 20 ms for up to 60
// seconds. The condition runs many times and must not change anything; it gets one last try after
// the deadline.
bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

class RealTimeBackupTest : public OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    // The first path set is the one that stays, so a path left by an earlier test has to go before
    // kFolder is set.
    RTBUClearPathForTest();
    RTBUSetPath(kFolder);
    RTBUSetPath("C:\\Tpro\\Other");   // the first folder stays
    brenlo::paths::MakeDirs(Disk(""));
    // Short waits let the thread retry many times within the limit of WaitFor.
    control_.retryWaitMs = 200;
    control_.writeWaitMs = 100;
  }
  void TearDown() override {
    // The thread stops before its path and the site are taken away. RTBUStop must also return 1
    // when no thread was started, as in the last test.
    EXPECT_EQ(RTBUStop(control_), 1);
    RTBUClearPathForTest();
    OpdbTest::TearDown();
  }
  std::string Disk(const std::string& name) const {
    return brenlo::paths::Map(std::string(kFolder) + (name.empty() ? "" : "\\" + name));
  }
  // A file that does not exist reads as empty text, so conditions can poll for it before it is
  // made. Binary mode keeps the CR LF pairs that the tests compare.
  std::string Read(const std::string& name) const {
    FILE* f = fopen(Disk(name).c_str(), "rb");
    if (!f) return "";
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
  }
  // The caller passes a missing value that differs from the one it waits for, as in Var(1, 1) ==
  // 0, so that an absent variable does not pass for a result.
  int32_t Var(int index, int32_t missing) {
    CTillVars vars;
    int32_t v = missing;
    vars.GetValue("RTBU_AccountEvents", index, v);
    return v;
  }
  RTBUControl control_{"RTBU_AccountEvents.SQL", "AccountEvents"};
};

TEST_F(RealTimeBackupTest, TheFirstStartWritesTheWholeTableThenEveryChangedRow) {
  // Gets ID 1 before the backup starts, so it can reach the file only through the whole-table
  // script.
  ASSERT_EQ(TillDBExec("INSERT AccountEvents (AccountType, AccountID) VALUES (1, 10)"), 0);
  EXPECT_EQ(RTBUPath(), kFolder);
  ASSERT_EQ(RTBUStart(control_), 1);
  // Index 1 turns 0 once the first full backup has been made.
  ASSERT_TRUE(WaitFor([&] { return Var(1, 1) == 0; }));
  const std::string first = Read("RTBU_AccountEvents.SQL");
  // rfind with position 0 looks only at the start of the text, so the script has to begin with
  // these lines.
  EXPECT_EQ(first.rfind("-->TABLE: AccountEvents\r\nDELETE FROM AccountEvents\r\n--->GO\r\n"
                        "SET IDENTITY_INSERT AccountEvents ON\r\n--->GO\r\nINSERT AccountEvents\r\n",
                        0),
            0u)
      << first;
  EXPECT_NE(first.find("SET IDENTITY_INSERT AccountEvents OFF\r\n--->GO\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Disk("RTBU_AccountEvents.TMP")));
  EXPECT_EQ(LogCount("Realtime backup AccountEvents full backup OK"), 1);

  CBackedEvents events(control_);
  events.Add(11);
  ASSERT_EQ(events.OpenRS("SELECT * FROM AccountEvents WHERE ID=1"), 1);
  EXPECT_EQ(events.ScriptForBackup(2), 1);
  events.CloseRS();
  // The UPDATE was queued after the INSERT, so once it shows, both should be in the file.
  ASSERT_TRUE(WaitFor([&] { return Read("RTBU_AccountEvents.SQL").find("UPDATE AccountEvents") != std::string::npos; }));
  const std::string all = Read("RTBU_AccountEvents.SQL");
  // Searching from the end of the first script skips the INSERT that belongs to the full backup.
  const size_t insert = all.find("SET IDENTITY_INSERT AccountEvents ON\r\n--->GO\r\nINSERT AccountEvents", first.size());
  const size_t update = all.find("UPDATE AccountEvents\r\n SET ");
  ASSERT_NE(insert, std::string::npos) << all;
  EXPECT_LT(insert, update);
  EXPECT_NE(all.find(" WHERE ID=1\r\n--->GO\r\n", update), std::string::npos);
  EXPECT_EQ(Var(0, -1), 0);

  // The next start makes no full backup.
  ASSERT_EQ(RTBUStop(control_), 1);
  ASSERT_EQ(RTBUStart(control_), 1);
  events.Add(12);
  // The third row ever added has ID 3, so this INSERT comes from the restarted thread. A new full
  // backup would have moved the old file to RTBU_AccountEvents1.SQL.
  ASSERT_TRUE(WaitFor([&] { return Read("RTBU_AccountEvents.SQL").find("VALUES (3,") != std::string::npos; }));
  EXPECT_FALSE(std::filesystem::exists(Disk("RTBU_AccountEvents1.SQL")));
}

TEST_F(RealTimeBackupTest, FullBackupsKeepThreeGenerations) {
  ASSERT_EQ(RTBUStart(control_), 1);
  ASSERT_TRUE(WaitFor([&] { return Var(1, 1) == 0; }));
  // One line per round, with nullptr for a file not yet there. The last two lines are equal: the
  // fourth request drops the oldest file instead of adding one.
  const char* const expected[][4] = {
      {"RTBU_AccountEvents.SQL", "RTBU_AccountEvents1.SQL", nullptr, nullptr},
      {"RTBU_AccountEvents.SQL", "RTBU_AccountEvents1.SQL", "RTBU_AccountEvents2.SQL", nullptr},
      {"RTBU_AccountEvents.SQL", "RTBU_AccountEvents1.SQL", "RTBU_AccountEvents2.SQL", "RTBU_AccountEvents3.SQL"},
      {"RTBU_AccountEvents.SQL", "RTBU_AccountEvents1.SQL", "RTBU_AccountEvents2.SQL", "RTBU_AccountEvents3.SQL"},
  };
  CBackedEvents events(control_);
  for (int round = 0; round < 4; ++round) {
    // Each generation starts with the rows of its time: a row added before the request is in it.
    events.Add(100 + round);
    EXPECT_EQ(events.RTBURequestFull(), 1);
    // Round 0 adds ID 1 and looks for "VALUES (1,"; the comma keeps 1 from matching 10.
    const std::string marker = "VALUES (" + std::to_string(round + 1) + ",";
    // The marker alone proves little, as the statement queued by Add can also bring it into the
    // old file; the status has to be 0 as well.
    ASSERT_TRUE(WaitFor([&] {
      int32_t state = 0;
      return events.RTBUStatus(state) == 0 && Read("RTBU_AccountEvents.SQL").rfind("-->TABLE:", 0) == 0 &&
             Read("RTBU_AccountEvents.SQL").find(marker) != std::string::npos;
    })) << round;
    int files = 0;
    for (const char* name : expected[round])
      if (name) {
        ++files;
        EXPECT_TRUE(std::filesystem::exists(Disk(name))) << round << " " << name;
      }
    // True in rounds 0 and 1, with two and three files expected, when the third generation must
    // not exist yet.
    if (files < 4) {
      EXPECT_FALSE(std::filesystem::exists(Disk("RTBU_AccountEvents3.SQL"))) << round;
    }
  }
  // Five full backups have been made by now, the first and four on request, and four files remain.
  EXPECT_FALSE(std::filesystem::exists(Disk("RTBU_AccountEvents4.SQL")));
}

TEST_F(RealTimeBackupTest, AFolderThatGoesAwayKeepsTheStatementsUntilItIsBack) {
  ASSERT_EQ(RTBUStart(control_), 1);
  ASSERT_TRUE(WaitFor([&] { return Var(1, 1) == 0; }));
  std::filesystem::remove_all(Disk(""));
  CBackedEvents events(control_);
  events.Add(21);
  ASSERT_TRUE(WaitFor([&] { return Var(0, 0) == kRtbuCannotOpen; }));
  // The failure to open is logged once, while the missing folder is logged again on later tries,
  // which shows that the thread keeps trying.
  ASSERT_TRUE(WaitFor([&] { return LogCount("DB2RTBUThread file buerr 1") == 1; }));
  ASSERT_TRUE(WaitFor([&] { return LogCount("DB2RTBUThread folder missing C:\\Tpro\\RTBU") >= 2; }));
  // Queued while the folder is still away, so the order check below covers more than one waiting
  // statement.
  events.Add(22);
  int32_t state = -1;
  events.RTBUStatus(state);
  EXPECT_EQ(state, kRtbuCannotOpen);
  brenlo::paths::MakeDirs(Disk(""));
  events.Add(23);
  ASSERT_TRUE(WaitFor([&] { return Read("RTBU_AccountEvents.SQL").find("VALUES (3,") != std::string::npos; }));
  const std::string text = Read("RTBU_AccountEvents.SQL");
  // A missing second row is caught too: npos is the largest size_t, so b < c would fail.
  const size_t a = text.find("VALUES (1,"), b = text.find("VALUES (2,"), c = text.find("VALUES (3,");
  ASSERT_NE(a, std::string::npos) << text;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // Polled, since the state may turn 0 a moment after the text appears in the file.
  EXPECT_TRUE(WaitFor([&] { return Var(0, -1) == 0; }));
}

TEST_F(RealTimeBackupTest, StatementsMadeBeforeAFullBackupDoNotFollowIt) {
  // A row added and deleted again before the first full backup: the whole-table script holds its
  // deletion, and its INSERT must not be written after it.
  CBackedEvents events(control_);
  // No thread runs yet, so the INSERT of ID 1 waits in the control while the row itself is
  // deleted.
  events.Add(31);
  ASSERT_EQ(TillDBExec("DELETE FROM AccountEvents"), 0);
  ASSERT_EQ(RTBUStart(control_), 1);
  ASSERT_TRUE(WaitFor([&] { return Var(1, 1) == 0; }));
  // The identity goes on at 2 after the DELETE. Once this later statement is in the file, a
  // waiting INSERT of ID 1 would have been written before it, so its absence means something.
  events.Add(32);
  ASSERT_TRUE(WaitFor([&] { return Read("RTBU_AccountEvents.SQL").find("VALUES (2,") != std::string::npos; }));
  EXPECT_EQ(Read("RTBU_AccountEvents.SQL").find("VALUES (1,"), std::string::npos) << Read("RTBU_AccountEvents.SQL");
}

TEST_F(RealTimeBackupTest, WithoutAFolderNoThreadRunsAndStatementsWait) {
  RTBUClearPathForTest();
  EXPECT_EQ(RTBUStart(control_), 0);
  CBackedEvents events(control_);
  events.Add(5);
  // The pending text is shared with the backup thread and is read under its lock, which is
  // released at the end of the body, before TearDown calls RTBUStop.
  std::lock_guard<std::mutex> hold(RTBULock());
  EXPECT_NE(control_.pending.find("INSERT AccountEvents"), std::string::npos);
}

}  // namespace
