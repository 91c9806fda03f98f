// `CYQRegistryTrx`: the master till's registry of every open table split and server tab: where each
// transaction sits, who owns it, which till has it open, who saved its file last, and whether it is
// finished. It lives in memory on the master (or on a till working off-line); other tills ask the
// master with command 41. The list keeps table, split (server for tabs) order; indexes find a table's
// first entry and an entry by number.
#pragma once
#include <cstdint>
#include <utility>
#include <memory>
#include <ctime>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "till/registry/RegistryEntry.h"
#include "till/registry/RegistryLock.h"

class CTransaction;

namespace brenlo::network {
class CYQNet;
}

namespace brenlo::registry {

struct RegRequest;
struct RegReply;

class CYQRegistryTrx {
 public:
  struct Node {
    yqtrx_def e;
  };
  using NodeList = std::list<Node>;

  CYQRegistryTrx();
  ~CYQRegistryTrx();

  // The service and till this registry talks through; by default the till's own.
  void Bind(network::CYQNet* net, int till);
  network::CYQNet& Net() const;
  int Till() const;
  // True on the master or a till working off-line: the operations run on this registry.
  bool IsLocal() const;
  void SetLocalOverride(int local);   // -1 follows the till; tests set 0 or 1

  // Primitives (each takes the registry lock unless the caller holds it).
  yqtrx_def* Add(const yqtrx_def& entry, int recovering);
  bool Remove(yqtrx_def* node);
  void Update(yqtrx_def* stored, const yqtrx_def& image);
  yqtrx_def* FindEntry(int table, int splitOrServer);
  yqtrx_def* FindTrnno(uint32_t number);
  bool GetEntry(int table, int splitOrServer, yqtrx_def& out);
  bool GetByTrnno(uint32_t number, yqtrx_def& out);
  bool IsEntryActive(uint32_t number);
  bool MarkConsol(uint32_t number);
  std::vector<yqtrx_def> ListEntries();
  bool Verify();
  void Reset();
  bool DeleteFile(const yqtrx_def* node);
  bool IsKnown(uint32_t number);
  void RecordKnown(uint32_t number, int value);

  // The calling thread's last registry error.
  int GetLastError();
  void SetLastError(int code);

  CKWLock& Lock() { return lock_; }

  // Transaction numbers and closed transactions.
  bool TrnnoMonitor();
  int TrxStatus(int askingTill, uint32_t number);
  int TrxStatusGet(int askingTill, uint32_t number);
  void ErrReportPurge();
  size_t ClosedQueueSize();
  size_t NewNumberQueueSize();

  // Start of the registry: settings, folders, on the master the handlers, and on a local till the
  // registry rebuilt from the master's transaction files (Recover).
  bool Init();
  void Recover();
  int TranDispatchMode() const { return dispatchMode_; }
  int TranFetchMode() const { return fetchMode_; }
  int MasterBackupTill() const { return masterBackupTill_; }
  int TblMax() const { return tblMax_; }

  // Table operations on the local registry.
  yqtrx_def* TableOpen(int table, int split, int server, int till, bool force, bool create, bool exclusive);
  yqtrx_def* Move(const yqtrx_def& image, int table, int split, int server);
  int NextFreeSplit(int table);   // 0..15, or -20
  void PurgeClosed(int table, int server);
  bool ReleaseEntry(int table, int split);
  bool ReleaseTrnno(uint32_t number);
  uint32_t LastTrnno(int table, int server);
  void PurgeAll();
  // Start of a trading day (local registry; a slave's is empty): each open registered transaction's
  // file takes the current trading date in `TradingDate` and a cleared `UpdateID`, so that its next
  // journal record is a full one. A non-zero filter restamps only the files whose `OwnerTill` (when
  // that is 0, the creating `Till`) equals it. `newValue` is kept for the callers and unused: what they
  // expect of it is not settled. The entries take the files' new save marks, so a till that saved one
  // last fetches the restamped copy. Returns the number of files restamped; a file that cannot be
  // saved sets the last error and is passed over.
  int RestampOpen(uint32_t newValue, uint32_t filter);

