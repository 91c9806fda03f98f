// The logon screen and the one operation that logs a server on or off at this till.
#pragma once

struct InputEvent;

// The new TradingState: 0 logged off or refused, 1 logged on with tables first, 2 logged on. Server 0
// logs the current server off.
int ServerLogon(int server);
// A clerk-key event (class 30, first value the server) becomes SRVNO with the number in the entry;
// a non-zero number sets the logon method to 3.
void ServerNumberEvent(InputEvent& event);
// 1 when a last transaction is shown; kind 0 hides both displays.
int LoggedOffDisplay(int kind);

// 0 none, 1 fingerprint, 2 card swipe, 3 clerk key.
extern int g_LogonMethod;
extern bool g_LogonScreenActive;
extern bool g_LogonMacroFlag;
