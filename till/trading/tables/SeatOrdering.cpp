// Ordering seat by seat: the seat's lines in memory, the whole bill in the table's file.
#include "till/trading/tables/SeatOrdering.h"

#include <string>
#include <vector>

#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr char kSeatTitle[] = "Seat Ordering";
constexpr uint16_t kCodeOrderBySeat = 382;

// The seats overview: the screen's one-shot seat flag, which a seat key takes and clears.
int& Overview() { return KWTouch().oneShotSeatFlag; }

// The seat number is held with the sale values; 0 means that the whole bill is in memory, not one
// seat.
int& Seat() { return SaleValuesGet().seat; }

// A prompt of two digits with a "Cancel" button: the number, or -1 when cancelled or left empty.
int AskSeatNumber(const char* title, const char* text) {
  CNumPad& pad = NumPad();
  pad.Clear();
  PromptBox().SetText(title, nullptr, "Cancel", nullptr, text);
  pad.acceptButtons = true;
  pad.InputString(2, false);
  PromptBox().Close();
  // The outcome and the number are read before the pad is cleared for the next entry.
  const bool cancelled = pad.cancelled || pad.text.empty();
  const int seat = pad.value;
  pad.Clear();
  return cancelled ? -1 : seat;
}

// The seat's lines go to the file: the seat view's ordinary saves leave the file alone.
void SeatViewSaves(CTransaction& t, bool toFile) { t.SetNoSave(toFile ? 0 : 1); }

bool FromMixMatch(const item5_def& it) { return (it.LineFlags & itemflags::kMixMatch) != 0; }

// A line of the seat view added to the file's copy, its free text with it.
void AppendWithText(CTransaction& copy, const CTransaction& view, item5_def it) {
  if (it.FreeText != 0) {
    const char* text = view.GetFreeText(it.FreeText);
    // The number refers to a text held by the view, so it is dropped and the text is attached anew
    // to the line just added to the copy.
    it.FreeText = 0;
    if (text && copy.AppendItem(it)) copy.SetItemText(text, copy.ItemCount() - 1);
    return;
  }
  copy.AppendItem(it);
}

}  // namespace

int CurrentSeat() { return Seat(); }
bool SeatsOverview() { return Overview() != 0; }

// Tells whether a line following a moved item goes with it. Modifiers do, but behind an item with
// a link type only those that are tied lines.
bool SeatMovesWith(const item5_def& first, const item5_def& next) {
  const bool modifier = (next.LineFlags & itemflags::kCondiment) && (next.ItemFlags & itemflags::kSecondary);
  const bool linked = (first.PluFlags & itemflags::kLinkTypeMask) != 0;
  return modifier && (!linked || (next.PluFlags & itemflags::kTiedLine));
}

void ItemsKeepSeat(int seat) {
  CTransaction& t = CurrentTran();
  // The lines are copied out before the list is cleared, as the pointers from GetItem refer to
  // that list. The totals afterwards cover this seat alone.
  std::vector<item5_def> kept;
  for (int i = 0; i < t.ItemCount(); ++i)
    if (t.GetItem(i)->Seat == seat) kept.push_back(*t.GetItem(i));
  t.ClearItems();
  for (const item5_def& it : kept) t.AppendItem(it);
  t.RecalcTotals();
}

