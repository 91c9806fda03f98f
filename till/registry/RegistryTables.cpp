// The registry's table operations on the local registry (the master, or a till working off-line):
// opening a place, moving, freeing and purging places, next splits, lists, group locks.
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/CustomerTables.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"

namespace brenlo::registry {

namespace {

constexpr int kSplits = 16;
// This bit in a requested split asks for the next free one in place of a given number.
constexpr uint16_t kNewSplit = 0x8000;

// A new place, in use by the till that opens it.
yqtrx_def NewPlace(int table, int split, int server, int till) {
  yqtrx_def n;
  n.TblNo = static_cast<uint16_t>(table);
  n.Split = static_cast<uint16_t>(split);
  n.SrvNo = static_cast<uint16_t>(server);
  n.TillActive = static_cast<uint16_t>(till);
  return n;
}

}  // namespace

// Opens a place for a till and returns its entry, which stays valid while the caller holds the
// lock and the entry is not removed. Null with last error 0 means that nothing is there and create
// was not set; a refusal sets an error code. Table 0 holds the tabs, found by server and not by
// split.
yqtrx_def* CYQRegistryTrx::TableOpen(int table, int split, int server, int till, bool force, bool create,
                                     bool exclusive) {
  CKWLocker hold(lock_);
  SetLastError(0);
  if (table == 0) {
    if (create) PurgeClosed(0, server);
    yqtrx_def* e = FindEntry(0, server);
    if (e) {
      // The till that already has the tab may open it again; another till needs force.
      if (e->TillActive != 0 && e->TillActive != till && !force) {
        SetLastError(kRegInUse);
        return nullptr;
      }
      e->TillActive = static_cast<uint16_t>(till);
      return e;
    }
    if (!create) return nullptr;
    return Add(NewPlace(0, 0, server, till), 0);
  }
  // The new-split bit is enough to add an entry: create is not looked at. Closed bills are purged
  // first so that their splits can be used again.
  if (split & kNewSplit) {
    PurgeClosed(table, server);
    const int s = NextFreeSplit(table);
    if (s < 0) {
      SetLastError(s);
      return nullptr;
    }
    return Add(NewPlace(table, s, server, till), 0);
  }
  yqtrx_def* e = FindEntry(table, split);
  if (e) {
    // With exclusive, a place in use is refused even to the till that holds it, and force does not
    // help.
    if ((exclusive && e->TillActive != 0) || (e->TillActive != 0 && e->TillActive != till && !force)) {
      SetLastError(kRegInUse);
      return nullptr;
    }
    // Server 0 on either side matches everybody: a place of server 5 opens for 5 or 0, but not for
    // 7.
    if (e->SrvNo != 0 && server != 0 && e->SrvNo != server) {
      SetLastError(kRegOtherServer);
      return nullptr;
    }
    e->TillActive = static_cast<uint16_t>(till);
    if (server) e->SrvNo = static_cast<uint16_t>(server);
    return e;
  }
  if (!create) return nullptr;
  return Add(NewPlace(table, split, server, till), 0);
}

// Relies on a table's entries standing together in the list in ascending split order, with
// tableIndex_ at the first. With splits 0, 1 and 3 open, expected goes 0, 1, 2 and the loop stops
// at 3, giving 2. A table without entries gives 0; with 0 to 15 all taken, expected reaches 16 and
// the result is kRegNoSplit.
int CYQRegistryTrx::NextFreeSplit(int table) {
  CKWLocker hold(lock_);
  int expected = 0;
  auto idx = tableIndex_.find(static_cast<uint16_t>(table));
  if (idx != tableIndex_.end()) {
    for (NodeList::iterator it = idx->second; it != list_.end() && it->e.TblNo == table; ++it) {
      if (it->e.Closed()) break;
      if (expected < it->e.Split) break;   // a gap
      expected = it->e.Split + 1;
    }
  }
  return expected >= kSplits ? kRegNoSplit : expected;
}

// Brings the entry of the given image to a new place, number and server, and returns it at its
// final position. A refusal returns null with the reason as last error. Pointers taken before the
// call may be stale afterwards, since the entry can be removed and added anew.
yqtrx_def* CYQRegistryTrx::Move(const yqtrx_def& image, int table, int split, int server) {
  CKWLocker hold(lock_);
  SetLastError(0);
  int how = 1;
  // The number is tried before the place, so a bill is found even when it no longer stands where
  // the image says.
  yqtrx_def* e = image.TrnNo ? FindTrnno(image.TrnNo) : nullptr;
  if (!e) {
    how = 2;
    e = FindEntry(image.TblNo, image.TblNo ? image.Split : image.SrvNo);
  }
  if (!e) {
    SetLastError(kRegMoveNotRegistered);
    return nullptr;
  }
  if (e->TblNo == 0 && table == 0 && e->SrvNo != image.SrvNo) {
    SetLastError(kRegMoveOtherTab);
    return nullptr;
  }
  const int targetKey = table ? split : server;
  const bool samePlace = e->TblNo == table && (table ? e->Split == split : e->SrvNo == server);
  // The table state's status level goes along with a numbered table bill to its new place.
  const bool carryLevel = e->TrnNo && e->TblNo && !samePlace;
  // Has to be read now, while e still names the old place.
  const int level = carryLevel ? TableStatesGetLevel(e->TblNo, e->Split) : 0;
  if (table == 0 && e->SrvNo != server) {
    yqtrx_def* tab = FindEntry(0, server);
    if (tab && !tab->Closed() && tab != e) {
      SetLastError(kRegMoveTabTaken);
      return nullptr;
    }
  }
  if (!samePlace) {
    if (yqtrx_def* at = FindEntry(table, targetKey)) {
      if (at->Closed()) {
        Remove(at);
        // The list has just changed, so e is looked up again and not trusted from before the
        // Remove.
        e = image.TrnNo ? FindTrnno(image.TrnNo) : nullptr;
        if (!e) e = FindEntry(image.TblNo, image.TblNo ? image.Split : image.SrvNo);
      } else if (at->TrnNo != image.TrnNo) {
        SetLastError(kRegMoveSplitTaken);
        return nullptr;
      }
    }
  }
  // An image without a number keeps the entry's own; an entry opened without one gets the image's
  // number here.
  const uint32_t number = image.TrnNo ? image.TrnNo : e->TrnNo;
  // Place and number are what entries are sorted and found by, so a change of either goes through
  // Remove and Add and not through an edit in place.
  if (number != e->TrnNo || !samePlace) {
    // A first number given to an entry that stays where it is counts as normal and is not logged.
    if (!samePlace || e->TrnNo)
      LogPrintf("CYQRegistryTrx::Move remove(%d) %08x %d.%d:%d.%d new %08x %d.%d", how, image.TrnNo, image.TblNo,
                image.Split, e->TblNo, e->Split, e->TrnNo, table, split);
    yqtrx_def moved = *e;
    Remove(e);
    moved.TblNo = static_cast<uint16_t>(table);
    moved.Split = static_cast<uint16_t>(table ? split : 0);
    // A table entry keeps its old server for now, so that the comparison below still notices a
    // change and passes it to the table states.
    moved.SrvNo = static_cast<uint16_t>(table ? moved.SrvNo : server);
    moved.TrnNo = number;
    e = Add(moved, 0);
    if (carryLevel) TableStatesSet(e->TblNo, e->Split, 0, level);
  }
  if (e->TblNo && e->SrvNo != server) TableStatesSet(e->TblNo, e->Split, 2, server);
  e->SrvNo = static_cast<uint16_t>(server);
  if (e->Closed()) known_.erase(e->TrnNo);
  return e;
}

// A purged entry takes its customer name and customer-table value with it.
void CYQRegistryTrx::Purge(yqtrx_def* e, bool withFile) {
  CNClear(e->TblNo, e->Split);
  CustTableSet(*e, 0);
  if (withFile) DeleteFile(e);
  // Last, because the steps above still read the entry.
  Remove(e);
}

void CYQRegistryTrx::PurgeClosed(int table, int server) {
  CKWLocker hold(lock_);
  // Collected first, as removing inside the loop would invalidate its iterator. The second loop
  // relies on the remaining entries keeping their addresses while others are removed.
  std::vector<yqtrx_def*> gone;
  for (Node& n : list_)
    if (n.e.TblNo == table && n.e.Closed() && (server == 0 || n.e.SrvNo == 0 || n.e.SrvNo == server))
      gone.push_back(&n.e);
  // The files of these bills stay on disk; PurgeDrawerLocal and PurgeAll delete them too.
  for (yqtrx_def* e : gone) Purge(e, false);
}

bool CYQRegistryTrx::ReleaseEntry(int table, int split) {
  CKWLocker hold(lock_);
  // Tabs are told apart by server, which is not given here; they are released by number through
  // ReleaseTrnno.
  if (table == 0) return false;
  yqtrx_def* e = FindEntry(table, split);
  if (!e) return false;
  e->TillActive = 0;
  return true;
}

bool CYQRegistryTrx::ReleaseTrnno(uint32_t number) {
  CKWLocker hold(lock_);
  yqtrx_def* e = FindTrnno(number);
  if (!e) return false;
  e->TillActive = 0;
  return true;
}

uint32_t CYQRegistryTrx::LastTrnno(int table, int server) {
  CKWLocker hold(lock_);
  yqtrx_def key;
  key.TblNo = static_cast<uint16_t>(table);
  key.SrvNo = static_cast<uint16_t>(server);
  auto it = lastNumber_.find(LastKey(key));
  // 0 stands for no number recorded under this key.
  return it == lastNumber_.end() ? 0 : it->second;
}

// Counts a table's open entries and sets one mask bit per split; server 0 takes all servers. Open
// splits 0, 1 and 3 give mask 1 + 2 + 8 = 11 and count 3.
int CYQRegistryTrx::GetTableSplitsLocal(int server, int table, uint32_t& mask) {
  CKWLocker hold(lock_);
  mask = 0;
  int count = 0;
  auto idx = tableIndex_.find(static_cast<uint16_t>(table));
  if (idx == tableIndex_.end()) return 0;
  for (NodeList::iterator it = idx->second; it != list_.end() && it->e.TblNo == table; ++it) {
    if (it->e.Closed() || (server && it->e.SrvNo != server)) continue;
    // The remainder keeps the shift below 32, beyond which it would be undefined.
    mask |= 1u << (it->e.Split % 32);
    ++count;
  }
  return count;
}

// Returns the first open split above the given one, which is the nearest because the splits
// ascend. Passing back the split just received walks through the table.
bool CYQRegistryTrx::FindNextSplitLocal(int table, int split, yqtrx_def& out) {
  CKWLocker hold(lock_);
  auto idx = tableIndex_.find(static_cast<uint16_t>(table));
  if (idx == tableIndex_.end()) return false;
  for (NodeList::iterator it = idx->second; it != list_.end() && it->e.TblNo == table; ++it)
    if (!it->e.Closed() && static_cast<int>(it->e.Split) > split) {
      out = it->e;
      return true;
    }
  return false;
}

std::vector<yqtrx_def> CYQRegistryTrx::TableListLocal(int drawer, int fromTable, int fromSplit, int count,
                                                      bool& more, bool includeClosed) {
  CKWLocker hold(lock_);
  std::vector<yqtrx_def> out;
  yqtrx_def from;
  from.TblNo = static_cast<uint16_t>(fromTable);
  from.Split = static_cast<uint16_t>(fromTable ? fromSplit : 0);
  from.SrvNo = static_cast<uint16_t>(fromTable ? 0 : fromSplit);
  auto passes = [&](const yqtrx_def& e) {
    return (includeClosed || !e.Closed()) && (drawer == 0 || e.Drawer == drawer);
  };
  // The start place itself is left out, so a caller continues a list by passing the last place it
  // received.
  NodeList::iterator it = list_.begin();
  while (it != list_.end() && !(ComparePlace(it->e, from) > 0 && it->e.TrnNo && passes(it->e))) ++it;
  for (; it != list_.end() && static_cast<int>(out.size()) < count; ++it)
    if (passes(it->e)) out.push_back(it->e);
  // True means that the scan stopped before the end of the list; the entries left may still all
  // fail the filter, so a following list can be empty.
  more = it != list_.end();
  return out;
}

std::vector<yqtrx_def> CYQRegistryTrx::ListFromLocal(int fromTable, int budget, bool& more) {
  CKWLocker hold(lock_);
  std::vector<yqtrx_def> out;
  more = false;
  if (list_.empty()) return out;
  NodeList::iterator it = list_.begin();
  while (it != list_.end() && it->e.TblNo < fromTable) ++it;
  // A start beyond the last table falls back to the last entry. The list is known not to be empty
  // here, which std::prev needs.
  if (it == list_.end()) it = std::prev(list_.end());
  // The first entry needs a budget larger than kSize, while later ones may fill it exactly: a
  // budget of 3 * kSize gives three entries.
  for (int used = 0; it != list_.end() && used + yqtrx_def::kSize < budget + (out.empty() ? 0 : 1); ++it) {
    out.push_back(it->e);
    used += yqtrx_def::kSize;
  }
  more = it != list_.end();
  return out;
}

std::vector<CYQRegistryTrx::GroupRecord> CYQRegistryTrx::ListGroupsLocal(int count, int fromTable, bool all,
                                                                         bool& more) {
  CKWLocker hold(lock_);
  std::vector<GroupRecord> out;
  NodeList::iterator it = list_.begin();
  for (; it != list_.end() && static_cast<int>(out.size()) < count; ++it) {
    const yqtrx_def& e = it->e;
    // Split 0 stands for the whole table, so further splits add no record. The start table is
    // included here, while TableListLocal begins after its start.
    if (!e.Closed() && e.Split == 0 && e.TblNo >= fromTable && (e.GroupNo || all))
      out.push_back({e.TblNo, 1, e.GroupNo});
  }
  more = it != list_.end();
  return out;
}

bool CYQRegistryTrx::GroupLockLocal(int group, bool lock) {
  CKWLocker hold(lock_);
  // A group outside the range counts as granted, and nothing is stored for it.
  if (group <= 0 || group > tblMax_ || static_cast<size_t>(group) >= groupLocks_.size()) return true;
  // No owner is kept, so a second lock is refused even to the till that holds the first, and an
  // unlock succeeds for anyone.
  if (lock && groupLocks_[static_cast<size_t>(group)]) return false;
  groupLocks_[static_cast<size_t>(group)] = lock ? 1 : 0;
  return true;
}

void CYQRegistryTrx::PurgeDrawerLocal(int drawer) {
  CKWLocker hold(lock_);
  std::vector<yqtrx_def*> gone;
  for (Node& n : list_)
    if (n.e.Drawer == drawer && n.e.Closed()) gone.push_back(&n.e);
  for (yqtrx_def* e : gone) Purge(e, true);
}

// Open bills go as well, with their files. The front entry is fetched anew in each round because
// Purge has removed the previous one.
void CYQRegistryTrx::PurgeAll() {
  CKWLocker hold(lock_);
  while (!list_.empty()) Purge(&list_.front().e, true);
}

bool CYQRegistryTrx::RemoveEmptyLocal(int table, int splitOrServer) {
  CKWLocker hold(lock_);
  yqtrx_def* e = FindEntry(table, splitOrServer);
  if (!e) return false;
  // An entry with a number stays, yet the result is still true: it tells that the place exists,
  // not that it was removed.
  if (e->TrnNo == 0) Remove(e);
  return true;
}

}  // namespace brenlo::registry
