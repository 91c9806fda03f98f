// The till's own windows in the wiring: the dialogs' text measurement, the shell's banner and the
// reader of the pictures printed on tickets, the billboard on the second screen.
#pragma once

namespace brenlo::windows {
void Install();
// Only the billboard on the second screen and the mirror window (the trading driver's windows).
void InstallBillboard();
}  // namespace brenlo::windows