// Merges the seat in memory back into the whole bill on file, using SeatLink, a line's position in
// the file counted from 1, with 0 for a line added since. The merge is done in a separate copy, so
// the view itself stays as it is until SeatSelect reloads it. Returns 1 only when the file was
// written.
int SeatIntegrate() {
  if (Seat() == 0 || !TranIsOpen()) return 0;
  CTransaction& view = CurrentTran();
  const std::string number = CTransaction::FormatTrnNo(view.head.TrnNo);
  CTransaction copy;
  const bool loaded = copy.LoadFrom(view.FileName());
  if (!loaded && copy.LastError == trnerr::kNoFile) {
    // A bill begun in the seat view has no file yet: the seat's lines are the whole bill.
    for (int i = 0; i < view.ItemCount(); ++i) view.GetItem(i)->SeatLink = static_cast<uint16_t>(i + 1);
    SeatViewSaves(view, true);
    return view.Save(1) ? 1 : 0;
  }
  if (!loaded) {
    LogPrintf("SeatIntegrate: Load tran %s error %d", number.c_str(), copy.LastError);
    return 0;
  }
  const int fileItems = copy.ItemCount();
  for (int i = 0; i < view.ItemCount(); ++i) {
    item5_def it = *view.GetItem(i);
    // Mix-and-match lines of the view were worked out from one seat; they are skipped here and the
    // deals are run again over the whole bill before saving.
    if (FromMixMatch(it)) continue;
    if (it.SeatLink == 0) {
      // A new line is linked to the place it is about to take: in a copy of 7 lines it gets link 8
      // and lands at index 7.
      it.SeatLink = static_cast<uint16_t>(copy.ItemCount() + 1);
      AppendWithText(copy, view, it);
      continue;
    }
    const int place = it.SeatLink - 1;
    // The link must match as well as the place, or another line would be overwritten if the file's
    // order had changed. Otherwise the link is searched for in the whole copy, and a line not
    // found at all is appended.
    if (item5_def* there = copy.GetItem(place); there && there->SeatLink == it.SeatLink) {
      *there = it;
      continue;
    }
    LogPrintf("SeatIntegrate: A tran %s error %d/%d %d %d", number.c_str(), i, view.ItemCount(), fileItems, it.SeatLink);
    bool found = false;
    for (int j = 0; j < copy.ItemCount() && !found; ++j) {
      if (copy.GetItem(j)->SeatLink != it.SeatLink) continue;
      LogPrintf("SeatIntegrate: tran %s found %d/%d %d %d", number.c_str(), i, view.ItemCount(), j, it.SeatLink);
      *copy.GetItem(j) = it;
      found = true;
    }
    if (!found) AppendWithText(copy, view, it);
  }
  RunMixMatch(copy, 0);
  if (!copy.Save(1)) {
    LogPrintf("SeatIntegrate: pass tran %s error %d/%d", number.c_str(), copy.LastError, copy.ItemCount());
    return 0;
  }
  return 1;
}

// Switches the view to a seat, or to the whole bill with 0. With -1 it rebuilds the current view,
// which is how a moved line leaves the screen; the same seat given by its number returns at once.
int SeatSelect(int seat) {
  if (seat != -1 && seat == Seat()) return 1;
  if (seat == -1) seat = Seat();
  CTransaction& t = CurrentTran();
  // The seat being left is merged into the file first and the whole bill reloaded, because memory
  // holds only that seat's lines.
  if (Seat() != 0 && TranIsOpen() && SeatIntegrate()) {
    const bool loaded = t.Load();
    SeatViewSaves(t, true);
    if (!loaded) LogPrintf("SeatSelect: reload of tran %s error %d", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), t.LastError);
  }
  if (seat != 0 && TranIsOpen()) {
    // The order is essential: number the lines of the whole bill, save it, and only then drop the
    // other seats. Saving after the drop would leave the file with one seat. In a bill of 5 lines,
    // a seat with the second and fifth keeps links 2 and 5.
    for (int i = 0; i < t.ItemCount(); ++i) t.GetItem(i)->SeatLink = static_cast<uint16_t>(i + 1);
    SeatViewSaves(t, true);
    t.Save(1);
    ItemsKeepSeat(seat);
    SeatViewSaves(t, false);
  }
  Seat() = seat;
  if (seat != 0) Overview() = 0;
  if (TranIsOpen()) RunMixMatch(t, 0);
  TradingItemDisplay().RefreshAll();
  return 1;
}

