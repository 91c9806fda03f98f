#include "till/exchange/GrandTotals.h"

#include <ctime>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"

void GrandTotalsReset(int till, const char* reason) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%A %d.%m.%Y %H:%M", &t);
  CTillVars vars;
  vars.Set("GrandTotalsReset", till, stamp);
  vars.SetValue("GrandTotalsResetRequest", till, 0);
  CTillData data;
  for (int index : {2, 3}) data.TotSet(50, till, 0, "GrandTotals", index, 0, 0.0);
  const std::string which = till ? brenlo::text::Format(" (till %d)", till) : std::string();
  LogPrintf("Grand Totals%s reset - %s", which.c_str(), reason ? reason : "");
}
