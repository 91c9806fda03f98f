#include "till/peripherals/ClerkKey.h"

#include <cstring>
#include <mutex>

namespace {
std::mutex g_ClerkLock;
int g_ClerkResult = 0;
uint8_t g_ClerkId[8] = {};
}  // namespace

int GetClerkKey(uint8_t id[8]) {
  std::lock_guard<std::mutex> hold(g_ClerkLock);
  if (id) std::memcpy(id, g_ClerkId, 8);
  return g_ClerkResult;
}

void ClerkKeySimSet(int result, const uint8_t id[8]) {
  std::lock_guard<std::mutex> hold(g_ClerkLock);
  g_ClerkResult = result;
  if (id) std::memcpy(g_ClerkId, id, 8);
  else std::memset(g_ClerkId, 0, 8);
}
