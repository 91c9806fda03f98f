#include "till/transaction/TransactionHooks.h"

namespace brenlo::transaction {

TransactionHooks& TranHooks() {
  static TransactionHooks* hooks = new TransactionHooks;
  return *hooks;
}

}  // namespace brenlo::transaction
