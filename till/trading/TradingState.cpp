/*
 * Keeps the flags of the live transaction last loaded behind a mutex and hands them out as one
 * copy, so a reader does not see the values of two transactions mixed.
 */
#include "till/trading/TradingState.h"

#include <mutex>

#include "till/trading/CurrentTran.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/TrnRecords.h"

namespace {
std::mutex g_tradingStateMutex;
TradingLiveState g_tradingState;
}  // namespace

void TradingStateFromLiveTran(uint16_t modeFlags, uint16_t preOrderFloor, uint16_t extraFlags) {
  std::lock_guard<std::mutex> lock(g_tradingStateMutex);
  g_tradingState.tillWideFlag = (modeFlags & trnflags::kTillWideFlag) != 0;
  g_tradingState.preOrderFloor = preOrderFloor;
  g_tradingState.tillWideMode3 = (extraFlags & trnflags::kTillWideMode3) != 0;
  // A transaction made in pre-order mode brings the mode and its floor back with it.
  if (modeFlags & trnflags::kTillWideFlag) {
    // The mode is only switched on here: a transaction without the flag leaves the sale's
    // pre-order mode as it stands.
    SaleValuesGet().preOrderMode = true;
    PendingTran().preOrder = true;
    PendingTran().preOrderSlot = preOrderFloor;
  }
}

TradingLiveState TradingStateGet() {
  std::lock_guard<std::mutex> lock(g_tradingStateMutex);
  return g_tradingState;
}
