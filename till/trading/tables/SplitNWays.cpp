// A table bill divided evenly N ways into new splits of its table, and the parts merged back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "till/base/Log.h"
#include "till/printing/bodies/Bodies.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/base/SysLock.h"
#include "platform/text/Text.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/tables/SplitCommon.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;

namespace {

constexpr char kNWayTitle[] = "Transaction N-way split";
constexpr uint16_t kFixedLine = 1u << 0;   // PromoFlags: copied whole, outside the totals

bool Excluded(const item5_def& it) { return IsVoid(it) || (it.PluFlags & itemflags::kNotDiscountable); }

// The share of part k of every line and prepayment of the source. The extra pence of a line go round
// the parts from where the line before left them, the same walk for every part, so that the shares
// of each line add up to it.
void FillPart(CTransaction& part, const CTransaction& source, int ways, int k) {
  int start = 0, discStart = 0;
  for (int i = 0; i < source.ItemCount(); ++i) {
    item5_def it = *source.GetItem(i);
    if (Excluded(it)) continue;
    if (!(it.PromoFlags & kFixedLine)) {
      it.Quantity = CTransaction::SplitFloatShare(it.Quantity, ways, k);
      it.QuantityOriginal = CTransaction::SplitFloatShare(it.QuantityOriginal, ways, k);
      int s = start, d = discStart;
      const int32_t amount = it.Amount, disc = it.DiscShare;
      it.Amount = CTransaction::SplitIntShareRotating(amount, ways, k, s);
      it.DiscShare = CTransaction::SplitIntShareRotating(disc, ways, k, d);
      start = static_cast<int>((start + (amount < 0 ? -int64_t{amount} : int64_t{amount}) % ways) % ways);
      discStart = static_cast<int>((discStart + (disc < 0 ? -int64_t{disc} : int64_t{disc}) % ways) % ways);
      it.SplitByD = (it.SplitByD > 0 ? it.SplitByD : 1) * ways;
      if (it.SplitByN <= 0) it.SplitByN = 1;
    }
    it.PluFlags |= itemflags::kSplitKeptDeal;   // a part's line cannot be voided on its own
    it.ItemFlags |= itemflags::kChanged;
    part.AppendItem(it);
  }
  for (int i = 0; i < source.PrepaymentCount(); ++i) {
    payment3_def p = *const_cast<CTransaction&>(source).GetPrepayment(i);
    const int32_t share = p.Amount / ways;
    p.Amount = k == ways - 1 ? p.Amount - (ways - 1) * share : share;
    part.AddPrepayment(p);
  }
  part.CopyFreeTexts(source);
  part.CopyMMTimePlans(source);
  part.CopyPromoTimePlans(source);
  part.head.CustomerID = source.head.CustomerID;
  part.head.CustName = source.head.CustName;
  part.head.StateFlags = static_cast<uint16_t>(part.head.StateFlags | (source.head.StateFlags & trnflags::kBillPrinted));
  part.head.ModeFlags = static_cast<uint16_t>((part.head.ModeFlags & ~(trnflags::kTraining | trnflags::kNSplitFirst)) |
                                              (source.head.ModeFlags & trnflags::kTraining) |
                                              (k == 0 ? trnflags::kNSplitFirst : 0));
  part.head.DateTimeStart = tranenv::Now();
  part.head.ncovers = static_cast<uint16_t>(CTransaction::SplitIntShare(source.head.ncovers, ways, k));
  part.head.SplitWays = static_cast<uint16_t>(ways);
  part.head.trnsplit = source.head.TrnNo;
  part.head.TableLimit = source.head.TableLimit;
  part.head.OwnerTill = source.head.OwnerTill;
  part.ext.TableStatus = source.ext.TableStatus;
}

bool IsNWayPart(const CTransaction& t) { return t.head.SplitWays > 1 && t.head.trnsplit != 0; }
bool ReMerged(const CTransaction& t) { return (t.head.ExtraFlags & trnflags::kNWayReMerged) != 0; }

}  // namespace

bool SplitAllowed(const char* title) {
  CMsgBox& box = GlobalMsgBox();
  if (!TranIsOpen()) {
    box.MessageOk(title, "%s", "Transaction not active");
    return false;
  }
  const CTransaction& t = CurrentTran();
  if (t.head.TblNo == 0) {
    box.MessageOk(title, "%s", "Splits not allowed at ${BAR1}");
    return false;
  }
  if (t.head.RegWord != 0) {
    box.MessageOk(title, "Table %d is in group %d\nSplits not permitted", t.head.TblNo, t.head.RegWord);
    return false;
  }
  return true;
}

void SplitProgress(const std::string& text) { StatusMessageText(text.c_str()); }
void SplitProgressEnd() { StatusMessageText(nullptr); }

