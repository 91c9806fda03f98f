// The master's table-state store: the change list (newest first), its index by table and split, the
// next change number, the rows of "TableStates" and their repair at load.
#include "till/tables/TableStates.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <vector>

#include "db/records/SiteRecords.h"
#include "platform/sql/OleDate.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace {

// Null means the system clock. Atomic, because TableStatesSetClock can swap it while other threads
// ask for the time.
std::atomic<std::time_t (*)()> g_clock{nullptr};
std::atomic<bool> g_retainInfo{false};
// The highest change number any store of this process has held: no store holds a change above it.
std::atomic<int32_t> g_highestChange{0};

// The lock's id in the log's lock lines.
constexpr int kLockId = 90;

// Turns an OLE date into the text that Load puts in its INSERT. Milliseconds are dropped, and a
// date that cannot be split into parts becomes a fixed valid one, so the statement still gets a
// proper date.
std::string DateText(double ole) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  if (!brenlo::sql::OleDateToParts(ole, y, mo, d, h, mi, s, ms)) return "2010-01-01 00:00:00";
  return brenlo::text::Format("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
}

}  // namespace

void TableStatesSetClock(std::time_t (*clock)()) { g_clock = clock; }

std::time_t TableStatesNow() {
  // Loaded once, so the null test and the call use the same pointer even if the clock is changed
  // in between.
  auto* c = g_clock.load();
  return c ? c() : std::time(nullptr);
}

double TableStatesOleDate(std::time_t t) {
  std::tm parts{};
  if (!localtime_r(&t, &parts)) return 0;
  // struct tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 is January 2024.
  return brenlo::sql::OleDateFromParts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                                       parts.tm_min, parts.tm_sec);
}

std::time_t TableStatesTimeOfOle(double date) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  if (!brenlo::sql::OleDateToParts(date, y, mo, d, h, mi, s, ms)) return 0;
  std::tm parts{};
  parts.tm_year = y - 1900;
  parts.tm_mon = mo - 1;
  parts.tm_mday = d;
  parts.tm_hour = h;
  parts.tm_min = mi;
  parts.tm_sec = s;
  // -1 lets mktime work out whether summer time applied on that date; a fixed 0 would shift summer
  // times by the daylight-saving offset.
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

bool TableUnusedRetainInfo() { return g_retainInfo.load(); }

CTableStates::CTableStates() : lock_(kLockId, &LogPrintf) {
  m_TableName = "TableStates";
  SetDefaultTill();
  allowDown_ = true;
  Load();
}

CTableStates::~CTableStates() { CloseRS(); }

// Copies the open row into m_Rec. Total has no column, so it keeps whatever m_Rec held before;
// Load sets it separately.
int CTableStates::GetFields() {
  GetFieldNull0("OpenTime", m_Rec.OpenTime);
  GetFieldNull0("AccessTime", m_Rec.AccessTime);
  GetFieldNull0("TblNo", m_Rec.TblNo);
  GetFieldNull0("Split", m_Rec.Split);
  GetFieldNull0("SrvNo", m_Rec.SrvNo);
  GetFieldNull0("Covers", m_Rec.Covers);
  GetFieldNull0("Status", m_Rec.Status);
  GetFieldNull0("UpdateID", m_Rec.UpdateID);
  GetFieldNull0("CustNo", m_Rec.CustNo);
  // Three outcomes are kept apart: a null column gives status 2, a readable date 0 and an
  // unreadable one 1.
  if (IsFieldNull("LastChangeTime")) {
    m_Rec.LastChangeTime = 0;
    m_Rec.LastChangeStatus = 2;
  } else {
    double date = 0;
    m_Rec.LastChangeStatus = GetFieldDate("LastChangeTime", date) ? 0 : 1;
    m_Rec.LastChangeTime = date;
  }
  return 1;
}

int CTableStates::PutFields() {
  SetField("OpenTime", m_Rec.OpenTime);
  SetField("AccessTime", m_Rec.AccessTime);
  SetField("TblNo", m_Rec.TblNo);
  SetField("Split", m_Rec.Split);
  SetField("SrvNo", m_Rec.SrvNo);
  SetField("Covers", m_Rec.Covers);
  SetField("Status", m_Rec.Status);
  SetField("UpdateID", m_Rec.UpdateID);
  SetField("CustNo", m_Rec.CustNo);
  // Only a valid date is stored. Statuses 1 and 2 both become null, so an invalid date is read
  // back later as status 2.
  if (m_Rec.LastChangeStatus == 0) SetFieldDate("LastChangeTime", m_Rec.LastChangeTime);
  else SetFieldNull("LastChangeTime");
  return 1;
}

