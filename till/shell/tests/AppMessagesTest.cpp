/*
 * Posts messages to a COrvantApp, runs its message pump and checks what came of them. Drawer and
 * service-stop requests leave the app through hooks, which the fixture points at recording
 * functions; refused messages and fatal errors are looked for in the till's log file.
 */
#include <gtest/gtest.h>

#include "platform/paths/TempRoot.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"
#include "till/base/tests/ShellTestFiles.h"
#include "till/shell/App.h"

namespace {

// Global because the recorders are free functions without an object; SetUp clears both values for
// the next test.
std::vector<int> g_appTestDrawers;
int g_appTestConsolStops = 0;
void AppTestDrawer(int drawer) { g_appTestDrawers.push_back(drawer); }
void AppTestConsolStop() { ++g_appTestConsolStops; }

class ShellAppMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_appTestDrawers.clear();
    g_appTestConsolStops = 0;
    Hooks().oposDrawerOpen = &AppTestDrawer;
    Hooks().consolStop = &AppTestConsolStop;
    LogOpen();
  }
  void TearDown() override {
    Hooks() = ShellHooks();
    LogClose();
  }
  // Reads the log between a close and a reopen, so the file is finished when read and later
  // messages still find a log open.
  std::string Log() {
    LogClose();
    std::string text = ReadSystemFile("DATA\\LOG\\CURRENT.TXT");
    LogOpen();
    return text;
  }
  brenlo::paths::TempRoot root_;
  COrvantApp app_;
};

TEST_F(ShellAppMessagesTest, DrawerRequestOnlyWithParameterOne) {
  // The first parameter must be 1 and the second names the drawer: of these posts just (1, 2)
  // opens one, drawer 2.
  app_.PostMessage(UM_OPOSFORWARD, 2, 0);   // the trading layer's post on platforms 11 and 13
  app_.PostMessage(UM_OPOSFORWARD, 1, 2);
  app_.PostMessage(UM_OPOSFORWARD, 0, 1);
  app_.PumpMessages();
  EXPECT_EQ(g_appTestDrawers, std::vector<int>{2});
  std::string log = Log();
  EXPECT_NE(log.find("OnDrawerOpenRequest 2 0 ignored"), std::string::npos) << log;
  EXPECT_NE(log.find("OnDrawerOpenRequest 0 1 ignored"), std::string::npos) << log;
}

TEST_F(ShellAppMessagesTest, StopMessageStopsTheServices) {
  app_.PostMessage(UM_STOPTHREADS);
  app_.PumpMessages();
  EXPECT_EQ(app_.m_Stop.load(), 1);
  EXPECT_EQ(g_appTestConsolStops, 1);
}

TEST_F(ShellAppMessagesTest, FatalErrorEndsTheMessageLoop) {
  app_.PostMessage(UM_FATALERROR, -10, 0, "broken");
  app_.PumpMessages();
  EXPECT_FALSE(app_.MainWindowExists());
  EXPECT_EQ(app_.m_Stop.load(), 1);
  // The exit code is the fatal error number without its sign: -10 ends as 10.
  EXPECT_EQ(app_.ExitInstance(), 10);
  EXPECT_NE(Log().find("Terminating. Fatal error -10 Reason: broken"), std::string::npos);
}

TEST_F(ShellAppMessagesTest, UnknownMessagesAreLogged) {
  app_.PostMessage(1899, 1, 2);
  app_.PumpMessages();
  EXPECT_NE(Log().find("Application message 1899 ignored"), std::string::npos);
}

}  // namespace
