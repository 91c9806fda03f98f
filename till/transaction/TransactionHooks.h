// The calls of the transaction's save, load and bookkeeping into the areas above it: the XML journal
// (till/interfaces/), the back-office XML transfer (till/exchange/), customer deposits
// (till/accounts/), the server tabs (till/registry/) and the trading screen's state that follows the
// live transaction (till/trading/); and what opening, paying, finalising and closing a sale call: the
// registry, receipts and kitchen orders (till/printing/), the trading and payment screens, exports,
// tables, deposits, loyalty, hotel and booking links. Each owner fills its entries in its Install(), called from
// till/main/. An entry left empty is that area switched off: no journal record, no transfer, no
// deposit work, no tab, no live state.
#pragma once
#include <cstdint>
#include <string>

class CTransaction;
struct CashRspAttendance;
struct CashRspDeposit;

namespace brenlo::transaction {

struct TransactionHooks {
  // The XML journal records transactions; its difference record between the transaction being saved
  // and its stored copy (1 when examined).
  bool (*journalEnabled)() = nullptr;
  int (*journalRecord)(const CTransaction& now, const CTransaction& stored) = nullptr;
  // Appends one finished record (a "Txn" or "Wastage" element) to the back-office XML transfer file,
  // or to its history file when history is 1; true when written.
  bool (*xmlAppend)(const std::string& record, int history) = nullptr;
  // Brings the deposit prepayments of a transaction into line; runs on every save.
  void (*depositPrepaymentsSync)(CTransaction& tran) = nullptr;
  // Completes the use of a customer deposit as payment (the prepayments settled on the payment list).
  int (*depositPayComplete)(int32_t amount, uint32_t deposit) = nullptr;
  // Posts a transaction total against a server's tab; a total of 0 clears the tab.
  void (*serverTabPost)(int server, int32_t total) = nullptr;
  // The live transaction was loaded: the trading screen takes its till-wide modes and pre-order floor.
  void (*liveTransactionLoaded)(uint16_t modeFlags, uint16_t preOrderFloor, uint16_t extraFlags) = nullptr;

  // Opening and closing a sale (till/registry/): numbers, registry entries, the closing log line.
  uint32_t (*trnnoGet)() = nullptr;                       // next transaction number of this till; 0 none
  uint32_t (*daySeqNoNext)() = nullptr;                   // next day sequence number; 0 none
  bool (*tranDispatch)(CTransaction&) = nullptr;          // writes the registered transaction back
  void (*tranCloseLog)(const CTransaction&) = nullptr;    // the TRN_CLS line of a closed transaction
  // Registers a new bar or table transaction (split -1: a new split); false when refused.
  bool (*tranOpen)(CTransaction&, int table, int split, int server) = nullptr;
  int (*registryLastError)() = nullptr;                   // the registry's last error of this thread
  bool (*tranRemoveEmpty)(int table, int split) = nullptr; // releases an empty split's entry
  bool (*tableUnlock)(CTransaction&) = nullptr;           // frees the table lock of a dispatched split
  void (*customerNameSave)(int table, int split, const char* name) = nullptr;   // the customer-name list

  // Receipts, tickets and kitchen orders.
  int (*printReceipt)(CTransaction&) = nullptr;           // the printer's result
  int (*printToPath)(CTransaction&, const std::string& path) = nullptr;   // 1 rendered, 0 not
  int (*printTickets)(CTransaction&, int mode) = nullptr; // 0 nothing printed
  int (*sendOrders)(CTransaction&) = nullptr;
  int (*kitchenTableRoute)(CTransaction&, int newTable) = nullptr;   // 1: send the orders again
  int (*ticketsAtFinalisation)() = nullptr;               // the till prints tickets when a sale ends

  // Trading and payment screens.
  int (*defaultAnalysis)() = nullptr;                     // analysis category of a new line
  // The sale the promotion packages and offer switches work on: the current transaction (null when
  // none is open), beginning it (nonzero when begun), a product sold into it under the sale rules
  // (nonzero when sold) and the authorisation for a function's key code (nonzero when granted).
  CTransaction* (*currentTran)() = nullptr;
  int (*createTran)() = nullptr;
  int (*sellPlu)(uint64_t plu, float quantity) = nullptr;
  int (*checkAuthorisation)(uint16_t code) = nullptr;
  // A time-plan entry changed state: the XML journal's "timeplan" record.
  void (*journalTimePlan)(int plan, int entry, const char* name, int type, int ipam1, int state) = nullptr;
  void (*paymentDisplayRefresh)(CTransaction&, int payment) = nullptr;
  std::string (*getText)(const char* tag) = nullptr;      // the configured text of a tag
  // A product's stock limit is short of a sale: tells the operator (authorise 0, the answer is 0), or
  // asks to sell anyway under the oversell authorisation (authorise 1): 1 when granted.
  int (*stockShortAsk)(uint64_t plu, float stock, int authorise) = nullptr;
  // The stock counters: not enough for a line ("STK1", its quantity and the counter's current level); a
  // booking failed with result ("STK2"), true to carry on; the prompt line while a voided sale's lines
  // are booked ("STK3" with a stock id; 0 clears it).
  void (*stockCounterShort)(int quantity, int current) = nullptr;
  bool (*stockCounterAsk)(int result) = nullptr;
  void (*stockCounterPrompt)(int id) = nullptr;

