// The start of day on the master.
#include <cstdio>

#include "till/accounts/Customer.h"
#include "till/eft/YQEft.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/StepSeam.h"
#include "till/consolidation/Consol.h"
#include "till/interfaces/journal/Journal.h"
#include "till/opdb/DayTotals.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/payments/Payments.h"
#include "till/payments/session/DayServices.h"
#include "till/payments/session/Session.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/TranEnv.h"

using namespace brenlo::payments;

namespace {

constexpr int kDay = 1, kPeriod = 2;
constexpr int kTranHistExpiryDefault = 31;   // the system settings' default

// This weekday's rows of the day totals (the master keeps type 1 per trading day of week).
void ClearWeekdayTotals(int dow) {
  CDeptSales().DeleteDay(kDay, dow, 0);
  CGrpSales().DeleteDay(kDay, dow, 0);
  CWastageSales().DeleteDay(kDay, dow, 0);
  CProdSales().ZeroTotals(kDay, dow, 0);
  CMoreTotals().ZeroTotals(kDay, dow, 0);
}

// The period totals (type 2) when the end of week marked the period ended.
void ClearPeriodWhenEnded(CTillVars& vars) {
  if (vars.Value("PeriodEnd", 0) == 0) return;
  CTillData().ZeroTotals(kPeriod);
  CProdSales().ZeroTotals(kPeriod, 0, 0);
  CDeptSales().DeleteDay(kPeriod, 0, 0);
  CGrpSales().DeleteDay(kPeriod, 0, 0);
  CMoreTotals().ZeroTotals(kPeriod, 0, 0);
  CWastageSales().DeleteDay(kPeriod, 0, 0);
  vars.SetValue("PeriodEnd", 0, 0);
  LogPrintf("Start of Day: period totals cleared");
}

// How far the start of day of a trading day came: till variable "SODStep" holds the day's stamp
// (row 0's DTSOD2) and 1 once the day's row, its dates and the cleared totals were committed (one
// database transaction), 2 when the whole start of day is done. A start of day killed after the commit
// is finished when it is run again.
constexpr const char* kSodStep = "SODStep";
constexpr int32_t kSodDayStarted = 1, kSodFinished = 2;

// The day's row, its dates and the totals a new day clears; inside the caller's transaction.
void StartTheDay(CTillData& data, tillstate_def& day, const std::string& stamp) {
  day.State = 1;
  ++day.SessionID;
  std::snprintf(day.DTSOD2, sizeof day.DTSOD2, "%s", stamp.c_str());
  TillDBRequire(data.SaveTillState(0, day) == 0, "row 0");
  CTillVars vars;
  const std::string date = stamp.substr(0, 8);
  TillDBRequire(vars.Set("SODDate", 0, std::stoi(date), date.c_str()) == 1, "SODDate");
  TillDBRequire(vars.Set("SODDateTime", 0, stamp.c_str()) == 1, "SODDateTime");
  TillDBRequire(vars.SetValue("LastSODMonth", 0, std::stoi(stamp.substr(0, 6))) == 1, "LastSODMonth");
  tranenv::SetTradingDate(TradingDateGet());
  ClearWeekdayTotals(TradingDayOfWeek(-1));
  // The day totals of all tills, once per started day (a slave's first "NEWDAY" of the day then finds
  // them cleared and leaves the sales folded since).
  DayTotalsNewDay();
  Period2EnableUpdate();
  if (vars.Value("Period2End", 0) == 1) {
    Period2TotalsClear();
    vars.SetValue("Period2End", 0, 0);
  }
  ClearPeriodWhenEnded(vars);
  TillDBRequire(vars.Set(kSodStep, 0, kSodDayStarted, stamp.c_str()) == 1, kSodStep);
  brenlo::base::StepReached("sod:day-started");
}

}  // namespace

