/*
 * Keeps a local copy of the registry's table groups and folds the orders of a group into one
 * transaction. A background thread repeats Pass, which fetches the groups in batches and hands
 * each table to Set; Set stores changes and informs the handlers. Queries read the copy and find
 * nothing until a first pass has completed. Finalize walks the members through that copy, but
 * opens their orders in the registry, and asks for a fresh pass after a merge. One shared monitor
 * is created at first use.
 */
#include "till/tables/TableGrouping.h"

#include <algorithm>
#include <chrono>

#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/tables/TablesHooks.h"
#include "till/transaction/Transaction.h"

namespace {
constexpr int kLockEntries = 104;
constexpr int kLockHandlers = 105;
}  // namespace

// What the thread shares with its owner: kept alive by the thread itself when Stop gives up waiting.
struct CTableGroupingMonitor::Shared {
  // Guards the plain flags below. The stop flag is atomic because the thread's loop also tests it
  // without the lock.
  std::mutex lock;
  std::condition_variable cv;
  bool wake = false;
  // Together with passDone this forms the handshake of RefreshAndWait: the caller sets the
  // request, and a completed pass clears it and reports done.
  bool passRequested = false;
  bool passDone = false;
  // Lets Stop wait for the thread with a time limit, which a join does not offer.
  bool ended = false;
  std::atomic<bool> stop{false};
};

CTableGroupingMonitor::CTableGroupingMonitor(int periodMs)
    : periodMs_(periodMs), lock_(kLockEntries, &LogPrintf), handlerLock_(kLockHandlers, &LogPrintf),
      shared_(std::make_shared<Shared>()) {
  source_ = [](int from, int count, std::vector<Record>& out, bool& more) {
    brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
    // The old error is cleared first, so an error found after the call belongs to this call. That
    // is how an empty list is told from a failed request.
    reg.SetLastError(0);
    const auto list = reg.ListGroups(count, from, true, more);
    if (reg.GetLastError()) return false;
    for (const auto& g : list) out.push_back({g.table, g.one, g.group});
    return true;
  };
}

CTableGroupingMonitor::~CTableGroupingMonitor() { Stop(); }

void CTableGroupingMonitor::SetSource(ListSource source) { source_ = std::move(source); }

int CTableGroupingMonitor::Start(int tblMax, bool wait) {
  if (tblMax < 1 || tblMax > 10000) return 0;
  {
    CKWOwnerLocker hold(lock_, 1);
    tblMax_ = tblMax;
    // One entry more than the highest table, so that a table number is its own index; entry 0 is
    // not used by the queries.
    entries_.assign(static_cast<size_t>(tblMax) + 1, Entry{});
  }
  if (!thread_.joinable()) {
    // The thread holds its shared state itself: a thread left behind by Stop finds it whole.
    thread_ = std::thread([this, shared = shared_] {
      RegThread("TableGrouping.ThreadMonitor1");
      ThreadMonitor();
      {
        std::lock_guard<std::mutex> hold(shared->lock);
        shared->ended = true;
      }
      shared->cv.notify_all();
      UnregThread();
    });
  }
  if (!wait) return 1;
  std::unique_lock<std::mutex> hold(shared_->lock);
  // Waits up to 10 seconds for the first complete pass. A return of 0 means the copy is not ready
  // yet, not that the thread has ended.
  return shared_->cv.wait_for(hold, std::chrono::milliseconds(10000), [this] { return valid_.load(); }) ? 1 : 0;
}

void CTableGroupingMonitor::Stop() {
  if (!thread_.joinable()) return;
  std::shared_ptr<Shared> s = shared_;
  {
    std::unique_lock<std::mutex> hold(s->lock);
    // The flags change under the lock, so a thread that has just tested them and is about to wait
    // cannot miss the notification.
    s->stop = true;
    s->wake = true;
    s->cv.notify_all();
    s->cv.wait_for(hold, std::chrono::milliseconds(4000), [&] { return s->ended; });
  }
  bool ended = false;
  {
    std::lock_guard<std::mutex> hold(s->lock);
    ended = s->ended;
  }
  if (ended) {
    thread_.join();
  } else {
    // A registry request still under way: the thread ends on its own once it returns.
    LogPrintf("TableGrouping.ThreadMonitor1 did not stop in time");
    thread_.detach();
  }
}

