/*
 * Switches the item list between touch modes and carries out what a touched line then asks for:
 * selling its product again, showing its information or age, stepping its quantity, or shifting
 * its analysis. The mode keys set flags in g_Modes, SelectionModeFollows then stops line selection
 * and marks the key, and ItemTouchLine later reads the same flags to pick the action. Product
 * information is held apart in Modes().productInfo, so switching a mode on has to clear both
 * places. A changed line ends in the same steps: promotions recalculated, the sale saved with
 * LineEditSave, the display refreshed.
 */
#include "till/trading/sale/ItemTouch.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "db/records/CatalogueRecords.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/AppServices.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/TillUtil.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/payments/Payments.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/Gates.h"
#include "till/trading/KeyList.h"
#include "till/trading/ListInput.h"
#include "till/trading/SalesLog.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/LineEdit.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/sale/SellPlu.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace {

const char* const kTouchTitle = "${N} Trading";
constexpr uint16_t kCodeTouchCancel = 1546, kCodeAnalysisShift = 379;
constexpr uint64_t kOpenPriceLinePlu = 100000000070000ull;

ItemTouchModes g_Modes;
// 0 means no value of its own; AnalysisShiftLine then falls back to the current shift in the sale
// values.
int g_ModeValue = 0;   // the analysis a touched line is shifted to

// The key that started the mode that is on, drawn inverted until the mode ends (list 0: none).
struct MarkedKey {
  int list = 0;
  int cell = -1;
};
MarkedKey g_Marked;

// A call with the empty mark (list 0), or with a list that Cached does not return, does nothing,
// so callers can unmark without asking whether a key was marked.
void KeyHighlight(const MarkedKey& key, int on) {
  CYQList2* list = key.list ? CYQList2::Cached(key.list) : nullptr;
  if (list) list->HighlightCell((list->PagePanel() + ".K").c_str(), key.cell, list->CellAt(key.cell), on);
}

// The item list selects no line while a mode is on; the key that switched a mode on (fromKey) stays
// marked until no mode is on.
void SelectionModeFollows(bool fromKey = false) {
  // Product information is not part of ItemTouchModeOn, so it is tested beside it. While a mode
  // stays on and no key was involved the mark is left alone, because ModeKeyMark would first
  // unmark it and then look for a newly touched cell.
  const bool on = ItemTouchModeOn() || Modes().productInfo;
  TradingItemDisplay().SetSelectionMode(on ? 0 : 1);
  if (fromKey || !on) ModeKeyMark(on);
}

// The other modes go when one is switched on.
void OnlyMode(bool ItemTouchModes::*mode) {
  // The old value is read before the flags are cleared, so the same key pressed twice switches its
  // mode on and then off. Pressing the sell-again key while qtyChange is on leaves sellAgain alone
  // on.
  const bool was = g_Modes.*mode;
  g_Modes.sellAgain = g_Modes.qtyChange = g_Modes.itemTime = g_Modes.analysisShift = false;
  Modes().productInfo = 0;
  g_Modes.*mode = !was;
}

// Null without an open transaction, so callers test one pointer for a closed sale and for a
// missing line. The index counts from 0, while touch events count lines from 1.
item5_def* OpenLine(int index) { return TranIsOpen() ? CurrentTran().GetItem(index) : nullptr; }

bool Printed(const item5_def& it) { return (it.DspDone & kDspPrinters) || (it.ItemFlags & kSentKitchen); }

bool CombinedLine(const item5_def& it) {
  return (it.LineFlags & kCondiment) || (it.ItemFlags & kSecondary) || (it.PluFlags & kTiedLine);
}

// Lines whose quantity is not the operator's to change: discounts, splits, components, voided and
// mix-and-match lines, deposits, open prices and lines added from outside.
bool PlainSaleLine(const item5_def& it) {
  // Quantity must equal QuantityOriginal, which is why QuantityApply writes both; otherwise a line
  // changed once would be refused the next time. A SplitByD or SplitByN of 1 still counts as
  // unsplit.
  return DifferKind(it) == 0 && SubtotalKind(it) == 0 && it.Promotion == 0 && it.SplitByD <= 1 && it.SplitByN <= 1 &&
         it.Quantity == it.QuantityOriginal && !CombinedLine(it) && !(it.PromoFlags & salebits::kOptionKeepOpenPrice) &&
         !IsVoid(it) && !(it.LineFlags & kMixMatch) && it.DepositRef == 0 && it.DepositID == 0 && it.ExtAdded == 0 &&
         it.PluID < syspl::kBase;
}

