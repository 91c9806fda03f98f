#include "till/interfaces/Install.h"

#include "till/interfaces/Journal.h"
#include "till/interfaces/JournalElements.h"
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
  h.journalTimePlan = [](int plan, int entry, const char* name, int type, int ipam1, int state) {
    JournalTimePlan(plan, entry, name, type, ipam1, state);
  };
}

}  // namespace brenlo::interfaces
