// The management menu: the day's functions of the till, each behind its function authorisation, and
// the way into trading.
#include "till/payments/ManagementMenu.h"

#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/MasterState.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/payments/reports/Reports.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"

namespace {

enum class Entry {
  kTrading, kOpenSession, kCloseSession, kStartOfDay, kEndOfDay, kReports, kPeriod2, kClearAllSales, kCloseTill, kMore
};

struct MenuEntry {
  const char* caption;
  int function;   // the till function that authorises it; 0 none
  Entry entry;
};

// The picker shows seven entries: the day's own functions first, the rarer ones one level down.
const MenuEntry kMain[] = {
    {"Trading", 204, Entry::kTrading},         {"Start of Day", 200, Entry::kStartOfDay},
    {"End of Day", 201, Entry::kEndOfDay},     {"Open session", 202, Entry::kOpenSession},
    {"Close session", 203, Entry::kCloseSession}, {"More...", 0, Entry::kMore},
    {"Close till", 213, Entry::kCloseTill},
};
const MenuEntry kMore[] = {
    {"Reports", 207, Entry::kReports},
    {"Period 2 End", 430, Entry::kPeriod2},
    {"Clear All Sales", 409, Entry::kClearAllSales},
};

// The chosen entry of a list of n on the picker; null when cancelled.
const MenuEntry* Pick(const MenuEntry* entries, int n) {
  const char* captions[8] = {};
  for (int i = 0; i < n && i < 7; ++i) captions[i] = entries[i].caption;
  PickerRequest request;
  request.captions = captions;
  request.title = "${N} Management";
  const int pick = PickerChoose(request);
  return pick >= 1 && pick <= n ? &entries[pick - 1] : nullptr;
}

// Without trading's authorisation the server of the management logon (authorised for SYSTEM) stands.
bool Authorised(int function) {
  PaymentHooks& h = PaymentHooksGet();
  if (!h.authoriseFunction) return true;
  return h.authoriseFunction(function) != 0;
}

void Failed(const char* text) { GlobalMsgBox().MessageOk("${N} Control", "%s", text); }

// Remote commands that wait are carried out before the picker shows.
void RunWaitingCommands() {
  InputEvent e;
  while (YQRemCmdGet(e)) DoRemCmdEvent(e);
}

// Runs one entry; false when the menu ends (the till closes, or trading ended on a lost master).
bool Run(Entry entry) {
  switch (entry) {
    case Entry::kTrading: {
      PaymentHooks& h = PaymentHooksGet();
      if (!h.doTrading) {
        LogPrintf("ManagementMenu: trading is not available");
        return true;
      }
      h.doTrading();
      if (brenlo::network::g_MasterConnState.load() != 0) {
        LogPrintf("ManagementMenu: the master connection changed, the till restarts");
        return false;
      }
      return true;
    }
    case Entry::kOpenSession:
      if (!CVirtualTill(g_TillNo).OpenSession()) Failed("Open session failed");
      return true;
    case Entry::kCloseSession:
      if (!CVirtualTill(g_TillNo).CloseSession()) Failed("Close session failed");
      return true;
    case Entry::kStartOfDay:
      StartOfDay();
      return true;
    case Entry::kEndOfDay:
      if (EndOfDay() != 0) Failed("End of Day failed");
      return true;
    case Entry::kReports:
      ReportTypeMenu();
      return true;
    case Entry::kPeriod2:
      Period2End();
      return true;
    case Entry::kClearAllSales:
      ClearAllSales();
      return true;
    case Entry::kMore:
      return true;
    case Entry::kCloseTill:
      LogPrintf("Close till from the management menu");
      KWTouch().closing = true;
      return false;
  }
  return true;
}

}  // namespace

int ManagementMenu(int loggedOn) {
  CKWTouch& touch = KWTouch();
  while (loggedOn && !touch.closing && !RemoteStopRequested()) {
    RunWaitingCommands();
    if (touch.closing || RemoteStopRequested()) break;
    const MenuEntry* chosen = Pick(kMain, sizeof kMain / sizeof kMain[0]);
    if (!chosen) return 0;   // cancelled: back to the logon
    if (chosen->entry == Entry::kMore && !(chosen = Pick(kMore, sizeof kMore / sizeof kMore[0]))) continue;
    if (chosen->function && !Authorised(chosen->function)) {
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