int StartOfDay() {
  if (EndOfDayUnfinished()) {
    LogPrintf("Start of day: the end of day cut short is finished first");
    EndOfDay();
  }
  CTillData data;
  tillstate_def day;
  data.GetTillState(0, day);
  std::string started;
  int32_t step = 0;
  CTillVars().GetText(kSodStep, 0, started, step);
  const bool resumed = IsDayStarted() && step == kSodDayStarted && started == day.DTSOD2;
  if (IsDayStarted() && !resumed) {
    CJournal::DoDay(1, g_TillNo, false, "Start of Day already performed");
    GlobalMsgBox().MessageOk("${N} Control", "%s", "Start of Day already performed");
    return 1;
  }
  std::string stamp;
  if (resumed) {
    stamp = day.DTSOD2;
    LogPrintf("Start of day %s resumed", stamp.c_str());
    tranenv::SetTradingDate(TradingDateGet());
  } else {
    stamp = SessionTime("%Y%m%d%H%M%S");
    if (!TillDBInTransaction("StartOfDay", [&] { StartTheDay(data, day, stamp); })) {
      LogPrintf("StartOfDay: row 0 cannot be written");
      CJournal::DoDay(1, g_TillNo, false, "Till state cannot be written");
      return 1;
    }
  }
  brenlo::base::StepReached("sod:day-committed");
  const std::string date = stamp.substr(0, 8);
  const int dow = GetTradingDayOfWeek();
  MasterDayKnown() = MasterDayRead();
  CGlobalStatus::SetTradingDate(stamp);
  DayCall("XML StartDay", Day().xmlDayRecord, "StartDay", "Date", date.c_str());
  DayCall("VatShiftStartOfDay", Day().vatShiftStartOfDay);
  brenlo::registry::DaySeqNoReset();
  brenlo::registry::Registry().RestampOpen(0, 0);
  DayCall("CXmlRoot::ResetSequence", Day().xmlResetSequence);
  DayCall("GrandTotalsReset", Day().grandTotalsReset, 0, "Start of Day");
  DayCall("C86Feature::ClearAll", Day().stockLimitsClearAll);
  DayCall("CScheduler::Update", Day().schedulerUpdate);
  DayCall("PreOrderReset", Day().preOrderReset, 0);
  if (CfgSysInt("NoticeBoardMsgsClearSOD")) DayCall("NoticeBoardClear", Day().noticeBoardClear);
  if (IniValue("CLEARSOLDOUT_SOD", 0)) DayCall("SoldOutClear", Day().soldOutClear);
  DayCall("CDeposits::Purge", Day().depositsPurge);
  if (g_IsMaster) PurgeTemporaryCustomers();
  DayCall("RTBURequestFull", Day().rtbuRequestFull);
  // Archived sales older than the site's expiry go (those posted to accounts move to the keep folder).
  int expiryDays = kTranHistExpiryDefault;
  CfgSysGetInt("TranHistExpiry", &expiryDays);
  brenlo::consolidation::TranHistClearOut(expiryDays);
  YQEft::DeleteOldFiles();
  // The staff cards' old period rows go, and yesterday's credits, before the day's credit file comes in.
  if (g_IsMaster) {
    DayCall("CYQLoyaltyUsage::Purge", Day().loyaltyUsagePurge);
    DayCall("LoyaltyCreditReset", Day().loyaltyCreditReset);
  }
  StatusMessageText("Importing...please wait");
  DayCall("DataMonStartOfDay", Day().dataMonStartOfDay);
  StatusMessageText(nullptr);
  // The back office takes the product file when it is posted to, and after a sports product import.
  const bool sportsImported = DayAsk("CSportsBooker::ProductImport", Day().sportsProductImport) != 0;
  if (sportsImported || CGlobalStatus::UsePexonBOS()) {
    StatusMessageText("Producing product file for back-office...");
    if (!DayAsk("ExportFixedData", Day().exportFixedData, 1, 0)) LogPrintf("Start of day: product file for back-office failed");
    StatusMessageText(nullptr);
  }
  CJournal::DoDay(1, g_TillNo, true, "");
  RunDayBatch("SOD1.BAT", false);
  brenlo::base::StepReached("sod:finishing");
  CTillVars().Set(kSodStep, 0, kSodFinished, stamp.c_str());
  AuditForced(1, 257, "Start of Day completed");
  LogPrintf("Start of day %s (day %d, weekday %d)", stamp.c_str(), day.SessionID, dow);
  return 0;
}
