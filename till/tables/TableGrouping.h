// Table groups: each till's copy of the group membership of every table, refreshed from the master's
// registry by a background thread with listeners told of each change; and the merge of a group's
// transactions into its lead table's.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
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
// The monitor when one was started, else null (nothing started).
CTableGroupingMonitor* TableGroupMonitorIfStarted();
int TableGroupMonitorStart(bool wait);
void TableGroupMonitorStop();
int TableGroupCount(int lead);
// "TableGroupingEnable" of the system settings row.
bool TableGroupingEnabled();

// The table grouping screen: groups formed and changed a page of tables at a time and written to the
// master's registry only when accepted; listens to the monitor. Also the merge of a group's transactions.
class CTableGrouping : public CTableGroupingMonitor::EventHandler {
 public:
  // Operation codes Run hands back.
  enum : int { kShowOrder = 7, kOpenTable = 8, kNothing = 9 };
  CTableGrouping();
  ~CTableGrouping() override;

  int Run();
  int LeadShown() const { return showLead_; }
  int TableToOpen() const { return openTable_; }
  // The group's order merged for display after kShowOrder (the caller owns it from here).
  std::unique_ptr<CTransaction> TakeGroupOrder();
  void OnGroupChange(int table, const CTableGroupingMonitor::Entry& now,
                     const CTableGroupingMonitor::Entry& before) override;

  // Merges the transactions of the group led by t's group number into t: to show the whole group, or
  // with merge for good (members emptied and out of the group). 1, or 0 with *error (7000 t not begun,
  // 1002 a member is the transaction open here, 1003 more members than a merge can keep reserved, else
  // the registry's or the merge's error).
  static int Finalize(CTransaction& t, bool merge, bool messages, int* error);
  static constexpr int kMaxReserved = 500;
  // The tables the boundary check looks at for table t with blocks of b tables.
  static std::pair<int, int> BoundaryBlock(int t, int b);
  // The selection and page that the next screen starts from (they last for the program's life).
  static void ForgetPlace();

 private:
  struct Cell {
    uint16_t table = 0, lead = 0, colour = 0, flags = 0;
  };
  enum : uint16_t { kValid = 1, kRedraw = 2, kTran = 4, kReserve = 8, kReserved = 16 };
  bool LoadPage();
  void DrawCell(int i);
  void UpdateTexts();
  void OnTable(int i);
  bool Boundary(int i, int group);
  void Accept();
  void CancelChanges();
  bool Changed();
  bool Confirm();
  void ChooseArea();
  void ShowOrder();
  int CellOf(int table) const;
  int LeadOfSelection() const;
  void SetLead(int i, int lead);
  void Message(const char* format, ...) __attribute__((format(printf, 2, 3)));

  std::recursive_mutex lock_;
  std::vector<Cell> cells_;
  int area_ = 1, op_ = 0, selected_ = 0, first_ = 0, lo_ = 1, hi_ = 0;
  int splitOld_ = 0, splitNew_ = 0, openTable_ = 0, showLead_ = 0;
  int log_ = 1, slave_ = 99, boundary_ = 2;
  bool editable_ = true;
  bool areaChanged_ = false;
  std::vector<int> colours_;
  int nextColour_ = 1;
  std::map<int, int> groupColour_;
  CTableGroupingMonitor* monitor_ = nullptr;
  std::unique_ptr<CTransaction> order_;
};

// The grouping panel off the screen and back (the print layer's screens): whether it was shown.
bool TableGroupingHide();
void TableGroupingShowAgain();
