// A till's session: opened before trading with the drawers' floats, closed with the cash declaration
// and the till cash report. Both go to the totals as session event files.
#include <cstdio>
#include <string>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/eft/YQEft.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/interfaces/journal/Journal.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/payments/Payments.h"
#include "till/payments/reports/Reports.h"
#include "till/payments/session/DayServices.h"
#include "till/payments/session/Session.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/GlobalStatus.h"

using brenlo::text::Format;
using namespace brenlo::payments;

namespace {

constexpr int kSessionWaitMs = 5000;
constexpr int kStateOpening = 3, kStateClosing = 5, kStateClosingStep = 16;
constexpr int kPaymentTypeCurrency = 7;

// The master reads the day afresh; another till goes by the value last kept in MasterDayKnown.
MasterDay CurrentMasterDay() { return g_IsMaster ? MasterDayRead() : MasterDayKnown(); }

// The result is 1 or 2 whatever the count: 0 still gives one drawer, and 3 gives two.
int Drawers() { return DrawerCount() > 1 ? 2 : 1; }

// The floats of the drawers typed on the pad; false when nobody answered (the float stays pending).
bool EnterFloats(int till) {
  // Each float is stored as soon as it is typed. Cancelling at drawer 2 therefore leaves drawer 1
  // stored, yet the whole entry counts as unanswered and is asked again from drawer 1.
  CTillData data;
  for (int d = 1; d <= Drawers(); ++d) {
    int32_t cents = 0;
    if (!AskAmount(Format("Enter float for drawer %d", d), cents)) return false;
    data.TotSet(0, till, d, "flot", 0, cents, 0.0);
  }
  return true;
}

// Method 1 is declared whatever its record says, because Expected treats it as the cash in the
// drawer. Other methods need the currency type or their own declaration field.
bool DeclaresCash(CPayMeth& meth, int number) {
  if (number == 1) return true;
  int type = 0, declare = 0;
  meth.GetField("PaymentType", type);
  meth.GetField("CashDeclaration", declare);
  return type == kPaymentTypeCurrency || declare != 0;
}

// What the till should hold of method m in drawer d: float and cash for method 1, else its payments.
int32_t Expected(CTillData& data, int till, int d, int m) {
  // Payments are stored from 0 while methods count from 1, so method 5 is read at "payms" 4. For
  // method 1 a float of 10000 and cash of 25000 make 35000 expected.
  totrec_def a, b;
  if (m == 1) {
    data.TotGet(0, till, d, "flot", 0, a);
    data.TotGet(0, till, d, "cash", 0, b);
    return a.amount + b.amount;
  }
  data.TotGet(0, till, d, "payms", m - 1, a);
  return a.amount;
}

// The declaration of each drawer and method that asks for one, with its variance.
void DeclareCash(int till) {
  CTillData data;
  for (int d = 1; d <= Drawers(); ++d)
    for (int m = 1; m <= 50; ++m) {
      CPayMeth meth;
      // Method numbers without a record are passed over, so gaps in the range 1 to 50 do no harm.
      if (!meth.Equ(m) || !DeclaresCash(meth, m)) continue;
      int32_t declared = 0;
      // A cancelled entry counts as nothing declared and does not stop the close; with 35000
      // expected the variance becomes -35000.
      if (!AskAmount(Format("Declare %s\nDrawer %d", meth.GetName(0), d), declared)) declared = 0;
      data.TotSet(0, till, d, "CashDeclaration", m, declared, 0.0);
      // Negative means short: 34500 declared against 35000 expected gives -500. The variance is
      // stored at m - 1 like the payments, the declaration above at m itself, and a reader of the
      // totals must keep the two apart.
      data.TotSet(0, till, d, "VarianceTot", m - 1, declared - Expected(data, till, d, m), 0.0);
    }
  DayCall("XML Declaration", Day().xmlDayRecord, "Declaration", "Till", std::to_string(till).c_str());
}

void OpenDrawers() {
  PaymentHooks& hooks = PaymentHooksGet();
  for (int d = 1; d <= Drawers(); ++d) {
    // The hook counts drawers from 0, the totals from 1.
    if (hooks.openDrawer)
      hooks.openDrawer(d - 1);
    else
      DayServiceMissing("OpenDrawer");
  }
}

// The session reports other than the cash report: their titles.
void OtherSessionReports(int till) {
  static const struct {
    const char* column;
    const char* title;
    const char* kind;
  } kReports[] = {{"SessRepPlu", "PRODUCT SALES", "SP"},        {"SessRepDept", "DEPARTMENT SALES", "SD"},
                  {"SessRepGroup", "GROUP SALES", "SG"},        {"SessRepCovers", "COVERS ANALYSIS", "SV"},
                  {"SessRepPluPBands", "PRICE BAND SALES", "SB"}, {"SessRepPaymentsByGroup", "PAYMENTS BY GROUP", "SY"}};
  for (const auto& r : kReports)
    if (CfgTillInt(r.column)) ReportNone(r.title, r.kind, till);
}

}  // namespace

