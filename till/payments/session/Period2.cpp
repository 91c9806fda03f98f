// The second totals period (totals type 3): switched on by the system setting Period2Enable, ended
// from the report menu, cleared at the start of day that follows an end that asked for it.
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/SysLock.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/payments/Payments.h"
#include "till/payments/reports/Reports.h"
#include "till/payments/session/Session.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolOptions.h"

namespace {
// Stands in each totals call of this file where the day code passes its own type 1 or 2, so these
// calls touch the rows of this period alone.
constexpr int kPeriod2 = 3;
constexpr const char* kPeriod2Title = "${N} Period 2 End";

// Gives the system lock up for 50 ms between reports, when this thread holds it.
void YieldBetweenReports() {
  // When this thread does not hold the lock it returns at once; taking the lock afterwards would
  // leave the caller holding one it never had.
  if (!SysReleaseIfOwner()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SysReserve();
}
}  // namespace

// Reads the till variable, not the system setting. Period2EnableUpdate copies the setting at the
// start of day, so a change made during the day counts from the next one.
int Period2EnableGet() { return CTillVars().Value("Period2Enable", 0) != 0; }

void Period2LastSet() {
  const std::time_t now = static_cast<std::time_t>(brenlo::opdb::SessionEventNow());
  std::tm t{};
  localtime_r(&now, &t);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &t);
  // The date is kept as a number beside the text: 5 March 2024 gives (124 + 1900) * 10000 + (2 +
  // 1) * 100 + 5 = 20240305, as tm_year counts from 1900 and tm_mon from 0.
  CTillVars().Set("Period2Last", 0, (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday, text);
}

// An empty text counts as no date. The 0 tells Period2End that no clear was ever stamped, and the
// question marks keep the output printable.
int Period2LastGet(std::string& out) {
  int32_t value = 0;
  if (CTillVars().GetText("Period2Last", 0, out, value) == 1 && !out.empty()) return 1;
  out = "??.??.????";
  return 0;
}

int Period2TotalsClear() {
  CProdSales().ZeroTotals(kPeriod2, 0, 0);
  CGrpSales().DeleteDay(kPeriod2, 0, 0);
  CDeptSales().DeleteDay(kPeriod2, 0, 0);
  CTillData().ZeroTotals(kPeriod2);
  CMoreTotals().ZeroTotals(kPeriod2, 0, 0);
  CWastageSales().DeleteDay(kPeriod2, 0, 0);
  // Stamped after the clears, so "Totals since" in the end prompt names the moment the present
  // totals began.
  Period2LastSet();
  LogPrintf("Period 2 : totals cleared");
  return 1;
}

int Period2EnableUpdate() {
  const int enabled = CfgSysInt("Period2Enable") != 0;
  CTillVars vars;
  // The old value must be read before it is overwritten below. Only the change from off to on
  // clears; a period that stays on keeps its totals from day to day.
  if (enabled && vars.Value("Period2Enable", 0) == 0) Period2TotalsClear();
  vars.SetValue("Period2Enable", 0, enabled);
  return 1;
}

int Period2Reports() {
  brenlo::spooler::CReportBatch batch;
  const int flags = CachedCfgSys.RepFlags;
  struct Chosen {
    int bit;
    int (*print)();
  };
  static const Chosen kReports[] = {
      // The product range of "DATA\WSREPEOD.CFG" only when the till says so for the period.
      {0x100, [] { return ProductSalesReport(kPeriod2, brenlo::payments::IniValue("PERIOD2USEPRODSETTINGS", 0) != 0); }},
      {0x200, [] { return DeptSalesReport(kPeriod2); }},
      {0x400, [] { return GroupSalesReport(kPeriod2); }},
      {0x800, [] { return ReportNone("COVERS ANALYSIS", "CA", 0); }},
      {0x8000, [] { return ReportNone("PROMOTIONS USAGE", "PU", 0); }},
  };
  for (const Chosen& r : kReports) {
    if (!(flags & r.bit)) continue;
    r.print();
    YieldBetweenReports();
  }
  // 0x8F00 is the five report bits together, so this further pause happens only when at least one
  // report of the table was chosen. The selected departments report follows whatever the flags
  // say.
  if (flags & 0x8F00) YieldBetweenReports();
  SelectedDeptsReport(kPeriod2);
  if (CfgSysInt("ReportPeriodServerSales")) ReportNone("SERVER SALES CONSOLIDATION", "SC", 0);
  return 1;
}

int Period2End() {
  if (IsDayStarted()) {
    GlobalMsgBox().MessageOk(kPeriod2Title, "%s", "End of Period 2 may only be performed after End of Day");
    return 0;
  }
  if (!Period2EnableGet()) {
    GlobalMsgBox().MessageOk(kPeriod2Title, "%s", "Start of Day with Period 2 enabled has not been done(1)");
    return 0;
  }
  std::string since;
  if (!Period2LastGet(since)) {
    GlobalMsgBox().MessageOk(kPeriod2Title, "%s", "Start of Day with Period 2 enabled has not been done(2)");
    return 0;
  }
  // Answering no here leaves everything as it was: no reports and no change to a clear asked for
  // earlier.
  if (!GlobalMsgBox().AskYesNo(kPeriod2Title, "Proceed with End of Period 2?\nTotals since %s", since.c_str())) return 0;
  Period2Reports();
  const bool clear = GlobalMsgBox().AskYesNo(kPeriod2Title, "%s", "Clear totals at SOD?");
  LogPrintf("End of Period 2 performed - totals clear %srequested", clear ? "" : "not ");
  // Nothing is cleared here. StartTheDay finds the 1, clears the totals and sets it back to 0;
  // answering no writes 0 and so withdraws an earlier request.
  CTillVars().SetValue("Period2End", 0, clear ? 1 : 0);
  return 1;
}
