#include "till/transaction/TransactionHooks.h"

#include <string>

#include "till/base/Log.h"

namespace brenlo::transaction {

TransactionHooks& TranHooks() {
  static TransactionHooks* hooks = new TransactionHooks;
  return *hooks;
}

void TranServiceMissing(const char* name) {
  if (LogOnce(std::string("service: ") + name)) LogPrintf("%s not available", name);
}

}  // namespace brenlo::transaction
