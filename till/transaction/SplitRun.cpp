/*
 * Divides one table bill by moving lines or single units between a working copy of it and up to
 * ten new splits. Start loads two copies of the live bill's file; the second stays as it was, so
 * that any line can be restored from it. A line is known by its index, which is the same in both
 * copies, because after Start this code removes no line until Done. Touches change memory only,
 * while NewSplit also takes an entry in the registry, so a run has to end in Done or Cancel, which
 * settle those entries.
 */
#include "till/transaction/SplitRun.h"

#include <cmath>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::transaction::TranHooks;
using brenlo::transaction::TranServiceMissing;

namespace {

constexpr char kSubdivided[] = "This line has been subdivided\n(fractional n-way split)";
constexpr char kSplitByQuantity[] = "Cannot move a line that has\nalready been split by quantity";
constexpr char kMovedWhole[] = "Cannot change quantity in line\nthat has been moved";

// "NETDIAG": the network diagnostics (read when a split fails to open).
bool NetDiagnostics() {
  int on = 0;
  IniGetInt(nullptr, "NETDIAG", &on);
  return on != 0;
}

bool IsDeferred(const item5_def& it) { return (it.PromoFlags & itemflags::kDeferredPromo) != 0; }
bool IsMixMatchLine(const item5_def& it) {
  return (it.LineFlags & itemflags::kMixMatch) || (it.PluFlags & itemflags::kMMRepriced);
}
void Changed(item5_def& it) { it.ItemFlags |= itemflags::kChanged; }
// The product is cut toward zero, not rounded: a price of 333 at quantity 1.5 gives 499.5 and is
// stored as 499.
void Reprice(item5_def& it) {
  it.Amount = static_cast<int32_t>(std::trunc(static_cast<double>(it.Price) * static_cast<double>(it.Quantity)));
}

// Both copies lose their mix-and-match lines and get the amounts from before the offers back.
void DiscardDeals(CTransaction& t) {
  // Runs from the last line down, because a removal shifts the lines behind it. Both copies must
  // go through this alike, or their indexes would no longer match.
  for (int i = t.ItemCount() - 1; i >= 0; --i) {
    item5_def& it = *t.GetItem(i);
    if (it.LineFlags & itemflags::kMixMatch) t.RemoveItem(i);
    else if (it.PluFlags & itemflags::kMMRepriced) it.Amount = it.MMSavedAmount;
  }
}

// Every line gets the flag, not just the deal lines. A later Start that meets it on a line keeps
// the deals without asking.
void MarkDealsKept(CTransaction& t) {
  for (int i = 0; i < t.ItemCount(); ++i) t.GetItem(i)->PluFlags |= itemflags::kSplitKeptDeal;
  t.SetMMOrigins(1);
}

// A split is empty while it holds no line but the copies of the deferred promotions every split gets:
// such a split is neither a bill to open nor one to leave behind for "New".
bool Empty(const CTransaction& split) {
  for (int i = 0; i < split.ItemCount(); ++i)
    if (!IsDeferred(*split.GetItem(i))) return false;
  return true;
}

}  // namespace

bool CSplitRun::IsSubLine(const item5_def& it) {
  return (it.LineFlags & itemflags::kCondiment) || (it.ItemFlags & itemflags::kSecondary) ||
         (it.PluFlags & itemflags::kTiedLine) || it.ProdType == 41;
}

CSplitRun::CSplitRun(CTransaction& live, SplitRunUi ui) : live_(live), ui_(std::move(ui)) {}

CSplitRun::~CSplitRun() = default;

void CSplitRun::Tell(const std::string& text, const std::string& title) {
  // With no message callback the text goes to the log and the title is dropped.
  if (ui_.message) ui_.message(text, title);
  else LogPrintf("split: %s", text.c_str());
}

