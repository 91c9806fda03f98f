#include "till/accounts/Install.h"

#include "till/accounts/Deposits.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::accounts {

void Install() {
  transaction::TransactionHooks& h = transaction::TranHooks();
  h.depositPrepaymentsSync = [](CTransaction& tran) {
    if (DepositPrepaySplitMove()) DepositPrepaymentsSync(tran);
  };
  h.depositPayComplete = &CDepositControl::DoPayComplete;
}

}  // namespace brenlo::accounts
