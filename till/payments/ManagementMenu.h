// The management menu: trading, sessions, start and end of day, reports, period 2, clear all sales and
// close till, each behind its till function's authorisation; waiting remote commands are carried out
// before the picker shows. Returns whether a server is still logged on (0: back to the management logon).
#pragma once

int ManagementMenu(int loggedOn);

// "Dispense Printers": a slot number typed, then a kitchen printer touched: the printer prints to that
// slot's printer while the till runs (not stored) and its waiting jobs move there. 1 when re-pointed.
int DispensePrinters();
// The price band (1 to 10) of one till, or of every till of the range; 1 when set.
int ManagementPriceBand(int oneTill, int till);
// The remote commands that the menu and the trading loop take (YQRemCmdGet).
#include "till/payments/remote/RemoteCommands.h"
