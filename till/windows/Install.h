// The till's own windows in the wiring: the dialogs' text measurement, the shell's banner and the
// reader of the pictures printed on tickets, the billboard on the second screen.
#pragma once

namespace brenlo::windows {
void Install();
}  // namespace brenlo::windows
