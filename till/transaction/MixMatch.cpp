#include "till/transaction/MixMatch.h"

#include "till/transaction/TransactionHooks.h"

bool CMixMatchControl::ItemQualifies(const item5_def&, int) {
  (void)tran_;
  brenlo::transaction::TranServiceMissing("Mix and match");
  return false;
}

int RunMixMatch(CTransaction&, int, int) {
  brenlo::transaction::TranServiceMissing("Mix and match");
  return 0;
}