// Opens the session and returns 1, or returns 0 when the day is not started, a session is open
// already or the till's state cannot be saved. A nonzero noOperator means nobody is there to type
// floats.
int CVirtualTill::OpenSession(int noOperator) {
  const MasterDay master = CurrentMasterDay();
  if (!master.started) {
    GlobalMsgBox().MessageOk("${N} Control", "%s", "Trading Day has not been started");
    CJournal::DoSession(1, till_, false, "Trading Day has not been started");
    return 0;
  }
  CTillData data;
  tillstate_def mine;
  data.GetTillState(till_, mine);
  if (mine.State != 0) {
    LogPrintf("OpenSession: the session of till %d is open already", till_);
    CJournal::DoSession(1, till_, false, "Session is open already");
    return 0;
  }
  // Constructed after the two refusals above, so they never enter the opening state; it then lasts
  // to the end of the method.
  TillStateScope opening(till_, kStateOpening);
  CTillVars vars;
  int newDay = 0;
  if (!g_IsMaster) {
    std::string sod;
    int32_t unused = 0;
    vars.GetText("SODDate", 0, sod, unused);
    // A till other than the master finds a new day by itself here. With SODDate 20240304 and a
    // master stamp of 20240305093000 the dates differ, so it copies the stamp to its row 0 and
    // sets newDay, which travels with the open event.
    if (sod != master.date.substr(0, 8)) {
      newDay = 1;
      tillstate_def day;
      data.GetTillState(0, day);
      std::snprintf(day.DTSOD2, sizeof day.DTSOD2, "%s", master.date.c_str());
      data.SaveTillState(0, day);
      vars.Set("SODDate", 0, master.date.substr(0, 8).c_str());
      DayCall("CXmlRoot::ResetSequence", Day().xmlResetSequence);
      TradingDayOfWeek(-1);
    }
  }
  const int session = mine.SessionID + 1;
  // The order of the test matters: with no operator the pad is never shown. Either way the flag
  // stays until FloatPendingEntry gets all the floats.
  if (CfgTillInt("UseFloat") && (noOperator || !EnterFloats(till_))) vars.SetValue("FloatPend", till_, 1);
  mine.State = 1;
  mine.SessionID = session;
  std::snprintf(mine.DTOpen, sizeof mine.DTOpen, "%s", SessionTime("%d/%m/%y %H:%M:%S").c_str());
  std::snprintf(mine.DTSOD2, sizeof mine.DTSOD2, "%s", master.date.c_str());
  // The state is saved before the open event is posted, so a failed save leaves no event for a
  // session that was not recorded.
  if (data.SaveTillState(till_, mine) != 0) {
    LogPrintf("OpenSession: the state of till %d cannot be written", till_);
    CJournal::DoSession(1, till_, false, "Till state cannot be written");
    return 0;
  }
  TillPostSessOpen(till_, newDay, session, kSessionWaitMs);
  if (GrandTotalsResetRequest(till_)) DayCall("GrandTotalsReset", Day().grandTotalsReset, till_, "Open Session");
  DayCall("CScheduler::Update", Day().schedulerUpdate);
  if (IniValue("ClearAtSOD", 0)) DayCall("C86Feature::ClearAll", Day().stockLimitsClearAll);
  if (Eft().driver) Eft().driver->SessionReset();
  DayCall("PreOrderReset", Day().preOrderReset, 0);
  // The attendance events live on the data master, so their purge runs there.
  if (g_IsDataMaster) DayCall("AttendancePurge", Day().attendancePurge);
  if (g_IsMaster) {
    DayCall("Hand-held files", Day().handHeldFiles);
    if (IniValue("TRANHISTDATA", 1) != 0) DayCall("History scripts", Day().historyScripts);
  }
  DayCall("BioApplyDeletions", Day().bioApplyDeletions);
  DayCall("ExchangeRateReport", Day().exchangeRateReport);
  CJournal::DoSession(1, till_, true, "");
  DayCall("XML Session", Day().xmlDayRecord, "Session", "Open", "true");
  for (int d = 1; d <= Drawers(); ++d) vars.SetValue("DrawerSeqNoPend", d, 1);
  LogPrintf("Session %d opened on till %d", session, till_);
  return 1;
}

