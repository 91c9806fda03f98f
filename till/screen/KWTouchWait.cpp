// The waits of the input multiplexer: the raw wait that boxes and the pad use, the processing wait
// of the trading screens (macros, beeps, digits into the pad, list paging), time-outs and flushes,
// the user-message queue and the check of remote commands that wait too long.
#include <cstring>

#include "till/base/BackgroundTick.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Macros.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/ScreenSaver.h"

namespace {

int WaitPeriodMs() { return (g_Platform == 2 || g_Platform == 4) ? 20 : 50; }

// Releases the system lock for a wait when the caller holds it, and takes it back at the end.
class SysLockGap {
 public:
  // Remembers whether this thread really held the lock, so that the destructor takes back only
  // what was given up. Without the gap other threads could not get the lock while the caller waits
  // for input.
  SysLockGap() : released_(SysReleaseIfOwner() != 0) {}
  ~SysLockGap() {
    if (released_) SysReserve();
  }
  SysLockGap(const SysLockGap&) = delete;
  SysLockGap& operator=(const SysLockGap&) = delete;

 private:
  bool released_;
};

// Shared by all calls of WaitInputEvent, so idle turns add up across short waits. Any event but a
// time-out sets it back.
int g_CommandStatusCounter = 0;

int McrBeepSetting() {
  static int beep = -1;
  // -1 stands for not read yet; after the first read the setting is cached until the program ends.
  if (beep < 0) {
    beep = 0;
    IniGetInt(nullptr, "MCRBEEP", &beep);
  }
  return beep;
}

}  // namespace

// With ten messages waiting, a further one is dropped. Null texts become empty ones.
void CKWTouch::CUsrMsgQ::Add(const char* title, const char* text) {
  std::lock_guard<std::mutex> hold(lock_);
  if (messages_.size() >= 10) return;
  messages_.push_back({title ? title : "", text ? text : ""});
}

int CKWTouch::CUsrMsgQ::Count() {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(messages_.size());
}

void CKWTouch::CUsrMsgQ::Show() {
  ScreenHooks& h = ScreenHooksGet();
  if (h.daySectionActive && h.daySectionActive()) return;
  Message m;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (messages_.empty()) return;
    if (messages_.size() > 10) {
      LogPrintf("CKWTouch::CUsrMsgQ::Show error %d", static_cast<int>(messages_.size()));
      messages_.clear();
      return;
    }
    m = messages_.front();
    messages_.erase(messages_.begin());
  }
  // The lock is free again here, and has to be: the box polls for input, and the poll calls
  // Count(), which takes the same lock. The "%s" keeps percent signs in the message from being
  // read as a format.
  GlobalMsgBox().MessageOk(m.title.c_str(), "%s", m.text.c_str());
}

// Beep and pause are decided separately. A playing macro, or a code that was pending when
// GetInputEvent was entered, pauses without a beep. On platforms 5 to 13 a card swipe follows the
// MCRBEEP setting and the key lock gets neither.
void InputKeyBeep(const InputEvent& e, bool pendingAtEntry) {
  const int cls = EventClass(e.code);
  if (cls == kClassTimeout) return;
  bool beep = true, pause = true;
  if (g_Platform >= 5 && g_Platform <= 13) {
    if (e.code == kCodeCardSwipe) beep = pause = McrBeepSetting() != 0;
    if (cls == kClassKeyLock) beep = pause = false;
  }
  if (!pause) return;
  if (beep && !pendingAtEntry && !MacroQueueBusy()) DevBeep(50);
  InputSleepMs(50);
}

// True means the event is used up and GetInputEvent goes on waiting.
bool InputHandleLocal(const InputEvent& e) {
  ScreenHooks& h = ScreenHooksGet();
  if (e.code >= kCodePagePrev && e.code <= kCodePageTyped) {
    if (h.listPageCommand) h.listPageCommand(e.code, KWTouch().lastList);
    return true;   // without a list the code is swallowed
  }
  if (EventClass(e.code) == kClassIndicator) {
    if (h.indicatorExplain) h.indicatorExplain(e.extra);
    return true;
  }
  return false;
}

InputEvent WaitInputEvent() {
  CKWTouch& t = KWTouch();
  ScreenHooks& h = ScreenHooksGet();
  // Read before the first poll: once the time has run out TickWait() is 0, and the poll could no
  // longer tell that a time-out was set.
  const bool timeoutArmed = TickWait() != 0;
  // Declared outside the loop, so every return takes the lock back before the caller goes on.
  SysLockGap gap;
  for (;;) {
    if (h.uiStateRefresh) h.uiStateRefresh();
    if (ScreenSaverOn()) {
      ScreenSaverWait();
      ScreenSaver(false);
      // Starts the turn again, so the screen state is refreshed before input is looked at.
      continue;
    }
    InputEvent e;
    const uint64_t wakes = InputWakes();   // a wake after the poll ends the pause below
    if (t.PollInputEvent(timeoutArmed, e)) {
      if (EventClass(e.code) != kClassTimeout) g_CommandStatusCounter = 0;
      // Used up here, so callers of the raw wait do not see these codes either.
      if (e.code == kCodeLastCellOff || e.code == kCodeLastCellOn) {
        if (h.listEnableLastCells) h.listEnableLastCells(e.code == kCodeLastCellOn);
        continue;
      }
      // This is what the macro item F0 gives (256 + 0); it is swallowed.
      if (e.code == 256) continue;
      return e;
    }
    // Tested only after a poll without an event, so input that is already there is still handed
    // out first.
    if (t.closing) return InputEvent{};
    CommandStatusCheck(g_CommandStatusCounter);
    BackgroundTick();
    InputIdlePauseMs(WaitPeriodMs(), wakes);
    // Counts idle turns and calls the hook once, on the step from 1 to 0.
    if (t.frontWindowCount > 0 && --t.frontWindowCount == 0 && h.mainWindowToFront) h.mainWindowToFront();
  }
}