void SplitLetOthersRun() {
  if (SysReleaseIfOwner()) SysReserve();
}

void SplitUndoParts(std::vector<std::unique_ptr<CTransaction>>& parts) {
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

void SplitPrintBills(const char* title, std::vector<std::unique_ptr<CTransaction>>& parts) {
  if (parts.empty() || !GlobalMsgBox().AskYesNo(title, "%s", "Print bills?")) return;
  const int count = static_cast<int>(parts.size());
  for (int i = 0; i < count; ++i) {
    SplitProgress(brenlo::text::Format("Printing bill %d/%d...", i + 1, count));
    brenlo::printing::PrintCustomerBill(*parts[static_cast<size_t>(i)]);
  }
  SplitProgressEnd();
}

bool SplitNWays(int ways) {
  CMsgBox& box = GlobalMsgBox();
  if (!SplitAllowed(kNWayTitle)) return false;
  CTransaction& t = CurrentTran();
  const int table = t.head.TblNo;
  for (int i = 0; i < t.ItemCount(); ++i)
    if (t.GetItem(i)->ExtAdded) {
      box.MessageOk(kNWayTitle, "%s", "Splits not allowed with external items");
      return false;
    }
  if (t.head.ExportFlags & trnflags::kExportSeatSplit) {
    box.MessageOk(kNWayTitle, "%s", "Split not permitted (seat split)");
    return false;
  }
  if (ways >= kMaxTableSplits) {
    box.MessageOk(kNWayTitle, "Max %d splits allowed", kMaxTableSplits);
    return false;
  }
  if (ways < 2) return false;
  uint32_t mask = 0;
  const int used = Registry().GetTableSplits(0, table, mask);
  if (const int error = Registry().GetLastError()) {
    box.MessageOk(kNWayTitle, "exNSplit TranInfo error %d", error);
    return false;
  }
  if (ways + used >= kMaxTableSplits) {
    box.MessageOk(kNWayTitle, "%s", "Not enough free splits");
    return false;
  }
  if (!box.AskYesNo(kNWayTitle, "Split %d ways?", ways)) return false;
  KitchenSendNow(0);
  t.RecalcTotals();
  t.Save(0);
  const int server = t.head.SrvNo;

  // Every place first: a registry that cannot give one leaves the bill whole and no part behind.
  std::vector<std::unique_ptr<CTransaction>> parts;
  for (int i = 0; i < ways; ++i) {
    SplitProgress(brenlo::text::Format("Splitting %d/%d...", i + 1, ways));
    auto part = std::make_unique<CTransaction>();
    if (!Registry().TranOpen(*part, table, 0x8000, server, false, true, false)) {
      const int error = Registry().GetLastError();
      LogPrintf("Split failed tbl=%d n=%d i=%d tp=%d rc=%d", table, ways, i, 10, error);
      SplitUndoParts(parts);
      SplitProgressEnd();
      box.MessageOk(kNWayTitle, "Split failed (%d.%d)", 10, error);
      return false;
    }
    parts.push_back(std::move(part));
  }
  for (int i = 0; i < ways; ++i) {
    CTransaction& part = *parts[static_cast<size_t>(i)];
    FillPart(part, t, ways, i);
    part.head.TillActive = 0;
    if (!part.Begin(0)) {
      const int error = part.LastError;
      LogPrintf("Split failed tbl=%d n=%d i=%d tp=%d rc=%d", table, ways, i, 10, error);
      SplitUndoParts(parts);
      SplitProgressEnd();
      box.MessageOk(kNWayTitle, "Split failed (%d.%d)", 10, error);
      return false;
    }
    part.RecalcTotals();
    SplitLetOthersRun();
  }
  for (auto& part : parts) {
    part->Save(1);
    Registry().TranDispatch(*part);
    brenlo::registry::TableStatesSet(table, part->head.Split, 1, part->head.ncovers);
    brenlo::registry::TableStatesSet(table, part->head.Split, 0, t.ext.TableStatus);
    Registry().TableUnlock(*part);
  }
  SplitProgressEnd();
  SplitPrintBills(kNWayTitle, parts);
  // The bill that was divided is closed without its sales: they are the parts' now.
  t.head.ModeFlags |= trnflags::kFromSplit;
  t.Cancel();
  Registry().Clear(t);
  brenlo::registry::TableStatesSet(table, 0, 1, 0);
  CurrentTable() = CurrentTableRecord{};
  return true;
}

bool ReMergeSplits() {
  CMsgBox& box = GlobalMsgBox();
  if (!TranIsOpen()) {
    box.MessageOk(kNWayTitle, "%s", "Transaction not active");
    return false;
  }
  CTransaction& t = CurrentTran();
  if (!IsNWayPart(t) || ReMerged(t)) return false;
  const bool merge = box.AskYesNo(kNWayTitle, "%s", "Re-merge split tables?");
  t.Save(0);
  const int table = t.head.TblNo, own = t.head.Split, server = t.head.SrvNo;
  uint32_t mask = 0;
  Registry().GetTableSplits(0, table, mask);
  if (const int error = Registry().GetLastError()) {
    box.MessageOk(kNWayTitle, "exNReMerge TranInfo error %d", error);
    return false;
  }
  // The parts of the same split that still hold as many lines: marked merged (asked once), and taken
  // when they are this server's or nobody's.
  std::vector<std::unique_ptr<CTransaction>> taken;
  for (int split = 0; split < kMaxTableSplits; ++split) {
    if (!(mask & (1u << split)) || split == own) continue;
    auto part = std::make_unique<CTransaction>();
    brenlo::registry::yqtrx_def entry;
    if (!Registry().FindTable(table, split, entry)) continue;
    if (!Registry().TranOpen(*part, table, split, entry.SrvNo, false, false, false)) continue;
    if (!part->Started() || !IsNWayPart(*part) || part->head.trnsplit != t.head.trnsplit || ReMerged(*part)) {
      Registry().TableUnlock(*part);
      continue;
    }
    if (part->ItemCount() != t.ItemCount()) {
      LogPrintf("NSMErr1 %d.%d %d %d", table, split, part->ItemCount(), t.ItemCount());
      Registry().TableUnlock(*part);
      continue;
    }
    SplitProgress(brenlo::text::Format("Flagging split %d...", split));
    part->head.ExtraFlags |= trnflags::kNWayReMerged;
    part->Save(1);
    Registry().TranDispatch(*part);
    if (merge && (part->head.SrvNo == 0 || part->head.SrvNo == server)) {
      taken.push_back(std::move(part));
    } else {
      Registry().TableUnlock(*part);
    }
  }
  t.head.ExtraFlags |= trnflags::kNWayReMerged;
  t.Save(1);
  Registry().TranDispatch(t);
  if (!merge) {
    SplitProgressEnd();
    return true;
  }
  // Every part must hold the same products line by line before any amount moves.
  for (auto& part : taken) {
    for (int i = 0; i < t.ItemCount(); ++i) {
      if (part->GetItem(i)->PluID == t.GetItem(i)->PluID) continue;
      LogPrintf("NSMErr3 %d.%d line %d", table, part->head.Split, i);
      for (auto& p : taken) Registry().TableUnlock(*p);
      SplitProgressEnd();
      box.MessageOk(kNWayTitle, "Merged failed (%d)", part->head.Split);
      return false;
    }
  }
  for (auto& part : taken) {
    SplitProgress(brenlo::text::Format("Merging split %d", part->head.Split));
    for (int i = 0; i < t.ItemCount(); ++i) {
      item5_def& mine = *t.GetItem(i);
      const item5_def& theirs = *part->GetItem(i);
      if (mine.SplitByD <= 1 || (mine.PromoFlags & kFixedLine)) continue;
      mine.Amount += theirs.Amount;
      mine.Quantity += theirs.Quantity;
      mine.QuantityOriginal += theirs.QuantityOriginal;
      mine.DiscShare += theirs.DiscShare;
      mine.SplitByN += 1;
      mine.ItemFlags |= itemflags::kChanged;
    }
  }
  for (int i = 0; i < t.ItemCount(); ++i) {
    item5_def& it = *t.GetItem(i);
    if (it.SplitByD > 1 && it.SplitByN >= it.SplitByD) {
      it.SplitByD = it.SplitByN = 1;
      it.PluFlags &= static_cast<uint16_t>(~itemflags::kSplitKeptDeal);
    }
  }
  int covers = t.head.ncovers;
  for (auto& part : taken) {
    SplitProgress(brenlo::text::Format("Closing split %d", part->head.Split));
    covers += part->head.ncovers;
    // Its lines are in this bill now: closed without its sales.
    part->Cancel();
    Registry().Clear(*part);
  }
  const int present = static_cast<int>(taken.size()) + 1;
  t.head.SplitWays = present >= t.head.SplitWays ? 0 : static_cast<uint16_t>(present);
  t.head.ncovers = static_cast<uint16_t>(covers);
  t.RecalcTotals();
  t.Save(1);
  Registry().TranDispatch(t);
  brenlo::registry::TableStatesSet(table, own, 1, covers);
  SplitProgressEnd();
  box.MessageOk(kNWayTitle, "%s", "Merge complete");
  TradingItemDisplay().RefreshAll();
  return true;
}