  // Operations of any till: local on the master or off-line, else a request to the master.
  struct GroupRecord {
    uint16_t table, one, group;
  };
  int NextSplit(int table);
  int GetTableSplits(int server, int table, uint32_t& mask);
  bool FindTable(int table, int splitOrServer, yqtrx_def& out);
  bool FindNextSplit(int table, int split, yqtrx_def& out);
  // The first open split, from (start, split) on, of a configured table (Tables, in number order) of
  // the kind asked: 1 any, 0 tables whose flags have bit 0 set, 2 those with bit 0 clear; only splits
  // of `server` when it is non-zero; tables after the first are searched from their first split.
  // `start` 0xFFFF walks every table. Local on the configured master or a till off-line, else command
  // 72 to the master (last error 2 when it found none).
  bool FindNextOpenTable(int start, int split, int kind, yqtrx_def& out, int server);
  // Every open split of every configured table (Tables in number order, each table's splits in order),
  // loaded from its file (a slave fetches the master's copy unless its own is current): `each` gets the
  // transaction and `ctx`. A split whose file cannot be loaded is passed over. The number loaded.
  int ForEachOpenTable(void (*each)(CTransaction& tran, void* ctx), void* ctx);
  std::vector<yqtrx_def> TableList(int drawer, int fromTable, int fromSplit, int count, bool& more,
                                   bool includeClosed);
  std::vector<yqtrx_def> ListFrom(int fromTable, int budget, bool& more);
  // On the master, the automatic levels of an open bill the start-up found: the events of a new entry,
  // of its printed bill and of its payment, as the entry stands (the table states call it once their
  // store is up, for every open entry).
  void TableStatesRecovered(const yqtrx_def& e);
  std::vector<GroupRecord> ListGroups(int count, int fromTable, bool all, bool& more);
  bool GroupLock(int group, bool lock);
  // Removes every closed entry of the drawer (end of its session) and deletes its master file; on a
  // slave, sub-operation 110, whose master-side failures are not returned.
  void PurgeDrawer(int drawer);
  bool RemoveEmpty(int table, int splitOrServer);
  bool TableUnlockAt(int table, int split);
  bool TrnnoUnlock(uint32_t number);
  // Reserves a place for this till (command 41 sub-operation 100 on a slave).
  bool OpenPlace(int table, int split, int server, bool force, bool create, bool exclusive, yqtrx_def& out);
  bool GetByNumber(uint32_t number, yqtrx_def& out);
  // What a slave's dispatch tells the master beside the entries (sub-operation 102 offsets 16-24).
  struct DispatchValues {
    uint32_t custTable = 0;   // the customer-table value of the place
    uint32_t bookingId = 0;   // the table booking, finished on the master when the bill is closed
    int32_t total = 0;        // the table state's total
    bool withTotal = false;
  };
  // Moves the entry known as `known` to the place of `image` and stores the image (sub-operation 102);
  // on a slave *levelOut gets the master's table-state level of the place.
  bool Dispatch(const yqtrx_def& known, const yqtrx_def& image, int* levelOut = nullptr);
  bool Dispatch(const yqtrx_def& known, const yqtrx_def& image, const DispatchValues& values, int* levelOut);

