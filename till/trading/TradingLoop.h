// Trading: entered from the management menu through DoTrading, which checks that the till may trade
// and reads the trading settings, then runs the trading loop that hands each TradingState to its
// screen (logon, key dispatcher, payment) until trading is left or the master connection changes.
#pragma once
#include <atomic>

// Read by the network thread too (command 107 is refused while trading).
extern std::atomic<bool> g_InTrading;
extern int g_SmartCardMode;
extern int g_TradingKind;       // 1 and 2 canteen trading, otherwise the till's own

// Trading settings read when trading starts.
struct TradingSettings {
  int suppressSpoolerPopups = 0, vatShiftModeAtStart = 0, tranSaveMode = 0, promoMode = 0, scUidMode = 0;
  int actTabIsFloor = 0, reasonsNoCancel = 0, prodInfoMode = 1, promoRules2017 = 0, xmlTransferLevel = 0;
  int automaticTillSessions = 0, msrType = 1, orderOnlyTill = 0, autoLogon = 0, smartCardLogon = 0;
  int smartCardLoyaltyEnable = 0, autoLogoff = 0, tradingServerNoShow = 0, tradingDateMode = 0;
};
TradingSettings& TradingSettingsGet();

int DoTrading();
void TradingLoop();
int CheckMasterConnection();
int CheckMasterConnectionAsk();
int DBErrorCheck();
void NoticeBoardShow();
void NoticeBoardClose();
// The board's place (left, top, right, bottom) and mode as it closed, kept for the next opening and
// stored in the till variables by NoticeBoardClose.
void NoticeBoardReport(int left, int top, int right, int bottom, int mode);
void BillboardOverlaySet(int kind, int left, int top, int right, int bottom);
int SwipeFeaturesEnabled();

// The screens of the trading states, replaced by the key dispatcher and payment screen as they come.
void LogonScreen();
void TradingKeyDispatch();
void PaymentScreen();
