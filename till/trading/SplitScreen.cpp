/*
 * Divides an open bill into splits, from the key press to the finished or cancelled screen.
 * TransactionSplitCommand checks the bill, hands seat, even and merge entries to other functions,
 * and saves the bill before the interactive screen opens. There a CSplitRun holds the working bill
 * and its splits: the first list shows the working bill, the second the current split, and touches
 * move lines between them. Run repeats passes, one for each choice of split, until the operator
 * finishes or cancels, and then points the first list back at the live bill.
 */
#include "till/trading/SplitScreen.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/text/Text.h"
#include "till/accounts/Deposits.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/interfaces/Reservation.h"
#include "till/printing/PrinterChoose.h"
#include "till/printing/bodies/Bodies.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/SettingReads.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/tables/SeatOrdering.h"
#include "till/trading/tables/SplitCommon.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/SplitRun.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr char kTitle[] = "${N} Split";
constexpr char kControl[] = "SPLITCONTROL";
constexpr char kHeader[] = "SPLITHDR";
constexpr char kSecondList[] = "ITEMLIST2";
constexpr char kButtons[] = "SPLITCONTROL.SPLBUTS";
// One button for each split the run can hold, so a button's index is also the index of its split.
constexpr int kButtonCount = CSplitRun::kMaxSplits;
// Palette entries of the demo screen: white text, grey text of a button that cannot be used.
constexpr int kTextColour = 1, kGreyText = 12;

// The outcome of one pass: kSwitched makes Run start another pass on the newly chosen split, the
// other two end the screen.
enum PassResult { kCancelled = -1, kDone = 1, kSwitched = 2 };

// Amounts are whole hundredths: 1250 becomes "12.50".
std::string Money(int32_t hundredths) { return brenlo::text::Format("%.2f", hundredths / 100.0); }

// The panels the trading screen shows where the split screen lies, put back when it ends.
class ShownPanels {
 public:
  // Hides what is showing and remembers only that. A list that was not shown becomes null, so the
  // destructor does not bring up a panel the operator had not been seeing.
  ShownPanels() {
    pad_ = NumPad().ShowPanel(false);
    if (pad_) RemovePanel(NumPad().panel.c_str());
    list_ = MenuLists().GetCurrent();
    if (list_ && list_->IsShown()) list_->Hide(0);
    else list_ = nullptr;
    functions_ = CYQList2::Cached(ScreenSet().TradingFunctionList());
    if (functions_ && functions_->IsShown()) functions_->Hide(0);
    else functions_ = nullptr;
  }
  ~ShownPanels() {
    if (pad_) NumPad().ShowPanel(true);
    if (list_) list_->Show();
    if (functions_) functions_->Show();
  }
  ShownPanels(const ShownPanels&) = delete;
  ShownPanels& operator=(const ShownPanels&) = delete;

 private:
  bool pad_ = false;
  CYQList2* list_ = nullptr;
  CYQList2* functions_ = nullptr;
};

// Holds the screen for one split operation. run_ lives from Run's start to its end and owns the
// split work; splitList_ merely points at a split taken from it.
class CSplitScreen {
 public:
  bool Run();

 private:
  void Layout();
  int SplitScreenPass();
  void DrawHeading();
  void DrawButton(int i);
  void DrawButtons();
  void DrawModeAndPrompt();
  void AskCovers();
  // A touch of split button k: true when the pass ends (the split switched or a new one asked for).
  bool SelectSplit(int k);

  std::unique_ptr<CSplitRun> run_;
  CItemDisplay splitList_{kSecondList};
  bool useCovers_ = false;
};

