#include "till/interfaces/Install.h"

#include "till/interfaces/Journal.h"
#include "till/interfaces/LoyaltyLists.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::interfaces {

void Install() {
  transaction::TransactionHooks& h = transaction::TranHooks();
  h.journalEnabled = &CJournal::IsEnabled;
  h.journalRecord = &CJournal::DoTransaction;
  h.loyaltyHotListLoad = &LoyaltyHotListLoad;
  h.loyaltyCreditImport = &CreditImport;
  h.loyaltyCreditReset = &LoyaltyCreditReset;
}

}  // namespace brenlo::interfaces
