// The splash window during a start with a start delay: the shell's countdown drawn on it, grabbed
// offscreen at each step; a headless start logs the countdown and makes no window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"
#include "till/shell/Splash.h"
#include "till/windows/Cursor.h"
#include "till/windows/Install.h"
#include "till/windows/SplashWnd.h"
#include "till/windows/tests/WindowsTestApp.h"

namespace {

struct SplashShot {
  std::string status;
  QImage image;
};
std::vector<SplashShot> g_shots;

// The installed status hook, then a grab of the window as the start leaves it.
void GrabbingStatus(void* splash, const char* status) {
  SplashStatus(splash, status);
  auto* wnd = static_cast<CSplashWnd*>(splash);
  g_shots.push_back({wnd->Status().toStdString(), wnd->grab().toImage()});
}

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowsTestApp();
    brenlo::windows::Install();
    Hooks().splashStatus = &GrabbingStatus;
    g_shots.clear();
    LogOpen();
  }
  void TearDown() override {
    LogClose();
    brenlo::windows::Install();
  }
  std::string Log() { return root_.Read("DATA/LOG/CURRENT.TXT"); }
  brenlo::paths::TempRoot root_;
};

TEST_F(SplashTest, StartDelayCountsDownOnTheSplashWindow) {
  int delay = 2;
  void* splash = SplashStart(delay, true);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(delay, 0);
  auto* wnd = static_cast<CSplashWnd*>(splash);
  EXPECT_TRUE(wnd->isVisible());
  EXPECT_EQ(wnd->Version().toStdString(), "Version " + g_VersionText);

  ASSERT_EQ(g_shots.size(), 3u);
  EXPECT_NE(g_shots[0].status.find(" delaying 1..."), std::string::npos);
  EXPECT_NE(g_shots[1].status.find(" delaying 0..."), std::string::npos);
  EXPECT_NE(g_shots[2].status.find(" initializing..."), std::string::npos);
  // Each grab shows the window drawn with its text: the countdown changes what is on it.
  for (const SplashShot& shot : g_shots) {
    EXPECT_FALSE(shot.image.isNull());
    EXPECT_GT(shot.image.width(), 300);
  }
  EXPECT_NE(g_shots[0].image, g_shots[1].image);
  EXPECT_NE(Log().find("delaying 1..."), std::string::npos);

  auto splashes = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += dynamic_cast<CSplashWnd*>(w) != nullptr;
    return n;
  };
  EXPECT_EQ(splashes(), 1);
  SplashEnd(splash);   // as the worker threads' start does
  EXPECT_EQ(splashes(), 0);
}

TEST_F(SplashTest, HeadlessStartLogsTheCountdownWithoutAWindow) {
  int delay = 1;
  EXPECT_EQ(SplashStart(delay, false), nullptr);
  EXPECT_TRUE(g_shots.empty());
  EXPECT_NE(Log().find("delaying 0..."), std::string::npos);
}

TEST_F(SplashTest, OptionCHidesTheCursorUntilTheEnd) {
  CursorShow(0);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  CursorShow(1);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
