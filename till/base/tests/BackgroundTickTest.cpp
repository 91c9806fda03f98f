#include <gtest/gtest.h>

#include "platform/paths/TempRoot.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"
#include "till/base/ShellState.h"
#include "till/base/SysLock.h"

#include <filesystem>

#include <cstring>
#include <vector>

namespace {

// A clock the test moves by hand.
int64_t g_tickTestNow = 1000;
int64_t TickTestClock() { return g_tickTestNow; }

int g_tickTestPasses = 0;
int g_tickTestScheduler = 0;
int g_tickTestLastSaverMs = 0;
void TickTestDisplay(int) { ++g_tickTestPasses; }
void TickTestScheduler() { ++g_tickTestScheduler; }
void TickTestSaver(int ms) { g_tickTestLastSaverMs = ms; }

class ShellTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_tickTestNow = 1000;
    g_tickTestPasses = g_tickTestScheduler = g_tickTestLastSaverMs = 0;
    TickSetClock(&TickTestClock);
    Hooks().remoteDisplayTick = &TickTestDisplay;
    Hooks().schedulerUpdate = &TickTestScheduler;
    Hooks().screenSaverTick = &TickTestSaver;
    g_ShutdownState = 0;
    g_StopWord[0] = '\0';
    BackgroundTick();   // first pass: sets the last clock only
  }
  void TearDown() override {
    TickSetClock(nullptr);
    Hooks() = ShellHooks();
    g_ShutdownState = 0;
    g_TillNo = 0;
  }
  // Passes of 100 ms until total ms have gone by.
  void Run(int total) {
    for (int t = 0; t < total; t += 100) {
      g_tickTestNow += 100;
      BackgroundTick();
    }
  }
  brenlo::paths::TempRoot root_;
};

TEST_F(ShellTickTest, NoHousekeepingWhileTheClockStands) {
  BackgroundTick();
  BackgroundTick();
  EXPECT_EQ(g_tickTestPasses, 0);
  g_tickTestNow += 30;
  BackgroundTick();
  EXPECT_EQ(g_tickTestPasses, 1);
  EXPECT_EQ(g_tickTestLastSaverMs, 30);
}

TEST_F(ShellTickTest, ShortOrBackwardPassesCountTenMilliseconds) {
  g_tickTestNow -= 500;   // clock stepped back
  BackgroundTick();
  EXPECT_EQ(g_tickTestPasses, 1);
  EXPECT_EQ(g_tickTestLastSaverMs, 10);
  g_tickTestNow += 3;
  BackgroundTick();
  EXPECT_EQ(g_tickTestLastSaverMs, 10);
}

TEST_F(ShellTickTest, WaitCounterCountsDownNeverBelowZero) {
  TickSetWait(250);
  g_tickTestNow += 100;
  BackgroundTick();
  EXPECT_EQ(TickWait(), 150);
  g_tickTestNow += 200;
  BackgroundTick();
  EXPECT_EQ(TickWait(), 0);
}

TEST_F(ShellTickTest, TenSecondJobsReturnOne) {
  EXPECT_EQ(TickHousekeeping(10000), 1);   // whatever was accumulated before, the jobs run now
  g_tickTestScheduler = 0;
  EXPECT_EQ(TickHousekeeping(9990), 0);
  EXPECT_EQ(g_tickTestScheduler, 0);
  EXPECT_EQ(TickHousekeeping(10), 1);
  EXPECT_EQ(g_tickTestScheduler, 1);
  EXPECT_EQ(TickHousekeeping(10), 0);
}

TEST_F(ShellTickTest, StopFileReadOnlyWhenArmed) {
  root_.Write("DATA/STOP.TXT", "SHUTDOWN-NOW please\r\n");
  Run(1500);
  EXPECT_EQ(g_ShutdownState, 0);   // not armed: the file stays
  EXPECT_FALSE(root_.Read("DATA/STOP.TXT").empty());
  g_ShutdownState = 1;
  Run(1000);   // acted upon within one second
  EXPECT_EQ(g_ShutdownState, 2);
  EXPECT_STREQ(g_StopWord, "SHUTDOWN");   // first word, at most 8 characters
  EXPECT_FALSE(std::filesystem::exists(root_.Path("DATA/STOP.TXT")));
}

