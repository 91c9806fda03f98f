// The current transaction of the sale: the trading area's one (till/trading/CurrentTran.h).
#pragma once
#include "till/trading/CurrentTran.h"
