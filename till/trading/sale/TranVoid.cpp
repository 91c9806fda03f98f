/*
 * Voids the open transaction in one pass. Refusals and the operator's question come first, while
 * nothing has been changed; after them there is no way back. The lines are logged and summed for
 * the audit, then the transaction is flagged, saved, exported, its stock handled, its receipt
 * printed and the transaction closed. Only then is its registry entry cleared and the bar
 * transaction opened as the new trading state.
 */
#include "till/trading/sale/TranVoid.h"

#include <ctime>

#include "till/accounts/Deposits.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/payments/Payments.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/trading/BarTran.h"
#include "till/trading/SalesLog.h"
#include "till/trading/SettingReads.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/transaction/StockCounters.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;

namespace {

const char* const kVoidTitle = "${N} Trading";

// One line with the flag is enough to refuse the void of the whole transaction.
bool HoldsLockedMixMatch(const CTransaction& t) {
  for (int i = 0; i < t.ItemCount(); ++i)
    if (t.GetItem(i)->PluFlags & itemflags::kSplitKeptDeal) return true;
  return false;
}

// The back-office export of the voided transaction; its failure stays on the message line until the
// operator has seen it.
void PostToBackOffice(CTransaction& t) {
  auto& hooks = brenlo::transaction::TranHooks();
  if (!hooks.cashRspPostTransaction) {
    brenlo::transaction::TranServiceMissing("CashRspPostTransaction");
    return;
  }
  if (!hooks.cashRspPostTransaction(t)) GlobalMsgBox().MessageOk(kVoidTitle, "%s", "Unable to post transaction details");
}

}  // namespace

int VoidTransaction(bool ask) {
  if (!TranIsOpen()) {
    NothingToCorrectSet();
    return 0;
  }
  CTransaction& t = CurrentTran();
  if (t.head.ModeFlags & trnflags::kFromSplit) {
    GlobalMsgBox().MessageOk(kVoidTitle, "%s", "You cannot void a split transaction");
    return 0;
  }
  // With neither setting present the refusal applies, because the defaults are 1 and 0.
  if (IniOr("MMSPLITKEEP", 1) != 0 && IniOr("MMSPLITLOCKVOID", 0) == 0 && HoldsLockedMixMatch(t)) {
    GlobalMsgBox().MessageOk(kVoidTitle, "%s", "You may not void a transaction containing locked MixMatch items");
    return 0;
  }
  if (ask && !GlobalMsgBox().AskYesNo(kVoidTitle, "%s", "Void Transaction ?")) return 0;
  if (CfgTillInt("ReasonTxnVoid")) ReasonRecord(4, -1, 0, 0);
  long long sum = 0;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    SalesLogWrite(it, t.head.SrvNo, 'X');
    // Lines already void are logged too but add nothing to the audited sum: 500, a void 300 and
    // 250 give 750, audited as 7.50.
    if (!IsVoid(it)) sum += it.Amount;
  }
  AuditForTran(t, 12, static_cast<int>(t.head.TblNo), static_cast<int>(t.head.SrvNo),
               CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), static_cast<double>(sum) / 100.0);
  // Flag and end time are set before Save, so the saved transaction, the export and the receipt
  // all see it as void.
  t.head.StateFlags |= trnflags::kVoid;
  t.head.DateTimeEnd = static_cast<uint32_t>(std::time(nullptr));
  // The deposits the sale was selling will never be paid; a refund's deposits stay as they were.
  bool refund = false;
  if (TranFindDepositItem(t, &refund) && !refund) DepositsCancelTran(t);
  KitchenSendNow(1);
  t.Save();
  PostToBackOffice(t);
  C86Feature::CheckVoidTransaction(t);
  StockVoidTransaction(t);
  t.PrintReceiptByMode(0);
  t.Close();
  SportsBooker().ReturnResult(t, 0);   // a booking sale voided: the program hears it was not paid
  Registry().Clear(t);
  LastSaleSet(0);
  LogPrintf("Tran %s voided Srvno=%d", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), static_cast<int>(t.head.SrvNo));
  TradingState = BarTranOpen();
  return 1;
}

bool VoidTransactionCommand(bool ask) {
  const int voided = VoidTransaction(ask);
  // Redrawn after a refusal as well, not only after a void.
  TradingItemDisplay().RefreshAll();
  return voided == 1;
}
