// Which printer really receives a job: the requested one while its till can be reached and it prints;
// else its alternate from the Printers table, else the "ALT_<till>.<name>" settings (at most three
// hops), else no printer (the sink).
#pragma once
#include <string>

namespace brenlo::spooler {

struct SpoolRouteResult {
  int till = 0;                  // the chosen printer's owning till (never 0)
  std::string name;
  bool none = false;             // no printer found: the job goes to the sink
  bool redirectedUnreachable = false;   // moved because the printer's till cannot be reached
};

SpoolRouteResult SpoolRoute(int till, const std::string& name);

// 1 when the setting "MULTIMASTER" (default: the system row says no master) is set, else the
// connection state of that till (positive when connected).
int TillReachable(int till);
// Whether a till is among the configured tills (every 1 to 255 until their range is loaded).
bool TillInRange(int till);

}  // namespace brenlo::spooler
