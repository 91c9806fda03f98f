/*
 * Keeps an optional fixed time that replaces the system's clock and passes it on to the
 * schedulers.
 */
#include "till/trading/TradingClock.h"

#include <atomic>

#include "till/transaction/Scheduler.h"

namespace {
std::atomic<std::time_t> g_Fixed{0};
}  // namespace

std::time_t TradingNow() {
  const std::time_t fixed = g_Fixed;
  return fixed ? fixed : std::time(nullptr);
}

void TradingClockSet(std::time_t t) {
  g_Fixed = t;
  CScheduler::SetClock(t);
}
