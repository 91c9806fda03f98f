// Fills the lower floors' hooks with the canteen link: its start and close-down with the till's
// services, the simulator's pass of the background tick, and the manual user entry the fingerprint
// administration asks for. Called once from till/main/.
#pragma once

namespace brenlo::canteen {

void Install();
// What the start hook runs: the mode flags, the request folder ("LoyReq", "LoyTMO") and, for the first
// canteen generation, the start-up work.
void Start();
void Stop();

}  // namespace brenlo::canteen