// Supplies the run with the questions, messages and printing it needs, so that CSplitRun itself
// does not have to know the screen.
SplitRunUi ScreenUi() {
  SplitRunUi ui;
  ui.reservationLink = CRD_Control::LinkOn();
  ui.mixMatchQuestion = [] {
    return GlobalMsgBox().AskChoice(kTitle, "Discard", "Cancel", "Keep", "%s",
                                    "This transaction contains\nMixMatch items\nKeep or Discard (recalculate)?");
  };
  ui.message = [](const std::string& text, const std::string& title) {
    GlobalMsgBox().MessageOk(title.empty() ? kTitle : title.c_str(), "%s", text.c_str());
  };
  // The till whose bill printer prints all the bills is chosen once, after the question; "Use default"
  // (or no list of print tills) keeps this till's bill printer.
  auto chosen = std::make_shared<int>(0);
  // The number is held by a shared pointer because both lambdas use it after this function has
  // returned: this one writes it, printBill reads it. It is cleared before the question, so an
  // earlier choice does not carry over.
  ui.printAllBills = [chosen] {
    *chosen = 0;
    if (!GlobalMsgBox().AskYesNo(kTitle, "%s", "Print all bills?")) return false;
    int till = 0;
    if (PrinterTillChoose(till)) *chosen = till;
    return true;
  };
  ui.printBill = [chosen](CTransaction& t) {
    if (*chosen) {
      // The till number goes in front as two hex digits: till 10 gives "0ABILL". With 0 the bill's
      // own printer choice is left as it is.
      t.printerChoice.printer = brenlo::text::Format("%02X%s", *chosen, "BILL");
      t.printerChoice.asked = true;
    }
    brenlo::printing::PrintCustomerBill(t);
  };
  return ui;
}

bool CSplitScreen::Run() {
  useCovers_ = CfgTillOr("UseCovers", 0) != 0;
  const int mode = IniOr("ITEMSPLITMODE", 0);
  const int keep = IniOr("MMSPLITKEEP", 1);
  // Its destructor restores the hidden panels on each return, the failed start below included, and
  // on the normal way out only after the split panels have been removed.
  ShownPanels shown;
  CTransaction& live = CurrentTran();
  run_ = std::make_unique<CSplitRun>(live, ScreenUi());
  // Nothing has been redirected or laid out yet, so a refused start needs no further cleaning up.
  if (!run_->Start(mode, keep)) return false;

  CItemDisplay& sourceList = TradingItemDisplay();
  // The list has to follow the working bill, since that is the one the touches change.
  sourceList.SetTransaction(&run_->Working());
  Layout();
  sourceList.RefreshAll();

  int result = 0;
  while (result != kDone && result != kCancelled) {
    // Current() equal to SplitCount() means a split that does not exist yet: "New" was touched, or
    // the run has none so far. It has to be created before the pass can show it; if that fails,
    // the whole split is cancelled.
    if (run_->Current() >= run_->SplitCount()) {
      if (!run_->NewSplit()) {
        result = kCancelled;
        break;
      }
    }
    result = SplitScreenPass();
  }
  bool done = false;
  // Done() is called only when the operator finished. If it fails, done stays false and the run is
  // cancelled like any other.
  if (result == kDone && !(done = run_->Done())) LogPrintf("SplitScreen: the bill could not be saved; the split is cancelled");
  if (!done) run_->Cancel();

  // Both ways the screen goes back to the live bill.
  splitList_.SetTransaction(nullptr);
  // The second list was detached first because its split comes from run_, which is destroyed a few
  // lines down.
  TouchApi().KWTIListClear(kSecondList);
  RemovePanel(kControl);
  RemovePanel(kHeader);
  RemovePanel(kSecondList);
  run_.reset();
  sourceList.SetTransaction(&live);
  sourceList.RefreshAll();
  return done;
}

