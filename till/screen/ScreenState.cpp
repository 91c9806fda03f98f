#include "till/screen/ScreenState.h"

#include <mutex>

std::atomic<int> TradingState{0};

namespace {
std::mutex g_ServerLock;
CurrentServer g_Server;
std::atomic<int> g_ServerNumber{0};
}  // namespace

int CurrentServerNumber() { return g_ServerNumber.load(std::memory_order_relaxed); }

CurrentServer CurrentServerGet() {
  std::lock_guard<std::mutex> hold(g_ServerLock);
  return g_Server;
}

void CurrentServerSet(const CurrentServer& server) {
  std::lock_guard<std::mutex> hold(g_ServerLock);
  g_Server = server;
  g_ServerNumber = server.number;
}
