// The time plans in the till's background tick: this till's scheduler every ten seconds and, on the
// master, the other tills' schedulers after it; the master's manual offer counter in the status
// exchange, which another till hands to its offers.
#include "till/base/Globals.h"
#include "till/base/ShellHooks.h"
#include "till/network/NetworkHooks.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Scheduler.h"

namespace {

void SchedulerTick() {
  CScheduler::ForTill(0).Update();
  if (g_IsMaster) CScheduler::UpdateOthers();
}

}  // namespace

void PromoInstall() {
  Hooks().schedulerUpdate = &SchedulerTick;
  brenlo::network::NetworkHooks& net = brenlo::network::NetHooks();
  net.manualMMCounter = &CMixMatchControl::ManualVersion;
  net.manualMMVersion = &CMixMatchControl::CheckManualVersion;
}
