// The consolidation of the till: every closed transaction queued in "DATA\QLocal" as ".TRQ" is loaded
// and folded into the till totals of this till's operational database, then removed from the queue.
//
// The folds of one file and a marker naming the file's transaction number are written in one database
// transaction, and the file is passed on (or deleted) only after that commit. A till killed between
// the commit and the pass finds the marker at its next pass and passes the file on without folding it
// again. Session event files keep a marker of their own, the name of the last one applied.
#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "till/consolidation/QueueRemover.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/TillData.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TranHistory.h"
#include "till/transaction/ProductFacts.h"

class CTransaction;
struct trnhead_def;
struct item5_def;

namespace brenlo::consolidation {

// Settings read once when the consolidation object is made.
struct ConsolSettings {
  int paymentDrawerMode = 0;     // "PAYMENTDRAWERMODE": payments totalled against their own drawer
  int changeOtherAsCashback = 0; // "CHANGEOTHERASCASHBACK"
  int rtr = 0;                   // "RTR": refunds of a reverse transaction are not counted
  int salesTotalsNet = 0;        // "SALESTOTALSNET": 1 product totals net of promotions, 2 also of mix and match
  int mmItemsInSales = 0;        // "MMITEMS_IN_SALES": 0 repriced lines at their amount before repricing
  int salesTrackingMode = 0;     // system "SalesTrackingMode": 1 first line's server, 3 the sale's, else each line's
  int loyLogType = 0;            // system "LoyLogType"
  int depositVatMode = 0;        // "DEPOSITVATMODE": deposit lines carry VAT
  static ConsolSettings Read();
};

class CConsol {
 public:
  explicit CConsol(const ConsolSettings& settings = ConsolSettings::Read());
  ~CConsol();
  CConsol(const CConsol&) = delete;
  CConsol& operator=(const CConsol&) = delete;

  // One pass over the queued transaction files, oldest name first, while the stop flag is clear.
  // Returns the number of files taken from the queue (folded, skipped as repeats or made dead).
  int ConsolDo1();
  void Stop() { stop_ = true; }
  bool Stopping() const { return stop_.load(); }

  // The folds of the loaded transaction. TranDoTill runs inside the caller's database transaction
  // (that of the whole file); database errors are thrown to it.
  void TranDoTill(int t, int type, bool count);
  void TranDoItems(int t, int type);
  void TranDoRoomAccount(int t, int type);
  void TranDoPayms(int t, int type);
  void TranDoVats(int t, int type);
  int TranDoGT(int t);
  void TranDoPaidInOut(int t, int type);
  void TranDoServerAccess();
  // Sales, server and further totals. They run inside the file's database transaction as well.
  void TranDoProd(int t, int type, int day);
  void TranDoWastage(int t, int type, int day);
  void TranDoServer(int t, int type);
  void TranDoServerPlus(int type);
  void TranDoPromos(int t, int type, int day);
  void TranDoCovers(int t, int type, int day);
  void TranDoPaySubP(int t, int type, int day);
  void TranDoLoyalty();
  void TranDoAccounts();
  // Applies one session event file ("...\T%03dX....TEV"); 1 when it was read, 0 when it was ignored or
  // could not be opened.
  int TillDo(const std::string& path);
  // The session writers under the consolidation's names (see till/opdb/SessionEvents.h).
  static int TillPostSessOpen(int till, int newDay, int sessionId, int waitMs) {
    return ::TillPostSessOpen(till, newDay, sessionId, waitMs);
  }
  static int TillPostSessClose(int till, int waitMs) { return ::TillPostSessClose(till, waitMs); }
  // Every fold of the loaded transaction in the order the kind of transaction asks for, on this till
  // and, on the master, for all tills. False when a database error rolled the whole file back.
  bool FoldAll();
  // On the master: writes the history rows that could not be written when their files were folded
  // (their queue files wait in "DATA\\QHistory"); the number written.
  int HistoryRetry();