void SeatMove() {
  if (!TranIsOpen() || CurrentTran().ItemCount() == 0) return;
  const int target = AskSeatNumber("Seat Ordering - Move", "Enter Seat Number to move to");
  if (target < 0) return;
  CMsgBox& box = GlobalMsgBox();
  if (target == Seat()) {
    box.MessageOk(kSeatTitle, "%s", "Target seat is current seat (no change)");
    return;
  }
  if (target > kMaxSeatNumber) {
    box.MessageOk(kSeatTitle, "Seat number must be between 1 and %d", kMaxSeatNumber);
    return;
  }
  CTransaction& t = CurrentTran();
  const char* list = TradingItemDisplay().Panel().c_str();
  // Selection mode 0 lasts only while an item is being chosen; every way out of the loop reaches
  // the line that sets it back to 1.
  TouchApi().KWTIListSetSelectionMode(list, 0);
  ShowStatusPrompt(" Touch item to move", 15);
  for (;;) {
    const InputEvent e = GetInputEvent();
    if (e.code == kCodeCancel || e.code == kCodeOrderBySeat || (e.code == 0 && KWTouch().closing)) {
      if (Seat() != 0) SeatSelect(-1);
      else RunMixMatch(t, 0);
      break;
    }
    if (EventClass(e.code) != kClassItemList || e.extra < 1 || e.extra > t.ItemCount()) continue;
    const int first = e.extra - 1;
    item5_def& moved = *t.GetItem(first);
    moved.Seat = static_cast<uint16_t>(target);
    moved.ItemFlags |= itemflags::kChanged;
    // Stops at the first line that does not belong to the item, so only the unbroken run of
    // modifiers behind it moves along.
    for (int i = first + 1; i < t.ItemCount() && SeatMovesWith(moved, *t.GetItem(i)); ++i) {
      t.GetItem(i)->Seat = static_cast<uint16_t>(target);
      t.GetItem(i)->ItemFlags |= itemflags::kChanged;
    }
    if (Seat() != 0) {
      SeatSelect(-1);   // the moved lines leave the seat shown
    } else {
      std::string name;
      ProductDescription(name, moved.PluID);
      box.MessageOk(kSeatTitle, "%2.7g %s moved to seat %d", static_cast<double>(moved.Quantity), name.c_str(), target);
      t.Save(0);
      RunMixMatch(t, 0);
    }
    break;
  }
  ShowStatusPrompt("", 15);
  TouchApi().KWTIListSetSelectionMode(list, 1);
  TradingItemDisplay().RefreshAll();
}

void OrderBySeatCommand() {
  CNumPad& pad = NumPad();
  // Text and number are copied first, since the pad is cleared before any of the branches below
  // uses them.
  const std::string text = pad.text;
  const int number = pad.value;
  pad.Clear();
  CMsgBox& box = GlobalMsgBox();
  if (CurrentTableNo() <= 0) {
    box.MessageOk(kSeatTitle, "%s", "Order by Seat not permitted\nFirst open a table");
    return;
  }
  if (text == ".") {
    SeatMove();
    return;
  }
  if (text == ".1") {
    // The overview starts from the whole bill only; with a seat shown the entry is ignored.
    if (Seat() != 0) return;
    if (TranIsOpen() && CurrentTran().BuildSeatList(false)) Overview() = 1;
    else box.MessageOk(kSeatTitle, "%s", "No seats used");
    return;
  }
  if (text == "+") {
    // From the whole bill this goes to seat 1. At the highest seat nothing happens, and "-"
    // likewise stops at seat 1.
    if (Seat() < kMaxSeatNumber) SeatSelect(Seat() + 1);
    return;
  }
  if (text == "-") {
    if (Seat() > 1) SeatSelect(Seat() - 1);
    return;
  }
  int seat = number;
  if (text.empty() && Seat() == 0) {
    seat = AskSeatNumber(kSeatTitle, "Enter Seat Number");
    if (seat < 0) return;
  }
  // Seat 0 passes this check and brings back the whole bill.
  if (seat < 0 || seat > kMaxSeatNumber) {
    box.MessageOk(kSeatTitle, "Seat number must be between 1 and %d", kMaxSeatNumber);
    return;
  }
  SeatSelect(seat);
}

// Uses up the overview flag whatever the outcome. From the overview a step forward gives seat 1
// and a step back gives 0, meaning no step; without the overview the whole bill does not step at
// all.
int SeatStepTarget(int direction) {
  const bool overview = Overview() != 0;
  Overview() = 0;
  const int seat = Seat();
  if (seat == 0 && !overview) return 0;
  if (direction > 0 && seat < kMaxSeatNumber) return seat + 1;
  if (direction < 0 && seat > 1) return seat - 1;
  return 0;
}

int SeatStep(const char* tag) {
  const std::string key = tag ? tag : "";
  const int direction = key == "SEATNEXT" ? 1 : key == "SEATPREV" ? -1 : 0;
  if (direction == 0) return 0;
  const int next = SeatStepTarget(direction);
  if (next == 0) return 0;
  // The seat is not changed here: its number is left on the pad, and the 1 returned says that it
  // is there.
  NumPad().SetNumber(next);
  return 1;
}