void CTableGroupingMonitor::ThreadMonitor() {
  std::shared_ptr<Shared> s = shared_;
  while (!s->stop) {
    Pass();
    std::unique_lock<std::mutex> hold(s->lock);
    // The condition is tested before sleeping, so a wake that arrived while Pass was running
    // starts the next pass at once instead of being lost.
    s->cv.wait_for(hold, std::chrono::milliseconds(periodMs_), [&] { return s->wake || s->stop.load(); });
    s->wake = false;
  }
}

void CTableGroupingMonitor::Set(int table, const Entry& e) {
  Entry before;
  {
    CKWOwnerLocker hold(lock_, 1);
    if (table < 0 || static_cast<size_t>(table) >= entries_.size()) return;
    before = entries_[static_cast<size_t>(table)];
    // An unchanged entry ends here, so the handlers hear of real changes only and not of each
    // pass.
    if (before == e) return;
    entries_[static_cast<size_t>(table)] = e;
  }
  // The entries' lock has been released by now, so a slow handler does not hold up the queries.
  // The handler list stays locked during the calls, which keeps another thread from removing a
  // handler in the middle of one.
  CKWOwnerLocker hold(handlerLock_, 1);
  for (EventHandler* h : handlers_) h->OnGroupChange(table, e, before);
}

bool CTableGroupingMonitor::Pass() {
  int from = 1;
  int last = 0;
  bool more = false;
  do {
    std::vector<Record> batch;
    // A failed request leaves valid_, highest_ and the handshake untouched, so a caller of
    // RefreshAndWait is not told that the pass is done. Entries already set from earlier batches
    // stay.
    if (!source_(from, kBatch, batch, more)) return false;
    for (const Record& r : batch) {
      // The walk relies on rising table numbers; a repeated or lower one is dropped, as is one
      // above the maximum.
      if (r.table <= last || r.table > tblMax_) continue;
      // Tables missing from the list belong to no group. With records for 3 and 5, tables 1, 2 and
      // 4 are set to empty entries.
      for (int t = last + 1; t < r.table; ++t) Set(t, Entry{});
      Set(r.table, Entry{static_cast<uint16_t>(r.status), static_cast<uint16_t>(r.lead)});
      last = r.table;
    }
    // Without this an empty batch still flagged as having more would have no last record to
    // continue from.
    if (batch.empty()) break;
    from = batch.back().table + 1;
  } while (more && from <= tblMax_);
  // Clears what an earlier pass had set beyond the present end: with highest_ at 12 and the last
  // record now 9, tables 10 to 12 are emptied.
  const int highest = std::max(highest_, last);
  for (int t = last + 1; t <= highest; ++t) Set(t, Entry{});
  highest_ = last;
  // Set before the lock is taken and the waiters are notified, so Start, which tests it under that
  // lock, cannot sleep through the change.
  valid_ = true;
  std::lock_guard<std::mutex> hold(shared_->lock);
  if (shared_->passRequested) {
    shared_->passRequested = false;
    shared_->passDone = true;
  }
  shared_->cv.notify_all();
  return true;
}

bool CTableGroupingMonitor::RegisterHandler(EventHandler* handler) {
  CKWOwnerLocker hold(handlerLock_, 1);
  if (!handler || std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end()) return false;
  if (static_cast<int>(handlers_.size()) >= kMaxHandlers) return false;
  handlers_.push_back(handler);
  return true;
}

