// The start-up check of a till with its master when the master does not answer: the question to retry
// is answered by the application when no screen is there to ask on, and a stop ends the retries.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "till/base/AppServices.h"
#include "till/base/ShellState.h"
#include "till/network/MasterState.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Touch.h"
#include "till/trading/TillMain.h"

namespace {

std::atomic<int> g_Asked{0};
// Retries once, then goes on without the master.
bool RetryOnce(const char* question) {
  EXPECT_NE(std::string(question).find("Communication error to Master"), std::string::npos);
  return ++g_Asked == 1;
}

class CheckNetTest : public nettest::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    g_TillNo = 2;
    brenlo::network::SetMasterTillOverride(1);
    brenlo::network::g_OfflineFromMaster = 0;
    TouchApiReset();   // no screen
    g_Asked = 0;
    brenlo::base::App().answerUnattended = &RetryOnce;
    ASSERT_EQ(brenlo::network::TheYQNet().Start(TillOptions(2, false)), 1);
  }
  void TearDown() override {
    brenlo::network::TheYQNet().Stop();
    brenlo::base::App().answerUnattended = nullptr;
    brenlo::network::g_OfflineFromMaster = 0;
    brenlo::network::g_MasterReachable = 1;
    g_TillCloseRequested = 0;
    brenlo::network::SetMasterTillOverride(0);
    NetFixture::TearDown();
  }
  // Runs the check while the silent master's waits are aged; false when it did not end within a minute.
  static bool CheckEnds() {
    auto check = std::async(std::launch::async, [] {
      brenlo::network::TheYQNet().GetSendBuffer();
      brenlo::network::TheYQNet().SetRetries(0);
      CheckNet();
    });
    for (int i = 0; i < 3000; ++i) {
      if (check.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) return true;
      brenlo::network::TheYQNet().AgeWaiting(3000);
    }
    KWTouch().closing = true;   // a box waiting for a touch ends, so that the test fails rather than hangs
    check.wait();
    KWTouch().closing = false;
    return false;
  }
};

TEST_F(CheckNetTest, WithoutAScreenTheApplicationAnswersTheRetryQuestion) {
  ASSERT_TRUE(CheckEnds());
  EXPECT_EQ(g_Asked.load(), 2);
  EXPECT_EQ(brenlo::network::g_OfflineFromMaster.load(), 1);
  EXPECT_TRUE(LogShows("CheckNet: the till trades off-line"));
}

TEST_F(CheckNetTest, AStopEndsTheRetriesWithoutAsking) {
  g_TillCloseRequested = 1;
  ASSERT_TRUE(CheckEnds());
  EXPECT_EQ(g_Asked.load(), 0);
  EXPECT_EQ(brenlo::network::g_OfflineFromMaster.load(), 0);
  EXPECT_TRUE(LogShows("CheckNet: stopped while the master did not answer"));
}

}  // namespace
