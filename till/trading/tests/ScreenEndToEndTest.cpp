// The till's main thread on the real touch engine, offscreen, on a copy of the demo site: the test
// touches the screen as an operator would (mouse presses on the cells' places) and reads what the
// screen shows. The management logon, the start of the day, trading with its logon list, the numeric
// pad, paging of a key list, and leaving trading.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMetaObject>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Log.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"
#include "till/trading/TillMain.h"
#include "till/trading/tests/TradingFixture.h"
#include "touch/KWTouchPlusBind.h"

namespace {

const brenlo::touch::KWTouchPlusApi& Engine() { return brenlo::touch::KWTouchPlusBind(); }

QWidget* ScreenWindow() { return static_cast<QWidget*>(Engine().KWTScreenHandle()); }

// Runs fn on the thread of the engine's windows and waits for it.
void OnScreenThread(const std::function<void()>& fn) {
  QWidget* w = ScreenWindow();
  if (w->thread() == QThread::currentThread()) fn();
  else QMetaObject::invokeMethod(w, fn, Qt::BlockingQueuedConnection);
}

class ScreenEndToEndTest : public tradingtest::TradingTest {
 protected:
  void SetUp() override {
    if (!Engine().KWTouchOpen) GTEST_SKIP() << "no touch engine";
    TradingTest::SetUp();
    // The real engine and the real clock in place of the test's.
    TouchApiReset();
    InputClockSet(nullptr, nullptr);
    TickSetClock(nullptr);
    setenv("BRENLO_NETPORT", "0", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char* file : {"KWGUI2005.KWF", "FLOOR1.INI"})
      ASSERT_TRUE(root_.Write(std::string("Data/") + file, ReadSource(file)));
    Engine().KWTSetScrMode(1);
    ASSERT_EQ(Engine().KWTouchOpen(root_.Path("Data/KWGUI2005.KWF").c_str(), nullptr, 0, 0), 1);
    opened_ = true;
  }
  void TearDown() override {
    if (!opened_) return;
    KWTouch().closing = true;
    if (till_.joinable()) till_.join();
    Engine().KWTouchClose();
    TradingTest::TearDown();
  }
  static std::string ReadSource(const char* name) {
    std::vector<uint8_t> bytes;
    brenlo::file::ReadWholeFile(std::string(BRENLO_SOURCE_DIR "/scripts/demo-site/") + name, bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  // Waits (bounded, real time) for a condition.
  static bool WaitFor(const std::function<bool()>& condition, int ms = 20000) {
    for (int waited = 0; waited < ms; waited += 20) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
  }
  static std::string Text(const char* address, int cell, int zone = 0) {
    char text[KWT_TEXT_MAX] = {};
    Engine().KWTCellGetN(address, cell, zone, text, sizeof text);
    return text;
  }
  static bool Shown(const char* panel) { return (Engine().KWTIsVisible(panel) & 0xFF) != 0; }
  // A press and release in the middle of a cell.
  static void Touch(const char* address, int cell) {
    KWTRect r{};
    ASSERT_TRUE(Engine().KWTGetCellRectangle(address, cell, &r)) << address << " " << cell;
    OnScreenThread([&] {
      QWidget* screen = ScreenWindow();
      const QPoint origin = screen->mapToGlobal(QPoint(0, 0));
      const QPoint at((r.left + r.right) / 2 - origin.x(), (r.top + r.bottom) / 2 - origin.y());
      QWidget* target = screen->childAt(at);
      if (!target) target = screen;
      const QPointF local = target->mapFrom(screen, QPointF(at));
      const QPointF global = screen->mapToGlobal(QPointF(at));
      QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QApplication::sendEvent(target, &release);
    });
  }
  // Digits on the numeric pad, then enter, once the prompt box asks for them.
  void Answer(const char* prompt, const char* digits) {
    ASSERT_TRUE(WaitFor([&] { return Shown("PROMPTBOX") && Text("PROMPTBOX.MSG", 0).find(prompt) != std::string::npos; }))
        << prompt;
    Settle();
    static const std::string kKeys = "789456123";
    for (const char* d = digits; *d; ++d) Touch("NUMERIC.NUM", *d == '0' ? 9 : static_cast<int>(kKeys.find(*d)));
    Touch("NUMERIC.ENTER", 0);
    ASSERT_TRUE(WaitFor([&] { return Text("PROMPTBOX.MSG", 0).find(prompt) == std::string::npos || !Shown("PROMPTBOX"); }));
  }
  // A choice of the management menu, once the menu has settled on screen (it is taken away and shown
  // again between choices).
  void Choose(int cell, const char* caption, const char* logged) {
    ASSERT_TRUE(WaitFor([&] { return Shown("PICKER") && Text("PICKER.SEL", cell) == caption; })) << caption;
    Settle();
    Touch("PICKER.SEL", cell);
    ASSERT_TRUE(WaitFor([&] { return LogText().find(logged) != std::string::npos; })) << caption;
  }
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
  std::string Log() { return LogText(); }
  // What the screen shows, for a failure: the shown panels, and the screen grabbed to a file.
  std::string Screen() {
    std::string out;
    char name[KWT_NAME_MAX];
    for (int i = 0; Engine().KWTGetPanAtN(i, name, sizeof name); ++i)
      if (Shown(name)) out += std::string(name) + " ";
    OnScreenThread([&] { ScreenWindow()->grab().toImage().save("/tmp/e2e_screen.png"); });
    return out + "\n" + LogText();
  }

  void StartTrading();

  bool opened_ = false;
  std::thread till_;
};

// The management logon and the start of the day, up to the logon screen of trading.
void ScreenEndToEndTest::StartTrading() {
  till_ = std::thread([] { TillMain(); });
  Answer("Enter Authorised Server No", "1");
  Answer("Please enter password", "1234");
  Choose(1, "Start of Day", "Start of day ");
  Choose(0, "Trading", "Started Trading");
}

TEST_F(ScreenEndToEndTest, LogonStartOfDayTradingPadPagingAndLeaving) {
  Exec("UPDATE ScreenModes SET FListLoggedOff=10 WHERE ScrnNo=1");   // the 3-page product list
  till_ = std::thread([] { TillMain(); });
  Answer("Enter Authorised Server No", "1");
  Answer("Please enter password", "1234");
  Choose(1, "Start of Day", "Start of day ");
  Choose(0, "Trading", "Started Trading");
  // The logon list of the copy (list 10, three pages), cached at start: each page on a panel of its own.
  ASSERT_TRUE(WaitFor([] { return Shown("LIST5X6#10_0") && Text("LIST5X6#10_0.K", 0, 2) == "Pint of Lager"; })) << Screen();
  EXPECT_EQ(Text("LIST5X6#10_0.TITLE", 0), "Menu");
  Touch("NUMERIC.NUM", 6);    // 1
  Touch("NUMERIC.NUM", 10);   // 00
  EXPECT_TRUE(WaitFor([] { return Text("NUMERIC.INPUT", 0) == "100"; })) << Text("NUMERIC.INPUT", 0);
  Touch("LIST5X6#10_0.PAGE", 1);
  EXPECT_TRUE(WaitFor([] { return Shown("LIST5X6#10_1") && !Shown("LIST5X6#10_0"); }));
  EXPECT_FALSE(Text("LIST5X6#10_1.K", 0, 2).empty());
  EXPECT_NE(Text("LIST5X6#10_1.K", 0, 2), "Pint of Lager");
  QImage page;
  OnScreenThread([&] { page = ScreenWindow()->grab().toImage(); });
  EXPECT_FALSE(page.isNull());
  EXPECT_TRUE(page.save(QString::fromStdString(root_.Path("page2.png"))));
  // Cancel: the manager authorises leaving trading.
  Touch("FUNCBOT.EXIT", 0);
  Answer("Enter Authorised Server No", "1");
  Answer("Please enter password", "1234");
  EXPECT_TRUE(WaitFor([&] { return Log().find("Exited Trading") != std::string::npos; }));
  Choose(6, "Close till", "Close till from the management menu");
  till_.join();
  const std::string log = Log();
  EXPECT_NE(log.find("Started Trading"), std::string::npos);
  EXPECT_NE(log.find("Trading screen bound to the touch engine"), std::string::npos);
}

// A server key of the logon list logs Anna on: her bar transaction is registered, the product and
// function keys of trading show; cancel logs her off.
TEST_F(ScreenEndToEndTest, ServerKeyLogsOnAndCancelLogsOff) {
  StartTrading();
  ASSERT_TRUE(WaitFor([] { return Shown("FUNC5X3#12_0") && Text("FUNC5X3#12_0.K", 1, 2) == "Anna"; })) << Screen();
  Settle();
  Touch("FUNC5X3#12_0.K", 1);
  EXPECT_TRUE(WaitFor([] { return Text("TDTopBar", 1) == "2: Anna"; })) << Screen();
  EXPECT_TRUE(WaitFor([] { return Shown("LIST5X6#10_0") && Shown("FUNC5X3#11_0"); })) << Screen();
  EXPECT_EQ(Text("LIST5X6#10_0.K", 0, 2), "Pint of Lager");
  brenlo::registry::yqtrx_def bar;
  EXPECT_TRUE(brenlo::registry::Registry().FindTable(0, 2, bar));
  EXPECT_EQ(bar.TillActive, 1);
  Settle();
  Touch("FUNCBOT.EXIT", 0);
  EXPECT_TRUE(WaitFor([&] { return Log().find("Server 2 Anna logged off") != std::string::npos; }));
  EXPECT_TRUE(WaitFor([] { return Text("TDTopBar", 1).empty() && Shown("FUNC5X3#12_0"); }));
  Settle();
  Touch("FUNCBOT.EXIT", 0);
  Answer("Enter Authorised Server No", "1");
  Answer("Please enter password", "1234");
  Choose(6, "Close till", "Close till from the management menu");
  till_.join();
}

}  // namespace
