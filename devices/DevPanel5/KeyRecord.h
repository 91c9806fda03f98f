// A key code fed in by a test or a driver program: while it is not 0, KeyCode reports it in place of
// the keylock's reading (a terminal without its driver reports no key at all).
#pragma once
#include <cstdint>

namespace brenlo::devpanel5 {
// The key code held down from now on (0: released, the keylock is read again).
void FeedKeyCode(uint16_t code);
}  // namespace brenlo::devpanel5