// The second list beside the first, as large, on the side the screen's layout gives; the cells' tags.
void CSplitScreen::Layout() {
  ScreenTouch& touch = TouchApi();
  KWTRect first{};
  // Without a usable first list the second keeps its designed place. Otherwise a first list from 0
  // to 400 puts the second at 408 to 808; on the flipped side, one from 624 to 1024 puts it at 216
  // to 616.
  if (touch.KWTGetTrueRect("ITEMLIST1", &first) && first.right > first.left) {
    const int width = first.right - first.left, gap = 8;
    const int left = ScreenSet().side ? first.left - gap - width : first.right + gap;
    touch.KWTResToExtents(kSecondList, left, first.top, left + width, first.bottom, 0);
  }
  ShowPanel(kSecondList);
  ShowPanel(kHeader);
  ShowPanel(kControl);
  // Each split button: its number, its amount and its covers side by side.
  const KWTRect zones[3] = {{0, 0, 28, 100}, {30, 0, 74, 100}, {76, 0, 100, 100}};
  // Zones count from 1 while the array counts from 0.
  for (int i = 0; i < kButtonCount; ++i)
    for (int z = 0; z < 3; ++z) touch.KWTZoneSize(kButtons, i, z + 1, &zones[z]);
  touch.KWTSetTag("SPLITHDR.NAV", 0, "PREV");
  touch.KWTSetTag("SPLITHDR.NAV", 1, "NEXT");
  touch.KWTSetCellVisible("SPLITHDR.NAV", 0, 0);
  touch.KWTSetCellVisible("SPLITHDR.NAV", 1, 0);
  // SplitScreenPass recognises the mode, covers, cancel and done cells by these tags, so a tag
  // changed here must be changed there too.
  touch.KWTSetTag("SPLITCONTROL.SPLMODE", 0, "BYLINE");
  touch.KWTSetTag("SPLITCONTROL.SPLMODE", 1, "BYQTY");
  CellPrintf("SPLITCONTROL.SPLMODE", 0, "%s", "Line mode");
  CellPrintf("SPLITCONTROL.SPLMODE", 1, "%s", "Quantity\nmode");
  touch.KWTSetTag("SPLITCONTROL.CTRLBUTS", 0, "CANCEL");
  touch.KWTSetTag("SPLITCONTROL.CTRLBUTS", 1, "DONE");
  CellPrintf("SPLITCONTROL.TITLE", 0, "%s", ExpandTextTags("${N} Split Control").c_str());
  CellPrintf("SPLITCONTROL.BUTHDR", 0, "%s", "id");
  CellPrintf("SPLITCONTROL.BUTHDR", 1, "%s", "Amount");
  CellPrintf("SPLITCONTROL.BUTHDR", 2, "%s", useCovers_ ? "cov" : "");
  touch.KWTSetTag("SPLITCONTROL.COVERS", 0, "COVERS");
  CellPrintf("SPLITCONTROL.COVERS", 0, "%s", "Set\nCovers");
  touch.KWTSetCellVisible("SPLITCONTROL.COVERS", 0, useCovers_ ? 1 : 0);
}

void CSplitScreen::DrawHeading() {
  // The id is the split's own number and the pair is its position: "id: 3    2/4" is split number
  // 3, shown second of four.
  const CSplitTransaction* split = run_->Split(run_->Current());
  CellPrintf("SPLITHDR.SPLIT", 0, "id: %d    %d/%d", split ? split->head.Split : 0, run_->Current() + 1,
             run_->SplitCount());
}

// A button is in one of three states. With two splits, buttons 0 and 1 show number, amount and
// covers, button 2 reads "New", and the rest are blank and disabled.
void CSplitScreen::DrawButton(int i) {
  ScreenTouch& touch = TouchApi();
  const int count = run_->SplitCount();
  if (CSplitTransaction* split = run_->Split(i)) {
    CellPrintfAt(kButtons, i, 1, " %d", split->head.Split);
    CellPrintfAt(kButtons, i, 2, "%s", Money(split->head.TotValue).c_str());
    if (useCovers_ && split->covers) CellPrintfAt(kButtons, i, 3, "%d", split->covers);
    else CellPrintfAt(kButtons, i, 3, "%s", "");
    touch.KWTCellEnable(kButtons, i, 1);
  } else {
    CellPrintfAt(kButtons, i, 1, "%s", i == count ? "New" : "");
    CellPrintfAt(kButtons, i, 2, "%s", "");
    CellPrintfAt(kButtons, i, 3, "%s", "");
    // The "New" button is left out here because DrawModeAndPrompt enables or greys it by whether a
    // split can be added.
    if (i != count) touch.KWTCellEnable(kButtons, i, 0);
  }
  touch.KWTCellPush(kButtons, i, i == run_->Current() ? 1 : 0);
}

void CSplitScreen::DrawButtons() {
  for (int i = 0; i < kButtonCount; ++i) DrawButton(i);
}

