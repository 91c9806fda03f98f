#include <gtest/gtest.h>

#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/base/ShellHooks.h"
#include "till/shell/WorkTimer.h"

namespace {

int g_workTestExpire = 0, g_workTestInbox = 0, g_workTestTables = 0, g_workTestSeconds = 0, g_workTestLastStatusMs = 0;
void WorkTestExpire() { ++g_workTestExpire; }
void WorkTestInbox() { ++g_workTestInbox; }
void WorkTestTables() { ++g_workTestTables; }
int g_workTestDepositUses = 0;
void WorkTestDepositUses() { ++g_workTestDepositUses; }
void WorkTestStatus(int ms) {
  ++g_workTestSeconds;
  g_workTestLastStatusMs = ms;
}

class ShellWorkTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_workTestExpire = g_workTestInbox = g_workTestTables = g_workTestSeconds = g_workTestDepositUses = 0;
    Hooks().depositUsesRetry = &WorkTestDepositUses;
    Hooks().messageControlExpire = &WorkTestExpire;
    Hooks().messageControlPollInbox = &WorkTestInbox;
    Hooks().tableStatesPollTimeOuts = &WorkTestTables;
    Hooks().tillStatusTick = &WorkTestStatus;
    w_.previous = now_;
    w_.accountsEnabled = 0;
  }
  void TearDown() override {
    Hooks() = ShellHooks();
    g_IsMaster = 0;
  }
  // Ticks of 10 ms for total milliseconds.
  void Run(int total) {
    for (int t = 0; t < total; t += 10) {
      now_ += 10;
      WorkTimerProc(w_, now_, [] { return false; });
    }
  }
  brenlo::paths::TempRoot root_;
  WorkTimerState w_;
  int64_t now_ = 1000000;
};

TEST_F(ShellWorkTimerTest, MessagesExpireEveryThirtySecondsOnTheMasterOnly) {
  g_IsMaster = 1;
  Run(29990);
  EXPECT_EQ(g_workTestExpire, 0);
  Run(20);
  EXPECT_EQ(g_workTestExpire, 1);
  EXPECT_EQ(g_workTestInbox, 6);    // the inbox is taken in every 5 s
  g_IsMaster = 0;
  Run(30000);
  EXPECT_EQ(g_workTestExpire, 1);   // no job of its own on another till
  EXPECT_EQ(g_workTestInbox, 6);
  EXPECT_EQ(g_workTestTables, 1);   // the table time-outs run every 60 s everywhere
  EXPECT_EQ(g_workTestDepositUses, 2);   // deposit uses kept are asked for every 30 s everywhere
  EXPECT_EQ(g_workTestSeconds, 60);
  EXPECT_EQ(g_workTestLastStatusMs, 1000);
}

TEST_F(ShellWorkTimerTest, ClockJumpSkipsTheTick) {
  now_ += 25000;   // the clock was set forward
  WorkTimerProc(w_, now_, [] { return false; });
  EXPECT_EQ(g_workTestSeconds, 0);
  EXPECT_EQ(w_.previous, now_);
  Run(1000);
  EXPECT_EQ(g_workTestSeconds, 1);
}

TEST_F(ShellWorkTimerTest, StoppingEndsTheTickAfterTheSecondJobs) {
  g_IsMaster = 1;
  Run(29990);
  now_ += 20;
  WorkTimerProc(w_, now_, [] { return true; });
  EXPECT_EQ(g_workTestSeconds, 30);
  EXPECT_EQ(g_workTestExpire, 0);   // the later jobs wait while the threads end
}

}  // namespace
