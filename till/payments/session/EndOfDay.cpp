// The end of day on the master, and the end of week it runs on the system's end-of-week day.
#include <cstdio>

#include "till/eft/YQEft.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/StepSeam.h"
#include "till/consolidation/Consol.h"
#include "till/interfaces/journal/Journal.h"
#include "till/opdb/NetSalesTotals.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/WiFiMan.h"
#include "till/payments/Payments.h"
#include "till/payments/reports/Reports.h"
#include "till/payments/session/DayServices.h"
#include "till/payments/session/Session.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolOptions.h"
#include "till/spooler/SpoolWait.h"
#include "till/spooler/Spooler.h"
#include "till/transaction/GlobalStatus.h"

using namespace brenlo::payments;

namespace {

constexpr int kSpoolerWaitSeconds = 60;
constexpr int kStateSessionOpen = 2;

// Sets the day-end flag for the length of the end of day.
class DayEndScope {
 public:
  DayEndScope() { DayEndActiveSet(1); }
  ~DayEndScope() { DayEndActiveSet(0); }
  DayEndScope(const DayEndScope&) = delete;
  DayEndScope& operator=(const DayEndScope&) = delete;
};

constexpr int kConsolWaitMs = 20000;

// How far the end of day of a trading day came: till variable "EODStep" holds the day's start stamp
// (row 0's DTSOD2) and the last step done. Each step's writes and the record of it are one database
// transaction, so that an end of day killed half way and run again adds the day's net sales once,
// counts the week once, and finishes what it had not done.
constexpr const char* kEodStep = "EODStep";
enum EodStep : int32_t { kNone = 0, kNetSalesAdded = 1, kDayEnded = 2, kWeekCounted = 3, kFinished = 4 };

struct EodProgress {
  std::string day;
  int32_t step = kNone;
};

EodProgress EodRead() {
  EodProgress p;
  CTillVars().GetText(kEodStep, 0, p.day, p.step);
  return p;
}

// Records the step inside the caller's transaction.
void EodRecord(const std::string& day, int32_t step) {
  TillDBRequire(CTillVars().Set(kEodStep, 0, step, day.c_str()) == 1, kEodStep);
}

// The consolidation lock for the length of the end of day, so that the day's reports, the net sales
// and the clears see each incoming file folded wholly or not at all. Tried at once; when the
// consolidation is busy the operator is told and the end of day waits up to 20 seconds, then goes on
// without it (as it must end the day), saying so in the log.
class ConsolLockScope {
 public:
  ConsolLockScope() {
    taken_ = brenlo::consolidation::ConsolLockTake(0);
    if (taken_) return;
    StatusMessageText("Waiting for incoming data to be processed");
    taken_ = brenlo::consolidation::ConsolLockTake(kConsolWaitMs);
    StatusMessageText(nullptr);
    if (!taken_) LogPrintf("EOD: consolidation still busy after %d s, the day ends without its lock", kConsolWaitMs / 1000);
  }
  ~ConsolLockScope() {
    if (taken_) brenlo::consolidation::ConsolLockRelease();
  }
  ConsolLockScope(const ConsolLockScope&) = delete;
  ConsolLockScope& operator=(const ConsolLockScope&) = delete;

 private:
  bool taken_ = false;
};

// The day report and the reports the system row's RepFlags choose.
void DayReports() {
  brenlo::spooler::CReportBatch batch;
  DayReport();
  const int flags = CachedCfgSys.RepFlags;
  if (flags & 0x02) ProductSalesReport(1);
  if (flags & 0x04) DeptSalesReport(1);
  if (flags & 0x10) GroupSalesReport(1);
  if (flags & 0x20) DayCall("OpenTableReport", Day().openTableReport, 1);
  if (flags & 0x01) ReportNone("EOD LOG", "EL", 0);
  if (flags & 0x08) ReportNone("SERVER CONSOLIDATION", "SC", 0);
  if (flags & 0x40) ReportNone("COVERS ANALYSIS", "CA", 0);
  if (flags & 0x80) ReportNone("PROMOTIONS USAGE", "PU", 0);
}

// The end of week; the week's count and the period marks are written once for the day (when `day` is
// given and its end of day has counted the week already they are not written again).
void EndOfWeekOf(const std::string* day) {
  AuditForced(1, 257, "End of Day completed");
  RunDayBatch("EOW1.BAT", true);
  if (IniValue("PERIODCASHREPORT", 0)) CashReport(2, 0, "PERIOD CASH REPORT", "PC", true);
  if (!day || EodRead().step < kWeekCounted) {
    TillDBInTransaction("EndOfWeek", [&] {
      CTillVars vars;
      for (const char* mark : {"PeriodEnd", "PromUseEnd", "CoversEnd"})
        TillDBRequire(vars.SetValue(mark, 0, 1) == 1, mark);
      WeekCountSet(GetWeekCount() + 1);
      if (day) EodRecord(*day, kWeekCounted);
    });
  }
  RunDayBatch("EOW2.BAT", true);
  AuditForced(1, 257, "End of Week completed");
}

}  // namespace

