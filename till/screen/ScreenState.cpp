/*
 * Keeps the current server under a lock, with its number also in an atomic for cheap reads.
 */
#include "till/screen/ScreenState.h"

#include <mutex>

#include "till/base/SaleStamp.h"

std::atomic<int> TradingState{0};

namespace {
std::mutex g_ServerLock;
CurrentServer g_Server;
StampedAtomic<int> g_ServerNumber{0};   // the customer panel reads it
}  // namespace

int CurrentServerNumber() { return g_ServerNumber.load(std::memory_order_relaxed); }

CurrentServer CurrentServerGet() {
  std::lock_guard<std::mutex> hold(g_ServerLock);
  return g_Server;
}

void CurrentServerSet(const CurrentServer& server) {
  std::lock_guard<std::mutex> hold(g_ServerLock);
  g_Server = server;
  // Set while the lock is held, so two writers cannot leave the number and the record of different
  // servers.
  g_ServerNumber = server.number;
}