// The new quantity of a line: both quantities, its value, its stock booked again and the offers it
// takes part in run again.
// A changed line brings the offers and the loyalty card's bonuses up to date when they concern it.
void OffersAfterLineChange(CTransaction& t, const item5_def& it) {
  // MixMatchRecheck only raises these flags, so both must start false; a line that concerns
  // neither an offer nor a bonus then causes no rerun.
  bool mixMatchHit = false, loyaltyHit = false;
  MixMatchRecheck(it, mixMatchHit, loyaltyHit);
  if (mixMatchHit) RunMixMatch(t, 0, 0);
  if (loyaltyHit) CBR_Control::ApplyBonuses(t);
}

// The caller must have made sure that the line exists, as the pointer is used untested. Totals
// come before the offers and promotions after them, so that both work on the new amount. A price
// of 250 at quantity 3 gives an amount of 750.
void QuantityApply(CTransaction& t, int index, double quantity) {
  item5_def& it = *t.GetItem(index);
  it.Quantity = it.QuantityOriginal = static_cast<float>(quantity);
  it.Amount = MulRound(it.Price, quantity);
  it.ItemFlags |= kChanged | kStockPending;
  C86Feature::CheckItem(t, it, 0);
  t.RecalcTotals();
  OffersAfterLineChange(t, it);
  t.RecalcPromos();
  LineEditSave();
  TradingItemDisplay().RefreshAll();
}

// Stock is asked for increases alone, and for the step rather than the new quantity: going from 3
// to 4 asks for 1.
bool StockAllows(const item5_def& it, int step) { return step <= 0 || C86Feature::CheckStock(it.PluID, step) != 0; }

void RefuseTouch(const char* text) { GlobalMsgBox().MessageOk(kTouchTitle, "%s", text); }

// Waits for a touched line (from 1); 0 when the cancel key or `key` ended the wait.
int WaitLineTouch(uint16_t key) {
  // Other events are taken and dropped while waiting. A closing till ends the wait as well, or
  // this loop would hold it up.
  for (;;) {
    const InputEvent e = GetInputEvent();
    if (e.code == kCodeTouchCancel || e.code == key || KWTouch().closing) return 0;
    if (EventClass(e.code) == kClassItemList && e.extra > 0) return e.extra;
  }
}

// "." alone: the analysis of a touched line.
void AnalysisShow() {
  if (!TranIsOpen()) return;
  ShowStatusPrompt(" Touch item to show analysis", 15);
  const int line = WaitLineTouch(kCodeAnalysisShift);
  ShowStatusPrompt("", 15);
  // The line is looked up after the wait, so a touch with no item behind it gives null and shows
  // nothing.
  const item5_def* it = line ? OpenLine(line - 1) : nullptr;
  if (!it) return;
  CProduct product;
  const std::string description = product.Equ(it->PluID) ? product.GetDescription() : std::string("???");
  GlobalMsgBox().MessageOk("Show Analysis", "%s\n%s%s", description.c_str(),
                           (it->PluFlags & kPrintCatReplaced) ? "Analysis shifted\n" : "", CategoryText(it->ProdCat));
}

// ".N": the lines touched next go to analysis N.
void AnalysisShiftMode(int analysis) {
  // This waits for one touch itself instead of leaving it to ItemTouchLine. g_ModeValue is set
  // first because AnalysisShiftLine takes its target from there, and ModeKeySet(0) clears it after
  // a shift, a refusal or a cancel alike.
  if (analysis < 1 || analysis > 99 || !TranIsOpen()) return;
  g_ModeValue = analysis;
  ShowStatusPrompt(" Touch item to shift analysis", 15);
  const int line = WaitLineTouch(kCodeAnalysisShift);
  ShowStatusPrompt("", 15);
  if (line) AnalysisShiftLine(line);
  ModeKeySet(0);
}

// Analysis-shift mode on with its analysis, the current shift of the next sales as well.
void AnalysisShiftOn(int analysis) {
  // The flags are set directly and not through OnlyMode, whose toggle would switch the mode off
  // when a second analysis is entered while it is on.
  g_Modes.sellAgain = g_Modes.qtyChange = g_Modes.itemTime = false;
  Modes().productInfo = 0;
  g_Modes.analysisShift = true;
  SaleValuesGet().analysisShift = analysis;
  g_ModeValue = analysis;
  SelectionModeFollows(true);
}

