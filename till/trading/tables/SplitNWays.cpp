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
#include "till/transaction/NWaySplit.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;

namespace {

// Splitting reserves a place in the registry for each part, fills the parts from the open bill,
// saves and dispatches them, and cancels the divided bill last. Merging goes the other way: it
// finds the parts that carry the open bill's trnsplit, marks them, compares their lines, adds
// their shares to the open bill and then cancels them. In both directions the steps that can be
// refused come before the one that cannot be taken back. The refusals, progress lines and lock
// pause at the top also serve the split by seats.
constexpr char kNWayTitle[] = "Transaction N-way split";

}  // namespace

// The order matters: the table and group checks read the open bill, so it must first be known that
// one is open. Each refusal shows its own message, so a caller just returns on false.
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
    box.MessageOk(title, "Table %d is in group %d\nSplits not permitted", static_cast<int>(t.head.TblNo), t.head.RegWord);
    return false;
  }
  return true;
}

void SplitProgress(const std::string& text) { StatusMessageText(text.c_str()); }
void SplitProgressEnd() { StatusMessageText(nullptr); }

// Takes the system lock again only when this caller owned it and gave it up; a caller without the
// lock comes back without it. Other work may run in the gap, so shared state read before the call
// may have changed after it.
void SplitLetOthersRun() {
  if (SysReleaseIfOwner()) SysReserve();
}

void SplitUndoParts(std::vector<std::unique_ptr<CTransaction>>& parts) { brenlo::registry::RegistryUndoSplitParts(parts); }

// Prints from the parts in memory, so it also works after their places have been unlocked. An
// empty list asks nothing.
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
  // 0, 1 or a negative count ends here without a message, before the registry is asked.
  if (ways < 2) return false;
  uint32_t mask = 0;
  const int used = Registry().GetTableSplits(0, table, mask);
  if (const int error = Registry().GetLastError()) {
    box.MessageOk(kNWayTitle, "exNSplit TranInfo error %d", error);
    return false;
  }
  // The sum has to stay below 16: with 12 splits in use, 3 ways make 15 and pass, while 4 make 16
  // and are refused.
  if (ways + used >= kMaxTableSplits) {
    box.MessageOk(kNWayTitle, "%s", "Not enough free splits");
    return false;
  }
  if (!box.AskYesNo(kNWayTitle, "Split %d ways?", ways)) return false;
  KitchenSendNow(0);
  // The bill is brought up to date and saved before any part takes its lines, as the parts are
  // filled from this copy in memory.
  t.RecalcTotals();
  t.Save(0);
  const int server = t.head.SrvNo;

  // Every place first: a registry that cannot give one leaves the bill whole and no part behind.
  std::vector<std::unique_ptr<CTransaction>> parts;
  for (int i = 0; i < ways; ++i) {
    SplitProgress(brenlo::text::Format("Splitting %d/%d...", i + 1, ways));
    auto part = std::make_unique<CTransaction>();
    // A part joins the list only once its place was given, so on a failure the undo gets just the
    // places really opened and the divided bill goes on as it was.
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
    nway::FillPart(part, t, ways, i, {true});
    part.head.TillActive = 0;
    // The part that fails here is already in the list, so the undo covers it along with those
    // begun before it and those not begun yet.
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
    // The third argument picks what is set: 1 the covers, 0 the status level. The parts take over
    // the level of the divided bill, and both are set while the place is still locked.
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

// Returns true when the question was dealt with, also when the answer was No; false when the bill
// is no part, was marked before, or the merge failed.
bool ReMergeSplits() {
  CMsgBox& box = GlobalMsgBox();
  if (!TranIsOpen()) {
    box.MessageOk(kNWayTitle, "%s", "Transaction not active");
    return false;
  }
  CTransaction& t = CurrentTran();
  if (!nway::IsPart(t) || nway::ReMerged(t)) return false;
  // A No does not return at once: the parts found below are still marked and saved, so that none
  // of them asks again.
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
    // Bit n of the mask stands for split n: a mask of 0x0D means splits 0, 2 and 3. The open
    // bill's own split is skipped because it is already in memory.
    if (!(mask & (1u << split)) || split == own) continue;
    auto part = std::make_unique<CTransaction>();
    brenlo::registry::yqtrx_def entry;
    if (!Registry().FindTable(table, split, entry)) continue;
    // Opened under the server the registry has for that split, not the one merging. From here on,
    // each way out of the loop body either unlocks the part or keeps it in the taken list.
    if (!Registry().TranOpen(*part, table, split, entry.SrvNo, false, false, false)) continue;
    if (!part->Started() || !nway::IsPart(*part) || part->head.trnsplit != t.head.trnsplit || nway::ReMerged(*part)) {
      Registry().TableUnlock(*part);
      continue;
    }
    // Shares are added line by line, so a part that has gained or lost a line can no longer be
    // paired with this bill. It is left unmarked.
    if (part->ItemCount() != t.ItemCount()) {
      LogPrintf("NSMErr1 %d.%d %d %d", table, split, part->ItemCount(), t.ItemCount());
      Registry().TableUnlock(*part);
      continue;
    }
    SplitProgress(brenlo::text::Format("Flagging split %d...", split));
    part->head.ExtraFlags |= trnflags::kNWayReMerged;
    part->Save(1);
    Registry().TranDispatch(*part);
    // A part of another server is marked but stays a bill of its own. Those taken stay locked
    // until they are merged or the merge is given up.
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
    const int line = nway::FirstDifferentLine(t, *part);
    if (line < 0) continue;
    LogPrintf("NSMErr3 %d.%d line %d", table, part->head.Split, line);
    // Nothing has been added yet, so unlocking the parts is enough to leave their amounts with
    // them.
    for (auto& p : taken) Registry().TableUnlock(*p);
    SplitProgressEnd();
    box.MessageOk(kNWayTitle, "Merged failed (%d)", part->head.Split);
    return false;
  }
  for (auto& part : taken) {
    SplitProgress(brenlo::text::Format("Merging split %d", part->head.Split));
    nway::AddShares(t, *part);
  }
  // Runs once, after the shares of all taken parts are in, and before the totals are worked out
  // again.
  nway::ResetWholeLines(t);
  int covers = t.head.ncovers;
  for (auto& part : taken) {
    SplitProgress(brenlo::text::Format("Closing split %d", part->head.Split));
    // Read before Cancel and Clear let go of the part.
    covers += part->head.ncovers;
    // Its lines are in this bill now: closed without its sales.
    part->Cancel();
    Registry().Clear(*part);
  }
  const int present = static_cast<int>(taken.size()) + 1;
  // Counts this bill with the parts taken. Of a 4-way split, three others taken make 4, and the
  // field goes to 0; two others make 3, and 3 is stored.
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
