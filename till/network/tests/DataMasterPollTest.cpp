// The master's poll of the data master: "OFFLINE" once when it stops answering, cleared once when it
// answers again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "till/base/NetSettings.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/StatusExchange.h"
#include "till/network/tests/NetTestSupport.h"

namespace {

using namespace nettest;

// Texts shown in slot 5, in order; a null text is kept as "(clear)".
std::vector<std::string> g_slot5;

class DataMasterPollTest : public NetFixture {};

// Polls till 3 twice while it is down and twice while it runs. Only the first poll of each pair
// may show anything, so four polls leave two entries.
TEST_F(DataMasterPollTest, ShowsOfflineOnceAndClearsItOnce) {
  g_slot5.clear();
  const NetSettings kept = g_NetSettings;
  // Keeps the two polls that get no answer short.
  g_NetSettings.timeoutMs = 200;
  SetMasterTillOverride(1);
  NetHooks().statusMessage = [](int slot, const char* text) {
    if (slot == 5) g_slot5.push_back(text ? text : "(clear)");
  };
  ASSERT_EQ(TheYQNet().Start(TillOptions(1)), 1);
  EXPECT_EQ(DataMasterPollOnce(1), 0);   // the master itself: nothing to poll
  EXPECT_NE(DataMasterPollOnce(3), 0);
  EXPECT_NE(DataMasterPollOnce(3), 0);
  {
    CYQNet till3;
    ASSERT_EQ(till3.Start(TillOptions(3)), 1);
    EXPECT_EQ(DataMasterPollOnce(3), 0);
    EXPECT_EQ(DataMasterPollOnce(3), 0);
  }
  TheYQNet().Stop();
  EXPECT_EQ(g_slot5, (std::vector<std::string>{"OFFLINE", "(clear)"}));
  // The log follows the same rule: one line per change of state, not per poll.
  EXPECT_EQ(CountInLog("NetDataMasterPoll 3 inaccessible"), 1);
  EXPECT_EQ(CountInLog("NetDataMasterPoll 3 OK"), 1);
  // The hook, the override and the settings are global, so they are put back for the tests that
  // follow.
  NetHooks().statusMessage = nullptr;
  SetMasterTillOverride(0);
  g_NetSettings = kept;
}

}  // namespace
