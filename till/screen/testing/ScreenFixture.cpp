#include "till/screen/testing/ScreenFixture.h"

#include <atomic>

#include "db/KWDB8.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/ShellState.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Macros.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/ScreenSaver.h"
#include "till/screen/Touch.h"

namespace screentest {

namespace {
std::atomic<int64_t> g_Now{1000000};
std::atomic<int64_t> g_Limit{0};

// The waits sleep on the fake clock; a wait that would go on past ten minutes of it ends the run of
// the multiplexer, so that a test whose input ran out fails instead of hanging.
void FakeSleep(int ms) {
  g_Now += ms;
  if (g_Now > g_Limit) KWTouch().closing = true;
}
}  // namespace

int64_t Now() { return g_Now; }
void Advance(int ms) { g_Now += ms; }

void ScreenTest::SetUp() {
  g_Limit = g_Now + 600000;
  Settings("");
  InputClockSet(&Now, &FakeSleep);
  TickSetClock(&Now);
  TickSetWait(0);
  fake().Install();
  fake().AddTradingScreen();
  MsgBoxesPanelsReloaded();
  KWTouch().Reset();
  g_ShutdownState = 0;
  g_TillCloseRequested = 0;
  StopFileWatch(false);
  ScreenSaver(false);
  NumPad() = CNumPad();
  MacroReset();
  ScreenHooksGet() = ScreenHooks{};
  LogOpen();
}

void ScreenTest::TearDown() {
  LogClose();
  TickSetWait(0);
  InputClockSet(nullptr, nullptr);
  TickSetClock(nullptr);
  TouchApiReset();
  SetTillSettingsPath("");
  // The input as at program start for the next test, whatever its fixture: a trading loop that ended
  // (input run out, a close asked for) leaves the till closing.
  KWTouch().Reset();
  g_ShutdownState = 0;
  g_TillCloseRequested = 0;
}

void ScreenTest::Settings(const std::string& lines) {
  ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\n" + lines));
  SetTillSettingsPath(root_.Path("Orvant.INI"));
}

std::vector<InputEvent> ScreenTest::PollAll() {
  std::vector<InputEvent> out;
  InputEvent e;
  for (int idle = 0; idle < 3 && out.size() < 1000;) {
    if (KWTouch().PollInputEvent(false, e)) {
      out.push_back(e);
      idle = 0;
    } else {
      ++idle;
    }
  }
  return out;
}

std::vector<uint16_t> ScreenTest::Codes(const std::vector<InputEvent>& events) {
  std::vector<uint16_t> codes;
  for (const InputEvent& e : events) codes.push_back(e.code);
  return codes;
}

std::string ScreenTest::LogText() {
  LogClose();
  std::string text = root_.Read("DATA/LOG/CURRENT.TXT");
  LogOpen();
  return text;
}

void ScreenDbTest::SetUp() {
  ScreenTest::SetUp();
  DBClose();   // a connection an earlier test's code opened stands in that test's root
  ASSERT_EQ(DBConnect("Provider=SQLOLEDB;Server=\\BrenloSQL", "", "", "BRENLODB81"), 1);
  ASSERT_EQ(DBSetupDB(), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
}

void ScreenDbTest::TearDown() {
  DBClose();
  ScreenTest::TearDown();
}

}  // namespace screentest
