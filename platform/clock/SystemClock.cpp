/*
 * A handler, when set, takes the time and decides the result even while setting is disabled;
 * otherwise the local time is converted to seconds for the system's real-time clock.
 */
#include "platform/clock/SystemClock.h"

#include <atomic>
#include <time.h>

namespace brenlo::clock {

namespace {
std::atomic<bool> g_Enabled{false};
std::atomic<SetClockFn> g_Handler{nullptr};
}  // namespace

void EnableSystemClock(bool enable) { g_Enabled = enable; }

void SetClockHandler(SetClockFn fn) { g_Handler = fn; }

bool SetLocalTime(const std::tm& local) {
  if (SetClockFn fn = g_Handler.load()) return fn(local);
  if (!g_Enabled) return false;
  std::tm copy = local;
  // -1 has mktime work out daylight saving for that date.
  copy.tm_isdst = -1;
  const time_t t = ::mktime(&copy);
  if (t == static_cast<time_t>(-1)) return false;
  timespec ts{t, 0};
  return ::clock_settime(CLOCK_REALTIME, &ts) == 0;
}

}  // namespace brenlo::clock
