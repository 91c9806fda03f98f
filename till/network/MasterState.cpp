/*
 * Works out whether this till is the master or works locally, from the configured master number,
 * its override and the off-line flag.
 */
#include "till/network/MasterState.h"

#include "till/base/Config.h"
#include "till/base/Globals.h"

namespace brenlo::network {

std::atomic<int> g_MasterConnState{0};
std::atomic<int> g_OfflineFromMaster{0};
std::atomic<int> g_MasterReachable{1};

namespace {
std::atomic<int> g_MasterOverride{0};
}

int MasterTill() {
  const int o = g_MasterOverride.load();
  return o ? o : CachedCfgSys.Master;
}

void SetMasterTillOverride(int till) { g_MasterOverride = till; }

// A till numbered 0 is not the master, even when the master number is 0.
bool IsMasterTill() { return g_TillNo != 0 && MasterTill() == g_TillNo; }

bool IsLocalTill() { return IsMasterTill() || g_OfflineFromMaster.load() != 0; }

}  // namespace brenlo::network