TEST_F(ShellTickTest, StopFileSeenWithinAFifthOfASecond) {
  g_ShutdownState = 1;
  Run(300);
  EXPECT_EQ(g_ShutdownState, 1);
  root_.Write("DATA/STOP.TXT", "QUICK\r\n");
  Run(200);
  EXPECT_EQ(g_ShutdownState, 2);
  EXPECT_STREQ(g_StopWord, "QUICK");
}

TEST_F(ShellTickTest, EmptyStopFileGivesEmptyWord) {
  root_.Write("DATA/STOP.TXT", "");
  std::strcpy(g_StopWord, "old");
  g_ShutdownState = 1;
  Run(1000);
  EXPECT_EQ(g_ShutdownState, 2);
  EXPECT_STREQ(g_StopWord, "");
}

TEST_F(ShellTickTest, LogSaveCopiesTheLogWithinFiveSeconds) {
  g_TillNo = 4;
  LogOpen();
  LogPrintf("before the save");
  root_.Write("DATA/LOGSAVE.TXT", "x");
  Run(5000);
  LogPrintf("after the save");
  LogClose();
  std::string copy = root_.Read("DATA/LOG/CURRENTS.TXT");
  EXPECT_NE(copy.find("before the save"), std::string::npos);
  EXPECT_EQ(copy.find("after the save"), std::string::npos);
  EXPECT_NE(root_.Read("DATA/LOG/CURRENT.TXT").find("after the save"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(root_.Path("DATA/LOGSAVE.TXT")));
  EXPECT_EQ(g_LogSaveRequested, 1);
}

TEST_F(ShellTickTest, ServerTimeoutRaisedAfterTheConfiguredSeconds) {
  g_ServerTimeoutSeconds = 2;
  g_ServerTimedOut = 0;
  Run(2000);
  EXPECT_EQ(g_ServerTimedOut, 0);
  Run(1000);
  EXPECT_EQ(g_ServerTimedOut, 1);
  g_ServerTimeoutSeconds = 0;
  g_ServerTimedOut = 0;
}

// The work thread's housekeeping runs every 10 ms: the card-terminal driver's timer every 100 ms, and at
// the next tick while the driver says work is due (each call given the time since its last).
std::vector<int> g_tickTestEftCalls;
bool g_tickTestEftDue = false;

TEST_F(ShellTickTest, TheCardDriversTimerRunsEvery100MsOrAtTheNextTickWhenDue) {
  Hooks().eftTimer = [](int ms) { g_tickTestEftCalls.push_back(ms); };
  Hooks().eftTickDue = [] { return g_tickTestEftDue; };
  g_tickTestEftDue = false;
  WorkHousekeeping(100);   // the timer's count starts here
  struct Case {
    const char* what;
    bool due;
    int ticks;   // of 10 ms
    std::vector<int> calls;
  };
  const Case cases[] = {
      {"nothing due: every 100 ms", false, 25, {100, 100}},
      {"due: at each tick", true, 3, {60, 10, 10}},
      {"no longer due: 100 ms after the last", false, 12, {100}},
  };
  for (const Case& c : cases) {
    g_tickTestEftCalls.clear();
    g_tickTestEftDue = c.due;
    for (int t = 0; t < c.ticks; ++t) WorkHousekeeping(10);
    EXPECT_EQ(c.calls, g_tickTestEftCalls) << c.what;
  }
  // A wait between two ticks that the driver's socket or wake-up ended runs its timer at once, only
  // when work is due, with the time since its last run.
  g_tickTestEftCalls.clear();
  g_tickTestEftDue = false;
  WorkHousekeeping(10);
  WorkWoken();
  EXPECT_TRUE(g_tickTestEftCalls.empty());
  g_tickTestEftDue = true;
  WorkWoken();
  WorkHousekeeping(10);
  EXPECT_EQ(g_tickTestEftCalls, (std::vector<int>{30, 10}));
}

}  // namespace
