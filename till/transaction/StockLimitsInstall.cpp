// The stock limits in the till's threads and inter-till service: the master poll sweeps the queued
// deltas, the work thread runs the master's job, the status exchange carries the master's changes and
// the master answers command 94.
#include "till/base/ShellHooks.h"
#include "till/network/CommandTable.h"
#include "till/network/NetworkHooks.h"
#include "till/network/YQNet.h"
#include "till/transaction/StockLimits.h"

namespace {

int TakeChanges(int32_t* position, uint8_t* records, int size) { return C86Feature::TakeDeltas(*position, records, size); }

}  // namespace

void StockLimitsInstall() {
  ShellHooks& shell = Hooks();
  shell.sweepDeltas = &C86Feature::SweepDeltas;
  shell.stockLimitMasterJob = &C86Feature::MasterJob;
  brenlo::network::NetworkHooks& net = brenlo::network::NetHooks();
  net.stockPosition = &C86Feature::ExchangePosition;
  net.stockChangesTake = &TakeChanges;
  net.stockChangesApply = &C86Feature::OnExchangeChanges;
  brenlo::network::YQNetRegisterHandler(brenlo::network::YQCMD_STOCK86, &C86Feature::OnStockDeltas);
}
