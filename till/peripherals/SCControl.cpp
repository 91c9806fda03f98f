#include "till/peripherals/SCControl.h"

#include <algorithm>
#include <mutex>

namespace {
std::mutex g_UidLock;
std::vector<uint8_t> g_Uid;
}  // namespace

int CDevSCControl::GetUID(uint8_t* out, int size, int mode) {
  std::lock_guard<std::mutex> hold(g_UidLock);
  if (!out || size <= 0 || g_Uid.empty()) return 0;
  std::vector<uint8_t> uid = g_Uid;
  if (mode == 0) std::reverse(uid.begin(), uid.end());
  const int n = std::min(size, static_cast<int>(uid.size()));
  std::copy(uid.begin(), uid.begin() + n, out);
  return n;
}

void CDevSCControl::SimPresentUID(const std::vector<uint8_t>& uid) {
  std::lock_guard<std::mutex> hold(g_UidLock);
  g_Uid = uid;
}