// Runs before each wait for input, since the touch before may have changed the mode or whether
// another split is possible.
void CSplitScreen::DrawModeAndPrompt() {
  ScreenTouch& touch = TouchApi();
  touch.KWTCellPush("SPLITCONTROL.SPLMODE", 0, run_->Mode() == CSplitRun::kLineMode ? 1 : 0);
  touch.KWTCellPush("SPLITCONTROL.SPLMODE", 1, run_->Mode() == CSplitRun::kQuantityMode ? 1 : 0);
  const int next = run_->SplitCount();
  const bool canAdd = run_->CanAddSplit();
  // Once each button holds a split, next lies past the last one and there is no "New" button to
  // update.
  if (next < kButtonCount) {
    touch.KWTCellEnable(kButtons, next, canAdd ? 1 : 0);
    touch.KWTZoneForeColor(kButtons, next, 1, canAdd ? kTextColour : kGreyText);
  }
  CellPrintf("SPLITCONTROL.PROMPT", 0, "%s%s", "Touch a line in either window to move to other,\nOr choose a split to change.",
             canAdd && next < kButtonCount ? "\nPress New for new split\n" : "");
}

void CSplitScreen::AskCovers() {
  CNumPad& pad = NumPad();
  pad.Clear();
  PromptBox().Set(kTitle, nullptr, "Cancel", nullptr, "%s", "Enter covers for split");
  // Buttons count as input only while this prompt is up, which is what lets its Cancel button end
  // the entry; the flag is taken back right after.
  pad.acceptButtons = true;
  pad.InputStringScannerOff(2, false);
  PromptBox().Close();
  pad.acceptButtons = false;
  // The result is read before the pad is cleared below. An empty entry counts as cancelled and
  // leaves the covers alone, whereas a typed 0 is passed on.
  const bool cancelled = pad.cancelled || pad.text.empty();
  const int covers = pad.value;
  pad.Clear();
  if (!cancelled) run_->SetCovers(covers);
}

bool CSplitScreen::SelectSplit(int k) {
  const int count = run_->SplitCount();
  if (k < 0 || k >= kButtonCount || k > count) return false;
  // The index just past the last split is the "New" button. It is allowed only when a split can be
  // added, and selecting it leaves Current() equal to SplitCount(), which tells Run to create one.
  if (k == count && !run_->CanAddSplit()) return false;
  run_->SelectSplit(k);
  return true;
}

// Draws everything for the current split once, then handles input until the split changes or the
// screen ends. While it waits, only what a touch has altered is drawn again.
int CSplitScreen::SplitScreenPass() {
  CSplitTransaction* split = run_->Split(run_->Current());
  splitList_.SetTransaction(split);
  splitList_.RefreshAll();
  DrawHeading();
  DrawButtons();
  CItemDisplay& sourceList = TradingItemDisplay();
  CKWTouch& input = KWTouch();
  for (;;) {
    DrawModeAndPrompt();
    const InputEvent e = GetInputEvent();
    // Checked before the event is interpreted, so no touch is acted on once the till is closing.
    if (input.closing) return kCancelled;   // a till that closes leaves the bill as its file holds it
    if (EventClass(e.code) == kClassItemList) {
      // The event counts lines from 1, so 0 means no line was hit and becomes -1 here.
      const int line = e.extra - 1;
      if (line < 0) continue;
      if (e.value == 2) run_->TouchSplit(line);
      else run_->TouchSource(line);
      // A touch can take a line out of one list and put it into the other, so both are refreshed;
      // of the buttons, the current split's is the one whose amount follows.
      sourceList.Refresh();
      splitList_.Refresh();
      DrawButton(run_->Current());
      continue;
    }
    if (e.code != 0 || input.source != kSrcCell) continue;
    const std::string panel = input.GetTouchedPanel(), group = input.GetTouchedCell();
    const std::string& tag = input.TouchedTag();
    // Split buttons are told apart by cell number, the other cells by tag. A refused button does
    // not end the pass and the loop waits for the next touch.
    if (panel == kControl && group == "SPLBUTS") {
      if (SelectSplit(input.TouchedCellNo())) return kSwitched;
    } else if (tag == "COVERS" && useCovers_) {
      AskCovers();
      DrawButton(run_->Current());
    } else if (tag == "CANCEL") {
      return kCancelled;
    } else if (tag == "DONE") {
      return kDone;
    } else if (tag == "BYLINE") {
      run_->SetMode(CSplitRun::kLineMode);
    } else if (tag == "BYQTY") {
      run_->SetMode(CSplitRun::kQuantityMode);
    }
  }
}

