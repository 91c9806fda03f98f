// The device layer's part of the till's wiring: the terminal library's failure lines go to the till's
// log; the background tick polls the platform-6 key reader, the service thread the indicators, and
// the shutdown closes the devices. Called once from till/main.
#pragma once

namespace brenlo::peripherals {
void Install();
}  // namespace brenlo::peripherals
