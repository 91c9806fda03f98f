// The logon screen and the one operation that logs a server on or off at this till.
#pragma once
#include <cstdint>

struct InputEvent;

// The new TradingState: 0 logged off or refused, 1 logged on with tables first, 2 logged on. Server 0
// logs the current server off.
int ServerLogon(int server);
// A scanned finger logs its server on while the fingerprint library is loaded; 1 when a server was
// identified (the logon method is then 1 unless the logon was refused).
int BiometricLogon();
// A clerk-key event (class 30, first value the server) becomes SRVNO with the number in the entry;
// a non-zero number sets the logon method to 3.
void ServerNumberEvent(InputEvent& event);
// With logged-off style 2, the summary of the till's last closed sale ("LastClose") or of the last
// table: kind 1 the last paid order, 2 the last table when one is remembered (else the last paid
// order), 0 hides both. 1 when the last closed sale was loaded.
int LoggedOffDisplay(int kind);
// The "LOGGEDOFFRCT" panel for a closed sale, or "None" "Available" without one.
class CTransaction;
void LastPaidOrderPanel(CTransaction* sale);
// The last table used at this till while a bill was open on it (table 0: none).
struct LastTable {
  int table = 0, split = 0;
  uint32_t trnNo = 0;
};
LastTable& LastTableGet();
void LastTableForget();

// 0 none, 1 fingerprint, 2 card swipe, 3 clerk key.
extern int g_LogonMethod;
extern bool g_LogonScreenActive;
extern bool g_LogonMacroFlag;
