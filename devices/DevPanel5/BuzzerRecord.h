// The buzzer's call record. Without the terminal's kernel driver the buzzer makes no sound; every
// call is recorded instead, in order, so that callers (the touch engine's key clicks) can be checked.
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

// A copy of the calls made since the last clear (thread-safe).
std::vector<BuzzCall> RecordedBuzzCalls();
void ClearRecordedBuzzCalls();

}  // namespace brenlo::devpanel5
