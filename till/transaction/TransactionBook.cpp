// Bookkeeping of the item list, prepayments, reasons, authorisation events, deferred promotion values
// and mix-and-match records of a transaction.
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using namespace itemflags;

namespace {
// Reason slot of an item for a reason type: 1 void, 2 VIP, 3 refund, 4 and 6 wastage, 5 promotion.
int ReasonSlot(int type) {
  // Types 4 and 6 share a slot, so the later one replaces the earlier on the same item. Callers
  // must refuse -1 before using it as an array index.
  switch (type) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: case 6: return 3;
    case 5: return 4;
    default: return -1;
  }
}
}  // namespace

// A negative index marks the whole list; one past the end marks nothing.
void CTransaction::MarkChangedFrom(int index) {
  for (int i = index < 0 ? 0 : index; i < ItemCount(); ++i) items_[static_cast<size_t>(i)].ItemFlags |= kChanged;
}

// The items behind the removed one move up a place, so all from that index on are flagged as
// changed. The header count must follow the list before the totals are worked out. Pointers from
// GetItem to that part of the list are no longer valid afterwards.
int CTransaction::RemoveItem(int index) {
  if (items_.empty() || index < 0 || index >= ItemCount()) return 0;
  items_.erase(items_.begin() + index);
  head.nitems = static_cast<uint16_t>(items_.size());
  MarkChangedFrom(index);
  RecalcTotals();
  UpdateServerTab();
  return 1;
}

// An index equal to the item count appends. Unlike RemoveItem this does not recalculate the
// totals, so that is left to the caller.
int CTransaction::InsertItem(const item5_def& item, int index) {
  if (ItemCount() >= kMaxItems) {
    LastError = trnerr::kListFull;
    return 0;
  }
  if (index < 0 || index > ItemCount()) {
    LastError = trnerr::kBadPosition;
    return 0;
  }
  // Working on a copy keeps the caller's item unchanged, and only an item without a till number is
  // stamped as new.
  item5_def it = item;
  if (it.TillID == 0) StampNewItem(it);
  items_.insert(items_.begin() + index, it);
  head.nitems = static_cast<uint16_t>(items_.size());
  MarkChangedFrom(index);
  return 1;
}

// The destination is a position in the list as it was before the move. Moving 2 items from 1 to 5
// in A B C D E takes out B C, lowers the target to 3 and gives A D E B C.
int CTransaction::MoveItems(int s, int d, int n) {
  const int count = ItemCount();
  if (n <= 0 || s < 0 || s + n > count || d < 0 || d > count || s == d) return 0;
  // A target inside the block or directly behind it would not move anything.
  if (d > s && s + n >= d) return 0;
  std::vector<item5_def> block(items_.begin() + s, items_.begin() + s + n);
  items_.erase(items_.begin() + s, items_.begin() + s + n);
  const int at = d > s ? d - n : d;
  items_.insert(items_.begin() + at, block.begin(), block.end());
  // Everything from the lower of the two positions may have shifted, so the flags start there.
  MarkChangedFrom(s < d ? s : d);
  return 1;
}

// The void flags record what had already happened at the moment of voiding: sent to the kitchen,
// bill printed, lock overridden. Taking the void back clears all three. Either way the item gets
// the current time and the transaction's server, while totals are left to the caller.
void CTransaction::SetItemVoid(int index, bool on) {
  item5_def* it = GetItem(index);
  if (!it) return;
  if (on) {
    it->LineFlags |= kVoid;
    if (it->ItemFlags & kSentKitchen) it->VoidFlags |= kVoidAfterKP;
    if (head.StateFlags & trnflags::kBillPrinted) it->VoidFlags |= kVoidAfterBill;
    if (head.ExtraFlags & trnflags::kLockOverride) it->VoidFlags |= kVoidAfterLockOverride;
  } else {
    it->LineFlags &= static_cast<uint16_t>(~kVoid);
    it->VoidFlags &= static_cast<uint16_t>(~(kVoidAfterKP | kVoidAfterBill | kVoidAfterLockOverride));
  }
  it->ItemFlags |= kChanged;
  it->DateTime = tranenv::Now();
  it->ServerID = head.SrvNo;
}

// Only prepayments of the text type are compared; others stay even if their text is equal. The
// result is 1 whether or not something was removed.
int CTransaction::RemovePrepaymentsByText(const std::string& text) {
  std::vector<payment3_def> kept;
  for (const payment3_def& p : prepay_)
    if (!(p.pymtype == payflags::kTypePrepayText && FixedGet(p.Text) == text)) kept.push_back(p);
  prepay_.swap(kept);
  head.nprepay = static_cast<uint16_t>(prepay_.size());
  return 1;
}

int CTransaction::RemovePrepaymentsByKey(uint32_t key) {
  std::vector<payment3_def> kept;
  for (const payment3_def& p : prepay_) {
    // A key other than 0 removes the deposit prepayments with that key; key 0 removes those made
    // by splitting a bill instead.
    bool drop = key ? (p.pymtype == payflags::kTypeDeposit && p.DepositID == key)
                    : (p.PayFlags & payflags::kSplitBill) != 0;
    if (!drop) kept.push_back(p);
  }
  prepay_.swap(kept);
  head.nprepay = static_cast<uint16_t>(prepay_.size());
  return 1;
}