// The number before a character of the entry; -1 when the entry has none.
int NumberBefore(const std::string& entry, size_t at) {
  // For "12*" the star is at 2, the text before it "12" and the result 12. Text that does not
  // start with a number gives 0, as atoi does.
  if (at == 0) return -1;
  return std::atoi(entry.substr(0, at).c_str());
}

}  // namespace

ItemTouchModes& ItemTouch() { return g_Modes; }

void ItemTouchModesOff(bool keepProductInfo) {
  // Taken before the reset, since afterwards nothing tells that a mode was on and the list would
  // not select lines again. Product information that is kept does not count as a mode going off.
  const bool wasOn = ItemTouchModeOn() || (Modes().productInfo && !keepProductInfo);
  const int pending = g_Modes.shiftPending;
  g_Modes = ItemTouchModes{};
  // The pending analysis outlives the modes, because it applies to the sales that follow and not
  // to a touch.
  g_Modes.shiftPending = pending;
  if (!keepProductInfo) Modes().productInfo = 0;
  if (wasOn) SelectionModeFollows();
}

bool ItemTouchModeOn() { return g_Modes.sellAgain || g_Modes.qtyChange || g_Modes.itemTime || g_Modes.analysisShift; }

// Product information goes first, as it is not among the flags of g_Modes. Analysis-shift mode has
// no text here, so null does not prove that no mode is on.
const char* ItemTouchPrompt() {
  if (Modes().productInfo == 1) return " Touch item for info";
  if (Modes().productInfo == 2) return " Touch item or select product for info";
  if (g_Modes.sellAgain) return " Touch item to sell";
  if (g_Modes.qtyChange) return " Touch item to change quantity";
  if (g_Modes.itemTime) return " Touch item for time info";
  return nullptr;
}

bool SellAgainModeToggle() {
  OnlyMode(&ItemTouchModes::sellAgain);
  SelectionModeFollows(true);
  return true;
}

bool QtyChangeModeToggle(const std::string& entry) {
  OnlyMode(&ItemTouchModes::qtyChange);
  // A lone point steps up by 1; an empty entry or other text steps down by 1.
  g_Modes.qtyStep = entry == "." ? 1 : -1;
  g_Modes.qtyLine = 0;
  SelectionModeFollows(true);
  return true;
}

bool ProductInfoModeToggle() {
  // The setting doubles as the mode value: 0 leaves the key without effect, and 2 also lets a
  // product be selected, as the prompt says.
  const int setting = SaleIni("PRODINFO_MODE", 0);
  if (setting == 0) return true;
  // Read before OnlyMode, which sets productInfo to 0; read afterwards, the key could never switch
  // the mode off.
  const bool on = Modes().productInfo == 0;
  OnlyMode(&ItemTouchModes::sellAgain);   // all off
  g_Modes.sellAgain = false;
  Modes().productInfo = on ? setting : 0;
  SelectionModeFollows(true);
  return true;
}

void ItemTimeCommand(const std::string& entry) {
  if (entry == "1") {
    ItemTimeShow(1);
    return;
  }
  OnlyMode(&ItemTouchModes::itemTime);
  SelectionModeFollows(true);
}

// The line counts from 1. The functions that take an index get line - 1, while AnalysisShiftLine
// takes the line itself.
void ItemTouchLine(const InputEvent& event, int productInfo) {
  const int line = event.extra;
  if (productInfo) {
    ProductInfoByLine(line - 1);
  } else if (g_Modes.sellAgain) {
    SellAgainByLine(line - 1);
  } else if (g_Modes.qtyChange) {
    if (g_Modes.qtyLine == 0 || g_Modes.qtyLine == line) {
      if (LineQuantityChange(line - 1, g_Modes.qtyStep)) g_Modes.qtyLine = line;
    } else {
      ItemTouchModesOff();
    }
  } else if (g_Modes.itemTime) {
    ItemTimeShowSelected(event);
  } else if (g_Modes.analysisShift) {
    // This mode is good for one touch: it ends even when the line was refused.
    AnalysisShiftLine(line);
    ModeKeySet(0);
  }
}

