#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/process/ThreadPriority.h"
#include "till/windows/BannerPriority.h"

namespace {

using brenlo::process::ThreadNiceGet;
using brenlo::process::ThreadNiceSet;

// Whether this process may raise a thread's priority back after lowering it (a probe on a thread of
// its own).
bool MayRaiseAgain() {
  bool allowed = false;
  std::thread([&] {
    const int before = ThreadNiceGet();
    if (before >= 19 || !ThreadNiceSet(before + 1)) return;
    allowed = ThreadNiceSet(before);
  }).join();
  return allowed;
}

// Each banner's start lowers the application thread once, its end puts the priority back where the
// system allows it; a thread left lowered is not lowered further by the next banner.
TEST(BannerPriorityTest, TheThreadGivesWayWhileABannerRuns) {
  const bool mayRaise = MayRaiseAgain();
  std::thread([mayRaise] {
    const int before = ThreadNiceGet();
    const int lowered = std::min(before + 5, 19);
    brenlo::windows::BannerPriorityLower();
    EXPECT_EQ(ThreadNiceGet(), lowered);
    brenlo::windows::BannerPriorityLower();
    EXPECT_EQ(ThreadNiceGet(), lowered);
    brenlo::windows::BannerPriorityRestore();
    EXPECT_EQ(ThreadNiceGet(), mayRaise ? before : lowered);
    brenlo::windows::BannerPriorityLower();
    EXPECT_EQ(ThreadNiceGet(), lowered);
    brenlo::windows::BannerPriorityRestore();
    EXPECT_EQ(ThreadNiceGet(), mayRaise ? before : lowered);
  }).join();
}

}  // namespace
