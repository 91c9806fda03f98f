// Reshaping transactions: merging another open transaction (lines, payments, pending card payment)
// into this one, and moving lines of a seat or shares of an N-way split to a split transaction.
#include <cmath>
#include <set>
#include <utility>

#include "till/base/Audit.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/TransactionAuditTrail.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

// Moves or copies lines between two transactions held in memory. Merge takes over lines, payments
// and a pending card payment, saves, then empties and closes the other; MergeItems and
// MergeItemsRaw only add lines and leave the other as it was. SplitItems goes the opposite way and
// feeds a started destination. Refusals go through MergeRefused, which can reload this transaction
// from its file to drop a half-done merge; it sets LastError again afterwards because Load resets
// it.
bool CTransaction::MergeRefused(int code, bool reload) {
  LastError = code;
  if (reload) Load(0);
  LastError = code;
  return false;
}

// The other transaction is changed only after the last point of refusal, so a merge that hits the
// item or payment limit leaves it whole while this one is reloaded.
bool CTransaction::Merge(CTransaction& other) {
  if (!started_) return MergeRefused(trnerr::kMergeNotOpen, true);
  if (head.StateFlags & trnflags::kClosed) return MergeRefused(trnerr::kMergeClosed, true);
  if (PaymentCount() > 0) {
    LastError = trnerr::kMergeNotOpen;
    return false;
  }
  // The lines this transaction held before the merge go into the audit trail under its own number.
  brenlo::transaction::AuditTranItems(*this, false);

  // Groups of the other are shifted past the highest one here: with own groups up to 3, its group
  // 2 becomes 5. Group 0 stays 0, and Breakdown of the appended results shifts by the same base.
  int32_t groupBase = 0;
  uint32_t lineBase = 0;
  bool anyOwn = false;
  for (const item5_def& it : items_) {
    groupBase = std::max(groupBase, it.MMGroup);
    if (it.OriginTrnNo == head.TrnNo) {
      lineBase = std::max(lineBase, it.OriginLine);
      anyOwn = true;
    }
  }
  const uint32_t offset = anyOwn ? lineBase + 1 : 1;
  for (int k = 0; k < other.MMCount(); ++k) {
    GXResult r = *other.GetMMResult(k);
    r.Breakdown += groupBase;
    AppendMMResult(r);
  }

  std::set<uint32_t> moved;   // origin lines of this transaction that the other held
  for (int k = 0; k < other.ItemCount(); ++k) {
    item5_def it = *other.GetItem(k);
    if (it.PromoFlags & kDeferredPromo) {
      bool twin = false;
      for (const item5_def& own : items_)
        if ((own.PromoFlags & kDeferredPromo) && own.PluID == it.PluID && IsVoid(own) == IsVoid(it)) twin = true;
      if (twin) continue;
    }
    it.MMGroup += it.MMGroup != 0 ? groupBase : 0;
    if (it.OriginTrnNo == head.TrnNo) {
      moved.insert(it.OriginLine);
      it.OriginLine += offset;
    }
    // A target follows its line's new number only if that line was already met in this loop, so
    // the order of the other's lines matters.
    if (it.TargetTrnNo == head.TrnNo && moved.count(it.TargetLine)) it.TargetLine += offset;
    it.MergedFrom = other.head.TrnNo;
    // FreeText refers to the other's list of texts. The text is fetched through it first, the
    // reference is zeroed, and the text is set anew once the line is in.
    const char* text = it.FreeText ? other.GetFreeText(it.FreeText) : nullptr;
    it.FreeText = 0;
    if (!AddItem(it)) return MergeRefused(trnerr::kMergeItemLimit, true);
    if (text) SetItemText(text, -1);
  }

  head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kReceiptAtFinal);
  for (int k = 0; k < other.PaymentCount(); ++k) {
    payment3_def p = *other.GetPayment(k);
    p.Tender = p.Amount;   // the stored amount is tendered again; its gratuity goes with it
    if (!AddPayment(p, 0)) return MergeRefused(trnerr::kMergePayments, true);
  }
  if (!(head.StateFlags2 & trnflags::kEftPendingInFile) && (other.head.StateFlags2 & trnflags::kEftPendingInFile)) {
    eftpend = other.eftpend;
    head.StateFlags2 |= trnflags::kEftPendingInFile;
  }
  const std::string otherNo = FormatTrnNo(other.head.TrnNo);
  AuditForTran(*this, 128, otherNo.c_str(), static_cast<int>(other.head.TblNo), static_cast<int>(other.head.SrvNo),
               static_cast<int>(head.TblNo), static_cast<int>(head.SrvNo));
  if (head.TblNo != 0) head.ncovers = static_cast<uint16_t>(head.ncovers + other.head.ncovers);
  // The closed flag was clear on entry, so it can be set here only by a step of the merge itself;
  // this save is then left out.
  if (!(head.StateFlags & trnflags::kClosed)) Save(0);

  other.payms_.clear();
  other.ClearItems();
  other.RecalcTotals();
  other.head.npayms = 0;
  other.head.UpdateID = 0;
  other.head.SuppInfo0 = 1;
  other.head.SuppInfo1 = head.TrnNo;
  other.Close();
  return true;
}

