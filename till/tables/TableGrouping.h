// Table groups: each till's copy of the group membership of every table, refreshed from the master's
// registry by a background thread with listeners told of each change; and the merge of a group's
// transactions into its lead table's.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/lock/KWOwnerLock.h"

class CTransaction;

class CTableGroupingMonitor {
 public:
  struct Entry {
    uint16_t status = 0;   // 1 while the table has a transaction in the registry
    uint16_t lead = 0;     // lead table of its group, 0 none
    bool operator==(const Entry&) const = default;
  };
  class EventHandler {
   public:
    // On the monitor thread, for each table whose entry changed.
    virtual void OnGroupChange(int table, const Entry& now, const Entry& before) = 0;
    virtual ~EventHandler() = default;
  };
  struct Record {
    int table, status, lead;
  };
  // One batch of the registry's group list from a table on: false on a registry error.
  using ListSource = std::function<bool(int fromTable, int count, std::vector<Record>& out, bool& more)>;

  static constexpr int kMaxHandlers = 8;
  static constexpr int kBatch = 500;

  explicit CTableGroupingMonitor(int periodMs);
  ~CTableGroupingMonitor();
  CTableGroupingMonitor(const CTableGroupingMonitor&) = delete;
  CTableGroupingMonitor& operator=(const CTableGroupingMonitor&) = delete;

  // The registry's list by default.
  void SetSource(ListSource source);
  // Starts the thread for tables 1 to tblMax (1 to 10000, else 0 and nothing started); with wait, 1 once
  // the first pass is done (at most 10 s).
  int Start(int tblMax, bool wait);
  void Stop();
  // One pass on the calling thread (the thread's own step; tests).
  bool Pass();

  bool RegisterHandler(EventHandler* handler);
  void UnregisterHandler(EventHandler* handler);
  int GetLead(int table);
  bool GetEntry(int table, Entry& out);
  int GroupMemberCount(int lead);
  // The next table after *position whose lead is `lead`, written back; 0 when none.
  int NextMember(int& position, int lead);
  // A fresh pass, waited for at most 3 s.
  bool RefreshAndWait();
  void Wake();
  bool Valid() const { return valid_.load(); }
  int TblMax() const { return tblMax_; }

 private:
  struct Shared;
  void Set(int table, const Entry& e);
  void ThreadMonitor();

  int periodMs_;
  ListSource source_;
  CKWOwnerLock lock_;
  CKWOwnerLock handlerLock_;
  std::vector<Entry> entries_;
  int tblMax_ = 0;
  int highest_ = 0;
  std::atomic<bool> valid_{false};
  std::vector<EventHandler*> handlers_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

// The process-wide monitor, made and started (waiting for its first pass) at the first call.
CTableGroupingMonitor& TableGroupMonitorGet();
int TableGroupMonitorStart(bool wait);
void TableGroupMonitorStop();
int TableGroupCount(int lead);
// "TableGroupingEnable" of the system settings row.
bool TableGroupingEnabled();

namespace CTableGrouping {
// Merges the transactions of the group led by t's group number into t: to show the whole group, or
// with merge for good (members emptied and out of the group). 1, or 0 with *error (7000 t not begun,
// 1002 a member is the transaction open here, else the registry's or the merge's error).
int Finalize(CTransaction& t, bool merge, bool messages, int* error);
// At most this many members are reserved by a merge.
constexpr int kMaxReserved = 500;
}  // namespace CTableGrouping
