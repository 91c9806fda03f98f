// The bills of the split screen and the marks the screen leaves on lines.
#include <cstring>

#include "till/base/Config.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::transaction::TranHooks;
using brenlo::transaction::TranServiceMissing;

bool CTransaction::HasKeptDeals() const {
  for (const item5_def& it : items_)
    if (it.PluFlags & itemflags::kSplitKeptDeal) return true;
  return false;
}

void CTransaction::ClearSplitMarks() {
  for (item5_def& it : items_) {
    it.LineFlags &= static_cast<uint16_t>(~itemflags::kSplitMark);
    it.ItemFlags &= static_cast<uint16_t>(~itemflags::kSplitQtyMark);
  }
}

void CTransaction::SetMMOrigins(uint8_t origin) {
  for (GXResult& r : mm_) r.Origin = origin;
}

CSplitTransaction::~CSplitTransaction() { origins_.clear(); }

void CSplitTransaction::InitFromSource(const CTransaction& source, bool reservationLink) {
  // AddOrFind takes the size of origins_ as its capacity, so it has to be set before the deferred
  // lines are copied below.
  origins_.assign(static_cast<size_t>(source.ItemCount()), 0);
  head.CustName = source.head.CustName;
  head.CustName[20] = 0;
  head.CustomerID = source.head.CustomerID;
  head.PayDrawer = source.head.PayDrawer;
  // Only the training bit is taken over; the split keeps its other mode bits.
  head.ModeFlags = static_cast<uint16_t>((head.ModeFlags & ~trnflags::kTraining) |
                                         (source.head.ModeFlags & trnflags::kTraining));
  head.trnsplit = source.head.TrnNo;
  // The extension's table status (38..53), the value at 112 and, with the reservation link, 72..111.
  uint8_t mine[trnext_def::kSize], theirs[trnext_def::kSize];
  // Both extensions are encoded to bytes, the named ranges are laid over the split's own, and the
  // result is decoded back, so fields outside those ranges keep the split's values.
  Encode(ext, mine);
  Encode(source.ext, theirs);
  std::memcpy(mine + 112, theirs + 112, 2);
  std::memcpy(mine + 38, theirs + 38, 16);
  if (reservationLink) std::memcpy(mine + 72, theirs + 72, 40);
  Decode(mine, ext);
  for (int i = 0; i < source.ItemCount(); ++i) {
    const item5_def& it = *source.GetItem(i);
    if (it.PromoFlags & itemflags::kDeferredPromo) AddOrFind(i, it);
  }
  CopyFreeTexts(source);
  CopyMMTimePlans(source);
  CopyPromoTimePlans(source);
}

// Unused slots of origins_ hold 0, which is also the origin of the first source line, so the
// search must stop at ItemCount.
int CSplitTransaction::FindByOrigin(int origin) const {
  for (int i = 0; i < ItemCount() && static_cast<size_t>(i) < origins_.size(); ++i)
    if (origins_[static_cast<size_t>(i)] == origin) return i;
  return -1;
}

int CSplitTransaction::GetOrigin(int index) const {
  if (index < 0 || index >= ItemCount() || static_cast<size_t>(index) >= origins_.size()) return -1;
  return origins_[static_cast<size_t>(index)];
}

int CSplitTransaction::AddOrFind(int origin, const item5_def& item) {
  const int found = FindByOrigin(origin);
  if (found >= 0) return found;
  // The map has one entry per source line, and a split holds at most one line of each.
  if (static_cast<size_t>(ItemCount()) >= origins_.size()) return 0;
  item5_def copy = item;
  copy.LineFlags &= static_cast<uint16_t>(~itemflags::kSplitMark);
  copy.ItemFlags |= itemflags::kChanged;
  if (!AddItem(copy)) return 0;
  // The origin is stored at the last index, which relies on AddItem appending the line.
  const int index = ItemCount() - 1;
  origins_[static_cast<size_t>(index)] = origin;
  return index;
}

// The origin is read first, since removing the line shifts the ones after it. Erasing the slot and
// pushing a 0 keeps the map in step with the lines and its size unchanged: removing index 1 from
// 2, 5, 7, 0 leaves 2, 7, 0, 0 and returns 5.
int CSplitTransaction::RemoveLine(int index) {
  const int origin = GetOrigin(index);
  if (origin < 0 || !RemoveItem(index)) return -1;
  origins_.erase(origins_.begin() + index);
  origins_.push_back(0);
  return origin;
}

// An absent service is reported and the opening goes on, but a failed Begin ends it before the
// transaction is dispatched and the table unlocked. The start time, till and server number are set
// before Begin so that it works on the header as it will stand.
bool CSplitTransaction::OpenAsSplit() {
  auto& hooks = TranHooks();
  if (hooks.tableStatesSet) hooks.tableStatesSet(head.TblNo, head.Split, 1, covers);
  else TranServiceMissing("TableStatesSet");
  if (hooks.customerNameSave) hooks.customerNameSave(head.TblNo, head.Split, FixedGet(head.CustName).c_str());
  else TranServiceMissing("CNSave");
  head.DateTimeStart = tranenv::Now();
  head.TillActive = 0;
  // A site whose bills are not held by a server (system flag bit 3) opens its splits without one.
  if (CfgSysInt("SysFlags") & 8) head.SrvNo = 0;
  if (!Begin(0)) return false;
  if (hooks.tranDispatch) hooks.tranDispatch(*this);
  else TranServiceMissing("CYQRegistryTrx::TranDispatch");
  if (hooks.tableUnlock) hooks.tableUnlock(*this);
  else TranServiceMissing("CYQRegistryTrx::TableUnlock");
  return true;
}