// Works in two stages. The block takes the declaration, prints the reports, saves the closed state
// and posts the event; only then come the registry purge, the journal and the batch file. A failed
// save returns before the second stage.
int CVirtualTill::CloseSession() {
  CTillData data;
  tillstate_def mine;
  data.GetTillState(till_, mine);
  if (mine.State == 0) {
    LogPrintf("CloseSession: no session of till %d is open", till_);
    CJournal::DoSession(0, till_, false, "No session is open");
    return 0;
  }
  {
    // The braces end this scope before closingStep begins, so the two states follow each other and
    // do not nest.
    TillStateScope closing(till_, kStateClosing);
    // The declaration goes first, so its totals and variances are stored before the cash report
    // runs.
    if (CfgTillInt("CashDecl")) DeclareCash(till_);
    OpenDrawers();
    // Starts at 1, so the cash report prints unless the till's settings turn it off; the reports
    // of OtherSessionReports print only when turned on.
    int cashReport = 1;
    CfgTillGetInt("SessRepCash", &cashReport);
    if (cashReport) TillCashReport(till_, true);
    OtherSessionReports(till_);
    mine.State = 0;
    std::snprintf(mine.DTClose, sizeof mine.DTClose, "%s", SessionTime("%d/%m/%y %H:%M:%S").c_str());
    mine.DTOpen[0] = mine.DTSOD2[0] = 0;   // empty texts are not written: the stored ones stay
    if (data.SaveTillState(till_, mine) != 0) {
      LogPrintf("CloseSession: the state of till %d cannot be written", till_);
      CJournal::DoSession(0, till_, false, "Till state cannot be written");
      return 0;
    }
    TillPostSessClose(till_, kSessionWaitMs);
  }
  TillStateScope closingStep(till_, kStateClosingStep);
  for (int d = 1; d <= Drawers(); ++d) brenlo::registry::Registry().PurgeDrawer(d);
  if (Eft().driver) Eft().driver->SessionReset();
  CJournal::DoSession(0, till_, true, "");
  if (!g_IsMaster) CJournal::ArchiveToMaster();
  RunDayBatch("CLSESS1.BAT", false);
  DayCall("XML Session", Day().xmlDayRecord, "Session", "Open", "false");
  LogPrintf("Session %d closed on till %d", mine.SessionID, till_);
  return 1;
}

// Returns 1 only when a pending float was typed for all drawers. A cancelled entry returns before
// the flag is reset, so the next call asks again.
int CVirtualTill::FloatPendingEntry() {
  CTillVars vars;
  if (vars.Value("FloatPend", till_) == 0) return 0;
  if (!EnterFloats(till_)) return 0;
  vars.SetValue("FloatPend", till_, 0);
  TillPostFloatClear(till_, kSessionWaitMs);
  return 1;
}
