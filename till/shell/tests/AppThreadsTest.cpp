// The till's stop condition: a service thread pausing between its passes ends as soon as the stop is
// asked for, not when its pause runs out, and a wait for a thread's end is over when the thread ends.
#include <gtest/gtest.h>

#include <atomic>

#include "till/shell/App.h"

namespace {

struct StopCase {
  const char* name;
  void (COrvantApp::*request)();
};

class ShellAppThreadsTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(ShellAppThreadsTest, AMinutesPauseEndsAtTheStopRequest) {
  COrvantApp app;
  std::atomic<int> passes{0};
  app.m_ClockThread.Start([&app, &passes] {
    while (!app.ServiceWait(60000)) ++passes;
  });
  EXPECT_FALSE(app.m_ClockThread.WaitEnded(50));   // pausing, nothing asked it to end
  EXPECT_FALSE(app.ServiceThreadsEnded());
  (app.*GetParam().request)();
  EXPECT_TRUE(app.m_ClockThread.WaitEnded(10000));  // woken at once, long before its minute
  EXPECT_TRUE(app.ServiceThreadsEnded());
  EXPECT_EQ(passes.load(), 0);
  app.m_ClockThread.Join();
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellAppThreadsTest,
                         ::testing::Values(StopCase{"StopFlag", &COrvantApp::RequestStop},
                                           StopCase{"ServicesStopping", &COrvantApp::RequestServicesStop}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
