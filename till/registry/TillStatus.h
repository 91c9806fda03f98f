// The master's table of connected tills. It comes with the till-status issue: until then no till is
// reported connected (so the master sends no backup copies), and the call is noted in
// RegistryServiceCalls().
#pragma once

namespace brenlo::registry {

// The status of a till: above 0 while it is connected; 0 when unknown.
int TillStatusGet(int till);

}  // namespace brenlo::registry
