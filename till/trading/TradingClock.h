// The one clock of trading: the age check, the cheque's date and the time plans read it. A test or a
// driver may fix it; otherwise it is the system's.
#pragma once
#include <ctime>

std::time_t TradingNow();
// Fixes the clock at `t` (0: the system's clock again); the time plans of the schedulers follow it.
void TradingClockSet(std::time_t t);
