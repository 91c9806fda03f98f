// The no-sale (function 14): the drawer opens without a sale, and the event goes to the consolidation
// queue and the exports.
#include <string>

#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/opdb/SessionEvents.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/TransactionHooks.h"

namespace {
constexpr int kNoSaleWaitMs = 3000;
constexpr int kReasonNoSale = 7;
}  // namespace

int DoNoSale(int server, int drawer) {
  PaymentHooks& hooks = PaymentHooksGet();
  if (drawer < 1) drawer = 1;
  // Only drawers 1 and 2 are driven: a no-sale without its drawer open is not recorded.
  if (drawer > 2) {
    LogPrintf("DoNoSale: drawer %d of server %d cannot be opened", drawer, server);
    return 0;
  }
  // With "ReasonNoSale" the no-sale needs its reason; a cancelled reason cancels the no-sale.
  int reason = 0;
  std::string reasonText;
  if (CfgTillInt("ReasonNoSale")) {
    if (!ReasonRecord(kReasonNoSale, -1, 0, 0)) return 0;
    reason = ReasonLast(kReasonNoSale, reasonText);
  }
  if (hooks.openDrawer && hooks.openDrawerAndWait) {
    hooks.openDrawer(drawer - 1);
    hooks.openDrawerAndWait(drawer - 1);
  } else {
    brenlo::transaction::TranServiceMissing("OpenDrawer");
  }
  const int rc = TillPostNoSale(0, server, drawer, kNoSaleWaitMs);
  if (rc == 5) {
    LogPrintf("DoNoSale: the no-sale of server %d could not be queued", server);
    return 0;
  }
  if (hooks.cashRspPostNoSale) hooks.cashRspPostNoSale(server, reason, reasonText.c_str());
  if (CGlobalStatus::UsePexonBOS()) {
    if (hooks.noSaleXml)
      hooks.noSaleXml(server, drawer);
    else
      brenlo::transaction::TranServiceMissing("NoSale XML");
  }
  LogPrintf("No sale: server %d drawer %d", server, drawer);
  return 1;
}
