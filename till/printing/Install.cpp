#include "till/printing/Install.h"

#include "till/printing/Receipt.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::printing {

void Install() {
  transaction::TransactionHooks& h = transaction::TranHooks();
  h.printReceipt = [](CTransaction& tran) { return CTransaction::CReceipt(tran).Print(); };
  h.printToPath = [](CTransaction& tran, const std::string& path) {
    return CTransaction::CReceipt(tran).PrintToPath(path);
  };
}

}  // namespace brenlo::printing
