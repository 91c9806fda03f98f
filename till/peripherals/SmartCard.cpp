#include "till/peripherals/SmartCard.h"

#include <mutex>

namespace {
std::mutex g_ScLock;
int g_ScPending = -1;
}  // namespace

bool SmartCardPoll(int* server) {
  std::lock_guard<std::mutex> hold(g_ScLock);
  if (g_ScPending < 0) return false;
  if (server) *server = g_ScPending;
  g_ScPending = -1;
  return true;
}

void SmartCardSimPresent(int server) {
  std::lock_guard<std::mutex> hold(g_ScLock);
  g_ScPending = server;
}