void SellAgainByLine(int index) {
  const item5_def* it = OpenLine(index);
  if (!it || it->PluID == 0) return;
  // The line's own price is passed on when SELLAGAINCOPYPRICE is set, else 0.
  ProxySellProduct(it->PluID, SaleIni("SELLAGAINCOPYPRICE", 0) ? it->Price : 0);
}

void ProductInfoByLine(int index) {
  if (const item5_def* it = OpenLine(index)) ProductInfoShow(it->PluID);
}

void ProductInfoEvent(const InputEvent& event) {
  // 0 stands for no product: an event of another class or a preset that is not found shows
  // nothing.
  uint64_t plu = 0;
  if (EventClass(event.code) == kClassProduct) {
    plu = static_cast<uint64_t>(EventNumber(event));
  } else if (EventClass(event.code) == kClassPreset) {
    const preset2_def* preset = PresetGet(0, event.value);
    plu = preset ? preset->PLU : 0;
  }
  if (plu) ProductInfoShow(plu);
}

// The order of the table decides between files of one kind: with both an htm and an html file the
// htm is returned, and a jpg wins over a bmp. A product therefore has at most three entries.
std::vector<std::pair<int, std::string>> ProductInfoPages(uint64_t plu) {
  static const struct {
    const char* extension;
    int kind;
  } kTried[] = {{"htm", 1}, {"html", 1}, {"txt", 2}, {"jpg", 3}, {"bmp", 3}, {"gif", 3}, {"tif", 3}, {"emf", 3}, {"wmf", 3}};
  const std::string base = brenlo::paths::Map(brenlo::text::Format("DATA\\ProdInfo\\YQX_PLU%llu.", static_cast<unsigned long long>(plu)));
  std::vector<std::pair<int, std::string>> pages;
  for (const auto& tried : kTried) {
    bool kindFound = false;
    for (const auto& page : pages) kindFound = kindFound || page.first == tried.kind;
    const std::string path = base + tried.extension;
    if (!kindFound && brenlo::file::IsRegularFile(path)) pages.emplace_back(tried.kind, path);
  }
  return pages;
}

// The pages go to the viewer (message 1834): each page with its kind, then the title, then the opening.
void ProductInfoShow(uint64_t plu) {
  constexpr int kViewerMessage = 1834;
  CProduct product;
  const std::string title = product.Equ(plu)
                                ? brenlo::text::Format("PLU %llu - %s", static_cast<unsigned long long>(plu), product.GetDescription().c_str())
                                : brenlo::text::Format("PLU %llu", static_cast<unsigned long long>(plu));
  const auto pages = ProductInfoPages(plu);
  // Without pages nothing is sent, not even the title, and a till without a viewer logs nothing.
  if (pages.empty()) return;
  auto post = brenlo::base::App().postAppMessage;
  if (!post) {
    if (LogOnce("ProductInfoShow")) LogPrintf("Product information: no viewer on this till (%s)", title.c_str());
    return;
  }
  for (const auto& [kind, path] : pages) post(kViewerMessage, kind, path);
  post(kViewerMessage, 0, title);
  post(kViewerMessage, 0, "");
}

// Once a unit has been written the smaller ones follow even at 0, so 86405 seconds give "1 days 0
// hrs 0 mins 5 secs ". 0 seconds give an empty text; any other text ends with a space.
std::string ItemAgeText(uint32_t seconds) {
  const uint32_t days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60, secs = seconds % 60;
  std::string age;
  if (days) age += brenlo::text::Format("%d days ", static_cast<int>(days));
  if (!age.empty() || hours) age += brenlo::text::Format("%d hrs ", static_cast<int>(hours));
  if (!age.empty() || minutes) age += brenlo::text::Format("%d mins ", static_cast<int>(minutes));
  if (!age.empty() || secs) age += brenlo::text::Format("%d secs ", static_cast<int>(secs));
  return age;
}

void ItemTimeShow(int line) {
  const item5_def* it = line > 0 ? OpenLine(line - 1) : nullptr;
  if (!it) return;
  const time_t made = static_cast<time_t>(it->DateTime);
  struct tm local {};
  localtime_r(&made, &local);
  char when[64] = "";
  strftime(when, sizeof when, "%X %a", &local);
  const time_t now = time(nullptr);
  // A creation time ahead of the till's clock counts as age 0; the unsigned difference would
  // otherwise become a huge age.
  const uint32_t age = now > made ? static_cast<uint32_t>(now - made) : 0;
  GlobalMsgBox().MessageOk(kTouchTitle, "Item created at\n%s\nage: %s", when, ItemAgeText(age).c_str());
}