void EndOfWeek() { EndOfWeekOf(nullptr); }

namespace {

// The end of day up to the day's end in row 0: reports, the net sales (once), the services' ends of day.
// "" when the day was ended, else what failed (the day is then left open: nothing after the failed
// step is done).
std::string EndTheDay(const std::string& ending, int32_t step, CTillData& data) {
  // A wait that ran out leaves the scan paused; it takes jobs again once the day's end is done.
  struct SpoolResume {
    ~SpoolResume() { brenlo::spooler::SpoolPauseLook(0); }
  } resume;
  brenlo::spooler::WaitForSpooler(kSpoolerWaitSeconds);
  for (int till = TillLow; till <= TillHigh; ++till)
    if (CGlobalStatus::GetTillState(till) == kStateSessionOpen) LogPrintf("EOD: till %d session open", till);
  DayReports();
  if (step < kNetSalesAdded) {
    const bool added = TillDBInTransaction("EndOfDay net sales", [&] {
      TillDBRequire(CNetSalesTotals().DoSales() == 1, "NetSalesTotals");
      EodRecord(ending, kNetSalesAdded);
      brenlo::base::StepReached("eod:net-sales");
    });
    if (!added) return "the day's net sales could not be written";
    brenlo::base::StepReached("eod:net-sales-added");
  }
  DayCall("StockResetDay", Day().stockResetDay);
  CWiFiMan().DeleteUsed();
  StatusMessageText("EOD: checking import/export...please wait");
  DayCall("DataMonEndOfDay", Day().dataMonEndOfDay);
  DayCall("OutReachWaitTransfers", Day().outReachWaitTransfers);
  StatusMessageText(nullptr);
  if (IniValue("EFT_NOEOD", 0))
    LogPrintf("Skipping EFT EOD...");
  else
  {
    StatusMessageText("Performing EFT EOD...please wait");
    const int eftError = YQEft::EndOfDay();
    StatusMessageText(nullptr);
    if (eftError != 0) GlobalMsgBox().MessageOk("${N}", "EFT Error %d at EOD", eftError);
  }
  const int backup = CfgSysInt("AutoBackupMode");
  if (backup == 1 || backup == 2) DayCall("BackupRequest", Day().backupRequest, backup);
  brenlo::base::StepReached("eod:ending");
  const bool ended = TillDBInTransaction("EndOfDay", [&] {
    tillstate_def day;
    data.GetTillState(0, day);
    std::snprintf(day.DTSOD2, sizeof day.DTSOD2, "%s", "00000000");
    TillDBRequire(data.SaveTillState(0, day) == 0, "row 0");
    EodRecord(ending, kDayEnded);
  });
  if (!ended) return "the day's end could not be written";
  brenlo::base::StepReached("eod:day-ended");
  return {};
}

}  // namespace

bool EndOfDayUnfinished() {
  const EodProgress progress = EodRead();
  return !progress.day.empty() && progress.step >= kDayEnded && progress.step < kFinished && !IsDayStarted();
}

int EndOfDay() {
  EodProgress progress = EodRead();
  CTillData data;
  tillstate_def day;
  data.GetTillState(0, day);
  // An end of day cut short after the day was ended goes on from there.
  const bool resumed = EndOfDayUnfinished();
  if (!IsDayStarted() && !resumed) {
    CJournal::DoDay(0, g_TillNo, false, "Trading Day has not been started");
    GlobalMsgBox().MessageOk("${N} Control", "%s", "Trading Day has not been started");
    return 1;
  }
  if (resumed) {
    LogPrintf("End of day of %s resumed after step %d", progress.day.c_str(), progress.step);
  } else if (progress.day != day.DTSOD2 || progress.step >= kFinished) {
    progress = EodProgress{day.DTSOD2, kNone};
  }
  const std::string& ending = progress.day;
  DayEndScope active;
  ConsolLockScope consolidationHeld;
  if (!resumed) {
    if (const std::string failed = EndTheDay(ending, progress.step, data); !failed.empty()) {
      // Nothing of the day's end stands: the day stays open, and the operator sees why.
      LogPrintf("End of Day failed: %s", failed.c_str());
      GlobalMsgBox().MessageOk("${N} Control", "End of Day failed: %s", failed.c_str());
      return 2;
    }
  }
  MasterDayKnown() = MasterDayRead();
  CGlobalStatus::EndTradingDate();
  DayCall("XML EndDay", Day().xmlDayRecord, "EndDay", "Date", SessionTime("%Y%m%d").c_str());
  if (GetTradingDayOfWeek() == CfgSysInt("EowDay"))
    EndOfWeekOf(&ending);
  else
    AuditForced(1, 257, "End of Day completed");
  DayCall("CashRspEndOfDay", Day().cashRspEndOfDay);
  CJournal::DoDay(0, g_TillNo, true, "");
  if (g_IsMaster) CJournal::ArchiveLocal();
  RunDayBatch("EOD1.BAT", true);
  brenlo::base::StepReached("eod:finishing");
  TillDBInTransaction("EndOfDay", [&] { EodRecord(ending, kFinished); });
  LogPrintf("End of day");
  return 0;
}

