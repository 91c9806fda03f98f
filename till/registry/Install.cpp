#include "till/registry/Install.h"

#include "till/registry/SrvrWhere.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::registry {

void Install() { transaction::TranHooks().serverTabPost = &CSrvrWhere::PostTab; }

}  // namespace brenlo::registry