void ItemTimeShowSelected(const InputEvent& touch) {
  if (EventClass(touch.code) == kClassItemList) ItemTimeShow(touch.extra);
}

// Only the upper limit is tested here. AnalysisShiftAll, AnalysisShiftMode and AnalysisShiftLine
// refuse values below 1 themselves.
int AnalysisCheck(int analysis) {
  if (analysis < 100) return 1;
  GlobalMsgBox().MessageOk(kTouchTitle, "Invalid analysis! (%d)", analysis);
  return 0;
}

// The old mark goes first whatever follows, so no more than one key stays inverted even when the
// new touch did not come from a key list. The new mark is stored only once its cell is found.
void ModeKeyMark(bool on) {
  KeyHighlight(g_Marked, 0);
  g_Marked = MarkedKey{};
  const int cell = ListTouchedCell();
  if (!on || !KWTouch().fromList || cell < 0) return;
  const MarkedKey key{KWTouch().lastList, cell};
  CYQList2* list = CYQList2::Cached(key.list);
  if (!list || !list->CellAt(cell)) return;
  KeyHighlight(key, 1);
  g_Marked = key;
}

// The flag must be cleared before SelectionModeFollows, which reads it to decide whether lines can
// be selected again. A value other than 0 is stored without switching the mode on.
void ModeKeySet(int value) {
  g_ModeValue = value;
  if (value == 0 && g_Modes.analysisShift) {
    g_Modes.analysisShift = false;
    SelectionModeFollows();
  }
}

// A pending value of 0 means none and leaves the current shift alone.
void AnalysisShiftPendingApply() {
  SaleValues& v = SaleValuesGet();
  if (g_Modes.shiftPending && g_Modes.shiftPending != v.analysisShift) v.analysisShift = g_Modes.shiftPending;
}

// The form of the entry picks the action: "5*" shifts the whole order, an empty entry clears the
// current shift, "5" sets or clears it, "." shows a line's analysis, ".5" shifts one touched line
// and "5." keeps the shift pending. The star is looked for before the point, so an entry holding
// both means the whole order.
int AnalysisShiftCommand(const std::string& entry) {
  SaleValues& v = SaleValuesGet();
  const size_t star = entry.find('*');
  if (star != std::string::npos) {
    if (star == 0) return 0;
    const int analysis = NumberBefore(entry, star);
    if (!AnalysisCheck(analysis)) return 0;
    if (!TranIsOpen()) return 1;
    if (!AnalysisShiftAll(analysis)) return 0;
    CTransaction& t = CurrentTran();
    int shifted = 0;
    for (int i = 0; i < t.ItemCount(); ++i) {
      item5_def& it = *t.GetItem(i);
      // Components and tied lines are passed over here, though a touch can shift them singly
      // through AnalysisShiftLine.
      if (!PlainSaleLine(it) || Printed(it)) continue;
      // ProdCat counts from 0 and the typed analysis from 1: analysis 5 is stored as 4.
      it.ProdCat = static_cast<int16_t>(analysis - 1);
      it.PluFlags |= kPrintCatReplaced;
      it.ItemFlags |= kChanged;
      ++shifted;
    }
    // Also reached when the operator chose to continue with printed lines alone, since the loop
    // passes over those.
    if (shifted == 0) {
      GlobalMsgBox().MessageOk(kTouchTitle, "%s", "No items to shift!");
      return 0;
    }
    t.RecalcPromos();
    LineEditSave();
    TradingItemDisplay().RefreshAll();
    return 1;
  }
  const size_t point = entry.find('.');
  if (point == std::string::npos) {
    if (entry.empty()) {
      v.analysisShift = 0;
      return 1;
    }
    const int analysis = std::atoi(entry.c_str());
    // Typing the current analysis again turns the shift off: "5" followed by "5" ends at 0.
    if (analysis == v.analysisShift) {
      v.analysisShift = 0;
      ModeKeySet(0);
      return 1;
    }
    if (!AnalysisCheck(analysis)) return 0;
    AnalysisShiftOn(analysis);
    return 1;
  }
  if (entry == ".") {
    AnalysisShow();
    return 1;
  }
  if (point == 0) {
    g_Modes.shiftPending = 0;
    ModeKeySet(0);
    const int analysis = std::atoi(entry.c_str() + 1);
    if (!AnalysisCheck(analysis)) return 0;
    AnalysisShiftMode(analysis);
    return 1;
  }
  const int analysis = NumberBefore(entry, point);
  // "5." typed twice cancels the pending shift; the current shift stays as it is.
  if (analysis == g_Modes.shiftPending) {
    g_Modes.shiftPending = 0;
    return 1;
  }
  if (!AnalysisCheck(analysis)) return 0;
  g_Modes.shiftPending = analysis;
  AnalysisShiftOn(analysis);
  return 1;
}

