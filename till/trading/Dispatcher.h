// The key dispatcher of trading states 1 and 2: each input event passes the gates and the
// authorisation check and is carried out as the command its code names.
#pragma once
#include <cstdint>

struct InputEvent;

// The slot the dispatcher takes before asking the input multiplexer.
uint16_t QueueInputEvent(uint16_t code);
void QueueInputEventValue(uint16_t code, int32_t value);
void QueuedInputEventClear();
// The PLU modifier selected for the next product (0 none), shown in "TDTopBar" cell 2.
void ModifierSelect(int modifier);
int ModifierSelected();
// The quantity for the next product (1 unless one was entered).
extern double g_TradingQuantity;
// The helpers the canteen screens call on the standard dispatcher.
bool MixMatchReloadPending();
void BackToTop();

// The dispatcher's options of the settings file, read when trading screens open.
struct DispatchOptions {
  int autoQtyClear = 1;          // "AUTOQTYCLEAR": 0 keeps the quantity's entry until the next product
  int logoffAfterNullSale = 0;   // "LOGOFFAFTERNULLSALE"
  int openPriceKeep = 0;         // "OPENPRICEKEEP"
  int billLockOnKp = 0;          // "BILLLOCKONKP", read only while the system's BillLock is set
  int allowSplitFollowOn = 0;    // "ALLOWSPLITFOLLOWON"
  int autoLogoff = 0;            // the system's AutoLogoff
};
const DispatchOptions& DispatchOptionsGet();
void DispatchOptionsLoad();

// One input event through the dispatcher's steps from the gates on: authorisation, the mode gates,
// the table check, the command and the trading state after it. False when trading must end (a
// severe database error or a changed master connection).
bool TradingDispatchInput(InputEvent e);
// True while the quantity's entry is kept for the next product.
bool QuantityEntryKept();
