// This till's session and the system's start of day.
#include <cstdio>
#include <ctime>

#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillData.h"
#include "till/payments/Payments.h"
#include "till/transaction/TranEnv.h"

namespace {

std::string Stamp(const char* format) {
  char text[32];
  const std::time_t now = static_cast<std::time_t>(brenlo::opdb::SessionEventNow());
  std::tm t{};
  localtime_r(&now, &t);
  std::strftime(text, sizeof text, format, &t);
  return text;
}

}  // namespace

int StartOfDay() {
  CTillData data;
  tillstate_def day;
  data.GetTillState(0, day);
  std::snprintf(day.DTSOD2, sizeof day.DTSOD2, "%s", Stamp("%Y%m%d%H%M%S").c_str());
  ++day.SessionID;
  int rc = data.SaveTillState(0, day);
  if (rc != 0) return rc;
  MasterDayKnown() = MasterDayRead();
  tranenv::SetTradingDate(TradingDateGet());
  LogPrintf("Start of day %s", day.DTSOD2);
  return 0;
}

int CVirtualTill::OpenSession() {
  CTillData data;
  tillstate_def day, mine;
  data.GetTillState(0, day);
  data.GetTillState(till_, mine);
  mine.State = 1;
  ++mine.SessionID;
  std::snprintf(mine.DTSOD2, sizeof mine.DTSOD2, "%s", day.DTSOD2);
  std::snprintf(mine.DTOpen, sizeof mine.DTOpen, "%s", Stamp("%d/%m/%y %H:%M:%S").c_str());
  if (data.SaveTillState(till_, mine) != 0) return 0;
  LogPrintf("Session %d opened on till %d", mine.SessionID, till_);
  return 1;
}

int CVirtualTill::CloseSession() {
  CTillData data;
  tillstate_def mine;
  data.GetTillState(till_, mine);
  mine.State = 0;
  std::snprintf(mine.DTClose, sizeof mine.DTClose, "%s", Stamp("%d/%m/%y %H:%M:%S").c_str());
  return data.SaveTillState(till_, mine) == 0 ? 1 : 0;
}

int CVirtualTill::FloatPendingEntry() {
  static bool logged = false;
  if (!logged) LogPrintf("Float entry of the session is not available");
  logged = true;
  return 0;
}
