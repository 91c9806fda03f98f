// A table bill split by its seats: each seat's lines to a split of their own, or chosen seats to one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/tables/TableStates.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/tables/SeatOrdering.h"
#include "till/trading/tables/SplitCommon.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;

namespace {

constexpr char kSeatSplitTitle[] = "Transaction Split by Seat";
constexpr uint16_t kCodeFirstButton = 1566;
constexpr int kTypeAllSeats = 1, kTypeChosenSeats = 2;

// The seats of the bill that hold a live line: from 1 to `last`.
std::vector<int> SeatsInUse(CTransaction& t, int last) {
  std::vector<int> seats;
  t.BuildSeatList(false);
  for (int s = 1; s <= last; ++s)
    if (t.GetSeatUsed(s)) seats.push_back(s);
  return seats;
}

bool HasTableLines(const CTransaction& t) {
  for (int i = 0; i < t.ItemCount(); ++i)
    if (!IsVoid(*t.GetItem(i)) && t.GetItem(i)->Seat == 0) return true;
  return false;
}

bool HasLinesLeft(const CTransaction& t) {
  for (int i = 0; i < t.ItemCount(); ++i)
    if (!IsVoid(*t.GetItem(i)) && t.GetItem(i)->Quantity != 0) return true;
  return false;
}

}  // namespace

bool SplitBySeats(const int* chosen) {
  if (!SplitAllowed(kSeatSplitTitle)) return false;
  CMsgBox& box = GlobalMsgBox();
  CTransaction& t = CurrentTran();
  const int table = t.head.TblNo, server = t.head.SrvNo;
  const int type = chosen ? kTypeChosenSeats : kTypeAllSeats;
  // The seats to split: each its own split, or the chosen ones together in one.
  std::vector<int> seats;
  if (chosen) {
    const std::vector<int> used = SeatsInUse(t, kMaxSeatNumber);
    for (const int* s = chosen; *s; ++s)
      for (int u : used)
        if (u == *s) seats.push_back(u);
  } else {
    seats = SeatsInUse(t, kMaxSeatNumber - 1);
  }
  if (seats.empty()) {
    box.MessageOk(kSeatSplitTitle, "%s", "Nothing to split");
    return false;
  }
  uint32_t mask = 0;
  const int used = Registry().GetTableSplits(0, table, mask);
  if (const int error = Registry().GetLastError()) {
    box.MessageOk(kSeatSplitTitle, "exSeatSplit TranInfo error %d", error);
    return false;
  }
  const int free = kMaxTableSplits - used;
  if (free <= 0) {
    box.MessageOk(kSeatSplitTitle, "%s", "No free splits");
    return false;
  }
  const int needed = chosen ? 1 : static_cast<int>(seats.size());
  if (free < needed) {
    if (!box.AskYesNo(kSeatSplitTitle, "Not enough free splits\n%d needed, %d available\nContinue with %d?", needed, free,
                      free)) {
      box.MessageOk(kSeatSplitTitle, "%s", "Seat split cancelled");
      return false;
    }
    seats.resize(static_cast<size_t>(free));
  }
  const int splits = chosen ? 1 : static_cast<int>(seats.size());
  // The lines of no seat: shared over the seat splits, or left on the table. An earlier seat split
  // already decided their shares.
  const bool earlier = (t.head.ExportFlags & trnflags::kExportSeatSplit) != 0;
  int share = earlier ? 1 : 0;
  if (!earlier && HasTableLines(t)) {
    const int seatCount = static_cast<int>(SeatsInUse(t, kMaxSeatNumber).size());
    const int answer = box.AskChoice(kSeatSplitTitle, "Yes", "No", "Cancel", "Split 1/%d table items?", seatCount);
    if (answer != 0 && answer != 1) return false;
    share = answer == 0 ? seatCount : 0;
  }
  if (!box.AskYesNo(kSeatSplitTitle, "%s", "Proceed?")) return false;
  KitchenSendNow(0);

  // Every place and every bill first, before a line moves: a failure leaves the bill whole.
  std::vector<std::unique_ptr<CTransaction>> parts;
  for (int i = 0; i < splits; ++i) {
    auto part = std::make_unique<CTransaction>();
    int error = 0;
    if (!Registry().TranOpen(*part, table, 0x8000, server, false, true, false)) {
      error = Registry().GetLastError();
    } else {
      part->head.TillActive = 0;
      if (!part->Begin(0)) error = part->LastError;
      parts.push_back(std::move(part));   // its place is given back with the others
    }
    if (error != 0) {
      LogPrintf("Split failed tbl=%d n=%d i=%d tp=%d rc=%d", table, splits, i, type, error);
      SplitUndoParts(parts);
      box.MessageOk(kSeatSplitTitle, "Split failed (%d.%d)", type, error);
      return false;
    }
  }
  for (size_t i = 0; i < seats.size(); ++i) {
    CTransaction& part = *parts[chosen ? 0 : i];
    SplitProgress(brenlo::text::Format("Splitting Seat %d (%d/%d)...", seats[i], static_cast<int>(i) + 1,
                                       static_cast<int>(seats.size())));
    // The chosen seats share the table's lines once, with the first of them.
    const int ways = chosen && i > 0 ? 0 : share;
    t.SplitItems(part, seats[i], ways);
    SplitLetOthersRun();
  }
  for (auto& part : parts) {
    part->head.CustName = t.head.CustName;
    part->RecalcTotals();
    part->Save(1);
    Registry().TranDispatch(*part);
    brenlo::registry::TableStatesSet(table, part->head.Split, 1, part->head.ncovers);
    Registry().TableUnlock(*part);
  }
  SplitProgressEnd();
  t.Save(1);
  Registry().TranDispatch(t);
  SplitPrintBills(kSeatSplitTitle, parts);

  // The bill goes on with what it kept, or, when nothing is left on it, the server's bar bill.
  const int newSplit = parts.size() == 1 ? parts[0]->head.Split : -1;
  if (!HasLinesLeft(t)) {
    t.head.ModeFlags |= trnflags::kFromSplit;
    t.Cancel();
    Registry().Clear(t);
    brenlo::registry::TableStatesSet(table, t.head.Split, 1, 0);
    CurrentTable() = CurrentTableRecord{};
    TradingState = BarTranOpen();
    return true;
  }
  const int split = newSplit >= 0 ? newSplit : t.head.Split;
  Registry().Clear(t);
  OpenTable(table, split, false, 0, false);
  TradingItemDisplay().RefreshAll();
  TableStates::Resend(table, false);
  return true;
}

