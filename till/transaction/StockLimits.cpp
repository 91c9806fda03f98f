#include "till/transaction/StockLimits.h"

#include <mutex>
#include <set>

namespace {
std::mutex g_refusedMutex;
std::set<uint64_t>& RefusedPlus() {
  static std::set<uint64_t> plus;
  return plus;
}
}  // namespace

void C86Feature::ClearRefused() {
  std::lock_guard<std::mutex> lock(g_refusedMutex);
  RefusedPlus().clear();
}

void C86Feature::AddRefused(uint64_t plu) {
  std::lock_guard<std::mutex> lock(g_refusedMutex);
  RefusedPlus().insert(plu);
}

int C86Feature::RefusedCount() {
  std::lock_guard<std::mutex> lock(g_refusedMutex);
  return static_cast<int>(RefusedPlus().size());
}

int C86Feature::CheckItemAt(CTransaction& tran, int i, int force) {
  (void)tran, (void)i, (void)force;
  return 1;
}
