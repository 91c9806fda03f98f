#include "till/transaction/Deposits.h"

#include "till/shell/Log.h"

int DepositPrepaySplitMove() { return 1; }

// No deposit payment method is known to the till yet, so there is nothing to bring into line.
void DepositPrepaymentsSync(CTransaction&) {}

int CDepositControl::DoPayComplete(int32_t amount, uint32_t deposit) {
  LogPrintf("CDepositControl::DoPayComplete %d %u", amount, deposit);
  return 1;
}