// Repairs the table first, then rebuilds the memory list from it. The order matters: missing rows
// are added, the next number is found, rows are dropped or renumbered, and only then are the rows
// read again for the list.
int CTableStates::Load() {
  int retain = 0;
  IniGetInt("KWNET", "TABLEUNUSEDRETAININFO", &retain);
  g_retainInfo = retain != 0;
  loaded_ = true;
  // Starts non-zero, so lowering stays allowed if the call leaves the variable untouched.
  int down = -1;
  SysValueGetInt("TableStatusAutoAnalysisAllowDown", 0, &down);
  allowDown_ = down != 0;

  CKWOwnerLocker hold(lock_, 1);
  // The configured tables, and a split-0 row for each that has no row.
  std::set<int> configured;
  {
    CTable tables;
    for (int more = tables.MoveFirst(); more; more = tables.MoveNext()) configured.insert(tables.m_Rec.TblNo);
  }
  std::set<int> present;
  for (int more = MoveFirst("SELECT * FROM TableStates ORDER BY TblNo, Split"); more; more = MoveNext(1))
    present.insert(m_Rec.TblNo);
  int added = 0;
  const std::string now = DateText(TableStatesOleDate(TableStatesNow()));
  for (int table : configured) {
    if (present.count(table)) continue;
    // New rows are numbered from 0 in the order they are added. These numbers may repeat those of
    // existing rows; the pass further down sorts that out.
    Exec(brenlo::text::Format("INSERT INTO TableStates ([TblNo],[Split],[Status],[Covers],[SrvNo],[OpenTime],"
                              "[AccessTime],[UpdateID],[CustNo],[LastChangeTime]) VALUES (%d,0,0,0,0,0,0,%d,0,'%s')",
                              table, added, now.c_str())
             .c_str());
    ++added;
  }
  // One above the highest stored number, or 0 for an empty table. It is read after the inserts so
  // that they count too: three rows added to an empty table get 0, 1 and 2, and next_ becomes 3.
  next_ = MoveFirst("SELECT * FROM TableStates ORDER BY UpdateID DESC") ? m_Rec.UpdateID + 1 : 0;
  CloseRS();

  // Rows of dropped tables go; repeated change numbers are numbered anew.
  std::vector<tabstat> rows;
  // The rows are copied out first, so the deletes and updates below do not run while the record
  // set is being walked.
  for (int more = MoveFirst("SELECT * FROM TableStates ORDER BY UpdateID"); more; more = MoveNext(1))
    rows.push_back(m_Rec);
  int32_t previous = -1;
  bool first = true;
  for (const tabstat& r : rows) {
    if (!configured.count(r.TblNo)) {
      Exec(brenlo::text::Format("DELETE FROM TableStates WHERE [TblNo]=%d AND [Split]=%d", r.TblNo, r.Split).c_str());
      continue;
    }
    // Rows come in rising order, so a number not above the previous one is a repeat. With 0, 0, 7
    // and next_ at 8, the second row becomes 8 and next_ 9.
    if (!first && r.UpdateID <= previous) {
      Exec(brenlo::text::Format("UPDATE TableStates SET [UpdateID]=%d WHERE [TblNo]=%d AND [Split]=%d", next_, r.TblNo,
                                r.Split)
               .c_str());
      ++next_;
    }
    first = false;
    // Keeps the number as it was read, not the new one. Otherwise, in the same example, 7 would
    // compare with 8 and be renumbered needlessly.
    previous = r.UpdateID;
  }

  changes_.clear();
  index_.clear();
  index_.reserve(997);
  rows.clear();
  // Read again because the numbers may have changed. Rising order is required: Place puts each
  // record at the front, so the highest number ends up first.
  for (int more = MoveFirst("SELECT * FROM TableStates ORDER BY UpdateID"); more; more = MoveNext(1))
    rows.push_back(m_Rec);
  brenlo::registry::CYQRegistryTrx& registry = brenlo::registry::Registry();
  for (tabstat r : rows) {
    if (r.TblNo == 0) continue;
    r.Total = 0;
    brenlo::registry::yqtrx_def e;
    // The total is not stored in the row, so it is worked out again from the open transaction. It
    // stays 0 when the registry is not local, or when the entry has no transaction or is closed.
    if (registry.IsLocal() && registry.GetEntry(r.TblNo, r.Split, e) && e.TrnNo && !e.Closed()) {
      CTransaction t;
      if (registry.LoadTableTran(t, r.TblNo, r.Split, 0)) {
        t.RecalcTotals();
        r.Total = e.Void() ? 0 : t.head.TotValue;
      }
    }
    Place(r);
  }
  return 1;
}

