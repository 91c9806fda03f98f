#include "till/exchange/Install.h"

#include "till/base/ShellHooks.h"
#include "till/exchange/CashRsp.h"
#include "till/exchange/XmlTransfer.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::exchange {

void Install() {
  transaction::TransactionHooks& tran = transaction::TranHooks();
  tran.xmlAppend = &XmlTransferAppend;
  tran.cashRspPostTransaction = &CashRspPostTransaction;
  Hooks().xmlFlush = &XmlFlush;
}

}  // namespace brenlo::exchange
