// The till's own windows in the wiring: the dialogs' text measurement and the shell's banner.
#pragma once

namespace brenlo::windows {
void Install();
}  // namespace brenlo::windows
