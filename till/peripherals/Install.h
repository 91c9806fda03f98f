// The device layer's part of the till's wiring: the terminal library's failure lines go to the till's
// log. Called once from till/main.
#pragma once

namespace brenlo::peripherals {
void Install();
}  // namespace brenlo::peripherals
