// The command gates of trading: in the till's present mode an event's code may run, be changed, or be
// dropped with a message.
#pragma once

struct InputEvent;

// Modes the gates read (set by the commands that switch them).
struct TradingModes {
  bool reverse = false;
  bool stockSet = false;     // 86 stock-set mode
  bool pluEdit = false;
  bool wastage = false;
  int productInfo = 0;       // product-information mode: 0 off, else "PRODINFO_MODE" (1 or 2)
  bool orderOnly = false;
  bool remoteCommands = true;
  bool remoteLogOff = false; // a remote "LOGOFF" logged the server off
};
TradingModes& Modes();

int PaidInOutGate(const InputEvent& event, bool paidInOut);
void ScannerOffForCode(const InputEvent& event);
int ReverseModeGate(const InputEvent& event);
int StockSetModeGate(InputEvent& event);
int PluEditModeGate(InputEvent& event);
int WastageGate(const InputEvent& event);
int SeatOrderingGate(const InputEvent& event);
int OrderOnlyTillCheck(const char* name, int alwaysWarn);
int RemoteCommandWhileLoggedOn(InputEvent& event);
int PaymentGate(const InputEvent& event);
// The status of a remote command, in the till status table (where the manager reads it) and the log.
void RemoteCommandStatus(int status, const char* text);
