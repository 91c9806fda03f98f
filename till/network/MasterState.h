// Where this till stands towards the master: the master connection state, the off-line flag of the
// start-up check and the master-reachable flag of the master poll.
#pragma once
#include <atomic>

namespace brenlo::network {

// 0 connected; 1 changed (lost while on-line, or back while off-line); 2 the user has been told.
extern std::atomic<int> g_MasterConnState;
// Set when the start-up exchange with the master failed and the user went on without it: the
// registry and the shared state then work locally.
extern std::atomic<int> g_OfflineFromMaster;
// Set by each exchange with the master that got a reply (the master poll's among them); cleared by
// each that did not.
extern std::atomic<int> g_MasterReachable;

// The master till's number (the system row's "Master"); a test may set another.
int MasterTill();
void SetMasterTillOverride(int till);   // 0 drops the override
// This till is the master.
bool IsMasterTill();
// Registry and shared state run locally: on the master or off-line.
bool IsLocalTill();

}  // namespace brenlo::network