void CTableGroupingMonitor::UnregisterHandler(EventHandler* handler) {
  CKWOwnerLocker hold(handlerLock_, 1);
  handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

bool CTableGroupingMonitor::GetEntry(int table, Entry& out) {
  CKWOwnerLocker hold(lock_, 1);
  // False means that the table is out of range or the groups are not known yet. An ungrouped table
  // returns true with an empty entry.
  if (!valid_ || table <= 0 || table > tblMax_) return false;
  out = entries_[static_cast<size_t>(table)];
  return true;
}

int CTableGroupingMonitor::GetLead(int table) {
  Entry e;
  return GetEntry(table, e) ? e.lead : 0;
}

int CTableGroupingMonitor::GroupMemberCount(int lead) {
  CKWOwnerLocker hold(lock_, 1);
  // Ungrouped tables have lead 0, so a lead of 0 would count all of them as one group.
  if (!valid_ || lead <= 0) return 0;
  int n = 0;
  for (int t = 1; t <= tblMax_; ++t)
    if (entries_[static_cast<size_t>(t)].lead == lead) ++n;
  return n;
}

int CTableGroupingMonitor::NextMember(int& position, int lead) {
  CKWOwnerLocker hold(lock_, 1);
  // The position is a cursor: start it at 0 and pass it back unchanged. Members 4 and 7 give 4,
  // then 7, then 0, which also resets it. The lock is held for one step only, so the group may
  // change between calls.
  int found = 0;
  if (valid_ && lead > 0)
    for (int t = std::max(position, 0) + 1; t <= tblMax_; ++t)
      if (entries_[static_cast<size_t>(t)].lead == lead) {
        found = t;
        break;
      }
  position = found;
  return found;
}

void CTableGroupingMonitor::Wake() {
  std::lock_guard<std::mutex> hold(shared_->lock);
  shared_->wake = true;
  shared_->cv.notify_all();
}

bool CTableGroupingMonitor::RefreshAndWait() {
  std::unique_lock<std::mutex> hold(shared_->lock);
  if (!thread_.joinable()) {
    // Pass takes this same lock, which is not recursive, so it must be free before the pass runs
    // on the caller's thread.
    hold.unlock();
    return Pass();
  }
  shared_->passRequested = true;
  // Any earlier result is cleared before the wake, so the wait cannot end on a previous pass.
  // After 3 seconds without a completed pass the answer is false.
  shared_->passDone = false;
  shared_->wake = true;
  shared_->cv.notify_all();
  return shared_->cv.wait_for(hold, std::chrono::milliseconds(3000), [&] { return shared_->passDone; });
}

namespace {
// Guards the pointer to the monitor; the monitor has its own locks for its contents.
std::mutex g_monitorLock;
std::unique_ptr<CTableGroupingMonitor> g_monitor;
}  // namespace

int TableGroupMonitorStart(bool wait) {
  std::lock_guard<std::mutex> hold(g_monitorLock);
  if (!g_monitor) g_monitor = std::make_unique<CTableGroupingMonitor>(2000);
  // Without a TblMax setting this stays 0, which Start refuses, so no thread is started.
  int tblMax = 0;
  CfgSysGetInt("TblMax", &tblMax);
  return g_monitor->Start(tblMax, wait);
}

CTableGroupingMonitor& TableGroupMonitorGet() {
  {
    std::lock_guard<std::mutex> hold(g_monitorLock);
    if (g_monitor) return *g_monitor;
  }
  // Called with the lock released, because it takes the same one. The reference returned is good
  // only until TableGroupMonitorStop destroys the monitor.
  TableGroupMonitorStart(true);
  std::lock_guard<std::mutex> hold(g_monitorLock);
  return *g_monitor;
}

CTableGroupingMonitor* TableGroupMonitorIfStarted() {
  std::lock_guard<std::mutex> hold(g_monitorLock);
  return g_monitor.get();
}

void TableGroupMonitorStop() {
  std::unique_ptr<CTableGroupingMonitor> gone;
  {
    std::lock_guard<std::mutex> hold(g_monitorLock);
    // The pointer is taken out under the lock and stopped outside it, so the wait for the thread
    // does not block others asking for the monitor.
    gone.swap(g_monitor);
  }
  if (gone) gone->Stop();
}

int TableGroupCount(int lead) { return TableGroupMonitorGet().GroupMemberCount(lead); }

bool TableGroupingEnabled() {
  int on = 0;
  CfgSysGetInt("TableGroupingEnable", &on);
  return on != 0;
}

// Returns 1 on success, or 0 with the code in error when the caller passed one. Without merge the
// members' lines are only copied into t; with merge the members are also emptied and cleared from
// the registry.
int CTableGrouping::Finalize(CTransaction& t, bool merge, bool messages, int* error) {
  brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
  auto fail = [&](int code) {
    if (error) *error = code;
    return 0;
  };
  if (!t.Started()) return fail(7000);
  const int group = t.head.RegWord;
  const int own = t.head.TblNo;
  const brenlo::tables::TablesHooks& hooks = brenlo::tables::TabHooks();
  // Without the hook this is 0, which turns off both checks against the order open at this till.
  const uint32_t live = hooks.currentTranNumber ? hooks.currentTranNumber() : 0;
  CTableGroupingMonitor& monitor = TableGroupMonitorGet();
  // A group larger than the members a merge can keep reserved is refused before anything is reserved.
  if (merge && monitor.GroupMemberCount(group) > kMaxReserved + 1) {
    // The limit allows one member more than can be reserved, since the transaction's own table is
    // skipped by the loops and never reserved.
    LogPrintf("CTableGrouping::Finalize group %d has more than %d members", group, kMaxReserved);
    return fail(1003);
  }
  // A member open at this till stops a merge before any member's order has moved.
  if (merge && live) {
    for (int position = 0; monitor.NextMember(position, group);) {
      brenlo::registry::yqtrx_def e;
      if (position == own || !reg.FindTable(position, 0, e) || e.TrnNo != live) continue;
      LogPrintf("CTableGrouping::MergeGroup CTN %d in use", static_cast<int>(live));
      if (messages) GlobalMsgBox().MessageOk("${N} Grouping", "Could not merge table %d\nfor table %d", position, own);
      return fail(1002);
    }
  }
  // Members already merged and still locked in the registry. Each failure exit of the loop below
  // must call release, or they would stay locked.
  std::vector<int> reserved;
  auto release = [&] {
    for (int table : reserved) reg.TableUnlockAt(table, 0);
    reserved.clear();
  };
  int position = 0;
  while (monitor.NextMember(position, group)) {
    const int member = position;
    if (member == own) continue;
    CTransaction m;
    if (!reg.TranOpen(m, member, 0, t.head.SrvNo, false, false, false)) {
      LogPrintf("CTableGrouping::Finalize error2 %d table %d", reg.GetLastError(), member);
      if (messages) GlobalMsgBox().MessageOk("${N} Grouping", "Could not open transaction\nfor table %d", member);
      // The code reported is never 0: 1 stands in when the registry names no error, so the caller
      // cannot take the failure for success.
      const int code = reg.GetLastError() ? reg.GetLastError() : 1;
      release();
      return fail(code);
    }
    if (m.Started() && brenlo::registry::EntryOfTransaction(m).Closed()) {
      // A closed order has nothing to add to the group, so it is unlocked and the walk goes on.
      reg.TableUnlock(m);
      continue;
    }
    // Tested again on the opened order, because the member may have received the live order after
    // the first check.
    if (merge && m.head.TrnNo && m.head.TrnNo == live) {
      LogPrintf("CTableGrouping::MergeGroup CTN %d in use", static_cast<int>(m.head.TrnNo));
      if (messages) GlobalMsgBox().MessageOk("${N} Grouping", "Could not merge table %d\nfor table %d", member, own);
      reg.TableUnlock(m);
      release();
      return fail(1002);
    }
    // To show the group the member's lines are copied; a merge moves them and closes the member.
    if (!(merge ? t.Merge(m) : t.MergeItemsRaw(m))) {
      LogPrintf("CTableGrouping::Finalize error3 %d table %d", t.LastError, member);
      if (messages) GlobalMsgBox().MessageOk("${N} Grouping", "Could not merge transaction\nfor table %d", member);
      const int code = t.LastError ? t.LastError : 1;
      reg.TableUnlock(m);
      release();
      return fail(code);
    }
    // A copied member is done with and is unlocked at once. A merged one stays locked until the
    // loop below has emptied it, so nobody can add to an order whose lines have moved.
    if (!merge) reg.TableUnlock(m);
    else reserved.push_back(member);
  }
  if (!merge) return 1;
  // Runs only after all members have been merged, so an error in the loop above returns before any
  // member is saved empty.
  for (int member : reserved) {
    CTransaction m;
    if (!reg.TranOpen(m, member, 0, t.head.SrvNo, true, false, false)) {
      LogPrintf("CTableGrouping::Finalize error4 %d table %d", reg.GetLastError(), member);
      if (messages) GlobalMsgBox().MessageOk("${N} Grouping", "Could not re-open transaction\nfor table %d", member);
      reg.TableUnlockAt(member, 0);
      continue;
    }
    // The group link and the items go first, so that what is saved is an empty order outside the
    // group; only then is the table's registry entry cleared.
    m.head.RegWord = 0;
    m.ClearItems();
    m.Save();
    reg.Clear(m);
  }
  reserved.clear();
  // Brings the local copy up to date, so that the next query does not still show the old group.
  // The merge counts as successful even if this wait runs out.
  monitor.RefreshAndWait();
  return 1;
}
