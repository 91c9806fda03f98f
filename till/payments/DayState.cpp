/*
 * Keeps the trading day and till sessions in till-state rows, with row 0 for the day and a row per
 * till for its session. Start of day stamps row 0, refreshes the copy held by MasterDayKnown, then
 * puts the same stamp in this till's row. Opening a session copies the stamp again, and
 * MasterEodPerformed later sets it against the kept copy.
 */
#include "till/payments/DayState.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "till/base/AltCurrency.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Config.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/TranEnv.h"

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

MasterDay MasterDayRead() {
  MasterDay day;
  CTillData data;
  tillstate_def state;
  // A failed read returns the defaults, so callers see a day that is not started, not an error.
  if (data.GetTillState(0, state) != 0) return day;
  day.date = state.DTSOD2;
  day.started = day.date.size() > 9 ? 1 : 0;
  day.dayNo = state.SessionID;
  return day;
}

// One static object handed out by reference: StartOfDay assigns through it, and until something
// fills it the day counts as not started.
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

uint32_t TradingDateGet() {
  const MasterDay day = MasterDayRead();
  int d = 0, m = 0, y = 0;
  // Scanning stops after three numbers, so the time of day is ignored: "05.03.2024 07:30:00" gives
  // 5, 3, 2024, stored below as tm_mon 2 and tm_year 124.
  if (!day.started || std::sscanf(day.date.c_str(), "%d.%d.%d", &d, &m, &y) != 3)
    return static_cast<uint32_t>(std::time(nullptr));
  std::tm t{};
  t.tm_mday = d;
  t.tm_mon = m - 1;
  t.tm_year = y - 1900;
  // With -1 mktime works out itself whether summer time applies; a fixed 0 would put summer dates
  // an hour off midnight.
  t.tm_isdst = -1;
  return static_cast<uint32_t>(std::mktime(&t));
}

int StartOfDay() {
  CTillData data;
  tillstate_def day;
  data.GetTillState(0, day);
  std::snprintf(day.DTSOD2, sizeof day.DTSOD2, "%s", DayStamp().c_str());
  ++day.SessionID;
  int rc = data.SaveTillState(0, day);
  // Leaving here keeps the known day and this till's row unchanged. The order matters: both calls
  // below read row 0 again and need the saved stamp.
  if (rc != 0) return rc;
  MasterDayKnown() = MasterDayRead();
  tranenv::SetTradingDate(TradingDateGet());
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
  // The day's start stamp is copied, not the present time, which goes into DTOpen.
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

void DrawerSeqNext(int till) {
  CTillVars vars;
  const int drawers = CfgTillInt("Drawers") > 1 ? CfgTillInt("Drawers") : 1;
  for (int d = 1; d <= drawers; ++d) {
    int32_t seq = 0;
    const bool known = vars.GetValue("DrawerSeqNo", d, seq) == 1;
    // A known number 4 with its mark set becomes 5; with the mark at 0 the drawer is skipped and
    // its counts stay.
    if (known && vars.Value("DrawerSeqNoPend", d) == 0) continue;
    vars.SetValue("DrawerSeqNo", d, seq + 1);
    vars.SetValue("DrawerSeqNoPend", d, 0);
    // The servers' access counts of the drawer start again with the new sequence.
    CTillData data;
    // Indexes are gathered first and zeroed afterwards, so no total is written while FirstTot and
    // NextTot are still walking them.
    std::vector<int32_t> indexes;
    int32_t index = 0;
    totrec_def rec;
    for (bool more = data.FirstTot(10, till, d, "ServerAccess", index, rec); more; more = data.NextTot(index, rec))
      indexes.push_back(index);
    for (int32_t i : indexes) data.TotSet(10, till, d, "ServerAccess", i, int32_t{0}, 0.0);
    LogPrintf("DrawerSeqNext till %d drawer %d: %d", till, d, seq + 1);
  }
}

void AltCurrencyLoad() { LoadAltCurrencySettings(); }