  // Exports, tables, deposits, loyalty, hotel and booking links.
  int (*cashRspPostTransaction)(CTransaction&) = nullptr; // 1 posted (or export off), 0 failed
  // The export files of a deposit (the caller decides by cashRspDepositsMode when), of a transaction's
  // confirmed deposits and of an attendance event; the deposit row they read (till/accounts/).
  int (*cashRspPostDeposit)(const CashRspDeposit&) = nullptr;
  // Queues an upload of the files of a local folder matching a pattern to a remote folder with the
  // outbound transfer library under a job id with its mode; 0 when not queued.
  int (*outReachSetXferTo)(const char* local, const char* pattern, const char* remote, int jobId, int mode) = nullptr;
  int (*cashRspPostDeposits)(const CTransaction&) = nullptr;
  int (*cashRspDepositsMode)() = nullptr;
  int (*cashRspPostAttendance)(const CashRspAttendance&) = nullptr;
  // A till marked disconnected in the till status table: its T&A manager lock is freed.
  void (*attendanceTillDropped)(int till) = nullptr;
  bool (*depositRead)(uint32_t id, CashRspDeposit& out) = nullptr;   // false: no such deposit
  void (*poFinal)(CTransaction&) = nullptr;
  void (*tableStatesSet)(int table, int split, int kind, int value) = nullptr;
  // A sale with deposit work (a live item or a payment that carries a deposit) at its close: recorded
  // durably before it is saved closed, done after the save (its deposits confirmed or refunded, the
  // deposits it was paid with used, its change made a deposit), so that no kill leaves one without the
  // other.
  void (*depositsClosing)(const CTransaction&) = nullptr;
  void (*depositsClosed)(CTransaction&) = nullptr;
  // A paid room's combined bill: each payment posted as money received on the room (till/accounts/).
  void (*roomBillPaid)(CTransaction&) = nullptr;
  bool (*loyaltyQueueLog)(CTransaction&) = nullptr;       // true when queued
  // The points the sale's membership check-in entries spent ("LoyType" 4). Empty: the member record's.
  int32_t (*checkInPoints)(const CTransaction&) = nullptr;
  // The outbound transfer library for a loyalty host reached by FTP: a transfer of mode 5 registered
  // (job id, local folder, the host's folder, the file pattern, upload or download; true when taken)
  // and its queue run at once. Empty: the host cannot be reached by FTP (the loyalty module stays
  // unready).
  bool (*loyaltyTransferAdd)(int jobId, const std::string& local, const std::string& remote, const char* pattern,
                             bool upload) = nullptr;
  void (*loyaltyTransferRun)() = nullptr;
  void (*loyaltyMemberUpdate)(CTransaction&) = nullptr;
  void (*loyaltyPostLog)(CTransaction&) = nullptr;
  // The loyalty files of the data monitor's import: the hot list (0 when it cannot be read), the staff
  // credits of the day (0 when the file cannot be read) and their reset (1 when the rows went).
  int (*loyaltyHotListLoad)(const char* path) = nullptr;
  int (*loyaltyCreditImport)(const char* path) = nullptr;
  int (*loyaltyCreditReset)() = nullptr;
  // The name of the loyalty connection file in "DATA" (the end-of-day export copies it).
  std::string (*loyaltyConFileName)() = nullptr;
  void (*sportsReturnResult)(CTransaction&) = nullptr;
  void (*innsitePost)(CTransaction&) = nullptr;
  void (*microsPost)(CTransaction&) = nullptr;
  void (*bookingTableClose)(CTransaction&) = nullptr;
  // A booked bill's table status level taken from its items: the booking's meal status sent. Empty:
  // nothing sent.
  void (*mealStatusSet)(uint32_t booking, int level) = nullptr;
};

TransactionHooks& TranHooks();

// Logs "<name> not available" once per name, for an entry of a sale's service that no owner filled.
void TranServiceMissing(const char* name);

}  // namespace brenlo::transaction