// Replaces the record of the same key and moves it to the front. The caller holds the lock and
// passes a number above those in the list, or the newest-first order breaks. rec must not refer to
// an element of the list, since the old element is erased before rec is copied. Erasing from a
// std::list leaves the other iterators in the index valid.
void CTableStates::Place(const tabstat& rec) {
  const tbix key{rec.TblNo, rec.Split};
  auto found = index_.find(key);
  if (found != index_.end()) changes_.erase(found->second);
  changes_.push_front(rec);
  index_[key] = changes_.begin();
  int32_t highest = g_highestChange.load(std::memory_order_relaxed);
  // Raises the process-wide maximum and never lowers it. A failed exchange reloads highest, so the
  // loop ends once this number is stored or another thread has stored one at least as high.
  while (rec.UpdateID > highest && !g_highestChange.compare_exchange_weak(highest, rec.UpdateID, std::memory_order_release)) {
  }
}

// The maximum can be higher than what the present store holds, for example after a Reset. The
// answer is then false and the caller merely goes on to the full fetch.
bool TableStatesHeldNoneAbove(int32_t since) { return g_highestChange.load(std::memory_order_acquire) <= since; }

// Opens the row of the key, or begins a new one when there is none, and leaves it open for
// WriteCurrent. rowMissing_ tells the caller which case it was.
int CTableStates::ReadRow(int table, int split) {
  if (!loaded_) Load();
  // Opening a row can overwrite m_Rec with the stored fields, so the caller's values are set aside
  // here and put back at the end.
  const tabstat keep = m_Rec;
  rowMissing_ = false;
  const std::string sql = brenlo::text::Format("SELECT * FROM TableStates WHERE TblNo=%d AND Split=%d", table, split);
  if (!OpenRS(sql.c_str())) return 0;
  if (EndOfFile()) {
    rowMissing_ = true;
    if (!AddNew(0)) return 0;
  }
  // The memory record is the store's: the row only takes it.
  m_Rec = keep;
  return 1;
}

int CTableStates::WriteCurrent() {
  const int done = Update();
  CloseRS();
  return done;
}

// Works on a copy in m_Rec: takes the memory record or a blank one, applies the operation, gives
// it the next change number, writes the row unless writes are deferred, and moves the record to
// the front of the list.
int CTableStates::Set(int table, int split, int operation, int32_t value) {
  if (table == 0) return 0;
  CKWOwnerLocker hold(lock_, 1);
  const tbix key{table, split};
  auto found = index_.find(key);
  const bool existed = found != index_.end();
  if (existed) {
    m_Rec = *found->second;
    // An unchanged total takes no new number, so other tills do not fetch the record again for
    // nothing.
    if (operation == kTotal && m_Rec.Total == value) return 1;
  } else {
    if (operation == kTouch) return 0;
    m_Rec = tabstat{};
    m_Rec.TblNo = table;
    m_Rec.Split = split;
    m_Rec.LastChangeStatus = 0;
    m_Rec.LastChangeTime = TableStatesOleDate(TableStatesNow());
  }
  bool rowRead = false;
  // A touch changes no stored field but the number, so it stays in memory and leaves the row
  // alone.
  if (!deferred_ && operation != kTouch) {
    rowRead = ReadRow(table, split) != 0;
    if (rowMissing_) {
      m_Rec.TblNo = table;
      m_Rec.Split = split;
    }
  }
  switch (operation) {
    case kLevel:
    case kRaiseLevel:
      if (value != m_Rec.Status) {
        m_Rec.LastChangeTime = TableStatesOleDate(TableStatesNow());
        m_Rec.LastChangeStatus = 0;
      }
      // kLevel sets the value as given; kRaiseLevel lowers only when the setting allows it. At
      // level 5, a raise to 3 leaves 5 if lowering is not allowed, while kLevel gives 3.
      if (operation == kLevel || value > m_Rec.Status || allowDown_) m_Rec.Status = value;
      // A table that becomes unused loses its guest data unless the setting retains it. Server and
      // access time stay either way.
      if (m_Rec.Status == 0 && !TableUnusedRetainInfo()) {
        m_Rec.Covers = 0;
        m_Rec.OpenTime = 0;
        m_Rec.CustNo = 0;
        m_Rec.Total = 0;
      }
      break;
    case kCovers: m_Rec.Covers = value; break;
    case kServer: m_Rec.SrvNo = value; break;
    case kOpenTime: m_Rec.OpenTime = value; break;
    case kAccessTime: m_Rec.AccessTime = value; break;
    case kCustomer:
      // A table at level 0 takes no customer unless data is retained, in line with the clearing
      // above.
      if (m_Rec.Status != 0 || TableUnusedRetainInfo()) m_Rec.CustNo = value;
      break;
    case kTotal: m_Rec.Total = value; break;
    // kTouch ends here: the fields stay as they are and only the change number below is new.
    default: break;
  }
  // Taken before the row is written, so the row and the memory record carry the same number.
  m_Rec.UpdateID = next_++;
  if (rowRead) WriteCurrent();
  else CloseRS();
  Place(m_Rec);
  return 1;
}

