#include "till/opdb/DayState.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "till/base/Globals.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillData.h"

MasterDay MasterDayRead() {
  MasterDay day;
  CTillData data;
  tillstate_def state;
  if (data.GetTillState(0, state) != 0) return day;
  day.date = state.DTSOD2;
  day.started = day.date.size() > 9 ? 1 : 0;
  day.dayNo = state.SessionID;
  return day;
}

MasterDay& MasterDayKnown() {
  static MasterDay day;
  return day;
}

bool IsDayStarted() { return MasterDayRead().started != 0; }

bool MasterDayStarted() { return MasterDayKnown().started != 0; }

bool LocalDayStarted() {
  CTillData data;
  tillstate_def mine;
  if (data.GetTillState(g_TillNo, mine) != 0) return false;
  return std::strlen(mine.DTSOD2) > 9;
}

bool MasterEodPerformed() {
  CTillData data;
  tillstate_def mine;
  if (data.GetTillState(g_TillNo, mine) != 0 || mine.State != 1) return false;
  const MasterDay& master = MasterDayKnown();
  if (!master.started) return true;
  return master.date.substr(0, 8) != std::string(mine.DTSOD2).substr(0, 8);
}

uint32_t DayStampMidnight(const std::string& stamp) {
  int y = 0, m = 0, d = 0;
  if (stamp.size() < 8 || std::sscanf(stamp.substr(0, 8).c_str(), "%4d%2d%2d", &y, &m, &d) != 3 || y < 1970 ||
      m < 1 || m > 12 || d < 1 || d > 31)
    return 0;
  std::tm t{};
  t.tm_mday = d;
  t.tm_mon = m - 1;
  t.tm_year = y - 1900;
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  return when < 0 ? 0 : static_cast<uint32_t>(when);
}

uint32_t TradingDateGet() {
  const MasterDay day = MasterDayRead();
  const uint32_t midnight = day.started ? DayStampMidnight(day.date) : 0;
  return midnight ? midnight : static_cast<uint32_t>(brenlo::opdb::SessionEventNow());
}

int TillStateGet() {
  CTillData data;
  tillstate_def state;
  return data.GetTillState(g_TillNo, state) == 0 ? state.State : 0;
}
