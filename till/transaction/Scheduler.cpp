#include "till/transaction/Scheduler.h"

#include <map>
#include <mutex>

#include "till/transaction/TranEnv.h"

namespace {
std::mutex g_schedMutex;
std::map<int, CGateSet>& SchedulerGates() {
  static std::map<int, CGateSet> gates;
  return gates;
}
int SchedulerTill(int till) { return till == 0 ? tranenv::ThisTill() : till; }
}  // namespace

CGateSet CScheduler::GetGateSet(int till) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  auto it = SchedulerGates().find(SchedulerTill(till));
  return it == SchedulerGates().end() ? CGateSet() : it->second;
}

void CScheduler::SetGateSet(int till, const CGateSet& gates) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  SchedulerGates()[SchedulerTill(till)].CopyFrom(gates);
}