// Digits, signs, backspace and clear change the pad and do not reach the caller; neither do macro
// starts, page commands and indicators. Whatever is left is returned, including code 0.
InputEvent GetInputEvent() {
  CKWTouch& t = KWTouch();
  const bool pendingAtEntry = t.pendingKeyCode != 0;
  for (;;) {
    InputEvent e = WaitInputEvent();
    if (t.closing && e.code == 0) return e;
    const int cls = EventClass(e.code);
    if (cls == kClassMacro) {
      // Suppresses the beep for one macro only.
      if (t.suppressMacroBeep) t.suppressMacroBeep = false;
      else DevBeep(50);
      // With reset 1 the new macro replaces everything still queued, including the rest of a macro
      // that started it through an M item.
      MacroStart(e.value, 1);
      continue;
    }
    InputKeyBeep(e, pendingAtEntry);
    if (cls == kClassChar && e.code != 0) {
      const int c = e.code;
      if (c == 24) {
        NumPad().Clear();
        continue;
      }
      if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '*' || c == 8) {
        NumPad().AddChar(c);
        continue;
      }
      return e;
    }
    if (InputHandleLocal(e)) continue;
    return e;
  }
}

void PostInputEvent(uint16_t code, int32_t value, int32_t data, int32_t extra) {
  KWTouch().Post(InputEvent{code, value, data, extra});
}

void PostInputEventBytes(int eventClass, int low, int32_t value, int32_t data, int32_t extra) {
  PostInputEvent(EventCode(eventClass, low), value, data, extra);
}

namespace {

// Polls and throws away all input until the time-out arrives or the till closes. The time-out is
// disarmed at the end so that it cannot end a later wait.
void WaitForTimeout(int ms) {
  CKWTouch& t = KWTouch();
  TickSetWait(ms);
  for (;;) {
    InputEvent e;
    if (t.PollInputEvent(true, e) && (EventClass(e.code) == kClassTimeout || t.closing)) break;
    BackgroundTick();
    InputSleepMs(100);
  }
  TickSetWait(0);
}

}  // namespace

void WaitInputTimeout(int ms) {
  SysLockGap gap;
  WaitForTimeout(ms);
}

void WaitInputTimeoutNoMacros(int ms) {
  SysReleaseIfOwner();
  // Suspended items stay in the queue for afterwards; the wait would otherwise play and discard
  // them.
  MacroSuspend(true);
  WaitForTimeout(ms);
  MacroSuspend(false);
  SysReserve();
}

void FlushInput() {
  SysLockGap gap;
  const bool suspended = MacroSuspended();
  // Lifts a suspension for the flush, so that a queued macro is drained too, and puts it back
  // afterwards.
  MacroSuspend(false);
  InputEvent e;
  int guard = 0;
  // The guard is needed because a closing till reports true on every poll, which would keep this
  // loop running for ever.
  while (KWTouch().PollInputEvent(false, e) && ++guard < 1000) {
  }
  MacroSuspend(suspended);
}

// Goes through GetInputEvent, so digits typed during the wait still land in the pad.
bool WaitCancelOrTimeout(int ms) {
  TickSetWait(ms);
  bool cancelled = false;
  for (;;) {
    InputEvent e = GetInputEvent();
    if (e.code == kCodeCancel) {
      cancelled = true;
      break;
    }
    if (EventClass(e.code) == kClassTimeout || KWTouch().closing) break;
  }
  TickSetWait(0);
  return cancelled;
}

uint16_t GetKeyCode() {
  InputEvent e = WaitInputEvent();
  // A touched cell counts only when it gives a control code; other touches read as 0, while codes
  // from other sources pass unchanged.
  return KWTouch().source == kSrcCell && EventClass(e.code) != kClassControl ? 0 : e.code;
}

void ClearInputTimeout() { TickSetWait(0); }

void CommandStatusCheck(int& counter) {
  ScreenHooks& h = ScreenHooksGet();
  if (!h.commandPending || !h.commandPending()) {
    counter = 0;
    return;
  }
  // Ten looks in a row are tolerated and the eleventh refuses the command. A look without a
  // pending command starts the count again.
  if (++counter <= 10) return;
  if (h.commandRefuse) h.commandRefuse(-6, "Command not allowed at this time");
  LogPrintf("CommandStatusCheck: command not processed (MsgBox=%d)", MsgBoxesWaiting());
  counter = 0;
}
