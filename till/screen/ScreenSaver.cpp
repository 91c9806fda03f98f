/*
 * Adds up the idle time that ScreenSaverTick is given and, past the configured seconds, covers the
 * screen with a message that later ticks move about. ScreenSaver does the switching and remembers
 * what it must put back. ScreenSaverWait only waits for something to wake the till and does not
 * itself switch the saver off. ScreenSaverSettingsLoad has to run first, because a timer of 0
 * keeps the tick idle.
 */
#include "till/screen/ScreenSaver.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/text/Text.h"
#include "till/base/AppServices.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/RecentEvents.h"
#include "till/base/ShellState.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/Touch.h"

namespace {

std::atomic<bool> g_SaverOn{false};
std::atomic<int> g_IdleMs{0};
int g_MoveMs = 0;
bool g_ClockShown = false;
std::atomic<int> g_SaverTimer{0};
std::mutex g_SaverTextLock;
std::string g_SaverText = "?";
std::unique_ptr<CScannerSuspend> g_SaverScannerOff;

}  // namespace

bool ScreenSaverOn() { return g_SaverOn; }
void ScreenSaverIdleReset() { g_IdleMs = 0; }
int ScreenSaverTimerSeconds() { return g_SaverTimer; }

const char* ScreenSaverText() {
  std::lock_guard<std::mutex> hold(g_SaverTextLock);
  // The copy belongs to the calling thread, so the pointer outlives the lock and stays good until
  // that thread asks again.
  static thread_local std::string copy;
  copy = g_SaverText;
  return copy.c_str();
}

void ScreenSaverSettingsLoad() {
  int enable = 0, timer = 0;
  CfgTillGetInt("SSEnable", &enable);
  if (!enable) {
    g_SaverTimer = 0;
    return;
  }
  CfgTillGetInt("SSTimer", &timer);
  g_SaverTimer = timer;
  if (timer > 0) {
    std::string text = "?";
    CfgTillGetString("SSText", text);
    if (text.empty()) text = "?";
    std::lock_guard<std::mutex> hold(g_SaverTextLock);
    if (text != g_SaverText) g_SaverText = text;
  }
}

void ScreenSaverTick(int elapsedMs) {
  if (g_SaverTimer <= 0) return;
  if (g_SaverOn) {
    g_MoveMs += elapsedMs;
    if (g_MoveMs >= 4000) {
      KWTRect screen{}, panel{};
      TouchApi().KWTGetSize(&screen);
      TouchApi().KWTGetRect("SAVEMSG", &panel);
      // The room left for moving: a panel 300 wide on a screen 1024 wide leaves 724, so x falls in
      // 0 to 723. Without room the position is 0, which also avoids a remainder by zero.
      int w = (screen.right - screen.left) - (panel.right - panel.left);
      int h = (screen.bottom - screen.top) - (panel.bottom - panel.top);
      TouchApi().KWTMoveToXY("SAVEMSG", w > 0 ? std::rand() % w : 0, h > 0 ? std::rand() % h : 0, 2);
      g_MoveMs = 0;
    }
    return;
  }
  g_IdleMs += elapsedMs;
  // Whole seconds must exceed the timer: with 60 it starts at 61000 ms, not at 60000.
  if (g_IdleMs / 1000 > g_SaverTimer) {
    ScreenSaver(true);
    g_MoveMs = 0;
  }
}

void ScreenSaver(bool on) {
  // A repeated call must not get further, or it would record the clock as hidden and never show it
  // again.
  if (on == g_SaverOn) return;
  if (on) {
    g_SaverScannerOff = std::make_unique<CScannerSuspend>();
    g_ClockShown = (TouchApi().KWTIsVisible("CLOCK") & 0xFF) != 0;
    if (g_ClockShown) RemovePanel("CLOCK");
    ShowPanel("SAVEBACK");
    ShowPanel("SAVEMSG");
    // The message takes touches whatever the screen file says: a till without keys is woken by it.
    TouchApi().KWTCellMode("SAVEMSG.MSG", 0, 1, 1);
    CellPrintf("SAVEMSG.MSG", 0, "%s", ScreenSaverText());
    g_SaverOn = true;
  } else {
    RemovePanel("SAVEBACK");
    RemovePanel("SAVEMSG");
    if (g_ClockShown) ShowPanel("CLOCK");
    // Cleared before the flag drops; a tick that found the saver off with the old count would
    // start it again.
    g_IdleMs = 0;
    g_SaverOn = false;
    g_SaverScannerOff.reset();
  }
}

void ScreenSaverWait() {
  CKWTouch& t = KWTouch();
  ScreenHooks& h = ScreenHooksGet();
  int type = 0;
  // Any touch or key wakes the till (a touch-only till has nothing else); a stop ends the wait at once.
  while (g_ShutdownState.load() != 2 && !t.closing && !g_TillCloseRequested.load() && !AppStopRequested()) {
    if (h.remoteCommandWaiting && h.remoteCommandWaiting()) break;
    if (t.QueuedIs(kCodeCancel)) break;
    const uint64_t wakes = InputWakes();
    type = t.IsTouched(0);
    if (type == 1 || type == 3 || type == 5 || type == 6 || type == 7) break;
    InputIdlePauseMs(50, wakes);
    BackgroundTick();
  }
  std::string line = brenlo::text::Format("ScrSaveWait: %d %s.%d", type, t.LastCellName(), t.TouchedCellNo());
  RecentEventsAddText(line.c_str());
  // Wait for the release of the waking touch, and drop what it queued, so that it does not act on the
  // screen underneath.
  for (int guard = 0; guard < 200; ++guard) {
    // At most 200 rounds of 50 ms, about 10 seconds, so a release that never comes cannot hold the
    // till here.
    int held = t.IsTouched(1);
    if (!(held & 4)) break;
    InputSleepMs(50);
  }
  t.IsTouched(1);
}
