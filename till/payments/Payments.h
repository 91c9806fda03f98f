// The payments' services that the trading screens, the shell and the other areas call: the tender,
// the no-sale, the conversion of amounts into a foreign currency, the card-swipe readers and the
// day fields of the status exchange. Each service under its first name; the other names that
// callers use are aliases of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/opdb/DayState.h"
#include "till/payments/Messages.h"

class CTransaction;
struct payment3_def;

// ---- Tender ----------------------------------------------------------------------------------------
// Tenders payment method `method` (key number - 1) on the live transaction. `amount` in hundredths:
// 0 takes the numeric entry (the balance due when the entry is empty). A prepayment record, when
// given, supplies the amount and its deposit or voucher reference. `purse` is the canteen purse of
// the payment; `cashSpread` is kept for the canteen and not used yet. Non-zero when the payment was
// recorded; a settled sale is finalised, closed and queued by the transaction.
int doPayment0(int method, int32_t amount, const payment3_def* prepayment, int purse, int cashSpread);
// The same while the key queue is held (prepayments applied by the payment screen).
int doPaymentHeld(int method, int32_t amount, const payment3_def* prepayment, int purse, int cashSpread);

// The card route of the tender (payment types 2, 3 and 9): the card driver's capture, request and
// confirmation; the payment is added as the terminal took it. 1 when added.
bool IsCardPaymentType(int paymentType);
class CPayMeth;
int CardTender(CTransaction& tran, CPayMeth& meth, payment3_def& p, int paymentType);
// "Stop Payments and return to Trading?" of the payment screen for a transaction lodged at the
// bill-reference terminal: the driver is asked to stop its payments; when it cannot, the operator may
// force the return (a forced stop is sent, the terminal's payments are lost). 1 to return to trading.
int StopLodgedCardPayments(CTransaction& tran);
// What the last card tender's steps gave (the probes print it); -99 for a step not run.
struct CardTenderSteps {
  int prompt = -99, request = -99, after = -99;
  bool added = false;
};
const CardTenderSteps& LastCardTenderSteps();
// A tender of another kind while the transaction is lodged at the bill-reference terminal goes to the
// terminal first: 0 when it could not be passed on (the tender is then not taken).
int OtherTenderLodged(CTransaction& tran, payment3_def& p);

// The deposit route of the tender (payment type 8): the method must give change and take no gratuity;
// a payment without a deposit number has one chosen (the type's entry of the payment hooks), one with a
// number is claimed for this till; the tender is the deposit's value when none is given, the VAT band
// and amount are the deposit's. 1 when the payment may be added (the deposit then reserved here).
int DepositTender(CTransaction& tran, CPayMeth& meth, payment3_def& p);
// Just before the payment is added: still reserved for this till and usable, else refused (the
// reservation released, the reason shown).
bool DepositTenderStillHeld(const payment3_def& p);
// A deposit payment that was not added gives its reservation back.
void DepositTenderRelease(const payment3_def& p);

// The room route of the tender (payment types 4 and 5), by the hotel interface in use: the own room
// accounts ("HotelPexonPOSEnable"), else the Innsite link ("InnEnable" with "InnTill"), else the Micros
// link ("MFEnable" with "MFTill"), else the standard posting-file interface. 0 when the charge was
// accepted (the payment's AccountID then holds the room; the header marks the sale as charged to the
// hotel system, or as charged to a room account); any other result takes no payment.
enum { kRoomKindOwnAccounts = 1, kRoomKindInnsite = 2, kRoomKindMicros = 3, kRoomKindStandard = 4 };
int RoomTenderKind();
int RoomTender(CTransaction& tran, payment3_def& payment);
// The own room accounts' charge (CRoomControl::DoHotelTrn); its result.
int RoomAccountCharge(CTransaction& tran, payment3_def& payment);
// What the last room tender's charge gave (0 before any).
int RoomTenderLastResult();

// Messages of the tender (also written to the log).
std::string PaymentMethodNotFoundText(int methodNumber);     // "Payment method %d not found"
std::string PaymentTypeNotAvailableText(int paymentType);    // "Payment type %d not available"

// ---- Foreign currency ------------------------------------------------------------------------------
// `amount` hundredths of home money in a currency of `toPound` units per home unit, rounded half up
// to `dp` decimals (dp 0: not rounded; dp -1: to tens). The product is taken exactly before the one
// division, so 0.285 rounds to 0.29.
double ForexRate(int32_t amount, double toPound, int dp);
// Home hundredths of a foreign amount: foreign / toPound * 100, rounded half away from zero.
int32_t ForexToHome(double foreign, double toPound);

