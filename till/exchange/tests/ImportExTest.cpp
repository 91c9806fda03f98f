// The master's fetch thread and its stop: a stop ends either pause at once. The pauses here last until
// the stop, so a pause that does not wake for it keeps the test waiting until ctest's time-out.
#include <gtest/gtest.h>

#include <thread>

#include "till/base/Globals.h"
#include "till/exchange/DataMon.h"
#include "till/network/MasterState.h"

namespace {

class ImportExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    till_ = g_TillNo;
    g_TillNo = 3;
    brenlo::network::SetMasterTillOverride(3);
  }
  void TearDown() override {
    brenlo::exchange::ImportExStop();
    brenlo::exchange::ImportExSetPauses(1000, 2000);
    brenlo::network::SetMasterTillOverride(0);
    g_TillNo = till_;
  }
  uint16_t till_ = 0;
};

TEST_F(ImportExTest, AStopEndsEitherPauseOfTheThread) {
  struct Case {
    const char* pause;
    int startMs, periodMs;
  };
  for (const Case& c : {Case{"before the first pass", -1, -1}, Case{"between passes", 0, -1}}) {
    SCOPED_TRACE(c.pause);
    brenlo::exchange::ImportExSetPauses(c.startMs, c.periodMs);
    ASSERT_EQ(1, brenlo::exchange::ImportExStart());
    EXPECT_TRUE(brenlo::exchange::ImportExRunning());
    EXPECT_EQ(0, brenlo::exchange::ImportExStart());   // one thread at a time
    while (!brenlo::exchange::ImportExPausing()) std::this_thread::yield();
    brenlo::exchange::ImportExStop();
    EXPECT_FALSE(brenlo::exchange::ImportExRunning());
  }
}

TEST_F(ImportExTest, OnlyTheMasterStartsTheThread) {
  brenlo::network::SetMasterTillOverride(4);
  EXPECT_EQ(0, brenlo::exchange::ImportExStart());
  EXPECT_FALSE(brenlo::exchange::ImportExRunning());
}

}  // namespace
