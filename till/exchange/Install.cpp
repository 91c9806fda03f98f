#include "till/exchange/Install.h"

#include "till/exchange/XmlTransfer.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::exchange {

void Install() { transaction::TranHooks().xmlTransfer = &XmlTransfer; }

}  // namespace brenlo::exchange
