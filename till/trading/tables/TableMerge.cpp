// The merge of the open bill into a split picked on the floor plan, and the card assignment of a table
// that a merge or a move loses.
#include <cstdint>

#include "till/accounts/Deposits.h"
#include "till/base/Log.h"
#include "till/payments/Messages.h"
#include "till/payments/Payments.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;
using brenlo::registry::yqtrx_def;

namespace {

// Merges the open bill into a chosen split of a table and looks after the card binding that the
// current table loses by it. The checks that need no target come first; then the open bill is
// saved and the target opened, tested and merged. On success the open transaction takes over the
// target's number and is reloaded, saved and dispatched. Once the target has been opened, every
// outcome ends by clearing the current transaction.
constexpr char kManagerTitle[] = "${N} Table Manager";
constexpr int kMergeLineMax = 1000;
constexpr int kCardRefSize = 64;

}  // namespace

int CardAssignWarn(bool merge) {
  char reference[kCardRefSize] = {};
  // CardRefForTable returns 0 when it found a reference, so non-zero means there is nothing to
  // warn about.
  if (CardRefForTable(CurrentTableNo(), reference) != 0) return 0;   // no card bound to the table
  if (CardRefActive(reference) != 0) {
    CardRefRelease(reference);   // a binding that is no longer active goes
    return 0;
  }
  const int choice = GlobalMsgBox().AskChoice(
      "${N} Trading", "CONTINUE", nullptr, "CANCEL",
      "The current table is assigned\nto a credit card.\nThis assignment will be lost\nif you %s the table.",
      merge ? "merge" : "move");
  // Only the first button goes on; any other answer counts as cancel.
  return choice == 0 ? 1 : 2;
}

int CardAssignRelease() {
  char reference[kCardRefSize] = {};
  if (CardRefForTable(CurrentTableNo(), reference) != 0) return 1;
  return CardRefRelease(reference);
}

bool TableManagerMerge(int table, int split) {
  CMsgBox& box = GlobalMsgBox();
  if (!TranIsOpen()) return false;
  if (TranFindDepositItem(CurrentTran())) {
    box.MessageOk(kManagerTitle, "%s", "Cannot merge a deposit transaction\n.Merge is cancelled");
    return false;
  }
  uint32_t mask = 0;
  if (Registry().GetTableSplits(0, table, mask) < 1) return false;
  // Results 0 and 1 both continue: no active card, or the operator accepted losing it.
  if (CardAssignWarn(true) == 2) return false;
  CardAssignRelease();
  yqtrx_def entry;
  if (!Registry().FindTable(table, split, entry)) {
    MessageBoxTag("TBN3", table, Registry().GetLastError());
    return false;
  }
  CTransaction& t = CurrentTran();
  t.head.CustomerID = 0;
  t.Save(0);
  CTransaction target;
  // The split's own server is kept; the open bill's server stands in only when the entry has none.
  const int server = entry.SrvNo ? entry.SrvNo : t.head.SrvNo;
  if (!Registry().TranOpen(target, table, split, server, false, true, false)) {
    box.MessageOk(kManagerTitle, "Merge: TranOpen error %d at 140", Registry().GetLastError());
    return false;
  }
  bool merged = false;
  // From here each refusal unlocks the target before its message, so the split is not left held
  // while the operator reads it.
  if (TranFindDepositItem(target)) {
    Registry().TableUnlock(target);
    box.MessageOk(kManagerTitle, "%s", "Cannot merge with a deposit transaction\n.Merge is cancelled");
  } else if (target.head.StateFlags2 & kOptionSuspended) {
    Registry().TableUnlock(target);
    box.MessageOk(kManagerTitle, "%s", "Cannot merge with a suspended\ntransaction\n.Merge is cancelled");
  } else if (t.ItemCount() + target.ItemCount() > kMergeLineMax) {
    Registry().TableUnlock(target);
    box.MessageOk(kManagerTitle, "%s", "Merged transaction too big\nMerge is cancelled");
  } else if (!target.Merge(t)) {
    Registry().TableUnlock(target);
    box.MessageOk(kManagerTitle, "Merge: Merge error %d", target.LastError);
  } else {
    // The open bill becomes the target, with everything of both.
    const uint32_t number = target.head.TrnNo;
    // The number is copied beforehand because the target is discarded here, and the open
    // transaction needs it to load the merged bill.
    target.Discard();
    t.SetTrnNo(number);
    if (!t.Load(0)) {
      box.MessageOk(kManagerTitle, "Merge: TranOpen error %d at 142", t.LastError);
    } else {
      t.SetStarted(1);
      // Mix and match runs again over the combined lines, and the printed mark is dropped because
      // a bill printed earlier no longer matches them. Both changes come before the save, so the
      // stored bill carries them when it is dispatched.
      RunMixMatch(t, 0);
      t.head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
      KitchenSendNow(0);
      t.Save(1);
      Registry().TranDispatch(t);
      merged = true;
    }
  }
  ClearCurrentTran();
  return merged;
}
