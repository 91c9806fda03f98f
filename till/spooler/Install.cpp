#include "till/spooler/Install.h"

#include "till/base/Globals.h"
#include "till/base/ShellHooks.h"
#include "till/spooler/IpPrinter.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/Spooler.h"

namespace brenlo::spooler {

void Install() {
  ShellHooks& h = Hooks();
  h.spoolerTick = [] { SpoolerTick(); };
  h.spoolrDo = [] { spoolr_do(); };
  h.spoolrLook = [] {
    static bool loaded = false;   // the list is read once the work thread runs, the configuration being open
    if (!loaded) loaded = PrinterListLoad(g_TillNo) == 0;
    spoolr_look();
  };
  h.closeNetworkPrinters = [] { IPPrintersClose(); };
}

}  // namespace brenlo::spooler