 private:
  enum class Outcome { Folded, Repeat, Invalid, Failed };
  Outcome HandleFile(const std::string& path, const std::string& name);
  // The folds of a sale, a wastage or a paid-in/out transaction on this till and, on the master, for
  // all tills; then the history archive on the master.
  void FoldSale(int T);
  void FoldWastage(int T);
  void FoldPaidInOut(int T);
  // The archive of the loaded transaction on the master, when it is cashed off or void.
  void Archive();
  // True when the history holds the transaction: its row, and its archived file (when readable) began
  // at the same time.
  bool IsArchived(const trnhead_def& h);
  // Passes a file of the queue on to the master (or parks it) and hands it to the remover.
  void PassOn(const std::string& path, const std::string& name, int caller);
  // Applies and passes on every session event file of the queue.
  int EventFiles();
  // Files whose folds were rolled back: folded again, removed when that succeeds.
  int RetryFiles();
  int TillDoLine(int T, char* line, tillstate_def& state, bool& stateChanged);
  // The till status table's updates of an event file on the master, made once its database
  // transaction is committed (a file rolled back is applied again and must not count twice).
  struct StatusUpdate {
    enum Kind { Float, SessionId, NoSale, Opened, Closed } kind;
    int till;
    int drawer;
    int32_t value;
  };
  std::vector<StatusUpdate> statusUpdates_;
  void ApplyStatusUpdates();
  bool passFailed_ = false;   // passing on failed earlier in this pass
  // The done marker as the database holds it during a pass: read once when the pass starts, then kept
  // with each commit that writes it (no other writer folds the queue during a pass).
  int32_t doneMarker_ = 0;
  std::string queuePath_;     // the file of the loaded transaction
  CProdSales prod_;
  CDeptSales dept_;
  CGrpSales grp_;
  CSrvrSales srv_;
  CServerSalesPlus srvPlus_;
  CMoreTotals more_;
  CTranHistory history_;
  // What the folds read of a product and of a department, read from the configuration database once
  // per pass: a sale's lines are folded for several total types and days and into the history script,
  // and a pass folds many sales of the same products. A change of a product shows from the next pass on.
  struct DeptFacts {
    bool found = false;
    int grpNo = 0;
  };
  const DeptFacts& DeptOf(int dept);
  // A line's value at its price band (see ItemValueAtPriceBand), its product read through the pass's cache.
  int32_t ValueAtPriceBand(const item5_def& it);
  // "DrawerExportNoDrawer" of a till, also read once per pass.
  bool NoDrawerExport(int till);
  // Forgets what was read once per pass.
  void ForgetPassReads();
  ProductFactsCache products_;
  std::unordered_map<int, DeptFacts> depts_;
  std::unordered_map<int, bool> noDrawerExport_;
  int dataMaster_ = -1;   // the data master files are passed on to from the master (0 none), -1 unread
  int legacyPromos_ = -1; // the system's "LegacyPromos" for the payments by group (1 unreadable), -1 unread
  int dispatchMode_ = -1; // "TRANDISPATCHMODE" of the till's settings for passing files on, -1 unread
  // The master's batch: while a pass folds sales on a master that keeps their files, their history
  // files (archive copy, script) are written without syncs, and their queue files are removed only once
  // a batch of them is synced together. Each fold records its file's number in a batch slot (the till variable
  // "ConsolBatch", index = slot) within its database transaction, so that a pass cut short before the
  // syncs knows which queue files were folded. A full batch is synced on a worker while the pass folds
  // the next one into the other half of the slots; at most one batch is synced at a time, and its queue
  // files and slots go (on the pass's own thread) only once the worker has synced all of its files.
  bool batching_ = false;
  bool batchFailed_ = false;                      // a sync failed: the pass ends, the files stay
  bool recovering_ = false;                       // files of slots an earlier pass left come first
  int slotBase_ = 0;                              // the first slot of the batch being folded
  int nextSlot_ = 0;                              // the slot the next fold records its number in
  std::unordered_map<uint32_t, int> foldedSlots_; // numbers recorded by an earlier pass, and their slots
  std::vector<std::string> batchHistory_, batchFolded_;
  // The batch being synced: the files the worker could not sync, its queue files and its slots
  // (firstSlot < 0: every slot, for the files an earlier pass left).
  struct SyncingBatch {
    std::future<std::vector<std::string>> unsynced;
    std::vector<std::string> folded;
    int firstSlot = 0, slotCount = 0;
  };
  std::optional<SyncingBatch> syncing_;
  // Starts a pass's batch on the queue files `names` (sorted), moving those an earlier pass folded to
  // the front in the order they were folded.
  void BatchStart(std::vector<std::string>& names);
  bool FoldedEarlier(uint32_t trnNo) const { return foldedSlots_.count(trnNo) != 0; }
  // Before the queue file `name` is handled: the files an earlier pass left are synced and let go before
  // the first new fold records a slot.
  void BatchNext(const std::string& name);
  // Records the number of the sale being folded in the next slot (inside its database transaction);
  // the slot is the fold's once it is committed (BatchCommitted), else the next fold's.
  bool BatchRecord(uint32_t trnNo);
  void BatchCommitted() { ++nextSlot_; }
  // Keeps a folded queue file until its batch is synced (handed to the worker when its slots are used up).
  void BatchHold(const std::string& path);
  // Hands the batch being folded to the worker, after the one it syncs is settled.
  void BatchHand();
  // Waits for the batch being synced; its queue files and slots go when every file was synced, else the
  // pass ends with every folded file left queued. False when it failed.
  bool BatchSettle();
  // Syncs what is held and waits for it: the pass's end.
  void BatchSync();
  bool LoadFile(const std::string& path);
  // The loaded file's bytes with the stamp they were read with (null when unknown): its archive copy
  // is written from them while the queue file is still that version.
  const brenlo::file::KnownBytes* LoadedBytes();
  brenlo::file::KnownBytes loadedBytes_;
  // Saved amounts of repriced lines back in place, and the promotion sums of the loaded transaction.
  void PrepareLoaded();
  int DrawerFor(int t) const;
  int SalesTill() const;
  void Add(int type, int t, int d, const char* field, int index, int32_t cents, double quantity);

