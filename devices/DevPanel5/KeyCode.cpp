// The terminal's key matrix. Without the terminal driver no key is ever down, so KeyCode reads the
// value that tests and drivers feed in (KeyRecord.h).
#include <atomic>

#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/KeyRecord.h"

namespace brenlo::devpanel5 {
namespace {
std::atomic<uint16_t> g_KeyDown{0};
}
void FeedKeyCode(uint16_t code) { g_KeyDown = code; }
}  // namespace brenlo::devpanel5

extern "C" uint16_t KeyCode() { return brenlo::devpanel5::g_KeyDown; }