int CTableStates::Get(tabstat& rec) {
  if (rec.TblNo == 0) return 0;
  CKWOwnerLocker hold(lock_, 1);
  auto found = index_.find(tbix{rec.TblNo, rec.Split});
  if (found == index_.end()) return 0;
  rec = *found->second;
  return 1;
}

int CTableStates::GetLevel(int table, int split) {
  tabstat r{};
  r.TblNo = table;
  r.Split = split;
  return Get(r) ? r.Status : 0;
}

// Walks from the newest record to the oldest one above since, then copies back towards the front.
// With numbers 9, 8, 5, 3, since 4 and max 2, it returns 5 and 8 and sets *more; the caller goes
// on with since 8 and gets 9. Oldest first is what makes this paging work.
int CTableStates::Fetch(int32_t since, tabstat* out, int max, bool* more) {
  CKWOwnerLocker hold(lock_, 1);
  int changed = 0;
  List::iterator oldest = changes_.end();
  for (List::iterator it = changes_.begin(); it != changes_.end() && it->UpdateID > since; ++it) {
    oldest = it;
    ++changed;
  }
  int copied = 0;
  if (changed > 0 && max > 0) {
    // changed > 0 guarantees that oldest is a real element. The test for begin comes before the
    // step back, which must not pass it.
    for (List::iterator it = oldest;; --it) {
      out[copied++] = *it;
      if (copied >= max || it == changes_.begin()) break;
    }
  }
  if (more) *more = changed > copied;
  return copied;
}

// Bit n of the mask stands for split n, from 0 to 15. A split without a record counts as 0, and
// firstOnly stops after the first split in the mask even then.
int CTableStates::Resend(int table, bool firstOnly) {
  uint32_t mask = 0;
  brenlo::registry::Registry().GetTableSplits(0, table, mask);
  int touched = 0;
  for (int split = 0; split < 16; ++split) {
    if (!(mask & (1u << split))) continue;
    touched += Set(table, split, kTouch, 0);
    if (firstOnly) break;
  }
  return touched;
}

// While on, Set changes memory only. Switching it off writes nothing by itself: a record reaches
// its row through Flush or through its next Set other than a touch.
void CTableStates::DeferWrites(bool on) {
  CKWOwnerLocker hold(lock_, 1);
  deferred_ = on;
}

// Ends the deferral, even when the record is not found, and writes this one record.
int CTableStates::Flush(int table, int split) {
  CKWOwnerLocker hold(lock_, 1);
  deferred_ = false;
  auto found = index_.find(tbix{table, split});
  if (found == index_.end()) return 0;
  m_Rec = *found->second;
  if (!ReadRow(table, split)) return 0;
  m_Rec = *found->second;
  return WriteCurrent();
}

// Empties the table; Load then adds a split-0 row for each configured table, with numbers starting
// at 0 again.
int CTableStates::Reset() {
  {
    CKWOwnerLocker hold(lock_, 1);
    Exec("DELETE FROM TableStates");
    loaded_ = false;
  }
  return Load();
}

int32_t CTableStates::NextUpdateID() {
  CKWOwnerLocker hold(lock_, 1);
  return next_;
}

size_t CTableStates::Count() {
  CKWOwnerLocker hold(lock_, 1);
  return changes_.size();
}

bool CTableStates::AllowDown() { return allowDown_; }

// Equal sizes, together with each list element being the one its key points to, prove that list
// and index match one to one.
bool CTableStates::Consistent() {
  CKWOwnerLocker hold(lock_, 1);
  if (index_.size() != changes_.size()) return false;
  int32_t above = 0;
  bool first = true;
  for (List::iterator it = changes_.begin(); it != changes_.end(); ++it) {
    if (it->TblNo == 0 || it->UpdateID >= next_) return false;
    // above holds the number of the element before, so equal numbers fail as well.
    if (!first && it->UpdateID >= above) return false;
    auto found = index_.find(tbix{it->TblNo, it->Split});
    if (found == index_.end() || found->second != it) return false;
    above = it->UpdateID;
    first = false;
  }
  return true;
}