int CTransaction::SettlePrepayments() {
  if (prepay_.empty()) return 1;
  std::vector<payment3_def> refused;
  for (const payment3_def& pre : prepay_) {
    bool paid = false;
    for (const payment3_def& p : payms_)
      if (p.pymtype == payflags::kTypeDeposit && p.DepositID == pre.DepositID) paid = true;
    // A prepayment that the full payment list refuses stays a prepayment rather than being lost.
    if (!paid && !AppendPayment(pre)) refused.push_back(pre);
  }
  // Only the refused prepayments remain, so a later call tries just these again.
  prepay_.swap(refused);
  head.nprepay = static_cast<uint16_t>(prepay_.size());
  // The deposits are reported even when some prepayments were refused, as this goes over the
  // payments that are in the list.
  if (auto complete = brenlo::transaction::TranHooks().depositPayComplete)
    for (const payment3_def& p : payms_)
      if (p.DepositID != 0) complete(p.Amount, p.DepositID);
  if (!prepay_.empty()) {
    LastError = trnerr::kListFull;
    return 0;
  }
  return 1;
}

// An index of -1 means the transaction itself, which takes type 4 only. A slot holds the reason's
// place in the list counted from 1, with 0 for none.
int CTransaction::SetReason(int type, int index, int number, const std::string& text) {
  uint16_t* slot = nullptr;
  if (index == -1) {
    if (type != 4) return 0;
    slot = &ext.ReasonIx;
  } else {
    item5_def* it = GetItem(index);
    int s = ReasonSlot(type);
    if (!it || s < 0) return 0;
    slot = &it->ReasonIx[static_cast<size_t>(s)];
  }
  reason_def r;
  r.Code = static_cast<uint16_t>(number);
  FixedSet(r.Text, text, 40);
  // An existing reason is overwritten in place. Otherwise the record is appended and the slot set
  // only after that succeeds: with 3 reasons stored, the new one gets 4.
  if (*slot >= 1 && *slot <= ReasonCount()) {
    reasons_[*slot - 1u] = r;
    return 1;
  }
  if (!AppendReason(r)) return 0;
  *slot = static_cast<uint16_t>(ReasonCount());
  return 1;
}

// Only the reference is cleared. The record stays in the list, because removing it would shift the
// numbers that other slots hold.
int CTransaction::ClearReason(int type, int index) {
  if (index == -1) {
    if (type != 4) return 0;
    ext.ReasonIx = 0;
    return 1;
  }
  item5_def* it = GetItem(index);
  int s = ReasonSlot(type);
  if (!it || s < 0) return 0;
  it->ReasonIx[static_cast<size_t>(s)] = 0;
  return 1;
}

int CTransaction::GetReason(int type, int index, int* number, std::string* text) const {
  // The outputs are emptied first, so a caller sees 0 and an empty text when no reason is found.
  // Either pointer may be null.
  if (number) *number = 0;
  if (text) text->clear();
  uint16_t ix = 0;
  if (type == 4) {
    ix = ext.ReasonIx;
  } else {
    const item5_def* it = GetItem(index);
    int s = ReasonSlot(type);
    if (!it || s < 0) return 0;
    ix = it->ReasonIx[static_cast<size_t>(s)];
  }
  const reason_def* r = GetReasonRecord(ix - 1);
  if (ix == 0 || !r) return 0;
  if (number) *number = r->Code;
  if (text) *text = FixedGet(r->Text);
  return 1;
}

// Pending events replace the transaction's own list rather than extend it, and are then cleared so
// that they are not taken over twice. With none pending the list stays as it is.
void CTransaction::FlushPendingAuth() {
  std::vector<AuthEvent_def>& pending = tranenv::PendingAuthEvents();
  if (pending.empty()) return;
  auth_ = pending;
  ext.nAuth = static_cast<uint16_t>(auth_.size());
  pending.clear();
}

// The source's values are matched to the items by position, so both lists must be in the same
// order. An empty source table changes nothing.
int CTransaction::ApplyTimePlanFlags(const CTransaction& source) {
  if (source.promoWork_.empty()) return 1;
  const std::vector<int32_t> table = source.promoWork_;   // the source may be this transaction
  for (size_t i = 0; i < items_.size(); ++i) {
    item5_def& it = items_[i];
    if (!IsVoid(it) && (it.PromoFlags & kDeferredPromo)) {
      it.Amount = 0;
      it.Price = 0;
      // A deferred item beyond the end of the table gets 0.
      it.PromoValue = i < table.size() ? table[i] : 0;
    } else {
      it.PromoValue = 0;
    }
  }
  return 1;
}

// Records with an Origin of 0 are replaced by the new results; the others, such as those set by
// CopyMMRecordsForSplit, are kept ahead of them.
bool CTransaction::ReplaceMMRecords(const std::vector<GXResult>& results) {
  const size_t before = mm_.size();
  std::vector<GXResult> kept;
  for (const GXResult& r : mm_)
    if (r.Origin != 0) kept.push_back(r);
  kept.insert(kept.end(), results.begin(), results.end());
  mm_.swap(kept);
  ext.nMM = static_cast<uint32_t>(mm_.size());
  return mm_.size() != before;
}

// The records this transaction had are dropped. Origin 1 lets the copies survive a later
// ReplaceMMRecords.
void CTransaction::CopyMMRecordsForSplit(const CTransaction& source, int ways) {
  std::vector<GXResult> copy = source.mm_;
  for (GXResult& r : copy) {
    r.Origin = 1;
    r.SplitWays = static_cast<int16_t>(ways);
  }
  mm_.swap(copy);
  ext.nMM = static_cast<uint32_t>(mm_.size());
}
