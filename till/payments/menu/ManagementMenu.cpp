// The management menu: the day's functions of the till, each behind its function authorisation, and
// the way into trading. Seven entries fit the picker: the day's own functions come first, the rarer
// ones follow a page at a time behind "More...".
#include "till/eft/YQEft.h"
#include "till/payments/ManagementMenu.h"

#include <ctime>

#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/MasterRestart.h"
#include "till/base/Settings.h"
#include "till/consolidation/Consol.h"
#include "till/network/MasterState.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/payments/menu/MenuFunctions.h"
#include "till/payments/reports/Reports.h"
#include "till/peripherals/SCControl.h"
#include "till/payments/session/DayServices.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"

using namespace brenlo::payments;

namespace {

enum class Entry {
  kTrading, kOpenSession, kCloseSession, kStartOfDay, kEndOfDay, kReports, kDailyNet, kPeriod2, kClearAllSales,
  kDatabaseUpdate, kFixedExport, kEftManual, kEftSystem, kDispensePrinters, kPriceBand, kNoticeBoard, kBackup,
  kAttendance, kAttendanceSecure, kClerkKeys, kCustomers, kHistory, kDiagnostics, kServerCashout, kBiometrics,
  kCloseTill, kMore
};

struct MenuEntry {
  const char* caption;
  int function;   // the till function that authorises it
  Entry entry;
};

// The pages of the menu; the last entry of every page but the last leads to the next page.
const MenuEntry kMain[] = {
    {"Trading", 204, Entry::kTrading},           {"Start of Day", 200, Entry::kStartOfDay},
    {"End of Day", 201, Entry::kEndOfDay},       {"Open session", 202, Entry::kOpenSession},
    {"Close session", 203, Entry::kCloseSession}, {"More...", 212, Entry::kMore},
    {"Close till", 213, Entry::kCloseTill},
};
const MenuEntry kReportsPage[] = {
    {"Reports", 207, Entry::kReports},           {"Daily Net Report", 207, Entry::kDailyNet},
    {"Period 2 End", 430, Entry::kPeriod2},       {"Clear All Sales", 409, Entry::kClearAllSales},
    {"Database update", 405, Entry::kDatabaseUpdate}, {"Fixed File Export", 408, Entry::kFixedExport},
    {"More...", 212, Entry::kMore},
};
const MenuEntry kUtilitiesPage[] = {
    {"Set Till EFT to Manual", 402, Entry::kEftManual}, {"Set Till EFT to System", 401, Entry::kEftSystem},
    {"Dispense Printers", 404, Entry::kDispensePrinters}, {"Price Band", 403, Entry::kPriceBand},
    {"Clear Noticeboard", 414, Entry::kNoticeBoard},    {"Backup", 212, Entry::kBackup},
    {"More...", 212, Entry::kMore},
};
const MenuEntry kPeoplePage[] = {
    {"Time & Attendance", 215, Entry::kAttendance}, {"Time&Attendance (Secure)", 216, Entry::kAttendanceSecure},
    {"Clerk Keys", 412, Entry::kClerkKeys},          {"Customers", 416, Entry::kCustomers},
    {"Transaction History", 406, Entry::kHistory},   {"Diagnostics", 441, Entry::kDiagnostics},
    {"More...", 212, Entry::kMore},
};
const MenuEntry kLastPage[] = {
    {"Server Cashout", 40, Entry::kServerCashout}, {"Biometrics", 40, Entry::kBiometrics},
};

struct MenuPage {
  const MenuEntry* entries;
  int count;
};
const MenuPage kPages[] = {
    {kMain, 7}, {kReportsPage, 7}, {kUtilitiesPage, 7}, {kPeoplePage, 7}, {kLastPage, 2},
};
constexpr int kPageCount = sizeof kPages / sizeof kPages[0];

// Entries that this till cannot offer now are shown disabled.
bool Offered(Entry entry) {
  switch (entry) {
    case Entry::kAttendance:
    case Entry::kAttendanceSecure: return CfgSysInt("AttendanceEnable") != 0;
    case Entry::kDiagnostics: return g_IsMaster != 0;
    case Entry::kServerCashout: {
      int enabled = 0;
      IniGetInt(nullptr, "SERVERCASHOUT_ENABLE", &enabled);
      return enabled != 0;
    }
    default: return true;
  }
}

// The chosen entry of a page; null when cancelled.
const MenuEntry* Pick(const MenuPage& page) {
  const char* captions[8] = {};
  int enabled[8] = {};
  for (int i = 0; i < page.count && i < 7; ++i) {
    captions[i] = page.entries[i].caption;
    enabled[i] = Offered(page.entries[i].entry) ? 1 : 0;
  }
  PickerRequest request;
  request.captions = captions;
  request.enabled = enabled;
  request.title = "${N} Management";
  const int pick = PickerChoose(request);
  return pick >= 1 && pick <= page.count ? &page.entries[pick - 1] : nullptr;
}

// Without trading's authorisation the server of the management logon (authorised for SYSTEM) stands.
bool Authorised(int function) {
  PaymentHooks& h = PaymentHooksGet();
  if (!h.authoriseFunction) return true;
  return h.authoriseFunction(function) != 0;
}

void MenuFailed(const char* text) { GlobalMsgBox().MessageOk("${N} Control", "%s", text); }

// Remote commands that wait are carried out before the picker shows: the one that ended the logon's
// prompt (posted back to the input), then those queued.
void RunWaitingCommands() {
  InputEvent e;
  if (KWTouch().TakePosted(kClassInterrupt, e)) DoRemCmdEvent(e);
  while (YQRemCmdGet(e)) DoRemCmdEvent(e);
}

// Trading; false when it ended on a change of the master connection (the caller restarts the till).
bool Trade() {
  PaymentHooks& h = PaymentHooksGet();
  if (!h.doTrading) {
    LogPrintf("ManagementMenu: trading is not available");
    return true;
  }
  h.doTrading();
  if (brenlo::network::g_MasterConnState.load() != 0) {
    if (MasterRestartAllowed(static_cast<int64_t>(std::time(nullptr)))) {
      LogPrintf("ManagementMenu: the master connection changed, the till restarts");
      g_MasterRestartRequested = 1;
      return false;
    }
    // Restarted a short while ago: no loop of restarts; the till goes on alone.
    LogPrintf("ManagementMenu: the master connection changed again; the till stays in the menu off-line");
    brenlo::network::g_OfflineFromMaster = 1;
    brenlo::network::g_MasterConnState = 0;
  }
  return true;
}

// Time and attendance; the secure form logs on the server who clocked.
void Attendance(bool secure) {
  const int server = DayAsk("AttendanceClock", Menu().attendanceClock, secure ? 1 : 0);
  if (secure && server > 0) DayCall("ManagementServerSet", Menu().managementServerSet, server);
}

// Runs one entry; false when the menu ends (the till closes, or trading ended on a lost master).
bool Run(Entry entry) {
  switch (entry) {
    case Entry::kTrading: return Trade();
    case Entry::kOpenSession:
      if (!CVirtualTill(g_TillNo).OpenSession()) MenuFailed("Open session failed");
      return true;
    case Entry::kCloseSession:
      if (!CVirtualTill(g_TillNo).CloseSession()) MenuFailed("Close session failed");
      return true;
    case Entry::kStartOfDay: StartOfDay(); return true;
    case Entry::kEndOfDay:
      if (EndOfDay() != 0) MenuFailed("End of Day failed");
      return true;
    case Entry::kReports: ReportTypeMenu(); return true;
    case Entry::kDailyNet: DailyNetReport(); return true;
    case Entry::kPeriod2: Period2End(); return true;
    case Entry::kClearAllSales: ClearAllSales(); return true;
    case Entry::kDatabaseUpdate: DatabaseUpdate(); return true;
    case Entry::kFixedExport: FixedFileExport(); return true;
    case Entry::kEftManual:
    case Entry::kEftSystem:
      // The switch lasts until the till stops: the box says what card payments now do.
      YQEft::ManualSet(entry == Entry::kEftManual ? 1 : 0);
      GlobalMsgBox().MessageOk("${N}", "%s",
                               entry == Entry::kEftManual
                                   ? "Till EFT set to Manual:\ncard payments are authorised\nby a code keyed at the till"
                                   : "Till EFT set to System:\ncard payments go to\nthe card terminal");
      return true;
    case Entry::kDispensePrinters: DispensePrinters(); return true;
    case Entry::kPriceBand: ManagementPriceBand(1, g_TillNo); return true;
    case Entry::kNoticeBoard:
      if (GlobalMsgBox().AskYesNo("${N}", "%s", "Delete all Noticeboard\nMessages?"))
        DayCall("NoticeBoardClear", Day().noticeBoardClear);
      return true;
    case Entry::kBackup: ManagementBackup(); return true;
    case Entry::kAttendance: Attendance(false); return true;
    case Entry::kAttendanceSecure: Attendance(true); return true;
    case Entry::kClerkKeys: DayCall("ClerkKeysAssign", Menu().clerkKeysAssign); return true;
    case Entry::kCustomers: DayCall("CustomerMenu", Menu().customerMenu); return true;
    case Entry::kHistory: DayCall("CTranHistory::Browse", Menu().tranHistoryBrowse); return true;
    case Entry::kDiagnostics: DayCall("CDiagnostics", Menu().diagnostics); return true;
    case Entry::kServerCashout: ServerCashout(); return true;
    case Entry::kBiometrics: DayCall("BiometricAdministration", Menu().biometricAdmin); return true;
    case Entry::kMore: return true;
    case Entry::kCloseTill:
      LogPrintf("Close till from the management menu");
      KWTouch().closing = true;
      return false;
  }
  return true;
}

// The entry chosen on the pages behind the main page's "More..."; null when cancelled.
const MenuEntry* Choose() {
  for (int page = 1; page < kPageCount; ++page) {
    const MenuEntry* chosen = Pick(kPages[page]);
    if (!chosen || chosen->entry != Entry::kMore) return chosen;
  }
  return nullptr;
}

}  // namespace

int ManagementMenu(int loggedOn) {
  CKWTouch& touch = KWTouch();
  if (!loggedOn) {
    RunWaitingCommands();
    return 0;
  }
  while (loggedOn && !touch.closing && !RemoteStopRequested()) {
    CDevSCControl::Start();   // again after an outside program stopped it
    RunWaitingCommands();
    if (touch.closing || RemoteStopRequested()) break;
    const MenuEntry* chosen = Pick(kPages[0]);
    if (!chosen) return 0;   // cancelled: back to the logon
    if (chosen->entry == Entry::kMore && !(chosen = Choose())) continue;
    if (!Authorised(chosen->function)) {
      LogPrintf("ManagementMenu: %s not authorised", chosen->caption);
      continue;
    }
    ManagementBusySet(1);
    const bool more = Run(chosen->entry);
    ManagementBusySet(0);
    if (!more) return chosen->entry == Entry::kCloseTill ? 0 : loggedOn;
  }
  return loggedOn;
}
