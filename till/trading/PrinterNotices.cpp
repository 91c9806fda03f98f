#include "till/trading/PrinterNotices.h"

#include <atomic>

#include "platform/text/Text.h"
#include "till/base/Settings.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Touch.h"
#include "till/spooler/PrinterList.h"
#include "till/trading/sale/StatusManager.h"

std::string PrinterStatusText(int state, int detail) {
  switch (state > 11 || state < 0 ? 6 : state) {
    case 0: return "Device OK";
    case 1: return "Device offline";
    case 2: return "Printer no paper";
    case 3: return "Printer switched off";
    case 4: return brenlo::text::Format("Printer error %04x", detail);
    case 5: return "Printing";
    case 8: return "Tran export error!";
    case 10: return "Cover open";
    case 11: return "Printer inaccessible";
    default: return "?";
  }
}

int PrinterStatusNotices() {
  static std::atomic<bool> running{false};
  if (running.exchange(true)) return 0;
  int suppress = 0;
  IniGetInt(nullptr, "SUPPRESS_SPOOLER_POPUPS", &suppress);
  for (const brenlo::spooler::PrinterNotice& n : brenlo::spooler::PrinterNoticesTake()) {
    const std::string status = PrinterStatusText(n.state);
    const std::string printer = brenlo::text::Format("Till %d: %s", n.till, n.name.c_str());
    // A till without a screen has no one to tell: the spooler's log line says it.
    if (!suppress && TouchApi().Bound()) KWTouch().userMessages.Add("${N} Printers", (printer + "\n" + status).c_str());
    // The information line keeps slots 1 to 30: printers from the 22nd on are pop-ups only.
    if (n.state != 0) StatusManager().SetMessage(10 + n.index, (printer + " " + status).c_str());
    else StatusManager().ClearMessage(10 + n.index);
  }
  running = false;
  return 0;
}
