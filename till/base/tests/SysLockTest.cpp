#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/lock/KWOwnerLock.h"
#include "platform/paths/TempRoot.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"
#include "till/base/SysLock.h"

namespace {

std::atomic<int> g_sysLockTestTicks{0};
void SysLockTestCountTick(int) { ++g_sysLockTestTicks; }

class ShellSysLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogOpen();
    g_sysLockTestTicks = 0;
    Hooks().remoteDisplayTick = &SysLockTestCountTick;   // runs on every housekeeping pass
  }
  void TearDown() override {
    Hooks().remoteDisplayTick = nullptr;
    LogClose();
  }
  brenlo::paths::TempRoot root_;
};

TEST_F(ShellSysLockTest, HandedToAnotherThreadWhileTheOwnerWaits) {
  SysReserve();
  EXPECT_EQ(SysLockOwner(), KWThreadId());
  std::atomic<int> step{0};
  std::atomic<uint32_t> seenOwner{0};
  std::thread other([&] {
    step = 1;
    SysReserve();   // blocks until the owner waits in SysDelay
    seenOwner = SysLockOwner();
    step = 2;
    SysRelease();
  });
  while (step.load() == 0) std::this_thread::yield();
  // SysDelay releases the lock and runs the tick until the other thread has had its turn (bounded)
  for (int i = 0; i < 500 && step.load() != 2; ++i) SysDelay(10);
  EXPECT_EQ(step.load(), 2);
  EXPECT_EQ(SysLockOwner(), KWThreadId());   // taken back after the wait
  EXPECT_GT(g_sysLockTestTicks.load(), 0);    // the tick ran while the owner waited
  SysRelease();
  other.join();
  EXPECT_NE(seenOwner.load(), KWThreadId());
  EXPECT_NE(seenOwner.load(), 0u);
}

TEST_F(ShellSysLockTest, IfFreeAndIfOwner) {
  EXPECT_EQ(SysReserveIfFree(), 1);
  EXPECT_EQ(SysReserveIfFree(), 0);   // already the owner
  EXPECT_EQ(SysReleaseIfOwner(), 1);
  EXPECT_EQ(SysReleaseIfOwner(), 0);
  EXPECT_EQ(SysLockOwner(), 0xFFFFFFFFu);
}

TEST_F(ShellSysLockTest, NestedReserveIsLoggedAndReleaseClearsOwner) {
  SysReserve();
  SysReserve();   // logged, nested
  SysRelease();
  EXPECT_EQ(SysReleaseIfOwner(), 0);   // the recorded owner was cleared by the inner release
  EXPECT_EQ(SystemLock().Depth(), 1);
  SysRelease();   // logged: not the recorded owner, but the lock is still released
  EXPECT_EQ(SystemLock().Depth(), 0);
  LogClose();
  std::string log = root_.Read("DATA/LOG/CURRENT.TXT");
  EXPECT_NE(log.find("SysReserve called by owning thread"), std::string::npos);
  EXPECT_NE(log.find("SysRelease: called when not owner"), std::string::npos);
}

TEST_F(ShellSysLockTest, ReleaseByANonOwnerLeavesTheLockWithItsOwner) {
  SysReserve();
  std::thread other([] { SysRelease(); });
  other.join();
  EXPECT_EQ(SystemLock().Owner(), KWThreadId());
  EXPECT_EQ(SystemLock().Depth(), 1);
  SystemLock().Unlock();
}

TEST_F(ShellSysLockTest, DelayZeroRunsOneTickAndReturnsHoldingTheLock) {
  SysReserve();
  SysDelay(0);
  EXPECT_EQ(SysLockOwner(), KWThreadId());
  EXPECT_EQ(TickWait(), 0);
  SysRelease();
}

}  // namespace
