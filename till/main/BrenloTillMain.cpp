// BrenloTill: the till program. Joins the shell with the till's subsystems and runs it.
#include <cstdio>
#include <string>

#include "till/accounts/Install.h"
#include "till/base/NetMap.h"
#include "till/base/ShellHooks.h"
#include "till/exchange/Install.h"
#include "till/interfaces/Install.h"
#include "till/network/Install.h"
#include "till/network/NetworkHooks.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/WifiCommand.h"
#include "till/printing/Install.h"
#include "till/registry/Install.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/shell/App.h"
#include "till/trading/Install.h"

namespace {

// Moves a till variable to the next index when it exists.
void MoveTillVarUp(CTillVars& vars, const char* name, int from) {
  std::string text;
  int32_t value = 0;
  if (!vars.GetText(name, from, text, value)) return;
  vars.Delete(name, from);
  vars.Set(name, from + 1, value, text.c_str());
}

// One-time conversions of the operational database, remembered in the till variable "DB2Updated".
void UpgradeTillDatabase() {
  CTillVars vars;
  int32_t done0 = vars.Value("DB2Updated", 0);
  int32_t done1 = vars.Value("DB2Updated", 1);
  if (done0 == 0) {
    vars.SetValue("DB2Updated", 0, 1);
    vars.Exec("UPDATE TillTotals SET [Drawer]=2 WHERE [Drawer]=1 AND [TillNo]<>0");
    vars.Exec("UPDATE TillTotals SET [Drawer]=1 WHERE [Drawer]=0 AND [TillNo]<>0");
    MoveTillVarUp(vars, "DrawerEmptied", 1);
    MoveTillVarUp(vars, "DrawerEmptied", 0);
  }
  if (done1 == 0) {
    vars.SetValue("DB2Updated", 1, 1);
    vars.Exec("UPDATE Products86 SET fStock=Stock, Stock=0 WHERE [Stock] <> 0 AND [fStock]=0");
  }
}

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
  brenlo::network::Install();
  brenlo::network::NetworkHooks& net = brenlo::network::NetHooks();
  net.isMainThread = &IsMainThread;
  net.askYesNo = &NetAskYesNo;
  net.messageOk = &NetMessageOk;
  net.flushInput = &FlushInput;
  tilldb::SetTillNameSource(&TillNameForDatabase);
  brenlo::registry::Install();
  brenlo::printing::Install();
  brenlo::exchange::Install();
  brenlo::interfaces::Install();
  brenlo::accounts::Install();
  brenlo::trading::Install();
  brenlo::shell::Install();
  OpdbInstallShellHooks();
  WifiRegisterNetHandler();
  Hooks().upgradeTillDatabase = &UpgradeTillDatabase;
  COrvantApp app;
  return app.Main(argc, argv);
}