// Nothing is changed here; the name read for the check also goes into the question.
bool AnalysisShiftAll(int category) {
  std::string name;
  if (category < 1 || category > 99 || !SysValueGetString("category", category, name)) {
    GlobalMsgBox().MessageOk("Analysis Shift", "Invalid analysis value %d", category);
    return false;
  }
  if (!GlobalMsgBox().AskYesNo("Analysis Shift", "Change all items in order to %s", name.c_str())) return false;
  int unprinted = 0, printed = 0;
  if (TranIsOpen()) {
    const CTransaction& t = CurrentTran();
    for (int i = 0; i < t.ItemCount(); ++i) {
      const item5_def& it = *t.GetItem(i);
      if (!PlainSaleLine(it)) continue;
      ++(Printed(it) ? printed : unprinted);
    }
  }
  // The second question comes up when there are plain lines but all of them are printed. With no
  // plain line at all the result is true, and the caller reports that nothing was shifted.
  if (unprinted == 0 && printed > 0 && !GlobalMsgBox().AskYesNo("Analysis Shift", "%s", "There are no available items\nContinue?"))
    return false;
  return true;
}

bool AnalysisShiftLine(int line) {
  item5_def* it = line > 0 ? OpenLine(line - 1) : nullptr;
  // With neither the mode value nor a current shift set this is 0, and the range check refuses
  // without a message.
  const int analysis = g_ModeValue ? g_ModeValue : SaleValuesGet().analysisShift;
  if (!it || analysis < 1 || analysis > 99) return false;
  if (Printed(*it)) {
    RefuseTouch("Analysis shift not valid for a printed item");
    return false;
  }
  // Components, follow-on lines and tied lines are let through although they are not plain: their
  // analysis may change on its own, unlike their quantity.
  if (!PlainSaleLine(*it) && !CombinedLine(*it)) {
    RefuseTouch("Item invalid for analysis shift");
    return false;
  }
  CTransaction& t = CurrentTran();
  it->PluFlags |= kPrintCatReplaced;
  it->ProdCat = static_cast<int16_t>(analysis - 1);
  it->ItemFlags |= kChanged;
  OffersAfterLineChange(t, *it);
  t.RecalcPromos();
  LineEditSave();
  TradingItemDisplay().RefreshLine(line - 1);
  return true;
}

