// The key dispatcher of trading states 1 and 2: each input event passes the gates and the
// authorisation check and is carried out as the command its code names.
#pragma once
#include <cstdint>

struct InputEvent;

// The slot the dispatcher takes before asking the input multiplexer.
uint16_t QueueInputEvent(uint16_t code);
void QueueInputEventValue(uint16_t code, int32_t value);
void QueuedInputEventClear();
// The queued event taken out of its slot; false when none waits.
bool TakeQueuedInputEvent(InputEvent& e);
// The PLU modifier selected for the next product (0 none), shown in "TDTopBar" cell 2.
void ModifierSelect(int modifier);
int ModifierSelected();
// The quantity for the next product (1 unless one was entered).
extern double g_TradingQuantity;
// The helpers the canteen screens call on the standard dispatcher. The mix-and-match entries loaded
// again when the data monitor asked for it (the request then taken): the load's result, false when
// nothing was asked.
bool MixMatchReloadPending();
void BackToTop();
// The screen mode's trading list at its first page on an empty stack, and its function keys.
void ShowTradingLists();

// The dispatcher's options, read when the trading screens open: the settings file's (defaults as
// given) and the system's and this till's rows.
struct DispatchOptions {
  int ksMaxPluLength = 17;       // "KS_MAXPLULENGTH"
  int ksQualifierFreeText = 0;   // "KS_QUALIFIERFREETEXTMODE"
  int ksReplaceComma = 0;        // "KS_REPLACECOMMA": 1 is taken as 32, a space
  int autoQtyClear = 1;          // "AUTOQTYCLEAR": 0 keeps the quantity's entry until the next product
  int autoBarTranVoid = 0;       // "AUTOBARTRANVOID"
  int logoffAfterNullSale = 0;   // "LOGOFFAFTERNULLSALE"
  int bpsChangeOnly = 0;         // "BPS_CHANGEONLY"
  int bpsAutoClose = 0;          // "BPS_AUTOCLOSE"
  int ticketsPrintAlways = 0;    // "TICKETSPRINTALWAYS"
  int sellAgainCopyPrice = 0;    // "SELLAGAINCOPYPRICE"
  int sellAnotherMode = 1;       // "SELLANOTHERMODE"
  int modifierMode = 1;          // "MODIFIERMODE"
  int condimentModeSimple = 0;   // "CONDIMENTMODESIMPLE"
  int condimentAllowZeroPrice = 0;   // "CONDIMENTALLOWZEROPRICE"
  int prodSelPluLen = 14;        // "PRODSELPLULEN"
  int subtotDiscountLimit = 0;   // "SUBTOTDISCOUNTLIMIT": 1 by default under "PROMORULES2018"
  int subtotEmailEntry = 0;      // "SUBTOTEMAILENTRY"
  int vip1ShotMode = 0;          // "VIP1SHOTMODE"
  int vipReasonMode = 0;         // "VIPREASONMODE"
  int openPriceKeep = 0;         // "OPENPRICEKEEP"
  int billLock = 0;              // the system's BillLock
  int billLockOnKp = 0;          // "BILLLOCKONKP", read only while BillLock is set
  int allowSplitFollowOn = 0;    // "ALLOWSPLITFOLLOWON"
  int autoLogoff = 0;            // the system's AutoLogoff
  int accountsEnable = 0;        // the system's AccountsEnable
  int hotelPexonPOSEnable = 0;   // the system's HotelPexonPOSEnable: the till's own room accounts
  int attendanceAutoStart = 0;   // the system's AttendanceAutoStart
  int taAutostartPwMsr = 1;      // "TA_AUTOSTART_PWMSR", read only while AttendanceAutoStart is set
  int taAutostartPwClc = 1;      // "TA_AUTOSTART_PWCLC", the same
  int kpSuspendWarning = 0;      // this till's KPSuspendWarning
  int actTabAuto2 = 0;           // this till's ActTabAuto2
  int floorButton = 1;           // this till's FloorButton
  int priceAheadEnable = 0;      // this till's PriceAheadEnable
  int stayDown = 0;              // this till's StayDown
};
// "RCTSUPPRESS_ROOMPOSTDEPT" keeps its value when the setting is missing.
const DispatchOptions& DispatchOptionsGet();
void DispatchOptionsLoad();

// One input event through the dispatcher's steps from the gates on: authorisation, the mode gates,
// the table check, the command and the trading state after it. False when trading must end (a
// severe database error or a changed master connection).
bool TradingDispatchInput(InputEvent e);
// The same in its two halves, for a trading loop of its own that takes some codes itself: the
// standard checks of an input (database errors and the master connection, the gates, information
// mode, the authorisation of its function, the mode filters, the table check), then its command and
// the trading state after it.
enum class DispatchCheck { kRun, kDone, kEnd };   // run the command; taken or refused; trading ends
DispatchCheck CheckEvent(InputEvent& e);
void RunHandler(InputEvent& e);
// Before an input: changed offers loaded again and the open sale's deals made anew.
void OffersReloadStep();
// The next VOID TRN voids without its confirmation (once).
void VoidNextWithoutAsking();
// True while the quantity's entry is kept for the next product.
bool QuantityEntryKept();
