#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process/Process.h"
#include "platform/windows/FakeWindowManager.h"
#include "till/dialogs/Browser.h"
#include "till/dialogs/tests/DialogFixture.h"

namespace {

class BrowserTest : public dialogstest::DialogTest {
 protected:
  void SetUp() override {
    dialogstest::DialogTest::SetUp();
    brenlo::wm::SetWindowManagerForTest(&wm_);
    // The program: a copy of the test's stay-until-ended helper below the root.
    std::filesystem::create_directories(root_.Path("Browser"));
    std::filesystem::copy_file(FAKE_BROWSER, root_.Path("Browser/Kiosk"));
    std::filesystem::permissions(root_.Path("Browser/Kiosk"), std::filesystem::perms::owner_all);
  }
  void TearDown() override {
    browser_.EndStarted();
    brenlo::wm::SetWindowManagerForTest(nullptr);
    dialogstest::DialogTest::TearDown();
  }
  void Use(const std::string& lines) { Settings("BROWSER_EXE=Browser\\KIOSK\r\n" + lines); }
  std::vector<int> Running() { return brenlo::process::ProcessesRunning(root_.Path("Browser/Kiosk")); }
  // Waits (bounded) until the started program runs.
  bool WaitRunning() {
    for (int i = 0; i < 200; ++i) {
      if (!Running().empty()) return true;
      usleep(10000);
    }
    return false;
  }

  brenlo::wm::FakeWindowManager wm_;
  CMyBrowser browser_;
};

TEST_F(BrowserTest, OffByDefaultAndForTheTradingLoopInModeOne) {
  Settings("BROWSER_EXE=Browser\\Kiosk\r\n");
  EXPECT_EQ(browser_.Show(1, 0), 0);
  EXPECT_EQ(browser_.StartedPid(), 0);
  CMyBrowser modeOne;
  Use("BROWSER_ON=1\r\n");
  EXPECT_EQ(modeOne.Show(1, 1), 0);   // the trading loop's call
  EXPECT_TRUE(Running().empty());
  EXPECT_TRUE(wm_.calls.empty());
}

TEST_F(BrowserTest, StartedOnceAndNotAgainWhileItOpensItsWindow) {
  Use("BROWSER_ON=1\r\n");
  EXPECT_EQ(browser_.Show(0, 0), 1);   // a hide call starts it too
  ASSERT_TRUE(WaitRunning());
  const int pid = browser_.StartedPid();
  EXPECT_GT(pid, 0);
  EXPECT_EQ(browser_.Show(1, 0), 1);
  EXPECT_EQ(browser_.StartedPid(), pid);
  EXPECT_EQ(Running(), std::vector<int>{pid});
}

TEST_F(BrowserTest, WindowsShownByClassAndAllHidden) {
  Use("BROWSER_ON=2\r\nBROWSER_WINDOWCLASS=frame\r\nBROWSER_TOPMOST=1\r\n");
  EXPECT_EQ(browser_.Show(1, 1), 1);
  ASSERT_TRUE(WaitRunning());
  const int pid = browser_.StartedPid();
  brenlo::wm::TopWindow frame, popup, other;
  frame.id = 11, frame.pid = pid, frame.className = "A_FRAME", frame.maximized = true;
  popup.id = 12, popup.pid = pid, popup.className = "B_POPUP";
  other.id = 13, other.pid = 1, other.className = "A_FRAME";
  wm_.windows = {frame, popup, other};
  EXPECT_EQ(browser_.Show(1, 1), 1);
  EXPECT_EQ(wm_.calls, (std::vector<std::string>{"show 11 max", "raise 11 top"}));
  wm_.calls.clear();
  EXPECT_EQ(browser_.Show(0, 1), 1);
  EXPECT_EQ(wm_.calls, (std::vector<std::string>{"minimize 11", "hide 11", "minimize 12", "hide 12"}));
}

TEST_F(BrowserTest, WithoutAWindowManagerARunningCopyCountsAsFound) {
  Use("BROWSER_ON=1\r\n");
  wm_.available = false;
  EXPECT_EQ(browser_.Show(1, 0), 1);
  ASSERT_TRUE(WaitRunning());
  CMyBrowser second;   // another object that did not start it: it must not start another copy
  EXPECT_EQ(second.Show(1, 0), 1);
  EXPECT_EQ(second.StartedPid(), 0);
  EXPECT_EQ(Running().size(), 1u);
}

TEST_F(BrowserTest, WindowLogAtTheNextCallAfterTheSettingChanged) {
  Use("BROWSER_ON=1\r\n");
  EXPECT_EQ(browser_.Show(1, 0), 1);
  ASSERT_TRUE(WaitRunning());
  brenlo::wm::TopWindow w;
  w.id = 21, w.pid = browser_.StartedPid(), w.className = "KIOSK", w.title = "Menu", w.visible = true;
  wm_.windows = {w};
  EXPECT_EQ(browser_.Show(1, 0), 1);
  EXPECT_EQ(LogText().find("EnumWindowsProc1"), std::string::npos);
  Use("BROWSER_ON=1\r\nBROWSER_LOGWNDINFO=1\r\n");
  EXPECT_EQ(browser_.Show(1, 0), 1);
  EXPECT_EQ(browser_.Show(1, 0), 1);
  const std::string log = LogText();
  const size_t first = log.find("CMyBrowser::EnumWindowsProc1: 'Menu' V 0 KIOSK");
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("EnumWindowsProc1", first + 30), std::string::npos);   // once
}

}  // namespace