// A subtotal promotion line: its value is shared over the whole bill, which a split would break.
bool HasSubtotalDiscount(const CTransaction& t) {
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    // Voided lines do not count, so a bill refused for this reason can be split once the discounts
    // have been voided.
    if (IsVoid(it)) continue;
    // Both ends of the range are exclusive: PluIDs from kSubtotalPromo + 1 to kSubtotalPromo + 99
    // count as promotions.
    if (SubtotalKind(it) || (it.PluID > syspl::kSubtotalPromo && it.PluID < syspl::kSubtotalPromo + 100)) return true;
  }
  return false;
}

}  // namespace

bool SplitScreen() {
  CSplitScreen screen;
  return screen.Run();
}

bool TransactionSplitCommand(bool* stayOpen) {
  constexpr char kCommandTitle[] = "Transaction Split";
  // Cleared first, so each refusal or cancellation below reports false without setting it again.
  // The caller may pass null.
  if (stayOpen) *stayOpen = false;
  CMsgBox& box = GlobalMsgBox();
  if (!TranIsOpen()) {
    box.MessageOk(kCommandTitle, "%s", "Transaction not active");
    return false;
  }
  CTransaction& bill = CurrentTran();
  for (int i = 0; i < bill.ItemCount(); ++i)
    if (!IsVoid(*bill.GetItem(i)) && (bill.GetItem(i)->ItemFlags & itemflags::kPreOrder)) {
      box.MessageOk(kCommandTitle, "%s", "Cannot split with pre-orders");
      return false;
    }
  // Deposit prepayments follow the parts of a split only while the deposits let them move.
  if (!DepositPrepaySplitMove())
    for (int i = 0; i < bill.PrepaymentCount(); ++i)
      if (bill.GetPrepayment(i)->pymtype == kDepositPayType) {
        box.MessageOk(kCommandTitle, "%s", "Cannot split with prepayment");
        return false;
      }
  CNumPad& pad = NumPad();
  // Copied before the pad is cleared, because the typed text selects the kind of split below.
  const std::string entry = pad.text;
  pad.Clear();
  // In seat ordering the key folds the seats back and splits by them.
  if (CurrentSeat() != 0) {
    if (!entry.empty()) {
      box.MessageOk(kCommandTitle, "%s", "Splits not allowed in Seat Mode");
      return false;
    }
    const bool done = SeatSplitMenu(0) != 0;
    if (done && stayOpen) *stayOpen = true;   // the split goes on with the bill it kept
    return done;
  }
  // "." splits every seat, ".9" the seats asked for; "*" merges the parts of an N-way split back; a
  // number of ways divides the bill evenly.
  if (entry == "." || entry == ".9") {
    const bool done = SeatSplitMenu(entry == "." ? 1 : 2) != 0;
    if (done && stayOpen) *stayOpen = true;
    return done;
  }
  const bool stayDown = CfgTillOr("StayDown", 0) != 0;
  // "3" divides three ways. An empty entry, or text that atoi reads as 0 or less, goes on to the
  // interactive screen.
  if (entry == "*" || (!entry.empty() && std::atoi(entry.c_str()) > 0)) {
    const bool done = entry == "*" ? ReMergeSplits() : SplitNWays(std::atoi(entry.c_str()));
    if (done && stayOpen) *stayOpen = stayDown;
    return done;
  }
  if (!SplitAllowed(kCommandTitle)) return false;
  CTransaction& t = CurrentTran();
  if (HasSubtotalDiscount(t)) {
    box.MessageOk(kCommandTitle, "%s", "Cannot split after subtotal discount\nVoid them and reapply after split");
    return false;
  }
  // Totals are brought up to date before the save, so the stored bill and the split start from the
  // same figures.
  t.RecalcTotals();
  t.Save(0);
  if (!SplitScreen()) return false;
  // Reached only after a completed split; with the setting missing the bill does not stay open.
  if (stayOpen) *stayOpen = IniOr("NSPLIT_OPEN", 0) != 0;
  return true;
}
