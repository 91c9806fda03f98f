#include "till/exchange/Install.h"

#include "till/exchange/XmlTransfer.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::exchange {

void Install() { transaction::TranHooks().xmlAppend = &XmlTransferAppend; }

}  // namespace brenlo::exchange
