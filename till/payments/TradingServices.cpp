// Services of the payments that the trading commands call around the sale: closing a sale of no value,
// the grand-totals reset request, the promotion time check, and the operations of parts this till lacks
// (tables finalize), which say so.
#include <ctime>

#include "till/base/Log.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillVars.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

int ZeroTransactionClose() {
  PaymentHooks& hooks = PaymentHooksGet();
  CTransaction* tran = hooks.liveTransaction ? hooks.liveTransaction() : nullptr;
  if (!tran || tran->IsComplete()) return 0;
  tran->head.StateFlags2 |= trnflags::kCashedOff;
  tran->head.DateTimeEnd = static_cast<uint32_t>(brenlo::opdb::SessionEventNow());
  tran->Close();
  auto& tranHooks = brenlo::transaction::TranHooks();
  if (tranHooks.cashRspPostTransaction)
    tranHooks.cashRspPostTransaction(*tran);
  else
    brenlo::transaction::TranServiceMissing("CashRspPostTransaction");
  if (hooks.remoteDisplayUpdate) hooks.remoteDisplayUpdate(6, 1);
  LogPrintf("ZeroTransactionClose: transaction %u closed", tran->head.TrnNo);
  return 1;
}

int GrandTotalsResetRequest(int till) {
  CTillVars vars;
  int32_t request = 0;
  if (vars.GetValue("GrandTotalsResetRequest", till, request) != 1 || request == 0) return 0;
  vars.SetValue("GrandTotalsResetRequest", till, 0);
  return request;
}

int PromoCheckActive(int promo) {
  if (CScheduler::IsPromoPermitted(0, promo, nullptr)) return 0;
  MessageBoxF("%s", "Promotion not currently active");
  return 1;
}

int TablesFinalize() {
  LogPrintf("TablesFinalize: Function not available");
  MessageBoxF("%s", "Function not available");
  return 0;
}
