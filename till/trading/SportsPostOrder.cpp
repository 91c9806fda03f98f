// The sports booking program's waiting order rung up as a sale: the input of class 71 that the idle
// probe handed out.
#include <chrono>
#include <thread>

#include "till/base/Log.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/SportsOrders.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/transaction/Transaction.h"

// Gives 1 when the order was rung up and also when none was waiting; 0 means that no sale could be
// created, and ResetOrder is then not reached. A sale that is already open takes the order.
int CSportsBooker::PostOrder() {
  if (!OrderWaiting()) return 1;
  if (!TranIsOpen() && !CreateTran()) {
    const int why = CurrentTran().LastError;
    LogPrintf("SportsBooker: PexonPOS could not create Tran(%d)", why);
    GlobalMsgBox().MessageOk("SportsBooker", "SportsBooker: PexonPOS could not create Tran(%d)", why);
    return 0;
  }
  CTransaction& t = CurrentTran();
  AddOrderTo(t);
  TradingItemDisplay().RefreshAll();
  if (!t.Save(0)) LogPrintf("SportsBooker: order %u not saved (%d)", t.ext.SportsOrderId, t.LastError);
  brenlo::registry::Registry().TranDispatch(t);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ResetOrder();
  return 1;
}

void SportsProbeAllow(bool waiting) {
  // The flag is read only once a transaction is known to be open. While an open sale carries it
  // the probe stays off, even when the loop waits.
  SportsBooker().SetProbeAllowed(waiting && (!TranIsOpen() || !(CurrentTran().head.ExportFlags &
                                                                 trnflags::kExportSportsBooking)));
}