  // Registered transactions. Each returns false with the last error set (90 in use at another till,
  // 91 another server's split, -20 no free split, 70-73 from a move, 1 no master, else the transfer's
  // or the file's error).
  // Reserves (table, split) for this till, or the tab of `server` when table is 0 (split 0x8000: a
  // new split of the table), and loads its newest file into t: a slave fetches the master's copy
  // unless its own is current. A place without a number is only assigned to t (t.Started() false):
  // the caller begins it and dispatches it. `force` takes a place another till holds; `exclusive`
  // refuses one in use even by this till; without `create` a free place is not made.
  bool TranOpen(CTransaction& t, int table, int split, int server, bool force, bool create, bool exclusive);
  // Loads a registered transaction by its number, keeping the file's own entry; 55 when unknown.
  bool TranOpen(CTransaction& t, uint32_t number);
  // Writes t's header entry to the registry (its place, owner, in-use till, flags: a closed bill is a
  // dispatch with flag bit 0) and, on a slave, puts its file on the master, waiting for the transfer.
  bool TranDispatch(CTransaction& t);
  // Ends this till's use of a begun transaction (in-use till 0, saved, dispatched) and discards t.
  bool Clear(CTransaction& t);
  // Frees the in-use mark of a begun transaction without a dispatch.
  bool TableUnlock(CTransaction& t);
  // Gives back a reserved place that was never begun, and discards t; true when t was begun.
  bool RemoveTran(CTransaction& t);
  // Loads the file of a number (a slave fetches it first).
  bool LoadTranFile(CTransaction& t, uint32_t number);
  // Loads the last closed transaction of a table (or of a server's tab when table is 0); reprints.
  bool TableQuery(CTransaction& t, int table, int server);
  // True when no save of the transaction to the master is waiting (always on the master).
  bool SavePending(const CTransaction& t);
  // "TRANSAVEMODE" 2 and more on a slave: snapshots the transaction's file and sends it to the master
  // on a worker of its own; a job already sending that transaction sends the newest file once more.
  // False when no worker could be started. Nothing happens on the master.
  bool SaveToMaster(const CTransaction& t);
  struct CTranSaveToMaster;
  void ThreadSaveToMaster(std::shared_ptr<CTranSaveToMaster> job);
  // The jobs not yet through (transaction number, transfers tried), for diagnostics.
  std::vector<std::pair<uint32_t, int>> SaveJobs();
  // Waits up to ms for every job to end; true when none is left.
  bool SaveJobsWait(int ms);
  // Ends the jobs' workers (a job that has not gone through is dropped: the next dispatch sends it).
  void SaveJobsStop();
  // Moves t to (table, split) with owner `server` in the registry and in its header, and saves it; on
  // a slave a failed put of the file puts the old place back on both sides.
  bool TranMove(CTransaction& t, int table, int split, int server);
  // Drops the registry entry of t's place and the master's file of it.
  bool TableVerify(CTransaction& t);
  // On the master (or off-line) loads the file of the transaction at a place; false on a slave.
  bool LoadTableTran(CTransaction& t, int table, int split, int server);
  // Gives split 0 of a table to a server (the table plan): opened with create and `force`, begun
  // when it never was, its server set and its in-use till cleared, saved and dispatched. A table left
  // without items loses its registry entry when the server is 0, and a slave deletes its local copy.
  // True when the open succeeded.
  bool TableSetServer(int table, int server, bool force);
  // Opens the table's transaction (a new, empty one when it has none), sets its group to the lead table
  // (0: out of its group), saves and dispatches it; an empty table out of its group leaves the registry.
  bool TranSetGroup(int table, int lead, int server);
  // Registers a transaction from its master file (sub-operation 103 on a slave).
  bool Register(uint32_t number);
  // The 195 header bytes of the transaction whose number the caller put at offset 8, with its total
  // at 44 (and, asked for, the server of its last item at 6); commands 69 and 73 on a slave.
  bool GetTranSummary(uint8_t* summary, bool withLastItem);
  bool SummaryLocal(uint8_t* summary, bool withLastItem);

  // The master's side of commands 41 and 45.
  uint16_t OnRequest(int source, const uint8_t* payload, uint8_t* reply, uint16_t* length);
  uint16_t ServeTableSplits(const uint8_t* payload, uint8_t* reply, uint16_t* length);
  uint16_t ServeTableLookup(const uint8_t* payload, uint8_t* reply, uint16_t* length);
  // This till is the configured master (a till off-line is local without being the master).
  bool IsMasterHere() const;

  // For tests of Verify: forgets a table's index entry.
  void ForgetTableIndex(int table);

