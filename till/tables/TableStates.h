// The state of every restaurant table and split (level, covers, server, customer, times, bill total),
// kept by the master till in memory and in its "TableStates" table. Each change gives the record a new,
// higher change number, so that other tills fetch only what changed since the number they last saw
// (command 90). Every call below works on the master's store when this till is the master, sends
// command 90 to the master otherwise, and does nothing on a till working off-line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <unordered_map>

#include "platform/lock/KWOwnerLock.h"
#include "till/opdb/TotTable.h"

namespace brenlo::network {
class CYQNet;
}

class CTableStates : public CKWTotTable {
 public:
#pragma pack(push, 1)
  // The state record: copied whole between memory, the wire and callers; little-endian.
  struct tabstat {
    int32_t TblNo;            // 0 is never a table
    int32_t Split;
    int32_t SrvNo;
    int32_t Status;           // level, 0 unused, 1..30 configured
    int32_t Covers;
    int32_t OpenTime;         // seconds since 1970
    int32_t AccessTime;       // seconds since 1970
    int32_t UpdateID;         // change number
    int32_t CustNo;
    double LastChangeTime;    // of the last level change: days since 30 December 1899
    int32_t LastChangeStatus; // 0 valid, 1 invalid, 2 null
    int32_t Total;            // bill total of the open transaction, memory only
  };
#pragma pack(pop)
  struct tbix {
    int32_t TblNo;
    int32_t Split;
    bool operator==(const tbix&) const = default;
  };
  struct tbixHash {
    size_t operator()(const tbix& k) const { return static_cast<size_t>(static_cast<uint32_t>(k.TblNo)); }
  };

  static constexpr int kRecordSize = 52;
  static constexpr int kMaxLevel = 30;

  // Operations of Set.
  enum Op : int {
    kLevel = 0, kCovers = 1, kServer = 2, kOpenTime = 3, kAccessTime = 4, kCustomer = 5, kTotal = 6,
    kRaiseLevel = 7, kTouch = 99
  };

  // Builds the store and loads it (with repair of the table).
  CTableStates();
  ~CTableStates() override;

  int GetFields() override;
  int PutFields() override;
  int BuildKey() override { return 1; }
  void SetDefaultTill() override { m_Till = 0; }

  int Load();
  // One operation on (table, split); 0 for table 0 and for a touch of a record that does not exist.
  int Set(int table, int split, int operation, int32_t value);
  // The record of rec's key; 0 when there is none.
  int Get(tabstat& rec);
  int GetLevel(int table, int split);
  // Oldest first, the records changed after `since`, at most `max`; *more when others remain.
  int Fetch(int32_t since, tabstat* out, int max, bool* more);
  // Gives the table's open splits (split mask from the registry) new change numbers.
  int Resend(int table, bool firstOnly);
  void DeferWrites(bool on);
  int Flush(int table, int split);
  int Reset();
  // The time-outs of the levels: see TableAuto.
  int PollTimeOuts();

  int32_t NextUpdateID();
  size_t Count();
  bool AllowDown();
  // Invariants of the change list and the index (tests): ordered strictly newest first, one index entry each.
  bool Consistent();

  // The current record, for the fields of the row.
  tabstat m_Rec{};

 private:
  using List = std::list<tabstat>;
  int ReadRow(int table, int split);
  int WriteCurrent();
  void Place(const tabstat& rec);

  CKWOwnerLock lock_;
  List changes_;   // newest first
  std::unordered_map<tbix, List::iterator, tbixHash> index_;
  int32_t next_ = 0;
  bool rowMissing_ = false;
  bool allowDown_ = true;
  bool deferred_ = false;
  bool loaded_ = false;
};

static_assert(sizeof(CTableStates::tabstat) == 52);
static_assert(offsetof(CTableStates::tabstat, TblNo) == 0 && offsetof(CTableStates::tabstat, Split) == 4);
static_assert(offsetof(CTableStates::tabstat, SrvNo) == 8 && offsetof(CTableStates::tabstat, Status) == 12);
static_assert(offsetof(CTableStates::tabstat, Covers) == 16 && offsetof(CTableStates::tabstat, OpenTime) == 20);
static_assert(offsetof(CTableStates::tabstat, AccessTime) == 24 && offsetof(CTableStates::tabstat, UpdateID) == 28);
static_assert(offsetof(CTableStates::tabstat, CustNo) == 32 && offsetof(CTableStates::tabstat, LastChangeTime) == 36);
static_assert(offsetof(CTableStates::tabstat, LastChangeStatus) == 44 && offsetof(CTableStates::tabstat, Total) == 48);

// The clock of the table states: seconds since 1970 (the till's local clock). Tests and the driver set
// another; null puts the system clock back.
void TableStatesSetClock(std::time_t (*clock)());
std::time_t TableStatesNow();
// An OLE date of a time, in local time, and back (0 for an invalid date).
double TableStatesOleDate(std::time_t t);
std::time_t TableStatesTimeOfOle(double date);

// The master's store, null elsewhere (and before TableStatesStart).
std::shared_ptr<CTableStates> TableStatesInstance();

// The process-wide "TABLEUNUSEDRETAININFO" flag read at each load.
bool TableUnusedRetainInfo();

int FetchStates(int32_t since, void* buffer, int bufferSize, bool* more = nullptr);
bool TableStatesChangedSince(int32_t since);
// True when no store of this process ever held a change above `since` (one atomic read, no lock): on
// the master a fetch from there would bring nothing.
bool TableStatesHeldNoneAbove(int32_t since);
int TableStatesGet(CTableStates::tabstat& rec);
int TableStatesGetLevel(int table, int split);
void TableStatesSet(int table, int split, int operation, int32_t value);
inline void TableStatesSetLevel(int t, int s, int32_t v) { TableStatesSet(t, s, CTableStates::kLevel, v); }
inline void TableStatesSetCovers(int t, int s, int32_t v) { TableStatesSet(t, s, CTableStates::kCovers, v); }
inline void TableStatesSetServer(int t, int s, int32_t v) { TableStatesSet(t, s, CTableStates::kServer, v); }
inline void TableStatesSetOpenTime(int t, int s, int32_t v) { TableStatesSet(t, s, CTableStates::kOpenTime, v); }
inline void TableStatesSetAccessTime(int t, int s, int32_t v) { TableStatesSet(t, s, CTableStates::kAccessTime, v); }
inline void TableStatesSetCustomer(int t, int s, int32_t v) { TableStatesSet(t, s, CTableStates::kCustomer, v); }
inline void TableStatesSetTotal(int t, int s, int32_t v) { TableStatesSet(t, s, CTableStates::kTotal, v); }
inline void TableStatesRaiseLevel(int t, int s, int32_t v) { TableStatesSet(t, s, CTableStates::kRaiseLevel, v); }
inline void TableStatesTouch(int t, int s) { TableStatesSet(t, s, CTableStates::kTouch, 0); }

namespace TableStates {
int Resend(int table, bool firstOnly);
}

// Master only.
void TableStatesDeferWrites(bool on);
int TableStatesFlush(int table, int split);
void TableStatesReset();

// Start-up (after the settings and the database are open) and shutdown.
void TableStatesStart();
void TableStatesStop();

// The service through which a till that is not the master sends command 90 (the till's own by default).
void TableStatesBindNet(brenlo::network::CYQNet* net);

// Command 90 on the master.
uint16_t TableStatesNetHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
