/*
 * Connects the spooler to the hook tables through which other areas run it, and hands it the
 * callbacks it needs from them. The printer list and the local spooler wait for the first
 * spoolrLook call, and closeNetworkPrinters ends the network connections and the local spooler.
 */
#include "till/spooler/Install.h"

#include "till/base/Globals.h"
#include "till/peripherals/DevDrawer.h"
#include "till/base/ShellHooks.h"
#include "till/network/NetworkHooks.h"
#include "till/network/TillStatus.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/IpPrinter.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/PrtNotify.h"
#include "till/spooler/SpoolFiles.h"
#include "till/spooler/SpoolLocal.h"
#include "till/spooler/Spooler.h"
#include "till/spooler/SpoolerHooks.h"

namespace brenlo::spooler {

namespace {

bool IsMainWorker() {
  // Looked up at each call, so a hook filled after Install still counts; while it is empty the
  // answer is false.
  const auto f = network::NetHooks().isMainThread;
  return f && f();
}

bool AskRetry(const char* text) {
  const int answer = GlobalMsgBox().AskChoice("${N}", "Retry", "Cancel", nullptr, "%s", text);
  if (answer == 0) GlobalMsgBox().MessageOk("${N}", " Retrying...\n");
  return answer == 0;
}

}  // namespace

void DrawerKickInstall() { DevDrawerSetPrinterCommand(&OpenDrawerPrinter); }

void Install() {
  DrawerKickInstall();
  SpoolHooks().tillStatus = &network::TillStatusGet;
  ShellHooks& h = Hooks();
  h.spoolerTick = [] { SpoolerTick(); };
  h.spoolrDo = [] { spoolr_do(); };
  h.spoolrLook = [] {
    static bool loaded = false;   // the list is read once the work thread runs, the configuration being open
    if (!loaded) {
      // When the load fails, loaded stays false and the next call goes through this whole block
      // again.
      loaded = PrinterListLoad(g_TillNo) == 0;
      SpoolRegisterHandlers();
      CSpoolLocal::Instance().Start();
    }
    spoolr_look();
  };
  h.closeNetworkPrinters = [] {
    IPPrintersClose();
    CSpoolLocal::Instance().Stop();
  };
  h.printerFailNotify = [] { SpoolConfirmPoll(); };
  SpoolerHooks& s = SpoolHooks();
  s.isMainThread = &IsMainWorker;
  s.askRetry = &AskRetry;
}

}  // namespace brenlo::spooler