// ---- Card swipes -----------------------------------------------------------------------------------
// Reads a number from swiped text by a pattern: "%" and a digit count take that many digits, "?"
// matches any character, any other character must be there. 1 and the value when read; -1 empty
// pattern, -2 text too short, -3 a literal differs, -4 a non-digit where digits were expected.
int SwipeMatch(const std::string& pattern, const std::string& text, int64_t& value);
// The readers of the last swiped card (the card buffer) by this till's patterns. 1 only when a number
// was read: callers test == 1. TableSwipeParse gives 0 while "TableSwipeEnable" is off.
int TableSwipeParse(int& table);
int ServerSwipeParse(uint16_t& server);
int CustomerSwipeParse(int& customer);   // 0 while "CustomerSwipeEnable" is off
// A macro card: the macro whose number the "MacSwipe" pattern reads is started (while
// "MacSwipeEnable" is on). 1 when it was started, else 0.
int MacSwipeParse();

// ---- Status exchange (command 11) day fields -------------------------------------------------------
constexpr int kStatusReplyDayOffset = 6;     // s32 day state 1/0
constexpr int kStatusReplyDayNoOffset = 10;  // u16 day number
constexpr int kStatusReplyDateOffset = 12;   // char[64] date text
constexpr int kStatusReplyDayEnd = 76;
// Writes the master's day fields into a reply of at least kStatusReplyDayEnd bytes.
void FillStatusReply(uint8_t* reply, int length);
// Takes the master's day fields from a reply on a slave; false when the reply is too short.
bool TakeStatusReply(const uint8_t* reply, int length);

// ---- No sale ---------------------------------------------------------------------------------------
// Opens the server's drawer without a sale (function 14) and posts the no-sale line; 1 when done.
int DoNoSale(int server, int drawer);

// ---- Day and session -------------------------------------------------------------------------------
// The start of day on the master: the day's start time in row 0 and the till variables, the day's
// totals of this weekday cleared, the period clears asked for, and the start-of-day work of the other
// areas. 0 when done; 1 refused ("Start of Day already performed") or failed. An end of day cut short
// after it ended the day is finished first; a start of day cut short is finished.
int StartOfDay();
// The end of day on the master: the day report and the reports chosen in RepFlags, the net sales of
// the day, the end-of-day work of the other areas, row 0 ended ("00000000"), the end of week on the
// system's end-of-week day. 0 when done; 1 when no day was started; 2 when a step's writes failed:
// "End of Day failed: %s" is shown and logged and the day stays open. Run again after it was cut short
// or failed, it goes on from its last step done (each step's writes and its record are one database
// transaction).
int EndOfDay();
// True when an end of day was cut short after it ended the day (running EndOfDay finishes it).
bool EndOfDayUnfinished();
// The end of week (run by the end of day): its batch files, the period cash report with
// "PERIODCASHREPORT", the period report marks, the week count.
void EndOfWeek();
// Clear All Sales (management): authorised and asked twice, all totals cleared by the consolidation,
// the spooler's jobs, account events, table states and, on the data master, deposits and attendance.
// 1 when cleared.
int ClearAllSales();
// Banking of cash from a drawer (function 72): the amount asked and confirmed. 1 when banked.
int DoBanking();
// The banking of an amount by a server from a drawer: "BANKNO" + 1, the BANK event, the journal, the
// drawer opened. 1 when banked.
int DoBankingFor(int server, int drawer, int32_t cents);

// The second totals period (totals type 3).
int Period2EnableGet();
int Period2EnableUpdate();   // at start of day: a newly enabled period starts with cleared totals
int Period2TotalsClear();
void Period2LastSet();
int Period2LastGet(std::string& out);   // 1 with the date text, else 0 and "??.??.????"
int Period2End();                       // 1 when ended (reports printed, the clear at SOD recorded)
int Period2Reports();

// A till's session (alias of older callers: TillSessionOpen).
class CVirtualTill {
 public:
  explicit CVirtualTill(int till) : till_(till) {}
  virtual ~CVirtualTill() = default;
  // 1 when opened, 0 refused. With `noOperator` (a remote command) the floats are not asked: the
  // float entry is marked pending ("FloatPend") for the next entry to trading.
  int OpenSession(int noOperator = 0);
  int CloseSession();         // 1 when closed, 0 refused
  int FloatPendingEntry();    // the float entry that "FloatPend" marks, then the mark cleared

 private:
  int till_;
};