  ConsolSettings settings_;
  std::unique_ptr<CTransaction> trn_;
  // The payments of the loaded transaction by department group (worked out at the first use).
  struct PaySubP {
    int payMeth;
    int group;
    int32_t amount;
  };
  std::vector<PaySubP> paySubP_;
  bool paySubPReady_ = false;
  // The lines of the loaded transaction summed per product and price band, department and group, in
  // the order of their keys, with the numbers of the products not found: the same for each total type
  // TranDoProd adds them to, so worked out at its first call for the transaction.
  struct LineSum {
    int32_t value = 0;
    double quantity = 0;
  };
  struct ProdSums {
    std::vector<std::pair<std::pair<uint64_t, int>, LineSum>> products;
    std::vector<std::pair<int, LineSum>> depts, groups;
    std::vector<uint64_t> missing;
  };
  ProdSums prodSums_;
  bool prodSumsReady_ = false;
  void SumProductLines();
  CTillData data_;
  std::atomic<bool> stop_{false};
  // The files passed on are removed beside the next fold; each commit of a marker waits for the removal
  // before it, so that a kill leaves at most the file the marker names in the queue.
  QueueRemover remover_;
  // Promotion sums of the loaded transaction: [0] the whole selection, [n] promotion n.
  int32_t subProm_[100] = {}, subCount_[100] = {}, loyProm_[100] = {}, loyCount_[100] = {};
  int32_t promoBands_[6] = {};
};

// Deletes a queued file: up to 5 more tries 50 ms apart; logs the outcome of a retried deletion with the
// caller's number. True when the file is gone.
bool ConsolDeleteFile(const std::string& path, int caller);

// Forgets the ring of the last 10 transaction numbers folded, as a new process starts with.
void ConsolRingReset();

// True when the trading day is started (state row 0 holds a start of day).
bool ConsolDayStarted();

// Asks the consolidation thread to clear all totals and waits for it: the result bits of the clear (1
// department, 2 group, 4 further, 8 product, 16 server, 32 till totals, 64 history failed; 0 all done),
// or -3 when the thread did not take the request within 60 seconds.
int ConsolClearTotals();
// The clear itself, as the thread runs it; the result bits.
int ConsolClearAll();
// Runs a clear asked for, if any (the thread at each pass).
void ConsolClearPending();
// The clock of the clear request's wait (seconds); null restores the system clock. The sleep between
// polls follows the same clock when it is set (a test's clock moves on by itself).
void ConsolClockSet(long long (*clock)());

// Passing files to the master: the operations of the inter-till network the thread uses; tests put in
// their own. Null restores the network's.
struct ConsolNet {
  bool (*masterAvailable)();                                       // not off-line, master answered
  int (*put)(int till, const char* localPath, const char* remotePath);   // 0 done
  int (*rename)(int till, const char* from, const char* to);            // 0 done
};
void ConsolNetSet(const ConsolNet* net);
// Copies a queue file to the master under its temporary name (last character '1') and renames it
// there to `target` (a system path such as "C:\Tpro\DATA\QLocal\0300002a.TRQ"). True when both
// succeeded.
bool FileToMaster(const std::string& localPath, const std::string& target);
// The same towards the data master, when the master has one of its own ("DataMasterTill" on a system
// without a master till); true when there is none.
bool FileToDataMaster(const std::string& localPath, const std::string& target);
// True when this till passes its folded files on (a till that is not the master, or a master with a
// data master).
bool ConsolPassesOn();
// Passes the files waiting in "DATA\QMaster" on, oldest first; stops at the first failure. The number
// passed.
int ConsolPassWaiting();
// True when files wait parked and their master can be reached now (the thread then passes them on at
// once rather than at its next ten-second turn).
bool ConsolParkedReady();
// Looks at the parking folder again before the next file is passed on (a new thread, another root).
void ConsolParkedForget();
// Removes from the queue the copies that a pass cut short left under their copy's own temporary name
// ("<number>.TR1.<random>", "....TE1.<random>"): run when the thread starts, before any peer passes
// a file. The number removed.
int ConsolRemoveCopyLeftovers();

// The backup: asked for by the end of day and the backup command (mode 2 with the transaction history),
// run by the thread at its next pass. The result of the last one asked for: 1 done, 0 failed, -1 not run yet.
void ConsolBackupRequest(int mode);
bool ConsolBackupPending();
int ConsolBackupResult();
void ConsolBackupRun();   // the thread's step: runs a backup asked for, if any

// Export by hand: posts the transaction files of "C:\\Tpro\\CashRspByHand" to the back-office export
// files again and removes them (a file that does not load is kept as ".BAD"). The number posted.
int ConsolExportByHand();

// The start of day's clear-out of the transaction history older than `days` (the transactions posted
// to an account are kept in the keep folder with their receipts). Returns 1.
int TranHistClearOut(int days);
// True when the transaction file at the path loads and was posted to an account.
bool TranHistIsAccountSale(const std::string& path);

// What the history screen needs of trading to open a past sale as a reverse transaction: the till's live
// transaction and its current table. Filled by trading; without them the viewer offers no "Reverse".
struct HistoryHooks {
  CTransaction* (*liveTransaction)() = nullptr;
  int (*currentTable)() = nullptr;
};
HistoryHooks& HistoryHooksGet();
// Opens the past transaction as a reverse transaction in `live` (empty: none may be open) for the table
// and the logged-on server, after asking; its items, customer and mix-and-match records taken over.
// 1 opened, 0 refused or not done (each with its message).
int OpenAsReverse(CTransaction& past, CTransaction& live, int table);

// The consolidation lock: the master's thread holds it while it folds and gives it up while it sleeps
// between passes, so that a report of live totals sees each file folded wholly or not at all. Reports
// take it with a 20-second limit, the end of day tries at once and then waits up to 20 seconds. True
// when taken; release it with ConsolLockRelease on the same thread.
bool ConsolLockTake(int waitMs);
void ConsolLockRelease();

// The thread: started and stopped by the shell through its hooks.
void ConsolStart();
void ConsolStop();
// True from ConsolStart until the thread has ended.
bool ConsolRunning();
// True while the master's thread, between passes, waits for the consolidation lock that another holds.
bool ConsolWaitsForLock();

// Fills the shell's consolStart and consolStop hooks; called once from till/main/.
void Install();

}  // namespace brenlo::consolidation
