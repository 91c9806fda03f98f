#include "till/opdb/DayState.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "till/base/Globals.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"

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
  // The master knows its own day from row 0; a slave from the status exchange.
  const MasterDay master = g_IsMaster ? MasterDayRead() : MasterDayKnown();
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

int Weekday() {
  const std::time_t now = static_cast<std::time_t>(brenlo::opdb::SessionEventNow());
  std::tm t{};
  localtime_r(&now, &t);
  return t.tm_wday == 0 ? 7 : t.tm_wday;
}

int TradingDayOfWeek(int day) {
  CTillVars vars;
  if (day != 0) {
    const int value = day > 0 ? day : Weekday();
    vars.SetValue("DayOfWeek", 0, value);
    return value;
  }
  int32_t kept = vars.Value("DayOfWeek", 0);
  if (kept < 1 || kept > 7) {
    kept = Weekday();
    vars.SetValue("DayOfWeek", 0, kept);
  }
  return kept;
}

int GetWeekCount() {
  CTillVars vars;
  const int32_t count = vars.Value("WeekCount", 0);
  if (count != 0) return count;
  vars.SetValue("WeekCount", 0, 1);
  return 1;
}

void WeekCountSet(int n) { CTillVars().SetValue("WeekCount", 0, n); }
