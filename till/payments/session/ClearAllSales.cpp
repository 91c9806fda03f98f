// Clear All Sales (management): every total of the till and the sales data kept beside them start
// again from nothing. The transaction numbers go on ("TrnnoNext" is kept), so that new sales never
// collide with those in the history.
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/consolidation/Consol.h"
#include "till/payments/Payments.h"
#include "till/payments/session/DayServices.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolLocal.h"
#include "till/spooler/Spooler.h"

using namespace brenlo::payments;

namespace {
constexpr const char* kClearTitle = "${N} Clear All Sales";
constexpr int kFunctionManager = 39;   // the manager's authorisation
}  // namespace

int ClearAllSales() {
  PaymentHooks& hooks = PaymentHooksGet();
  if (!hooks.authorise) {
    DayServiceMissing("Authorisation");
    return 0;
  }
  if (!hooks.authorise(kFunctionManager)) return 0;
  if (!GlobalMsgBox().AskYesNo(kClearTitle, "%s", "Clear All Sales Data?")) return 0;
  if (!GlobalMsgBox().AskYesNo(kClearTitle, "%s", "Are you sure?\nAll sales data will be lost")) return 0;
  StatusMessageText("Clearing all sales data...please wait");
  const int result = brenlo::consolidation::ConsolClearTotals();
  StatusMessageText(nullptr);
  brenlo::spooler::SpoolAbortAll();
  brenlo::spooler::CSpoolLocal::Instance().Clear();
  DayCall("CAccountEvents::DeleteAll", Day().accountEventsDeleteAll);
  DayCall("CTableStates::Reset", Day().tableStatesReset);
  if (g_IsDataMaster) {
    DayCall("CDeposits::DeleteAll", Day().depositsDeleteAll);
    StatusMessageText("Deleting Time&Attendance...");
    DayCall("CAttendanceEvents::DeleteAll", Day().attendanceDeleteAll);
    StatusMessageText(nullptr);
  }
  LogPrintf("Clear All Sales: result %d", result);
  if (result != 0) {
    GlobalMsgBox().MessageOk(kClearTitle, "Clear All Sales failed (%d)", result);
    return 0;
  }
  GlobalMsgBox().MessageOk(kClearTitle, "%s", "All sales data cleared");
  return 1;
}
