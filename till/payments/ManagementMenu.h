// The management menu: trading, sessions, start and end of day, reports, period 2, clear all sales and
// close till, each behind its till function's authorisation; waiting remote commands are carried out
// before the picker shows. Returns whether a server is still logged on (0: back to the management logon).
#pragma once

int ManagementMenu(int loggedOn);
// The remote commands that the menu and the trading loop take (YQRemCmdGet).
#include "till/payments/remote/RemoteCommands.h"