int SeatSplitMenu(int kind) {
  KitchenSendNow(0);
  CMsgBox& box = GlobalMsgBox();
  CTransaction& t = CurrentTran();
  if (kind == 0) {
    const int seat = CurrentSeat();
    if (SeatIntegrate()) t.Load();
    SaleValuesGet().seat = 0;
    if (SplitBySeats(nullptr)) return 1;
    if (TranIsOpen() && seat != 0) {
      // The split did not happen: the seat shown before is shown again.
      SaleValuesGet().seat = seat;
      ItemsKeepSeat(seat);
      t.SetNoSave(1);
    }
    return 0;
  }
  if (!TranIsOpen() || SeatsInUse(t, kMaxSeatNumber).empty()) {
    box.MessageOk(kSeatSplitTitle, "%s", "No seats to split!");
    return 0;
  }
  if (kind == 1) return SplitBySeats(nullptr) ? 1 : 0;
  // Seats typed two digits at a time, each in use added to the list shown.
  const std::vector<int> used = SeatsInUse(t, kMaxSeatNumber);
  std::vector<int> chosen;
  std::string listed;
  CNumPad& pad = NumPad();
  for (;;) {
    pad.Clear();
    const std::string text = "Enter seat to split:\n" + listed;
    PromptBox().SetText(kSeatSplitTitle, "Cancel", nullptr, "OK", text.c_str());
    pad.acceptButtons = true;
    pad.InputString(2, false);
    PromptBox().Close();
    const bool cancelled = pad.cancelled;
    const uint16_t button = pad.terminating.code;
    const int seat = pad.value;
    pad.Clear();
    if (cancelled && button == kCodeFirstButton) return 0;
    if (cancelled) break;   // "OK"
    bool inUse = false;
    for (int u : used) inUse = inUse || u == seat;
    if (!inUse) {
      box.MessageOk(kSeatSplitTitle, "Seat %d is not in use", seat);
      continue;
    }
    listed += (chosen.empty() ? "" : ", ") + std::to_string(seat);
    chosen.push_back(seat);
  }
  if (chosen.empty()) return 0;
  chosen.push_back(0);
  return SplitBySeats(chosen.data()) ? 1 : 0;
}
