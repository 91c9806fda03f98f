// The rarer functions of the management menu that the payments carry out themselves: the database
// update from the master, the fixed file export, the backup, a server's cash-out and the price band.
#include "till/payments/menu/MenuFunctions.h"

#include <string>

#include "db/records/CatalogueDefs.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/RecordFacade.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/ServerTotals.h"
#include "platform/text/Text.h"
#include "till/opdb/TillVars.h"
#include "till/payments/ManagementMenu.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/reports/Reports.h"
#include "till/payments/session/DayServices.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/transaction/Scheduler.h"

using namespace brenlo::payments;

namespace {

constexpr int kBackupWaitMs = 30 * 60 * 1000;   // a backup of a large site takes minutes

// A number typed on the pad under a prompt; -1 when cancelled.
int AskNumber(const char* title, const char* prompt, int digits) {
  CNumPad& pad = NumPad();
  pad.Clear();
  PromptBox().SetText(title, nullptr, nullptr, nullptr, prompt);
  const int value = pad.InputString(digits, false);
  PromptBox().Close();
  return pad.cancelled ? -1 : value;
}

}  // namespace

int DatabaseUpdate() {
  constexpr const char* kTitle = "${N} Database update";
  // The data monitor answers 0 for done and a negative value or an error code for a failure.
  if (!Menu().requestLocalDBUpdate || !Menu().checkLocalDBUpdate || !Menu().fetchLocalDBUpdate) {
    DayServiceMissing("RequestLocalDBUpdate");
    return 0;
  }
  if (const int rc = Menu().requestLocalDBUpdate(); rc != 0) {
    LogPrintf("Database update refused (%d)", rc);
    GlobalMsgBox().MessageOk(kTitle, "%s", "Database update refused");
    return 0;
  }
  StatusMessageText("Updating the database\nPlease wait...");
  // The master prepares the copy; it answers a positive value while it is still working.
  int check = 0;
  while ((check = Menu().checkLocalDBUpdate()) > 0) InputSleepMs(1000);
  const int fetched = check == 0 ? Menu().fetchLocalDBUpdate() : check;
  StatusMessageText(nullptr);
  if (fetched) LogPrintf("Database update failed (%d)", fetched);
  GlobalMsgBox().MessageOk(kTitle, "%s", fetched == 0 ? "Database updated" : "Database update failed");
  return fetched == 0 ? 1 : 0;
}

int FixedFileExport() {
  static const char* const kCaptions[] = {"Export pre-selected", "Export products",    "Export barcodes",
                                          "Export departments",  "Export groups",      "Export Customers", nullptr};
  static const int kFiles[] = {0, 1, 2, 4, 8, 16};
  constexpr const char* kTitle = "${N} Fixed File Export";
  PickerRequest request;
  request.captions = kCaptions;
  request.title = kTitle;
  const int pick = PickerChoose(request);
  if (pick < 1) return 0;
  const int done = DayAsk("ExportFixedData", Day().exportFixedData, kFiles[pick - 1], 0);
  std::string fixPath;
  const bool pathSet = CfgSysGetString("ExpoFixPath", fixPath) && !brenlo::text::TrimBlanks(fixPath).empty();
  GlobalMsgBox().MessageOk(kTitle, "%s", done ? "Fixed file export done"
                                         : pathSet ? "Fixed file export failed"
                                                   : "Fixed file export failed\nExpoFixPath not set");
  return done ? 1 : 0;
}

int ManagementBackup() {
  constexpr const char* kTitle = "${N} Backup";
  brenlo::consolidation::ConsolBackupRequest(2);
  StatusMessageText("Backup in progress\nPlease wait...");
  for (int waited = 0; brenlo::consolidation::ConsolBackupPending() && waited < kBackupWaitMs; waited += 500)
    InputSleepMs(500);
  StatusMessageText(nullptr);
  const int result = brenlo::consolidation::ConsolBackupResult();
  GlobalMsgBox().MessageOk(kTitle, "%s",
                           result == 1 ? "Backup completed" : result == 0 ? "Backup failed" : "Backup still running");
  return result == 1 ? 1 : 0;
}

int ServerCashout() {
  constexpr const char* kTitle = "${N} Server Cashout";
  const int server = AskNumber(kTitle, "Enter server number", 4);
  if (server <= 0) return 0;
  srvr_def record{};
  record.SrvNo = static_cast<uint16_t>(server);
  if (SrvrGet(&record) != 0) {
    GlobalMsgBox().MessageOk(kTitle, "Server %d not found", server);
    return 0;
  }
  if (!GlobalMsgBox().AskYesNo(kTitle, "Cash out server %d?", server)) return 0;
  // The figures go only once their report is printed: a server is never cashed out unseen.
  if (!ServerReport(server)) {
    LogPrintf("Server %d not cashed out: the report was not printed", server);
    GlobalMsgBox().MessageOk(kTitle, "%s", "Server report failed\nServer not cashed out");
    return 0;
  }
  CTillVars vars;
  CSrvrSales().ZeroServer(server);
  CWastageSales().DeleteServerDay(vars.Value("DayOfWeek", 0), server);
  vars.SetValue("ServerCashedOut", server, 1);
  vars.SetValue("ServerCashedOutSeqNo", 0, vars.Value("ServerCashedOutSeqNo", 0) + 1);
  LogPrintf("Server %d cashed out", server);
  return 1;
}

int ManagementPriceBand(int oneTill, int till) {
  constexpr const char* kTitle = "${N} Set Price Band";
  const int band = AskNumber(kTitle, "Enter new price band (1-10)", 2);
  if (band < 0) return 0;
  if (band < 1 || band > 10) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "Price band out of range");
    return 0;
  }
  // The override keeps the band over the schedulers' reloads.
  const auto setBand = [band](int t) {
    CScheduler::SetPriceBand(t, band);
    CScheduler::SetPriceBandOverride(t, band);
  };
  if (oneTill) {
    setBand(till);
  } else {
    const int first = TillLow > 0 ? TillLow : 1;
    for (int t = first; t < first + CachedCfgSys.Tills && t <= 255; ++t) setBand(t);
  }
  LogPrintf("Management price band %d set for %s %d", band, oneTill ? "till" : "all tills from", oneTill ? till : TillLow);
  return 1;
}
