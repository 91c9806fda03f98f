#include "till/interfaces/LoyaltyLink.h"

#include "till/transaction/TransactionHooks.h"

int CBR_Control::FindItemBonus(CTransaction&, const item5_def&) {
  brenlo::transaction::TranServiceMissing("Loyalty card bonuses");
  return 0;
}
