// The card driver's part of the till's wiring: the shell's ticks, message 1807 and the close-down.
#pragma once

namespace brenlo::eft {
void Install();
}  // namespace brenlo::eft
