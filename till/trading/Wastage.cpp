/*
 * Switches the till into and out of its wastage mode and ends the sale rung up in it.
 * WastageCommand goes by the mode flag and by whether a sale is open: it starts the mode, drops
 * it, or asks how to end it. Accept and cancel finish an open sale first and then go through
 * WastageStop, which clears the flag and gives the function bar its cell back.
 */
#include "till/trading/Wastage.h"

#include <ctime>
#include <memory>

#include "till/base/Log.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Gates.h"
#include "till/trading/Logon.h"
#include "till/trading/TradingClock.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr const char* kWastageTitle = "${N} Wastage";
constexpr const char* kBar = "FUNCBOT.K";
constexpr int kEndCell = 5;
constexpr int kEndColour = 8;
constexpr int kCodeWastage = 354;

// The function bar's cell that "Wastage End" takes while wastage is on, as it was before.
std::unique_ptr<CCellKeeper>& KeptCell() {
  // Null while no cell is held: WastageStart fills it and WastageOff empties it.
  static std::unique_ptr<CCellKeeper> kept;
  return kept;
}

void WastageStart() {
  // The keeper has to be made before the writes below, or it would hold the Wastage End key and
  // Restore would bring that back.
  KeptCell() = std::make_unique<CCellKeeper>(kBar, kEndCell);
  ScreenTouch& t = TouchApi();
  CellPrintf(kBar, kEndCell, "%s", "Wastage End");
  t.KWTCellBackColor(kBar, kEndCell, kEndColour);
  t.KWTSetTag(kBar, kEndCell, "WASTAGE");
  Modes().wastage = true;
  TradingState = 2;
  LogPrintf("Wastage mode on");
}

// Wastage off; after a sale was ended or cancelled its server leaves.
void WastageStop(bool saleEnded) {
  WastageOff();
  LogPrintf("Wastage mode off");
  // ServerLogon's result becomes the trading state. When no sale was open the state is left alone
  // and the same server carries on.
  if (saleEnded) TradingState = ServerLogon(0);
}

void SaleDone(CTransaction& t) {
  t.Close();
  brenlo::registry::Registry().Clear(t);
  TradingItemDisplay().RefreshAll();
}

// Accept: the wastage sale timed, its receipt printed, posted to the export files and closed.
void WastageAccept() {
  CTransaction& t = CurrentTran();
  // The end time and trading date go into the head before Save, so that the saved sale, the
  // receipt and the posting are all made with them set.
  t.head.DateTimeEnd = static_cast<uint32_t>(TradingNow());
  t.head.TradingDate = tranenv::TradingDate();
  t.Save(0);
  t.PrintReceiptByMode(1);
  auto& hooks = brenlo::transaction::TranHooks();
  if (!hooks.cashRspPostTransaction) brenlo::transaction::TranServiceMissing("CashRspPostTransaction");
  else if (!hooks.cashRspPostTransaction(t)) GlobalMsgBox().MessageOk(kWastageTitle, "%s", "Unable to post transaction details");
  LogPrintf("Tran %s wastage ended Srvno=%d", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), static_cast<int>(t.head.SrvNo));
  SaleDone(t);
  WastageStop(true);
}

// The cancel question: Yes cancels the open wastage sale and ends wastage.
void WastageCancel() {
  if (!GlobalMsgBox().AskYesNo(kWastageTitle, "%s", "Confirm cancel Wastage Operation")) return;
  // Read before the cancel, because WastageStop needs to know whether there was a sale to end, not
  // whether one is left.
  const bool open = TranIsOpen();
  if (open) {
    CTransaction& t = CurrentTran();
    t.head.DateTimeEnd = static_cast<uint32_t>(TradingNow());
    t.Cancel();
    LogPrintf("Tran %s wastage cancelled Srvno=%d", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), static_cast<int>(t.head.SrvNo));
    brenlo::registry::Registry().Clear(t);
    TradingItemDisplay().RefreshAll();
  }
  WastageStop(open);
}

}  // namespace

bool WastageOn() { return Modes().wastage; }

void WastageOff() {
  Modes().wastage = false;
  // With no cell held there is nothing to restore, so a call while wastage is off changes nothing.
  if (KeptCell()) KeptCell()->Restore();
  KeptCell().reset();
}

void WastageCommand(int code) {
  if (code == kCodeCancel) {
    if (Modes().wastage) WastageCancel();
    return;
  }
  if (code != kCodeWastage) return;
  if (!Modes().wastage) {
    if (TranIsOpen()) GlobalMsgBox().MessageOk(kWastageTitle, "%s", "Select wastage before any items");
    else if (CurrentTable().number) GlobalMsgBox().MessageOk(kWastageTitle, "%s", "Select wastage BEFORE choosing a table");
    else WastageStart();
    return;
  }
  if (!TranIsOpen()) {
    WastageStop(false);
    return;
  }
  // The answers count from 0 in button order, so 1 is Continue, and any answer but 0 and 2 leaves
  // wastage running. Cancel asks once more, and a No there leaves it running too.
  switch (GlobalMsgBox().AskChoice(kWastageTitle, "Accept", "Continue", "Cancel", "%s", "End Wastage Operation")) {
    case 0:
      WastageAccept();
      return;
    case 2:
      WastageCancel();
      return;
    default:
      return;   // Continue: wastage goes on
  }
}
