/*
 * Routes the registry's outward calls through one process-wide table of function pointers. A
 * wrapper calls its hook when that is filled; otherwise it gives a fixed answer, in most cases
 * after ServiceMissing has noted the call. Hooks are read without a lock, so they have to be
 * filled before other threads use the registry.
 */
#include "till/registry/RegistryHooks.h"

#include <mutex>

#include "platform/text/Text.h"
#include "till/accounts/Bookings.h"
#include "till/base/Log.h"
#include "till/interfaces/journal/Journal.h"
#include "till/transaction/Transaction.h"

namespace brenlo::registry {

namespace {
std::mutex g_callsLock;
std::vector<std::string> g_calls;
}  // namespace

RegistryHooks& RegHooks() {
  static RegistryHooks hooks;
  return hooks;
}

void ServiceMissing(const char* name, const std::string& arguments) {
  std::lock_guard<std::mutex> hold(g_callsLock);
  // The list stops growing at 1000 calls, so a till running long without a service does not fill
  // its memory; later calls are dropped.
  if (g_calls.size() < 1000) g_calls.push_back(std::string(name) + " " + arguments);
  if (LogOnce(std::string("registry: ") + name)) LogPrintf("%s not available", name);
}

std::vector<std::string> RegistryServiceCalls() {
  std::lock_guard<std::mutex> hold(g_callsLock);
  // Returns a copy made under the lock, so the caller can walk it while other threads add calls.
  return g_calls;
}

void ClearRegistryServiceCalls() {
  std::lock_guard<std::mutex> hold(g_callsLock);
  g_calls.clear();
}

int TableStatesGetLevel(int table, int split) {
  if (RegHooks().tableStatesGetLevel) return RegHooks().tableStatesGetLevel(table, split);
  ServiceMissing("TableStatesGetLevel", text::Format("%d.%d", table, split));
  return 0;
}

void TableStatesSet(int table, int split, int operation, int32_t value) {
  if (RegHooks().tableStatesSet) return RegHooks().tableStatesSet(table, split, operation, value);
  ServiceMissing("TableStatesSet", text::Format("%d.%d %d %d", table, split, operation, value));
}

bool TableStatusLevelsInUse() {
  if (RegHooks().tableStatusLevelsInUse) return RegHooks().tableStatusLevelsInUse();
  return false;   // asked at every dispatch: an option that is off, not a missing service
}

void BookingFinish(uint32_t bookingId, bool isVoid) {
  if (RegHooks().bookingFinish) return RegHooks().bookingFinish(bookingId, isVoid);
  // An empty hook still does real work here, so nothing is noted as missing.
  CBookingControl3::Finish(static_cast<int32_t>(bookingId), isVoid);
}

void MealStatusSet(uint32_t bookingId, int level) {
  if (RegHooks().mealStatusSet) return RegHooks().mealStatusSet(bookingId, level);
  ServiceMissing("CRD_Control::MealStatusSet", text::Format("%u %d", bookingId, level));
}

void JournalReopen(const CTransaction& t) { CJournal::DoReopen(t); }

}  // namespace brenlo::registry
