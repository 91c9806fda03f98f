// The till that the trading benchmarks run on (sellplu_bench, trading_bench).
#pragma once
#include <initializer_list>

#include "platform/paths/TempRoot.h"
#include "till/screen/ScreenState.h"

class CTransaction;

namespace brenlo::trading {

// Made on the first call and kept for the run: till 1 ("TILL1"), its own master, on the benchmarks'
// site with the rows every installation has and `rows` added to the configuration database, the
// system and till settings loaded, the transaction folder, the registry kept on this till, the
// in-memory touch engine with the trading screen (its writes not recorded), and `server` logged on.
paths::TempRoot& TradingBenchSite(std::initializer_list<const char*> rows, const CurrentServer& server);

// The current sale holding `items` lines of product `plu` (sold once, then copied), saved.
CTransaction& BenchSaleOf(unsigned long long plu, int items);

}  // namespace brenlo::trading