bool LineQuantityChange(int index, int step) {
  CTransaction& t = CurrentTran();
  item5_def* it = OpenLine(index);
  if (!it) return false;
  if (!PlainSaleLine(*it)) {
    RefuseTouch("Invalid use of Quantity Change");
    return false;
  }
  // A discount or component stands on the line after its item, so the item itself looks plain and
  // the next line has to be checked too.
  if (const item5_def* next = t.GetItem(index + 1)) {
    if (next->Promotion != 0 || DifferKind(*next) != 0) {
      RefuseTouch("Not allowed with discounted item");
      return false;
    }
    if (CombinedLine(*next)) {
      RefuseTouch("Cannot change quantity of combined item");
      return false;
    }
  }
  if (step < -5 || step > 5) return false;
  const double quantity = it->Quantity + step;
  if (quantity <= 0.001) {
    RefuseTouch("Cannot change quantity to 0 or less");
    return false;
  }
  // Asked before anything is changed, so a refusal leaves the sale as it was.
  if (!StockAllows(*it, step)) return false;
  if (Printed(*it)) {
    // A line the kitchen has: it is voided (keeping the reduction) and an unprinted line of the new
    // quantity follows it, so that the kitchen hears of the change.
    bool askOnce = true;
    // A reduction of a printed line needs the authority for a void; an increase goes on without
    // it.
    if (step < 0 && (!FunctionAuthorised(353) || !VoidAuthorise(*it, askOnce))) return false;
    // Copied before the void, or the replacement line would be void as well.
    item5_def fresh = *it;
    t.SetItemVoid(index, true);
    it = t.GetItem(index);
    SaleItemSetAuthServer(*it, g_AuthorisingServer ? g_AuthorisingServer : CurrentServerGet().number);
    ItemSetOrdered(*it);   // the kitchen hears of the void with the next order
    it->ItemFlags |= kChanged | kStockPending;
    C86Feature::CheckItem(t, *it, 0);
    it->ItemFlags &= static_cast<uint16_t>(~kStockPending);
    if (step < 0) brenlo::le::Put<uint16_t>(it->Rsv152.data(), static_cast<uint16_t>(-step));
    SalesLogWrite(*it, t.head.SrvNo, 0);
    AuditVoidItem(*it);
    if (CfgTillInt("ReasonVoid") || CfgTillInt("ReasonVoidAfter")) ReasonRecord(1, index, 0, 0);
    // Printed looks at both of these marks, so both must go for the new line to count as
    // unprinted.
    fresh.DspDone = static_cast<uint16_t>(fresh.DspDone & ~kDspPrinters);
    fresh.ItemFlags = static_cast<uint16_t>(fresh.ItemFlags & ~kSentKitchen);
    fresh.DspMask |= kDspKitchen;
    fresh.TillID = 0;   // stamped afresh
    if (!t.InsertItem(fresh, index + 1)) {
      GlobalMsgBox().MessageOk(kTouchTitle, "Transaction is full! (%d items)", CTransaction::kMaxItems);
      return false;
    }
    // From here the inserted line is meant. With quantity 3 at index 3 and a step of -1, index 3
    // stays as the voided 3 and index 4 gets quantity 2.
    ++index;
  } else {
    C86Feature::CheckItemOnce(t, *it, 0);
  }
  QuantityApply(t, index, quantity);
  return true;
}

// Unlike LineQuantityChange, this refuses a printed line instead of voiding and replacing it, and
// it shows no message of its own. Mix-and-match lines at the end are stepped over to reach the
// product before them.
bool LastItemQuantityStep(int step) {
  CTransaction& t = CurrentTran();
  int index = t.ItemCount() - 1;
  while (index > 0 && (t.GetItem(index)->LineFlags & kMixMatch)) --index;
  item5_def* it = OpenLine(index);
  if (!it || step < -5 || step > 5 || Printed(*it)) return false;
  // The plain-line test runs on a copy, so that the keep-open-price mark can be masked for the
  // test and still remain on the real line.
  item5_def check = *it;
  if (SaleIni("SELLANOTHERMODE", 1)) {
    check.PromoFlags &= static_cast<uint16_t>(~salebits::kOptionKeepOpenPrice);
  } else if (it->ItemFlags & (kPriceByHand | kOverride)) {
    return false;
  }
  if (!PlainSaleLine(check)) return false;
  const double quantity = it->Quantity + step;
  if (quantity <= 0.001 || !StockAllows(*it, step)) return false;
  C86Feature::CheckItemOnce(t, *it, 0);
  QuantityApply(t, index, quantity);
  return true;
}

bool LastItemQuantityKey(int step) {
  CTransaction& t = CurrentTran();
  const item5_def* last = TranIsOpen() ? t.GetLastItem() : nullptr;
  if (!last || IsVoid(*last)) return false;
  bool openPriceLine = false;
  if (last->PluID == kOpenPriceLinePlu && t.ItemCount() > 1) {
    // The open-price line stands last, behind its product, and must go before the step can reach
    // that product.
    t.RemoveItem(t.ItemCount() - 1);
    openPriceLine = true;
  }
  const bool changed = LastItemQuantityStep(step);
  // Looked up again because the last line may have changed. The condition also holds after a
  // refused step, if an open-price line was taken off. A step from 2 down to 1 adds none.
  const item5_def* now = t.GetLastItem();
  if ((changed || openPriceLine) && SaleIni("OPENPRICEKEEP", 0) && now && (now->PromoFlags & salebits::kOptionKeepOpenPrice) &&
      now->Quantity > 1.0f)
    OpenPriceLineAdd(t);
  if (changed) LastSaleSet(0);   // the sale corrected last is no longer the last line's state
  TradingItemDisplay().RefreshAll();
  return changed;
}
