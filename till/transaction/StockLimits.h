// The per-product stock limits ("86"): chosen products carry a number of units that may still be
// sold. The master till keeps the stock of every product under control in its table Products86 and
// numbers each change it makes; every other till keeps a copy, books its own sales against it at
// once and queues each change as a delta, which its master poll sends to the master (command 94).
// The master books the deltas, refuses those that would take a stock below zero without
// authorisation, and hands every change back to the other tills through the status exchange. A
// product without a limit sells freely. The stock of a product is set by hand in the set-stock mode
// of the trading screen on the master.
#pragma once
#include <cstdint>

class CTransaction;
struct item5_def;

class C86Feature {
 public:
  static constexpr float kRemoved = -999999.0f;   // a stock that means "no longer under control"
  // Mode86 of the system settings.
  enum Mode { kDisabled = 0, kIndicative = 1, kNoOversell = 3, kAuthorisedOversell = 5 };

  // One change of stock as the master numbers it (the status exchange carries these as 16 bytes).
  struct SPlu86l {
    uint64_t plu = 0;
    float stock = 0;
    int32_t number = 0;
  };
  // One delta queued on a till that is not the master: a quantity of the base PLU taken (negative
  // gives stock back).
  struct SPlu86d {
    uint64_t plu = 0;
    float quantity = 0;
    uint16_t flags = 0;   // kSent, kAuthorised
  };
  static constexpr uint16_t kSent = 1, kAuthorised = 2;
  // Command 94 carries at most this many records each way, each list ended by its zero record
  // (2 + 14 x 102 = 1430 bytes of the 1432 a payload holds); the status exchange 78 changes.
  static constexpr int kMaxDeltaRecords = 101;
  static constexpr int kChangeRecordSize = 16;

  // Once per program (later calls do nothing until Reset): the settings and, on the master or a till
  // without a master, the limits of its table.
  static void Init();
  // Mode86, F86DoOnRefund and F86DoOnReverse afresh; a value that cannot be read stays as it was.
  static void ReadConfig();
  static int CurrentMode();
  // This till keeps the authoritative limits (the master, or a till of a site without one).
  static bool IsMaster();

  // A PLU whose last digit is a modifier with a multiplier counts on its base PLU (F86UseModifiers):
  // 1 with the base and the multiplier; else 0 with the PLU itself and factor 1.
  static int ModifierBase(uint64_t plu, uint64_t& base, float& factor);
  // 1 when the PLU (through its base) is under control, with the stock in units of the PLU.
  static int Lookup(uint64_t plu, float& stock);
  // Sets (or with kRemoved, removes) the limit of a PLU. The master numbers the change for the other
  // tills and writes it to its table. 1.
  static int SetStock(uint64_t plu, float stock);

  // Before a product is sold: 1 allowed, 2 allowed as an authorised oversell, 0 refused (the
  // operator has been told). An off-line till refuses nothing.
  static int CheckStock(uint64_t plu, double quantity);
  // Books a quantity (units of the PLU; positive takes stock away): 0 refused, 1 booked or nothing
  // to book. A till that is not the master queues the change for the master.
  static int BookDelta(uint64_t plu, double quantity, bool authorised);
  // Books the stock change of one line when it is due (its pending mark, or a void transaction):
  // 0 refused (the line stays pending). force books a mix-and-match line too.
  static int CheckItem(CTransaction& tran, item5_def& item, int force);
  // Gives back the stock of a booked line (before its quantity changes or it goes); 1 without effect
  // while the line is still pending.
  static int CheckItemOnce(CTransaction& tran, item5_def& item, int force);
  // CheckItem of line i; 1 for an index outside the lines.
  static int CheckItemAt(CTransaction& tran, int i, int force);
  // A whole transaction was voided (marked void and posted): the stock its lines took comes back. A
  // line still pending took nothing and gives nothing back. 0 for a transaction that is not void.
  static int CheckVoidTransaction(CTransaction& tran);
  // An order from a hand-held device: 0 with the first line its stock does not allow (index and
  // stock); otherwise its lines are booked, 1.
  static int CheckTransactionItems(CTransaction& tran, int& index, float& stock);
  // Before the keys that lead on from a sale: sends the queued deltas, marks the lines of products
  // the master refused as pending, and books the lines still pending; 0, with the operator told of
  // the first line that stock does not allow, when one is still pending. 1 when limits do not refuse.
  static int CheckTransaction(CTransaction& tran);
  // Whether a key code is one that CheckTransaction guards.
  static bool GuardedKey(int code);

  // The master's periodic job: writes the changes not yet in its table.
  static void MasterJob();
  static int SaveToTable();

  // Exchange with the master. A till that is not the master: SweepDeltas sends the queued deltas
  // (command 94) and takes the master's stock of those it refused; nothing when off-line or when
  // the master cannot be reached (they stay queued). The master: OnStockDeltas serves command 94.
  static void SweepDeltas();
  static uint16_t OnStockDeltas(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
  // The master: copies the changes newer than number into 16-byte records, oldest first, as many as
  // size allows, advancing number to the last one copied; the count.
  static int TakeDeltas(int32_t& number, uint8_t* buffer, int size);
  static bool HasNewer(int32_t number);
  // A till that is not the master: applies the master's changes; the position moves to the highest.
  static void ApplyUpdates(int count, const uint8_t* records);
  // The status exchange: the position a till asks from (-1: no changes wanted), and the master's
  // records it brought back (applied when the till wants them).
  // A master that started again numbers its changes afresh: the copy is dropped and fetched anew.
  static int32_t ExchangePosition();
  static void OnExchangeChanges(uint32_t masterStart, int count, const uint8_t* records);
  static int32_t LastReceived();
  static int QueuedDeltas();

  // The set-stock mode of the trading screen: the keys 355 ("86 Set Stock") and 1546 (cancel); the
  // open transaction (null when none) must be empty and no table chosen. 1 handled or not one of
  // them, 0 refused.
  static int DoFunction(int key, const CTransaction* current, int table);
  static bool SetStockMode();
  // In the mode: sets or removes the stock of one product after asking (a whole number typed before
  // the product is taken as the quantity). 1 once confirmation was asked, 0 refused or cancelled.
  static int SetStockDialog(uint64_t plu);

  // Every limit cleared (the master empties its table).
  static void ClearAll();
  // "86CLEARATSOD" of this till's settings file, read on the first call or when forced, then kept.
  static int ClearAtSOD(int force);
  // At the start of the day and when a till session opens: every limit cleared when the setting asks.
  static void ClearAtStartOfDay();
  // Forgets the products whose sale the master refused (a fresh live transaction was loaded).
  static void ClearRefused();
  static void AddRefused(uint64_t plu, float stock = 0);
  static int RefusedCount();
  // Forgets everything, the table untouched (a new program run; tests).
  static void Reset();
};

// The stock limits' part in the till's threads and the inter-till service: the master poll's sweep,
// the master's job, the status exchange's records and the handler of command 94. Called from
// till/main/.
void StockLimitsInstall();