// Reloads nothing. With recordPayments false, a refusal because of payments leaves LastError as it
// was.
bool CTransaction::MergeChecks(bool recordPayments) {
  if (!started_) return MergeRefused(trnerr::kMergeNotOpen, false);
  if (PaymentCount() > 0) {
    if (recordPayments) LastError = trnerr::kMergeNotOpen;
    return false;
  }
  if (head.StateFlags & trnflags::kClosed) return MergeRefused(trnerr::kMergeClosed, false);
  return true;
}

bool CTransaction::MergeItems(CTransaction& other) {
  if (!MergeChecks(false)) return false;
  for (int k = 0; k < other.ItemCount(); ++k) {
    item5_def it = *other.GetItem(k);
    it.MergedFrom = other.head.TrnNo;
    if (!AddItem(it)) return MergeRefused(trnerr::kMergeItemLimit, false);
  }
  if (head.TblNo != 0) head.ncovers = static_cast<uint16_t>(head.ncovers + other.head.ncovers);
  return true;
}

// Appends the lines as they stand and recalculates the totals once at the end, or before a
// refusal, so that they match the lines already appended.
bool CTransaction::MergeItemsRaw(CTransaction& other) {
  if (!MergeChecks(false)) return false;
  for (int k = 0; k < other.ItemCount(); ++k) {
    item5_def it = *other.GetItem(k);
    // A line without an origin is given the other's number and its index there, so the source can
    // still be traced.
    if (it.OriginTrnNo == 0) {
      it.OriginTrnNo = other.head.TrnNo;
      it.OriginLine = static_cast<uint32_t>(k);
    }
    it.ItemFlags |= kChanged;
    it.MergedFrom = other.head.TrnNo;
    const char* text = it.FreeText ? other.GetFreeText(it.FreeText) : nullptr;
    it.FreeText = 0;
    if (!AppendItem(it)) {
      RecalcTotals();
      return MergeRefused(trnerr::kMergeItemLimit, false);
    }
    if (text) SetItemText(text, -1);
  }
  RecalcTotals();
  UpdateServerTab();
  return true;
}

bool CTransaction::SplitItems(CTransaction& dest, int seat, int ways) {
  if (!started_ || (head.StateFlags & trnflags::kClosed) || !dest.started_) return false;
  if (seat != 0) {
    for (int i = 0; i < ItemCount();) {
      const item5_def it = items_[static_cast<size_t>(i)];
      // AddItem comes last in the test, so a line is erased here only once the destination has
      // taken it. The index then stays put, because the next line has moved into its place.
      if (!IsVoid(it) && it.Seat == seat && !(it.PluFlags & kNotDiscountable) && dest.AddItem(it)) {
        items_.erase(items_.begin() + i);
        head.nitems = static_cast<uint16_t>(items_.size());
      } else {
        ++i;
      }
    }
  }
  dest.head.ModeFlags = static_cast<uint16_t>((dest.head.ModeFlags & ~trnflags::kTraining) |
                                              (head.ModeFlags & trnflags::kTraining));
  if (dest.head.SplitSeat == 0)
    dest.head.SplitSeat = static_cast<uint16_t>(seat);
  else
    dest.head.ExportFlags |= 1u;
  dest.head.PayDrawer = head.PayDrawer;
  dest.head.DateTimeStart = tranenv::Now();
  dest.head.ncovers = static_cast<uint16_t>(dest.head.ncovers + 1);
  dest.head.trnsplit = head.TrnNo;
  dest.head.CustomerID = head.CustomerID;
  dest.CopyFreeTexts(*this);
  dest.CopyMMTimePlans(*this);

  if (ways != 0) {
    if (head.SplitWays == 0) head.SplitWays = static_cast<uint16_t>(ways);
    const bool again = (head.ExportFlags & trnflags::kExportSeatSplit) != 0;
    for (item5_def& it : items_) {
      if (IsVoid(it) || (it.PluFlags & kNotDiscountable) || it.Seat != 0) continue;
      if (!again) {
        it.SplitByD = it.SplitByN = ways;
      } else if (it.SplitByD == 1 && it.SplitByN == 1) {
        continue;
      }
      if (it.SplitByN <= 0) continue;
      // SplitByN counts the shares still to hand out. Quantity 3 at 1000 split 3 ways gives 333
      // and leaves 2 at 667, then 334, and the last share takes the remaining 333, so rounding
      // loses nothing.
      const float share = it.Quantity / static_cast<float>(it.SplitByN);
      item5_def part = it;
      part.Quantity = share;
      if (it.SplitByN == 1) {
        part.Amount = it.Amount;
      } else {
        const double unit = it.Quantity != 0 ? static_cast<double>(it.Amount) / it.Quantity : 0.0;
        part.Amount = static_cast<int32_t>(std::lround(unit * share));
      }
      // If the destination refuses the share, the line keeps its quantity, amount and share count.
      if (!dest.AddItem(part)) continue;
      it.Quantity -= share;
      it.Amount -= part.Amount;
      it.SplitByN -= 1;
      it.ItemFlags |= kChanged;
    }
    head.ExportFlags |= trnflags::kExportSeatSplit;
  }
  RecalcTotals();
  dest.RecalcTotals();
  UpdateServerTab();
  return true;
}