// ---- Drawers and currencies ------------------------------------------------------------------------
// A new drawer sequence for each drawer of the till whose sequence is marked pending ("DrawerSeqNoPend")
// or has none yet ("DrawerSeqNo"): the number goes up by one, the mark is cleared and the servers'
// access counts of the drawer are zeroed.
void DrawerSeqNext(int till);
// The till's number of cash drawers (CfgTills.Drawers, 0 to 2), also kept for the drawer choice.
int DrawerCount();
// A foreign currency as the till loaded it: its number, name, symbol, decimals and units per home unit.
struct LoadedCurrency {
  int number = 0;
  std::string name, symbol;
  int dp = 2;
  double rate = 0;
};
// The till's second currency: on when "AltCurrencyEnable" is set and the "AltForexNo" row exists with
// a rate; `mode` is "AltCurrencyMode" (0 to 3, anything else read as 0).
struct SecondCurrency {
  bool enabled = false;
  int mode = 0;
  LoadedCurrency currency;
};
// The currency settings of the till and of the site (the counterpart of LoadAltCurrencySettings),
// the foreign currencies 1 to 9 that have a name, and the second currency.
void AltCurrencyLoad();
const std::vector<LoadedCurrency>& LoadedCurrencies();
const SecondCurrency& SecondCurrencyGet();

// ---- Till flags ------------------------------------------------------------------------------------
// The till's shift: 1, or the per-till setting "OPENSHIFT" when it is 1 to 9 (ShiftStart at start);
// each change goes to the till status table.
int CurrentShift();
void CurrentShiftSet(int shift);
void ShiftStart();
// The PLU shift (function 76): toggled for the till and in the open transaction's option flags
// (bit 11), which count while a transaction is open. The new state.
int ToggleShift();
int PluShiftActive();
void PluShiftOff();
// A management function is running; the end of day is running; clerk-key reading is suspended.
int ManagementBusy();
void ManagementBusySet(int busy);
int DayEndActive();
void DayEndActiveSet(int active);
int ClerkKeySuspended();
void ClerkKeySuspendedSet(int suspended);
// Start-up steps with nothing to keep yet: the boot, the end-of-day marker, the slave start, the
// history expiry, the reports' day state, the card table (0: loaded).
void RecordBoot();
void EodMarkerReset();
void SlaveStartup();
void HistoryExpiryStart();
void ReportsDayInit();
int CardTableLoad();

// ---- Trading services ------------------------------------------------------------------------------
// The reason of an item action: kinds 1 void, 2 VIP, 3 refund, 4 transaction void, 5 promotion,
// 6 wastage, 7 no sale, picked from SysValues "REASON.<list>" (an entry with iValue 1 asks a text).
// It goes into the live transaction's reason slot of the kind at `index` and to the reasons log.
// `reversed` marks the slot "REVERSED"; `repeat` logs the kind's last reason again without asking.
// The reason's code (1 when it has none); 0 when cancelled or none is set up.
int ReasonRecord(int kind, int index, int reversed, int repeat);
const char* ReasonListName(int kind);   // "VOIDS" ... "NOSALES"; null outside 1..7
// The code and text of the last reason given of a kind (0 and "" when none).
int ReasonLast(int kind, std::string& text);
// Closes the live sale of no value at the subtotal; 1 when closed.
int ZeroTransactionClose();
// Reads and clears the till variable "GrandTotalsResetRequest" of a till: its value.
int GrandTotalsResetRequest(int till);
// 0 when the promotion is active now; else "Promotion not currently active" and 1.
int PromoCheckActive(int promo);
// "Function not available" (function 102 has no meaning given).
int TablesFinalize();
// The value of a manual promotion typed by the operator: `kind` is the promotion's type (0 discount
// and 1 surcharge in hundredths of a per cent, 2 amount in hundredths), `index` its number, whose name
// the prompt shows. 0 when cancelled or refused (a negative value, a discount above 100 %).
int32_t ManualPromotionEntry(int kind, int index);
// The open tables (mode 2) or open accounts (mode 0) from table `start` on, in the picker: with `flag`
// only the splits of `server` (when it is not 0), else every server's. 1 with the chosen table and
// split; 0 when none is open or the list was cancelled.
int OpenTablePick(int mode, int& table, int& split, int server, int flag, int start);
// The same list of every server from the first table, to look at: the choice is not used.
int OpenTableView(int mode);
// The card-reader data of the last swiped card: its number (digits) and the table it is bound to.
struct CardRefData {
  char number[21] = {};
  int table = 0;
};
CardRefData& CardRefCard();
void CardRefCardClear();
// Card bindings of tables, kept in the master's card table (commands 74 to 77; on the master or off-line
// this till's own). A reference is a card number of at most 20 digits, or the token of a card as the
// card table answers it (CardToken.h, as text): the table never gives a number back.
// 0 while the card is bound, with its table in `table`; non-zero when not bound (or not a reference).
int CardRefActive(const char* reference, int* table = nullptr);
// Binds the card of the card-reader data to its table; "Card rejected" when the card table refuses; 0 bound.
int CardRefBind();
// 0 when the table is bound to a card, with that card's token in `reference` (at least 22 characters).
int CardRefForTable(int table, char* reference);
// A reference as shown to the operator: "****" and the card's last four digits.
std::string CardRefShown(const char* reference);
// Removes the binding of a card: 0 when removed.
int CardRefRelease(const char* reference);
