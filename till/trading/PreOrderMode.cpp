/*
 * Connects the table services to the trading screen's pre-order mode through function hooks, so
 * PreOrderModeInstall must run before they use them. Setting the mode updates the sale values, the
 * pending values and any open transaction together, then refreshes the indicators.
 */
#include "till/trading/PreOrderMode.h"

#include "till/tables/TablesHooks.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Gates.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/StatusManager.h"
#include "till/transaction/Transaction.h"

namespace {

void PreOrderModeSet(bool on, int floor) {
  SaleValuesGet().preOrderMode = on;
  PendingTranValues& p = PendingTran();
  p.preOrder = on;
  // Switching off leaves the last floor in place, and preOrderGet still reports it.
  if (on) p.preOrderSlot = floor;
  // The open transaction keeps the mode and the floor in its header, so that loading it restores them.
  if (TranIsOpen()) {
    CTransaction& t = CurrentTran();
    if (on) {
      t.head.ModeFlags |= trnflags::kTillWideFlag;
      t.head.PreOrderFloor = static_cast<uint16_t>(floor);
    } else {
      t.head.ModeFlags &= static_cast<uint16_t>(~trnflags::kTillWideFlag);
    }
    t.Save(0);
  }
  StatusManager().UpdateIndicators();
}

// Gives the first reason that applies: 1 refund mode, 2 reverse mode, 3 an open transaction that
// came from a split; 0 allows pre-ordering.
int PreOrderModeRefusal() {
  if (SaleValuesGet().refundMode) return 1;
  if (Modes().reverse) return 2;
  if (TranIsOpen() && (CurrentTran().head.ModeFlags & trnflags::kFromSplit)) return 3;
  return 0;
}

}  // namespace

void PreOrderModeInstall() {
  brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
  h.preOrderGet = [](bool& on, int& floor) {
    on = SaleValuesGet().preOrderMode;
    floor = PendingTran().preOrderSlot;
  };
  h.preOrderSet = &PreOrderModeSet;
  h.preOrderRefusal = &PreOrderModeRefusal;
  h.openTran = []() -> CTransaction* { return TranIsOpen() ? &CurrentTran() : nullptr; };
}
