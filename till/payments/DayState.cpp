#include "till/payments/DayState.h"

#include <cstring>
#include <ctime>

#include "till/base/AltCurrency.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/opdb/TillData.h"

namespace {

std::string DayStamp() {
  char text[32];
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &t);
  return text;
}

void LogOnce(bool& done, const char* text) {
  if (done) return;
  done = true;
  LogPrintf("%s", text);
}

}  // namespace

bool TradingDayStarted() {
  CTillData data;
  tillstate_def state;
  if (data.GetTillState(0, state) != 0) return false;
  return std::strlen(state.DTSOD2) > 9;
}

bool MasterEodPerformed() { return false; }

int StartOfDay() {
  CTillData data;
  tillstate_def day;
  data.GetTillState(0, day);
  std::snprintf(day.DTSOD2, sizeof day.DTSOD2, "%s", DayStamp().c_str());
  int rc = data.SaveTillState(0, day);
  if (rc != 0) return rc;
  tillstate_def mine;
  data.GetTillState(g_TillNo, mine);
  std::snprintf(mine.DTSOD2, sizeof mine.DTSOD2, "%s", day.DTSOD2);
  rc = data.SaveTillState(g_TillNo, mine);
  if (rc == 0) LogPrintf("Start of day %s", day.DTSOD2);
  return rc;
}

int TillStateGet() {
  CTillData data;
  tillstate_def state;
  return data.GetTillState(g_TillNo, state) == 0 ? state.State : 0;
}

int CVirtualTill::OpenSession() {
  CTillData data;
  tillstate_def day, mine;
  data.GetTillState(0, day);
  data.GetTillState(till_, mine);
  mine.State = 1;
  ++mine.SessionID;
  std::snprintf(mine.DTSOD2, sizeof mine.DTSOD2, "%s", day.DTSOD2);
  std::snprintf(mine.DTOpen, sizeof mine.DTOpen, "%s", DayStamp().c_str());
  int rc = data.SaveTillState(till_, mine);
  if (rc == 0) LogPrintf("Session %d opened on till %d", mine.SessionID, till_);
  return rc;
}

int CVirtualTill::CloseSession() {
  CTillData data;
  tillstate_def mine;
  data.GetTillState(till_, mine);
  mine.State = 0;
  std::snprintf(mine.DTClose, sizeof mine.DTClose, "%s", DayStamp().c_str());
  return data.SaveTillState(till_, mine);
}

int CVirtualTill::FloatPendingEntry() {
  static bool logged = false;
  LogOnce(logged, "Float entry of the session is not available");
  return 0;
}

void DrawerSeqNext(int) {
  static bool logged = false;
  LogOnce(logged, "Drawer sequences are not available");
}

void AltCurrencyLoad() { LoadAltCurrencySettings(); }
