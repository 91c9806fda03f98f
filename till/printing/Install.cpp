#include "till/printing/Install.h"

#include "till/printing/Order.h"
#include "till/printing/Receipt.h"
#include "till/printing/bodies/Bodies.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::printing {

void Install() {
  transaction::TransactionHooks& h = transaction::TranHooks();
  h.printReceipt = [](CTransaction& tran) { return PrintReceipt(tran); };
  h.printToPath = [](CTransaction& tran, const std::string& path) {
    return CTransaction::CReceipt(tran).PrintToPath(path);
  };
  h.sendOrders = [](CTransaction& tran) { return CTransaction::COrder(tran).SendOrders() ? 1 : 0; };
}

}  // namespace brenlo::printing
