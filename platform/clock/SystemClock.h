// Setting this computer's clock, which the till does when it takes the master's date and time. Off
// until enabled: a till that may not set the clock reports failure and leaves it alone.
#pragma once
#include <ctime>

namespace brenlo::clock {

// Sets the local date and time; false when setting is not enabled or the system refuses it.
bool SetLocalTime(const std::tm& local);
// Enables setting through the system (needs the right to set the clock).
void EnableSystemClock(bool enable);
// Replaces the system clock by a function (tests); null goes back to the system.
using SetClockFn = bool (*)(const std::tm& local);
void SetClockHandler(SetClockFn fn);

}  // namespace brenlo::clock