 private:
  NodeList::iterator Place(const yqtrx_def& e, bool& same);
  void ChangeHooks(const yqtrx_def& n, const yqtrx_def* o, int recovering);
  void NoteClosed(const yqtrx_def& n, const yqtrx_def* o);
  void TblMgrEvent(const yqtrx_def& n, const yqtrx_def* o);
  void TableStatesHook(const yqtrx_def* n, const yqtrx_def* o);
  static uint32_t LastKey(const yqtrx_def& e) { return e.TblNo ? (uint32_t(e.TblNo) << 16) : e.SrvNo; }
  bool ReportOnce(uint32_t number, int till, int bit);
  bool Ask(const RegRequest& request, RegReply& reply);
  bool LoadRegistered(CTransaction& t, yqtrx_def e, bool keepFileEntry);
  // A file between this slave and the master: the share copy in mode 1, else the network transfer;
  // 0 or the error. `what` names the operation in the share copy's log line.
  int FetchFromMaster(uint32_t number, const char* what);
  int PutToMaster(uint32_t number, const char* what);
  // The master's side of a dispatch after its registry step: table state, customer table, booking.
  void DispatchSideEffects(const yqtrx_def& known, const yqtrx_def& image, const DispatchValues& values);
  bool AskEntry(uint16_t subOp, int table, int splitOrServer, yqtrx_def& out);
  bool AskFound(const RegRequest& request, int missing, yqtrx_def& out);
  int GetTableSplitsLocal(int server, int table, uint32_t& mask);
  bool FindNextSplitLocal(int table, int split, yqtrx_def& out);
  bool FindNextOpenTableLocal(int start, int split, int kind, yqtrx_def& out, int server);
  std::vector<yqtrx_def> TableListLocal(int drawer, int fromTable, int fromSplit, int count, bool& more,
                                        bool includeClosed);
  std::vector<yqtrx_def> ListFromLocal(int fromTable, int budget, bool& more);
  std::vector<GroupRecord> ListGroupsLocal(int count, int fromTable, bool all, bool& more);
  bool GroupLockLocal(int group, bool lock);
  void PurgeDrawerLocal(int drawer);
  bool RemoveEmptyLocal(int table, int splitOrServer);
  void ForgetReports(uint32_t number, int till);
  void Purge(yqtrx_def* e, bool withFile);

  network::CYQNet* net_ = nullptr;
  int till_ = 0;
  int localOverride_ = -1;

  CKWLock lock_;
  NodeList list_;
  std::unordered_map<uint16_t, NodeList::iterator> tableIndex_;
  std::unordered_map<uint32_t, NodeList::iterator> numberIndex_;
  std::unordered_map<uint32_t, int> known_;
  std::unordered_map<uint32_t, uint32_t> lastNumber_;   // (table << 16) or server -> number
  std::deque<yqtrx_def> closedQueue_;
  std::deque<uint32_t> newNumbers_;
  std::vector<uint8_t> groupLocks_;

  std::mutex errorLock_;
  std::unordered_map<uint32_t, int> lastError_;

  struct ErrVal {
    int64_t first = 0;
    int mask = 0;
  };
  std::mutex reportLock_;
  std::map<std::pair<uint32_t, int>, ErrVal> reports_;

  int dispatchMode_ = 0, fetchMode_ = 0, masterBackupTill_ = 0, tblMax_ = 1000;
};

// The till's registry.
CYQRegistryTrx& Registry();
// The new splits of a split that could not be completed: the places of those not begun given back, those
// begun cancelled and cleared, the list emptied; the bill that was to be split stays as it was.
void RegistryUndoSplitParts(std::vector<std::unique_ptr<CTransaction>>& parts);
// The registry entry in a transaction's header.
yqtrx_def EntryOfTransaction(const CTransaction& t);
// Handlers of commands 41 and 45 on the master (the till's registry answers).
uint16_t RegistryRequestHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length);
uint16_t TableSplitsHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length);
uint16_t TableLookupHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length);
uint16_t TranSummaryHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length);

// The master's file of a transaction: "%s\DATA\TRN8\%08lx.TRN" below the installation root.
std::string TrnFilePath(uint32_t number);
// "C:\Tpro\DATA\TRNRestore", set by the start of the registry for the restore operations.
const std::string& TrnRestorePath();

}  // namespace brenlo::registry
