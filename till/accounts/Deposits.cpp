#include "till/accounts/Deposits.h"

#include <atomic>

#include "till/base/Log.h"
#include "till/base/Settings.h"

int DepositVatMode() {
  int v = 0;
  IniGetInt(nullptr, "DEPOSITVATMODE", &v);
  return v;
}

int DepositPrepaySplitMove() {
  static std::atomic<int> cached{-1};
  int v = cached;
  if (v < 0) {
    v = 1;
    IniGetInt(nullptr, "DEPOSITPREPAYSPLITMOVE2018", &v);
    cached = v;
  }
  return v;
}

// No deposit payment method is known to the till yet, so there is nothing to bring into line.
void DepositPrepaymentsSync(CTransaction&) {}

// The deposit accounts come with the customer-account link; until then no deposit use is completed.
int CDepositControl::DoPayComplete(int32_t, uint32_t) {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) LogPrintf("CDepositControl::DoPayComplete: customer deposits not available");
  return 0;
}
