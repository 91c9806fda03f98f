// The buzzer's call record: every call of the buzzer exports, in order, as the caller made it (the
// sound itself goes to the driver or the PC speaker, later, on the buzzer's worker). Callers such as
// the touch engine's key clicks are checked against it.
#pragma once
#include <cstdint>
#include <vector>

namespace brenlo::devpanel5 {

enum class BuzzKind { OneShot, On, Off };

struct BuzzCall {
  BuzzKind kind;
  int32_t durationMs;  // OneShot only
  int32_t pitchHz;     // OneShot and On
};

// A copy of the calls made since the last clear (thread-safe; the last 4096 at most).
std::vector<BuzzCall> RecordedBuzzCalls();
void ClearRecordedBuzzCalls();

}  // namespace brenlo::devpanel5
