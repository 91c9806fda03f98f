// The registry's list, indexes and primitives: ordered insertion, removal, update in place, look-ups,
// the change hooks, the last error per thread and the consistency check.
#include "till/registry/RegistryTrx.h"

#include <ctime>

#include "till/network/TrnPath.h"

#include "platform/file/FileMeta.h"
#include "platform/lock/KWOwnerLock.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/TableManager.h"
#include "till/transaction/Transaction.h"

namespace brenlo::registry {

CYQRegistryTrx::CYQRegistryTrx() = default;
CYQRegistryTrx::~CYQRegistryTrx() = default;

// The object is created on the first call and never deleted, so references to it stay valid until
// the process ends.
CYQRegistryTrx& Registry() {
  static CYQRegistryTrx* registry = new CYQRegistryTrx;
  return *registry;
}

// A begun part is cancelled before Clear, because Clear saves and dispatches the transaction as it
// then stands. A part never begun only gives its reserved place back.
void RegistryUndoSplitParts(std::vector<std::unique_ptr<CTransaction>>& parts) {
  for (auto& part : parts) {
    if (part->Started()) {
      part->Cancel();
      Registry().Clear(*part);
    } else {
      Registry().RemoveTran(*part);
    }
  }
  parts.clear();
}

std::string TrnFilePath(uint32_t number) {
  return paths::Map(network::TrnPath(number));
}

void CYQRegistryTrx::Bind(network::CYQNet* net, int till) {
  net_ = net;
  till_ = till;
}

network::CYQNet& CYQRegistryTrx::Net() const { return net_ ? *net_ : network::TheYQNet(); }

int CYQRegistryTrx::Till() const { return till_ ? till_ : g_TillNo; }

bool CYQRegistryTrx::IsLocal() const {
  // An override of 0 or 1 decides alone; -1 leaves it to the till number and the off-line flag.
  if (localOverride_ >= 0) return localOverride_ != 0;
  return network::MasterTill() == Till() || network::g_OfflineFromMaster.load() != 0;
}

void CYQRegistryTrx::SetLocalOverride(int local) { localOverride_ = local; }

bool CYQRegistryTrx::IsMasterHere() const {
  if (localOverride_ >= 0) return localOverride_ != 0;
  return network::MasterTill() == Till();
}

int CYQRegistryTrx::GetLastError() {
  std::lock_guard<std::mutex> hold(errorLock_);
  auto it = lastError_.find(KWThreadId());
  // A thread that has set no error reads 0. Reading does not reset the code.
  return it == lastError_.end() ? 0 : it->second;
}

void CYQRegistryTrx::SetLastError(int code) {
  std::lock_guard<std::mutex> hold(errorLock_);
  lastError_[KWThreadId()] = code;
}

// The node at e's place (same = true), or the node before which e belongs (list end when none).
CYQRegistryTrx::NodeList::iterator CYQRegistryTrx::Place(const yqtrx_def& e, bool& same) {
  same = false;
  auto idx = tableIndex_.find(e.TblNo);
  // The scan starts at the table's first entry when the table is indexed, so the index must point
  // at the lowest split: an entry before it would not be found.
  NodeList::iterator it = idx != tableIndex_.end() ? idx->second : list_.begin();
  while (it != list_.end() && ComparePlace(it->e, e) < 0) ++it;
  same = it != list_.end() && ComparePlace(it->e, e) == 0;
  return it;
}

// Stores an entry at its place, overwriting the one already there. The returned pointer refers to
// a list node, which stays at its address until it is removed.
yqtrx_def* CYQRegistryTrx::Add(const yqtrx_def& entry, int recovering) {
  CKWLocker hold(lock_);
  bool same = false;
  NodeList::iterator at = Place(entry, same);
  NodeList::iterator node;
  if (same) {
    // The replaced transaction's number must go, or a look-up by it would return the new
    // transaction's entry.
    if (at->e.TrnNo != 0 && at->e.TrnNo != entry.TrnNo) numberIndex_.erase(at->e.TrnNo);
    // The hooks compare old and new, so they get a copy and run before the stored entry is
    // overwritten.
    const yqtrx_def old = at->e;
    ChangeHooks(entry, &old, recovering);
    at->e = entry;
    node = at;
  } else {
    node = list_.insert(at, Node{entry});
    auto idx = tableIndex_.find(entry.TblNo);
    // The index moves only when the new node precedes the table's first. With splits 2 and 4
    // present, split 1 is inserted before 2 and becomes first; split 3 goes before 4 and the index
    // stays.
    if (idx == tableIndex_.end() || idx->second == at) tableIndex_[entry.TblNo] = node;
    ChangeHooks(entry, nullptr, recovering);
  }
  if (entry.TrnNo != 0) {
    // A number is queued as new only once, however often its entry is replaced or moved. Entries
    // added while recovering are neither queued nor marked known here.
    if (!recovering && known_.find(entry.TrnNo) == known_.end()) {
      newNumbers_.push_back(entry.TrnNo);
      known_[entry.TrnNo] = 0;
    }
    numberIndex_[entry.TrnNo] = node;
  }
  return &node->e;
}

bool CYQRegistryTrx::Remove(yqtrx_def* stored) {
  CKWLocker hold(lock_);
  if (!stored) return false;
  bool same = false;
  NodeList::iterator it = Place(*stored, same);
  // The pointer must be the stored entry itself; a copy with the same place is refused.
  if (!same || &it->e != stored) return false;
  auto idx = tableIndex_.find(it->e.TblNo);
  if (idx == tableIndex_.end()) return false;
  const yqtrx_def removed = it->e;
  TableStatesHook(nullptr, &removed);
  if (removed.TrnNo) {
    auto num = numberIndex_.find(removed.TrnNo);
    // The number is dropped only if it still leads to this node, as another entry may have taken
    // it over.
    if (num != numberIndex_.end() && num->second == it) numberIndex_.erase(num);
  }
  // When the table's first entry goes, its next split takes over the index. With splits 0 and 3,
  // removing 0 points the index at 3; removing 3 then erases it.
  if (idx->second == it) {
    NodeList::iterator next = std::next(it);
    if (next != list_.end() && next->e.TblNo == removed.TblNo)
      idx->second = next;
    else
      tableIndex_.erase(idx);
  }
  list_.erase(it);
  return true;
}

// Changes an entry without moving it: an image for another place is ignored without an error,
// since storing it would break the list order.
void CYQRegistryTrx::Update(yqtrx_def* stored, const yqtrx_def& image) {
  CKWLocker hold(lock_);
  if (!stored || ComparePlace(*stored, image) != 0) return;
  const yqtrx_def old = *stored;
  TableStatesHook(&image, &old);
  TblMgrEvent(image, &old);
  NoteClosed(image, &old);
  bool same = false;
  // The number index holds iterators, so the node has to be found again from the entry's place.
  NodeList::iterator node = Place(old, same);
  if (old.TrnNo != image.TrnNo) {
    if (old.TrnNo) numberIndex_.erase(old.TrnNo);
    if (image.TrnNo && same) {
      numberIndex_[image.TrnNo] = node;
      if (known_.find(image.TrnNo) == known_.end()) {
        newNumbers_.push_back(image.TrnNo);
        known_[image.TrnNo] = 0;
      }
    }
  }
  *stored = image;
}

void CYQRegistryTrx::ChangeHooks(const yqtrx_def& n, const yqtrx_def* o, int recovering) {
  TblMgrEvent(n, o);
  // While recovering, the table states are left alone; TableStatesRecovered raises their events
  // later from the finished entries.
  if (!recovering) TableStatesHook(&n, o);
  NoteClosed(n, o);
}

// The table-manager events of a change, queued on the master: a new entry is ordered; a change that
// prints the bill or closes the entry is printed or paid, and the table is cleared once no other
// transaction of it is still open. Entries kept out of the counts (bit 6) make no events.
void CYQRegistryTrx::TblMgrEvent(const yqtrx_def& n, const yqtrx_def* o) {
  if (!n.TblNo || (n.StateFlags & regflags::kExcluded) || !IsMasterHere() || !TblMgrEnabled()) return;
  if (!o) {
    TblMgrAdd(n.TblNo, n.Split, kTblOrdered);
    return;
  }
  if ((n.StateFlags & regflags::kBillPrinted) && !(o->StateFlags & regflags::kBillPrinted))
    TblMgrAdd(n.TblNo, n.Split, kTblPrinted);
  if (!n.Closed() || o->Closed()) return;
  TblMgrAdd(n.TblNo, n.Split, kTblPaid);
  CKWLocker hold(lock_);
  auto first = tableIndex_.find(n.TblNo);
  if (first != tableIndex_.end()) {
    // The hooks run before a changed entry is stored, so the list still shows the closing bill as
    // open; it is skipped by number. With splits 0 and 1 open, paying 0 gives only the paid event,
    // and paying 1 adds the cleared event.
    for (auto it = first->second; it != list_.end() && it->e.TblNo == n.TblNo; ++it)
      if (it->e.TrnNo != n.TrnNo && !it->e.Closed()) return;
  }
  TblMgrAdd(n.TblNo, 0, kTblCleared);
}

void CYQRegistryTrx::TableStatesRecovered(const yqtrx_def& e) {
  const RegistryHooks& h = RegHooks();
  if (!h.tableStatesSet || !h.tableStatesAutoEvent || !IsMasterHere()) return;
  if (!e.TblNo || (e.StateFlags & regflags::kExcluded)) return;
  if (!h.tableAutoStatusEnabled || !h.tableAutoStatusEnabled(e.TblNo)) return;
  if (h.tableStatesDeferWrites) h.tableStatesDeferWrites(true);
  // The events are replayed in the order of a bill's life. A closed, printed bill with a number
  // gives 1, 2, 3 and then 4, or 0 where paid tables go straight to unused.
  h.tableStatesAutoEvent(e.TblNo, e.Split, 1);
  if (e.TrnNo) h.tableStatesAutoEvent(e.TblNo, e.Split, 2);
  if (e.StateFlags & regflags::kBillPrinted) h.tableStatesAutoEvent(e.TblNo, e.Split, 3);
  if (e.Closed()) {
    const bool toUnused = h.tableAutoPaidToUnused && h.tableAutoPaidToUnused(e.TblNo);
    h.tableStatesAutoEvent(e.TblNo, e.Split, toUnused ? 0 : 4);
  }
  if (h.tableStatesFlush) h.tableStatesFlush(e.TblNo, e.Split);
}

// A registry change reaches the master's table states: n alone is a new entry, o alone a removed one,
// both a change. Entries kept out of the counts (bit 6) and bar tabs are not tables. Without a
// table-state store on this till the hook does nothing.
void CYQRegistryTrx::TableStatesHook(const yqtrx_def* n, const yqtrx_def* o) {
  const RegistryHooks& h = RegHooks();
  if (!h.tableStatesSet || !IsMasterHere()) return;
  // At least one of the two pointers must be set. A removed entry is judged by its old image.
  const yqtrx_def& image = n ? *n : *o;
  if (!image.TblNo || (image.StateFlags & regflags::kExcluded)) return;
  const int table = image.TblNo, split = image.Split;
  const int32_t now = static_cast<int32_t>(std::time(nullptr));
  const bool inScope = h.tableAutoStatusEnabled && h.tableAutoStatusEnabled(table);
  auto event = [&](int which) {
    if (h.tableStatesAutoEvent) h.tableStatesAutoEvent(table, split, which);
  };
  auto defer = [&] {
    if (h.tableStatesDeferWrites) h.tableStatesDeferWrites(true);
  };
  auto flush = [&] {
    if (h.tableStatesFlush) h.tableStatesFlush(table, split);
  };
  if (!o) {
    if (!inScope) return;
    defer();
    TableStatesSet(table, split, 2, n->SrvNo);
    event(1);
    if (n->TrnNo) {
      event(2);
      TableStatesSet(table, split, 3, now);
    }
    TableStatesSet(table, split, 4, now);
    flush();
    return;
  }
  if (!n) {
    if (!inScope) return;
    defer();
    TableStatesSet(table, split, 2, 0);
    event(0);
    TableStatesSet(table, split, 4, now);
    TableStatesSet(table, split, 1, 0);
    flush();
    return;
  }
  const bool paid = n->Closed() && !o->Closed();
  // Remembers that an event was raised, so that the level copied from the old place at the end
  // does not replace what the event set.
  bool raised = false;
  if (inScope) {
    defer();
    if (n->SrvNo != o->SrvNo) TableStatesSet(table, split, 2, n->SrvNo);
    if (n->TrnNo && !o->TrnNo) {
      event(1);
      raised = true;
    }
    if ((n->StateFlags & regflags::kBillPrinted) && !(o->StateFlags & regflags::kBillPrinted)) {
      event(3);
      raised = true;
    }
    if (paid) {
      const bool toUnused = h.tableAutoPaidToUnused && h.tableAutoPaidToUnused(table);
      event(toUnused ? 0 : 4);
      raised = true;
    }
    if (n->SavedTime != o->SavedTime) TableStatesSet(table, split, 4, now);
    flush();
  }
  // This step lies outside the automatic-status test, so a payment resets these two values for
  // tables without automatic status too.
  if (paid && o->TblNo) {
    TableStatesSet(o->TblNo, o->Split, 1, 0);
    TableStatesSet(o->TblNo, o->Split, 5, 0);
  }
  if (!raised && o->TblNo && (o->TblNo != n->TblNo || o->Split != n->Split))
    TableStatesSet(table, split, 0, TableStatesGetLevel(o->TblNo, o->Split));
}

void CYQRegistryTrx::NoteClosed(const yqtrx_def& n, const yqtrx_def* o) {
  // Only the step from open to closed counts, so saving a closed bill again does not queue it
  // twice. An entry that arrives already closed counts as well.
  if (n.Closed() && (!o || !o->Closed())) {
    closedQueue_.push_back(n);
    // The splits of a table share one key: table 12 gives 12 << 16 = 786432, while the tab of
    // server 12 gives 12, so tables and tabs cannot collide.
    lastNumber_[LastKey(n)] = n.TrnNo;
    if (n.TblNo) {
      CTillVars vars;
      vars.SetValue("TblnoRctTrnno", n.TblNo, static_cast<int32_t>(n.TrnNo));
    }
  }
  if (n.TrnNo && (!o || !o->TrnNo)) {
    // A table keeps the file of its last closed transaction until the next one on it begins.
    auto last = lastNumber_.find(LastKey(n));
    // An entry added already closed has just recorded its own number above; without this
    // comparison its own file would be deleted.
    if (last != lastNumber_.end() && last->second != n.TrnNo && last->second != 0) {
      yqtrx_def older;
      older.TrnNo = last->second;
      DeleteFile(&older);
    }
  }
}

// The second argument is a split when a table is given and a server when the table is 0. The
// pointer leads into the list, so hold the registry lock for as long as it is used.
yqtrx_def* CYQRegistryTrx::FindEntry(int table, int splitOrServer) {
  CKWLocker hold(lock_);
  yqtrx_def key;
  key.TblNo = static_cast<uint16_t>(table);
  if (table)
    key.Split = static_cast<uint16_t>(splitOrServer);
  else
    key.SrvNo = static_cast<uint16_t>(splitOrServer);
  bool same = false;
  NodeList::iterator it = Place(key, same);
  return same ? &it->e : nullptr;
}

yqtrx_def* CYQRegistryTrx::FindTrnno(uint32_t number) {
  CKWLocker hold(lock_);
  // Number 0 is never indexed, so entries not yet begun cannot be found this way.
  auto it = numberIndex_.find(number);
  return it == numberIndex_.end() ? nullptr : &it->second->e;
}

bool CYQRegistryTrx::GetEntry(int table, int splitOrServer, yqtrx_def& out) {
  // The lock spans look-up and copy, so the entry cannot be removed in between. FindEntry takes it
  // again on the same thread. When nothing is found, `out` is left unchanged.
  CKWLocker hold(lock_);
  yqtrx_def* e = FindEntry(table, splitOrServer);
  if (e) out = *e;
  return e != nullptr;
}

bool CYQRegistryTrx::GetByTrnno(uint32_t number, yqtrx_def& out) {
  CKWLocker hold(lock_);
  yqtrx_def* e = FindTrnno(number);
  if (e) out = *e;
  return e != nullptr;
}

bool CYQRegistryTrx::IsEntryActive(uint32_t number) {
  CKWLocker hold(lock_);
  yqtrx_def* e = FindTrnno(number);
  return e && !e->Closed();
}

bool CYQRegistryTrx::MarkConsol(uint32_t number) {
  CKWLocker hold(lock_);
  yqtrx_def* e = FindTrnno(number);
  // The flag is set directly, so no change hook runs.
  if (e) e->StateFlags |= regflags::kConsolidated;
  return e != nullptr;
}

std::vector<yqtrx_def> CYQRegistryTrx::ListEntries() {
  CKWLocker hold(lock_);
  std::vector<yqtrx_def> out;
  out.reserve(list_.size());
  for (const Node& n : list_) out.push_back(n.e);
  return out;
}

bool CYQRegistryTrx::IsKnown(uint32_t number) {
  CKWLocker hold(lock_);
  return known_.find(number) != known_.end();
}

void CYQRegistryTrx::RecordKnown(uint32_t number, int value) {
  CKWLocker hold(lock_);
  // A number recorded here counts as seen, so a later Add does not queue it as new.
  known_[number] = value;
}

// Marks each entry reached through the table index, then counts those left unmarked. If a table
// has splits 0, 1 and 2 but its index points at 1, split 0 is unreachable and the log shows 0 0 0
// 1. The number index is not checked.
bool CYQRegistryTrx::Verify() {
  CKWLocker hold(lock_);
  for (Node& n : list_) n.e.StateFlags &= ~regflags::kScratch;
  int noNode = 0, otherTable = 0, twice = 0, unreachable = 0;
  for (auto& [table, first] : tableIndex_) {
    if (first == list_.end()) {
      ++noNode;
      continue;
    }
    if (first->e.TblNo != table) {
      ++otherTable;
      continue;
    }
    for (NodeList::iterator it = first; it != list_.end() && it->e.TblNo == table; ++it) {
      if (it->e.StateFlags & regflags::kScratch) ++twice;
      it->e.StateFlags |= regflags::kScratch;
    }
  }
  for (Node& n : list_) {
    if (!(n.e.StateFlags & regflags::kScratch)) ++unreachable;
    n.e.StateFlags &= ~regflags::kScratch;
  }
  if (noNode || otherTable || twice || unreachable) {
    LogPrintf("CYQRegistryTrx::Verify %d %d %d %d", noNode, otherTable, twice, unreachable);
    return false;
  }
  return true;
}

void CYQRegistryTrx::Reset() {
  CKWLocker hold(lock_);
  list_.clear();
  // Both indexes hold iterators into the list, so they must be emptied with it. The known numbers
  // and the two queues are kept.
  tableIndex_.clear();
  numberIndex_.clear();
  // The places' last closed numbers go with their entries: kept, the next bill begun at a place would
  // delete the file of that number, which may by then be another bill's.
  lastNumber_.clear();
}

// Only the number of the entry is used, and the entry itself stays registered. False also means
// that the file could not be removed.
bool CYQRegistryTrx::DeleteFile(const yqtrx_def* node) {
  if (!node || !node->TrnNo) return false;
  const std::string path = TrnFilePath(node->TrnNo);
  return !path.empty() && file::FileRemove(path) == 0;
}

void CYQRegistryTrx::ForgetTableIndex(int table) {
  CKWLocker hold(lock_);
  // The entries stay in the list: FindEntry still finds them by scanning from the start, but
  // Remove refuses them and Verify counts them as unreachable.
  tableIndex_.erase(static_cast<uint16_t>(table));
}

}  // namespace brenlo::registry
