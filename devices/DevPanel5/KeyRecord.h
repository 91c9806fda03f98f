// The key-matrix side of the DevPanel5 stand-in: what KeyCode reports until the next feed.
#pragma once
#include <cstdint>

namespace brenlo::devpanel5 {
// The key code held down from now on (0: released).
void FeedKeyCode(uint16_t code);
}  // namespace brenlo::devpanel5
