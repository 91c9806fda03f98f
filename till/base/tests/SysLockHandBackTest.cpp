// A scope that gives the system lock up lets another thread take it, and takes it back at its end.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "till/base/SysLock.h"

namespace {

TEST(SysLockHandBackTest, AnotherThreadTradesWhileTheScopeRuns) {
  SysReserve();
  {
    SysLockHandBack handBack;
    auto other = std::async(std::launch::async, [] {
      SysReserve();
      SysRelease();
      return true;
    });
    ASSERT_EQ(std::future_status::ready, other.wait_for(std::chrono::seconds(60)))
        << "the other thread takes the lock while the scope holds it back";
    EXPECT_TRUE(other.get());
  }
  EXPECT_EQ(0, SysReserveIfFree()) << "taken back at the end of the scope";
  SysRelease();
  {
    SysLockHandBack notHeld;   // a thread without the lock changes nothing
  }
  EXPECT_EQ(1, SysReserveIfFree());
  SysRelease();
}

}  // namespace
