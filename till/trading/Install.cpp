#include "till/trading/Install.h"

#include "till/trading/TradingState.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::trading {

void Install() { transaction::TranHooks().liveTransactionLoaded = &TradingStateFromLiveTran; }

}  // namespace brenlo::trading
