/*
 * Clears the session or day totals by calling each totals class in turn with the same type number.
 * The day clear runs at most once per start-of-day text, which it compares with a mark kept in a
 * till variable.
 */
#include "till/opdb/DayTotals.h"

#include <string>

#include "platform/sql/SqlError.h"
#include "till/base/Log.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"

namespace {
constexpr const char* kNewDayCleared = "NewDayCleared";
}  // namespace

void SessionTotalsZero(int till) {
  CTillData().ZeroTotals(0, till);
  CProdSales().ZeroTotals(0, 0, till);
  CDeptSales().DeleteDay(0, 0, till);
  CGrpSales().DeleteDay(0, 0, till);
  CSrvrSales().ZeroTotals(0, till);
  CMoreTotals().ZeroTotals(0, 0, till);
  CWastageSales().DeleteDay(0, 0, till);
}

int DayTotalsNewDay() {
  tillstate_def state;
  CTillData data;
  try {
    if (data.GetTillState(0, state) != 0) return 0;
  } catch (const brenlo::sql::SqlError&) {
    return 0;
  }
  const std::string day = state.DTSOD2;
  // The end-of-day text "00000000" has 8 characters and stops here, while "20240105083000" has 14
  // and passes.
  if (day.size() <= 9) return 0;
  CTillVars vars;
  std::string cleared;
  int32_t value = 0;
  vars.GetText(kNewDayCleared, 0, cleared, value);
  if (cleared == day) {
    LogPrintf("DayTotalsNewDay: day totals of %s cleared before, kept", day.c_str());
    return 0;
  }
  data.ZeroTotals(1);
  CProdSales().ZeroTotals(1, 0, 0);
  CDeptSales().DeleteDay(1, 0, 0);
  CGrpSales().DeleteDay(1, 0, 0);
  CSrvrSales().ZeroTotals(1, 0);
  CWastageSales().DeleteDay(1, 0, 0);
  // The mark is stored last, so a run broken off among the tables above clears them again on the
  // next call.
  vars.Set(kNewDayCleared, 0, 0, day.c_str());
  LogPrintf("DayTotalsNewDay: day totals cleared for %s", day.c_str());
  return 1;
}
