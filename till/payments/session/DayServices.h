// Calls of the day and session code into other areas: each through its entry of
// PaymentHooksGet().day, and while an entry is empty one log line that the service is not available.
#pragma once
#include "till/payments/PaymentHooks.h"

namespace brenlo::payments {

// Logs once per name that the service is not available.
void DayServiceMissing(const char* name);

template <typename F, typename... A>
void DayCall(const char* name, F fn, A... args) {
  if (fn)
    fn(args...);
  else
    DayServiceMissing(name);
}

template <typename F, typename... A>
int DayAsk(const char* name, F fn, A... args) {
  if (fn) return fn(args...);
  DayServiceMissing(name);
  return 0;
}

inline PaymentHooks::DayServices& Day() { return PaymentHooksGet().day; }
inline PaymentHooks::MenuServices& Menu() { return PaymentHooksGet().menu; }

}  // namespace brenlo::payments
