#include "till/transaction/Scheduler.h"

#include <map>
#include <mutex>
#include <set>

#include "till/transaction/TranEnv.h"

namespace {
// One till's scheduler state, as its evaluation of the time plans leaves it.
struct TillSchedule {
  CGateSet gates;
  int priceBand = 1;
  int plan = 0, entry = 0;
  std::set<int> refusedPromos;
  std::vector<int32_t> promoPlans, mmPlans;
};
std::mutex g_schedMutex;
std::map<int, TillSchedule>& Schedules() {
  static std::map<int, TillSchedule> schedules;
  return schedules;
}
int SchedulerTill(int till) { return till == 0 ? tranenv::ThisTill() : till; }
TillSchedule& Of(int till) { return Schedules()[SchedulerTill(till)]; }
}  // namespace

CGateSet CScheduler::GetGateSet(int till) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  auto it = Schedules().find(SchedulerTill(till));
  return it == Schedules().end() ? CGateSet() : it->second.gates;
}

void CScheduler::SetGateSet(int till, const CGateSet& gates) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  Of(till).gates.CopyFrom(gates);
}

int CScheduler::GetPriceBand(int till) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  return Of(till).priceBand;
}

void CScheduler::SetPriceBand(int till, int band) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  if (band >= 1 && band <= 10) Of(till).priceBand = band;
}

int CScheduler::CurrentTimePlan(int till, int* entry) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  const TillSchedule& s = Of(till);
  if (entry) *entry = s.entry;
  return s.plan;
}

void CScheduler::SetCurrentTimePlan(int till, int plan, int entry) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  Of(till).plan = plan;
  Of(till).entry = entry;
}

bool CScheduler::IsPromoPermitted(int till, int p, const std::vector<int32_t>* plans) {
  (void)plans;   // which plan names a promotion comes with the time-plan evaluation
  std::lock_guard<std::mutex> lock(g_schedMutex);
  return Of(till).refusedPromos.count(p) == 0;
}

void CScheduler::SetPromoPermitted(int till, int p, bool permitted) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  if (permitted)
    Of(till).refusedPromos.erase(p);
  else
    Of(till).refusedPromos.insert(p);
}

std::vector<int32_t> CScheduler::GetPromoList(int till) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  return Of(till).promoPlans;
}

std::vector<int32_t> CScheduler::GetMMList(int till) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  return Of(till).mmPlans;
}

void CScheduler::SetActivePlans(int till, const std::vector<int32_t>& promo, const std::vector<int32_t>& mm) {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  Of(till).promoPlans = promo;
  Of(till).mmPlans = mm;
}

void CScheduler::ResetAll() {
  std::lock_guard<std::mutex> lock(g_schedMutex);
  Schedules().clear();
}
