#include "till/payments/session/DayServices.h"

#include <mutex>
#include <set>
#include <string>

#include "till/base/Log.h"

namespace brenlo::payments {

void DayServiceMissing(const char* name) {
  static std::mutex lock;
  static std::set<std::string> logged;
  std::lock_guard<std::mutex> hold(lock);
  if (logged.insert(name).second) LogPrintf("%s: not available", name);
}

}  // namespace brenlo::payments
