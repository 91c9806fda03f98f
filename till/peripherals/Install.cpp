#include "till/peripherals/Install.h"

#include "devices/DevPanel5/Library.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"
#include "till/peripherals/CLKeyQ5.h"
#include "till/peripherals/DeviceStart.h"
#include "till/peripherals/Indicators.h"
#include "devices/OposBridge/DeviceTECOPOS.h"
#include "platform/opos/Opos.h"
#include "till/peripherals/Opos.h"
#include "till/peripherals/OposStart.h"
#include "touch/KWTouchPlusBind.h"

namespace brenlo::peripherals {

void Install() {
  devpanel5::SetLogSink([](const char* line) { LogPrintf("%s", line); });
  ShellHooks& h = Hooks();
  h.keyLockPoll = [](int elapsedMs) { CLKeyQ5::Instance().Poll(elapsedMs); };
  h.indicatorsPoll = [] {
    CIndicators::PollWiFi();
    CIndicators::PollPower();
  };
  brenlo::opos::SetLogSink([](const char* line) { LogPrintf("%s", line); });
  brenlo::opos::SetTestButtonSink(&OposBridgeTestPress);
  h.oposDrawerOpen = [](int drawer) { oposDrawerOpen(1, drawer); };   // message 1810 with 1
  h.screenOpen = [](int open) { CIndicators::SetScreen(open ? &touch::KWTouchPlusBind() : nullptr); };
  static void (*const before)() = h.deviceShutdown;   // the close-down of whoever filled it first
  h.deviceShutdown = [] {
    if (before) before();
    OposShutdown();
    DevShutdown();
  };
}

}  // namespace brenlo::peripherals
