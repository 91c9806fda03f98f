// The management menu in its least form until the payments' own menu is built: trading, start of
// day, open session and close till, chosen on the picker. Returns whether a server is still logged
// on (0: back to the management logon).
#pragma once

int ManagementMenu(int loggedOn);
// The remote commands that the menu and the trading loop take (YQRemCmdGet).
#include "till/payments/remote/RemoteCommands.h"