bool CSplitRun::Start(int mode, int mmSplitKeep) {
  mode_ = mode ? kQuantityMode : kLineMode;
  working_ = std::make_unique<CTransaction>(live_.FileName());
  untouched_ = std::make_unique<CTransaction>(live_.FileName());
  if (!working_->Load(0) || !untouched_->Load(0)) return false;

  // keep_ is the decision so far and open says whether the question may still be asked. A setting
  // other than 1, or deals already kept, closes it at once. Otherwise the first mix-and-match line
  // asks, once, and a missing callback counts as Keep. Cancel leaves before either copy has been
  // changed.
  keep_ = mmSplitKeep != 1 || live_.HasKeptDeals();
  bool open = !keep_;
  for (int i = 0; i < working_->ItemCount(); ++i) {
    const item5_def& it = *working_->GetItem(i);
    if (it.PluFlags & itemflags::kSplitKeptDeal) {
      keep_ = true;
      open = false;
    }
    if (open && IsMixMatchLine(it)) {
      const int answer = ui_.mixMatchQuestion ? ui_.mixMatchQuestion() : kMixMatchKeep;
      if (answer == kMixMatchCancel) return false;
      keep_ = answer == kMixMatchKeep;
      open = false;
    }
  }
  if (keep_) {
    MarkDealsKept(*working_);
    MarkDealsKept(*untouched_);
  } else {
    DiscardDeals(*working_);
    DiscardDeals(*untouched_);
  }
  current_ = 0;
  return true;
}

bool CSplitRun::NewSplit() {
  if (SplitCount() >= kMaxSplits) return false;
  auto& hooks = TranHooks();
  // The split joins splits_ only after the registry has opened it, so each member has an entry
  // that Release can give back.
  auto split = std::make_unique<CSplitTransaction>();
  const trnhead_def& src = working_->head;
  if (!hooks.tranOpen || !hooks.tranOpen(*split, src.TblNo, -1, src.SrvNo)) {
    if (!hooks.tranOpen) TranServiceMissing("CYQRegistryTrx::TranOpen");
    const int error = hooks.registryLastError ? hooks.registryLastError() : 0;
    if (NetDiagnostics()) LogPrintf("split: %d", error);
    Tell(brenlo::text::Format("Could not open new transaction (%d)", error));
    return false;
  }
  split->head.FirstServer = src.FirstServer;
  split->InitFromSource(*working_, ui_.reservationLink);
  if (g_NetSettings.debugSplit) LogPrintf("Split t=%d itms=%d", static_cast<int>(src.TblNo), live_.ItemCount());
  splits_.push_back(std::move(split));
  current_ = SplitCount() - 1;
  return true;
}

// Takes one unit from one line and adds it to the other, so their sum stays the same. The amounts
// are worked out again from the new quantities, which is why both quantities change first.
void CSplitRun::MoveUnit(item5_def& from, item5_def& to) {
  from.QuantityOriginal -= 1.0f;
  from.Quantity -= 1.0f;
  to.QuantityOriginal += 1.0f;
  to.Quantity += 1.0f;
  Reprice(from);
  Reprice(to);
  Changed(from);
  Changed(to);
}

