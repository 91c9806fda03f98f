/*
 * Opens the cash drawers and then waits, within this till's times, for them to be shut, with beeps
 * or the buzzer as a warning. OpenDrawerAndWait and WaitDrawerClosed both end in DrawerCloseWatch,
 * which polls the sensor about once a second or, for a drawer without one, hands over to
 * DrawerCloseConfirm and its OK box. The sensor waits go through SystemWait, so the system lock is
 * free and background work goes on. DrawerPoll alone records the readings that DrawerLastState
 * gives out.
 */
#include "till/trading/Drawer.h"

#include <atomic>

#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/peripherals/DevDrawer.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenClock.h"

namespace brenlo::trading {

namespace {
constexpr int kDrawers = 2;
constexpr const char* kClosePrompt = " Close the drawer";
std::atomic<int> g_LastState[kDrawers]{};

bool Valid(int drawer) { return drawer >= 0 && drawer < kDrawers; }

int Ini(const char* key, int fallback) {
  int value = fallback;
  IniGetInt(nullptr, key, &value);
  return value;
}

// This till's warning and close times; the defaults when its row is missing. False without a row.
bool DrawerTimes(int& warn, int& close) {
  // The defaults are written first, so DrawerCloseWatch can ignore the result and still have 10
  // and 20. The row is read into w and c, so that a failure of the second read leaves no mix of
  // row and default.
  warn = 10;
  close = 20;
  int w = 10, c = 20;
  if (!CfgTillGetInt("DrawerWarnTime", &w) || !CfgTillGetInt("DrawerWaitCloseTime", &c)) return false;
  warn = w;
  close = c;
  return true;
}

// The system wait: the lock is given up and the background work runs while it waits.
void SystemWait(int ms) {
  // The lock is taken back only if this call gave it up; a caller who did not hold it does not
  // come out owning it.
  const bool released = SysReleaseIfOwner() != 0;
  BackgroundTick();
  InputSleepMs(ms);
  if (released) SysReserve();
}

// "DRAWERWARNFORCEBEEP": the buzzer warns even when the operator switched beeping off; the setting
// the operator chose comes back at the end.
class ForcedBuzzer {
 public:
  ForcedBuzzer() {
    if (Ini("DRAWERWARNFORCEBEEP", 0)) {
      forced_ = true;
      was_ = DevBuzzerEnable(1);
    }
  }
  ~ForcedBuzzer() {
    // Runs whether forced or not: a drawer shut on a second when the buzzer sounds leaves the loop
    // with it still on.
    DevBuzzOff();
    if (forced_) DevBuzzerEnable(was_);
  }
  ForcedBuzzer(const ForcedBuzzer&) = delete;
  ForcedBuzzer& operator=(const ForcedBuzzer&) = delete;

 private:
  bool forced_ = false;
  int was_ = 1;
};

void Beeps(int count) {
  for (int i = 0; i < count; ++i) {
    DevBeep(100);
    // The 200 ms include the 100 ms beep itself; after the last beep only its own length is waited
    // out.
    SystemWait(i + 1 < count ? 200 : 100);
  }
}
}  // namespace

// Applying it twice does no harm, since 1 stays 1: OpenDrawerAndWait maps the number and
// DrawerCloseWatch maps it again.
int DrawerTwoForOne(int drawer) { return drawer == 0 && Ini("DRAWER2FOR1", 0) ? 1 : drawer; }

void OpenDrawer(int drawer) {
  drawer = DrawerTwoForOne(drawer);
  if (!Valid(drawer)) {
    LogPrintf("OpenDrawer: drawer %d is not driven", drawer + 1);
    return;
  }
  DevDrawerOpen(drawer);
}

int DrawerPoll(int drawer) {
  if (!Valid(drawer)) return 0;
  const int open = DevDrawerIsOpen(drawer);
  g_LastState[drawer] = open;
  return open;
}

int DrawerLastState(int drawer) { return Valid(drawer) ? g_LastState[drawer].load() : 0; }

void WaitDrawerClosed(int drawer) {
  ShowStatusPrompt(kClosePrompt, 15);
  OpenDrawer(drawer);
  // Time for the drawer to spring open: the watch ends at its first poll that reads shut.
  SystemWait(2000);
  DrawerCloseWatch(drawer, 1);
  ShowStatusPrompt("", 15);
}

void OpenDrawerAndWait(int drawer, int prompt) {
  int warn = 0, close = 0;
  if (DrawerTimes(warn, close) && warn == 0 && close == 0) return;
  if (!Valid(drawer) || DevDrawerOnPrinter()) return;
  drawer = DrawerTwoForOne(drawer);
  const int polls = Ini("DRAWEROPENWAIT", 4);
  // With the default of 4 polls a drawer has about 2 s to read open. If a sensor never reads open,
  // the watch below ends at once.
  if (!DrawerPoll(drawer)) {
    SystemWait(50);
    for (int i = 0; i < polls && !DrawerPoll(drawer); ++i) SystemWait(500);
  }
  DrawerCloseWatch(drawer, prompt);
}

void DrawerCloseWatch(int drawer, int prompt) {
  if (DevDrawerNoSensor()) {
    DrawerCloseConfirm();
    return;
  }
  if (DevDrawerOnPrinter() || !Valid(drawer)) return;
  drawer = DrawerTwoForOne(drawer);
  int warn = 0, close = 0;
  DrawerTimes(warn, close);
  if (prompt) ShowStatusPrompt(kClosePrompt, 15);
  {
    ForcedBuzzer buzzer;
    int seconds = 0;
    if (g_Platform == 1) {
      // The terminal's own buzzer: on and off on alternate seconds past the warning time.
      while (DrawerPoll(drawer) && seconds < close && !KWTouch().closing) {
        SystemWait(1000);
        ++seconds;
        // With times 10 and 20 the buzzer goes on at second 11, off at 12, on at 13, and the wait
        // ends at 20.
        if (seconds > warn) (seconds - warn) % 2 ? DevBuzzOn() : DevBuzzOff();
      }
    } else {
      while (DrawerPoll(drawer) && seconds < warn && seconds < close && !KWTouch().closing) {
        SystemWait(1000);
        ++seconds;
      }
      // With 10 and 20 the first loop waits ten silent seconds and this one beeps at seconds 11 to
      // 20. A warning time of 0 skips the first loop and keeps this one silent.
      while (DrawerPoll(drawer) && seconds < close && !KWTouch().closing) {
        SystemWait(1000);
        ++seconds;
        if (warn) DevBeep(500);
      }
    }
  }
  if (prompt) ShowStatusPrompt("", 15);
}

void DrawerCloseConfirm() {
  if (DevDrawerOnPrinter()) return;
  int warn = 0, close = 0;
  DrawerTimes(warn, close);
  ForcedBuzzer buzzer;
  CMsgBox& box = PromptBox();
  box.Set("${N}", nullptr, "OK", nullptr, "%s", "Press OK when finished");
  int seconds = 0;
  for (;;) {
    // Only the middle button is shown: 1 is OK, 0 a second gone by, -1 the till stopping.
    TickSetWait(1000);
    const int answer = box.Wait(true);
    if (answer != 0 || KWTouch().closing) break;
    ++seconds;
    if (warn && seconds > warn) DevBeep(500);
    // A close time of 0 leaves only OK or the till's closing to end the box.
    if (close && seconds >= close) break;
  }
  TickSetWait(0);
  box.Close();
}

void BeepThree() { Beeps(3); }
void BeepTwo() { Beeps(2); }

}  // namespace brenlo::trading
