/*
 * Nothing here reads the sale: both bonus calls only report the missing service and return 0, and
 * Enabled() stays false.
 */
#include "till/interfaces/LoyaltyLink.h"

#include "till/transaction/TransactionHooks.h"

int CBR_Control::FindItemBonus(CTransaction&, const item5_def&) {
  brenlo::transaction::TranServiceMissing("Loyalty card bonuses");
  return 0;
}

bool CBR_Control::Enabled() { return false; }

int CBR_Control::ApplyBonuses(CTransaction&) {
  brenlo::transaction::TranServiceMissing("Loyalty card bonuses");
  return 0;
}