void CSplitRun::TouchSource(int j) {
  CSplitTransaction* split = Split(current_);
  if (!split || j < 0 || j >= working_->ItemCount()) return;
  item5_def& line = *working_->GetItem(j);
  if (line.ExtAdded & 1) return Tell("Cannot split an externally added item");
  if (IsDeferred(line)) return Tell("Cannot split a deferred promo!");
  if (mode_ == kQuantityMode) {
    if (line.SplitByD > 1 || line.SplitByN > 1) return Tell(kSubdivided, "${N} Split");
    // Less than a whole unit cannot move: a line of 2.5 gives up two units, and the 0.5 left is
    // ignored without a message. The limit is 0.999 to allow for float error.
    if (IsVoid(line) || (line.LineFlags & itemflags::kSplitMark) || line.Quantity <= 0.999f) return;
    int f = split->FindByOrigin(j);
    if (f < 0) {
      item5_def unit = *untouched_->GetItem(j);
      unit.QuantityOriginal = unit.Quantity = 0.0f;   // MoveUnit brings it to 1
      f = split->AddOrFind(j, unit);
      // Looks again before taking the unit: if the split did not accept the line, the source has
      // not been reduced yet and nothing is lost.
      if (split->FindByOrigin(j) < 0) return;
    }
    MoveUnit(line, *split->GetItem(f));
    line.ItemFlags |= itemflags::kSplitQtyMark;
    split->RecalcTotals();
    return;
  }
  if (IsSubLine(line)) return;
  // Moves the touched line and the sub-lines directly after it, up to the next main line. A line
  // already moved or split by quantity ends the run, while a void one is passed over and stays in
  // the source.
  for (int k = j; k < working_->ItemCount() && (k == j || IsSubLine(*working_->GetItem(k))); ++k) {
    item5_def& it = *working_->GetItem(k);
    if (it.LineFlags & itemflags::kSplitMark) break;
    if (it.ItemFlags & itemflags::kSplitQtyMark) {
      Tell(kSplitByQuantity);
      break;
    }
    const item5_def& whole = *untouched_->GetItem(k);
    if (IsVoid(whole)) continue;
    it.LineFlags |= itemflags::kSplitMark;
    it.ItemFlags &= static_cast<uint16_t>(~itemflags::kSplitQtyMark);
    Changed(it);
    // The copy comes from the untouched bill, so it does not carry the mark just set on the
    // working line.
    split->AddOrFind(k, whole);
  }
  split->RecalcTotals();
}

void CSplitRun::TouchSplit(int f) {
  CSplitTransaction* split = Split(current_);
  if (!split || f < 0 || f >= split->ItemCount()) return;
  item5_def& line = *split->GetItem(f);
  const int origin = split->GetOrigin(f);
  item5_def* source = origin >= 0 && origin < working_->ItemCount() ? working_->GetItem(origin) : nullptr;
  // A line moved in one mode cannot be taken back in the other, since each mode restores the
  // source in its own way: by units, or by copying the whole line.
  if (source && mode_ == kQuantityMode && (source->LineFlags & itemflags::kSplitMark)) return Tell(kMovedWhole);
  if (source && mode_ == kLineMode && (source->ItemFlags & itemflags::kSplitQtyMark)) return Tell(kSplitByQuantity);
  if (IsDeferred(line)) return Tell("Cannot remove a deferred promo!");
  if (mode_ == kQuantityMode) {
    if (!source) return;
    MoveUnit(line, *source);
    if (line.Quantity < 0.001f) split->RemoveLine(f);
    // The mark goes only when all units are back, from every split. With 3 units and one in each
    // of two splits, the first return brings the source to 2 and the mark stays; the second brings
    // it to 3 and clears it, so that line mode may move the line again.
    if (std::fabs(source->QuantityOriginal - untouched_->GetItem(origin)->QuantityOriginal) < 0.001f)
      source->ItemFlags &= static_cast<uint16_t>(~itemflags::kSplitQtyMark);
    split->RecalcTotals();
    return;
  }
  if (IsSubLine(line)) return;
  // After a removal the next line has moved up to f, so f does not advance. The loop carries on
  // while that line is a sub-line, and so returns the whole group.
  do {
    const int from = split->RemoveLine(f);
    if (from >= 0 && from < working_->ItemCount()) {
      item5_def& back = *working_->GetItem(from);
      back = *untouched_->GetItem(from);
      back.LineFlags &= static_cast<uint16_t>(~itemflags::kSplitMark);
      Changed(back);
    }
  } while (f < split->ItemCount() && IsSubLine(*split->GetItem(f)));
  split->RecalcTotals();
}

bool CSplitRun::CanAddSplit() const {
  return splits_.empty() || (!Empty(*splits_.back()) && SplitCount() < kMaxSplits);
}

