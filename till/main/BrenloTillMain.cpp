// BrenloTill: the till program. Wiring only: installs every area's hooks, then runs the application.
#include <cstdio>

#include "till/accounts/AccountEvents.h"
#include "till/accounts/Install.h"
#include "till/canteen/Install.h"
#include "till/consolidation/Consol.h"
#include "till/base/NetMap.h"
#include "till/dialogs/Install.h"
#include "till/eft/Install.h"
#include "till/exchange/Install.h"
#include "till/interfaces/Install.h"
#include "till/network/Install.h"
#include "till/network/NetworkHooks.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/WifiCommand.h"
#include "till/payments/Install.h"
#include "till/peripherals/Install.h"
#include "till/printing/Install.h"
#include "till/registry/Install.h"
#include "till/spooler/Install.h"
#include "till/tables/Install.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/shell/App.h"
#include "till/trading/DialogInstall.h"
#include "till/trading/Install.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/StockLimits.h"
#ifdef BRENLO_WINDOWS
#include "till/windows/Install.h"
#endif

namespace {

// Another till's computer name for its database connection, as the network map and the tills say.
int TillNameForDatabase(int till, char* buffer, int length) {
  const char* name = GetTillPCName(till);
  if (!name || !*name) return 1;
  std::snprintf(buffer, static_cast<size_t>(length) + 1, "%s", name);
  return 0;
}

// The inter-till service's questions go to the screen's message box.
bool NetAskYesNo(const char* title, const char* text) { return GlobalMsgBox().AskYesNo(title, "%s", text); }
void NetMessageOk(const char* title, const char* text) { GlobalMsgBox().MessageOk(title, "%s", text); }

}  // namespace

int main(int argc, char** argv) {
  brenlo::peripherals::Install();
  brenlo::network::Install();
  brenlo::network::NetworkHooks& net = brenlo::network::NetHooks();
  net.isMainThread = &IsMainThread;
  net.askYesNo = &NetAskYesNo;
  net.messageOk = &NetMessageOk;
  net.flushInput = &FlushInput;
  net.setConnected = [](int till, int connected) {
    CGlobalStatus::SetConnected(till, connected);
    // A till gone from the network holds no account any longer.
    if (!connected && AccountsIsMaster()) AccountReservationsFreeTill(till);
  };
  tilldb::SetTillNameSource(&TillNameForDatabase);
  brenlo::spooler::Install();
  brenlo::registry::Install();
  brenlo::printing::Install();
  brenlo::eft::Install();
  brenlo::exchange::Install();
  brenlo::interfaces::Install();
  brenlo::accounts::Install();
  brenlo::payments::Install();
  brenlo::tables::Install();
  brenlo::consolidation::Install();
  brenlo::dialogs::Install();
  brenlo::trading::Install();
  brenlo::trading::DialogInstall();
  brenlo::canteen::Install();
#ifdef BRENLO_WINDOWS
  brenlo::windows::Install();
#endif
  brenlo::shell::Install();
  OpdbInstallShellHooks();
  StockLimitsInstall();
  PromoInstall();
  WifiRegisterNetHandler();
  COrvantApp app;
  return app.Main(argc, argv);
}
