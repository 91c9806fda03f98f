/*
 * Logs an absent service once, using "day: " plus its name as the key.
 */
#include "till/payments/session/DayServices.h"

#include <string>

#include "till/base/Log.h"

namespace brenlo::payments {

void DayServiceMissing(const char* name) {
  if (LogOnce(std::string("day: ") + name)) LogPrintf("%s: not available", name);
}

}  // namespace brenlo::payments