bool CSplitRun::SelectSplit(int k) {
  const int left = current_;
  if (k < 0 || k > SplitCount() || k >= kMaxSplits) return false;
  // An empty last split is given up when another button is touched, but the first split stays.
  // With three splits, the last one empty, touching "New" (k = 3) leaves two splits and lowers k
  // to 2, which again means "New", so the result is true.
  if (left == SplitCount() - 1 && left > 0 && k != left && Empty(*splits_.back())) {
    Release(*splits_.back());
    splits_.pop_back();
    if (k > SplitCount()) k = SplitCount();
  }
  current_ = k;
  return k >= SplitCount();
}

void CSplitRun::SetCovers(int covers) {
  if (CSplitTransaction* split = Split(current_)) split->covers = covers;
}

void CSplitRun::Release(CSplitTransaction& split) {
  auto& hooks = TranHooks();
  if (hooks.tranRemoveEmpty) hooks.tranRemoveEmpty(split.head.TblNo, split.head.Split);
  else TranServiceMissing("CYQRegistryTrx::RemoveEmpty");
}

// Saves the source first; if that fails, nothing of the live transaction or the splits has been
// touched and Cancel can still release the entries. Then it opens the splits, saves the live bill
// with its remaining covers and changes over to the split shown last.
bool CSplitRun::Done() {
  auto& hooks = TranHooks();
  CTransaction& w = *working_;
  // Removes the lines that moved whole and those whose units have all gone. A line with 1 of 3
  // units left stays. This has to come before ClearSplitMarks, because it reads the marks.
  for (int i = w.ItemCount() - 1; i >= 0; --i) {
    const item5_def& it = *w.GetItem(i);
    if ((it.LineFlags & itemflags::kSplitMark) || ((it.ItemFlags & itemflags::kSplitQtyMark) && it.Quantity < 0.001f))
      w.RemoveItem(i);
  }
  w.ClearSplitMarks();
  RunMixMatch(w, 0, 0);
  w.RecalcTotals();
  if (!w.Save(1)) return false;
  live_.LoadFrom(live_.FileName());
  live_.SendOrders();
  const bool printAll = ui_.printAllBills && ui_.printAllBills();
  if (printAll && ui_.printBill) ui_.printBill(live_);

  for (auto& split : splits_) {
    if (Empty(*split)) {
      Release(*split);
      continue;
    }
    RunMixMatch(*split, 0, 0);
    split->head.ExtraFlags |= trnflags::kMadeBySplitScreen;
    split->ClearSplitMarks();
    split->RecalcTotals();
    split->OpenAsSplit();
    // The covers are unsigned, so a split with more covers than are left takes none off. From 6,
    // splits of 2 and 3 leave 1, and another split of 2 would leave that 1 as it is.
    if (live_.head.ncovers >= split->covers) live_.head.ncovers = static_cast<uint16_t>(live_.head.ncovers - split->covers);
    if (printAll && ui_.printBill) ui_.printBill(*split);
  }

  if (hooks.tableStatesSet) hooks.tableStatesSet(live_.head.TblNo, live_.head.Split, 1, live_.head.ncovers);
  live_.head.UpdateID = 0;
  live_.head.TillActive = 0;
  if (CfgSysInt("SysFlags") & 8) live_.head.SrvNo = 0;
  live_.Save(1);
  if (hooks.tranDispatch) hooks.tranDispatch(live_);

  // The till goes on with the split that was shown last.
  if (CSplitTransaction* shown = Split(current_); shown && shown->Started() && hooks.tranOpen) {
    // live_ itself is reused for the split here, so the source must have been saved and dispatched
    // before.
    if (hooks.tranOpen(live_, shown->head.TblNo, shown->head.Split, working_->head.SrvNo)) {
      live_.Save(0);
      if (hooks.tranDispatch) hooks.tranDispatch(live_);
    }
  }
  return true;
}

void CSplitRun::Cancel() {
  for (auto& split : splits_) Release(*split);
  splits_.clear();
  // Moves were made in the copies alone, so the file still holds the bill as it was before the
  // run.
  live_.LoadFrom(live_.FileName());
}
