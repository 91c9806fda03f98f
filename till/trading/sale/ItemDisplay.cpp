/*
 * Turns the items of a bound transaction into rows of a touch list control, and keeps the
 * billboard in step for the one panel it follows. Refresh is the centre: it reads the settings
 * once, picks the lines to draw, and passes each through FormatLine to the control. An item's
 * kChanged flag carries the news of a change from the sale code to the next Refresh, and drawing
 * the line clears it. Rows count from 1 because row 0 holds the total, while item indexes count
 * from 0.
 */
#include "till/trading/sale/ItemDisplay.h"

#include <cstdlib>

#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/TextCache.h"
#include "till/base/Settings.h"
#include "till/peripherals/Billboard.h"
#include "till/screen/Touch.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/transaction/Transaction.h"

namespace {

using namespace itemflags;

// Red sits in the lowest byte: Rgb(247, 254, 150) gives 0x96FEF7.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int32_t kLineWhite = Rgb(255, 255, 255), kSeatBack = Rgb(247, 254, 150), kYellow = Rgb(255, 255, 0),
                  kGreen = Rgb(63, 123, 34), kRed = Rgb(255, 0, 0), kGrey = Rgb(153, 153, 153),
                  kLightGrey = Rgb(204, 204, 204), kBlack = 0;


std::string LineMoney(int32_t hundredths) { return brenlo::text::Format("%7.2f", hundredths / 100.0); }

// A single "&" would mark a mnemonic in the control: written "&&".
std::string DoubleAmpersand(const std::string& text) {
  if (text.size() >= 40 || text.find('&') == std::string::npos) return text;
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// Averages each colour byte on its own, rounding down, so that no channel carries into the next:
// white and black give 0x7F7F7F.
int32_t Average(int32_t a, int32_t b) {
  int32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= (((a >> shift & 0xFF) + (b >> shift & 0xFF)) / 2) << shift;
  return out;
}

// The item's display name: its free text, else the product's description.
std::string ItemText(const CTransaction& t, const item5_def& it, const std::string& qualifierPrefix) {
  // Free text that cannot be fetched falls through to the product's description.
  if (it.FreeText && !(it.PluFlags & kShowDescriptionWithFreetext)) {
    if (const char* text = t.GetFreeText(it.FreeText)) return text;
  }
  std::string name;
  ProductDescription(name, it.PluID);
  if ((it.ItemFlags & kType41) && !qualifierPrefix.empty()) name = qualifierPrefix + name;
  return name;
}

}  // namespace

// billboard_ is worked out from panel_, so panel_ must stay declared before it in the class.
CItemDisplay::CItemDisplay(const char* panel) : panel_(panel ? panel : ""), billboard_(panel_ == "ITEMLIST1") {}
CItemDisplay::~CItemDisplay() = default;

// Binding draws nothing; it makes the next Refresh a full one. The prefix setting is read again at
// each binding: 3 gives three blanks, and a value outside 1 to 10 gives none.
void CItemDisplay::SetTransaction(CTransaction* transaction) {
  tran_ = transaction;
  fullRedraw_ = true;
  const int prefix = SaleIni("KPQUALPREFIX", 0);
  qualifierPrefix_ = (prefix >= 1 && prefix <= 10) ? std::string(static_cast<size_t>(prefix), ' ') : "";
}

// Runs once per display, from the first Refresh. Until then FormatLine works with voidInRed_
// false, and a setting changed later is not picked up.
void CItemDisplay::SetUp() {
  if (setUpDone_) return;
  setUpDone_ = true;
  voidInRed_ = SaleIni("VOIDINRED", 0) != 0;
  ScreenTouch& touch = TouchApi();
  const char* p = panel_.c_str();
  // The list's arrows and total lines as the site configures them: texts for the arrows, "%d,%d" (or
  // ",%d") for each total line, a missing value -1.
  if (const auto up = GetText("GUI_RW_ARROW_UP")) touch.KWTIListSetParams(p, 1, up->c_str());
  if (const auto down = GetText("GUI_RW_ARROW_DOWN")) touch.KWTIListSetParams(p, 2, down->c_str());
  const int extend = SaleIni("GUI_RW_ARROW_EXTEND", 0);
  if (extend) touch.KWTIListSetParam(p, 10, extend);
  for (int line = 1; line <= 4; ++line) {
    const auto text = GetText(brenlo::text::Format("GUI_RW_TOTLINE_%d", line));
    if (!text) continue;
    int first = -1, second = -1;
    TotalLineValues(*text, &first, &second);
    touch.KWTIListSetParam2(p, 19 + line, first, second);
  }
}

// ",5" gives -1 and 5, and "7" gives 7 and -1. Text that is present but not a number reads as 0,
// not -1.
void TotalLineValues(const std::string& text, int* first, int* second) {
  *first = *second = -1;
  const size_t comma = text.find(',');
  const std::string a = brenlo::text::TrimRight(std::string(brenlo::text::TrimBlanks(text.substr(0, comma))));
  if (!a.empty()) *first = std::atoi(a.c_str());
  if (comma == std::string::npos) return;
  const std::string b(brenlo::text::TrimBlanks(text.substr(comma + 1)));
  if (!b.empty()) *second = std::atoi(b.c_str());
}

ItemDisplayLine CItemDisplay::FormatLine(const CTransaction& t, int i) {
  ItemDisplayLine line;
  const item5_def* p = t.GetItem(i);
  if (!p) return line;
  const item5_def& it = *p;
  const std::string text = ItemText(t, it, qualifierPrefix_);
  const bool splitMark = (it.LineFlags & kSplitMark) != 0;
  line.backColour = kLineWhite;
  // A group subtotal shows the sum of its items instead of an amount of its own, and returns
  // before any void, quantity or colour rule applies.
  if (DifferKind(it) == kDifferGroupSubtotal) {
    line.markers = splitMark ? "S" : "";
    line.text = brenlo::text::Format("%-40.40s", text.c_str());
    line.price = LineMoney(t.SumItemValues(i));
    line.textColour = kBlack;
    return line;
  }
  // The unit price decides whether a figure appears, but the figure shown is the line's amount.
  if (it.Price != 0 && !((it.PluFlags & kMMRepriced) && it.Amount == 0)) line.price = LineMoney(it.Amount);
  const bool isVoid = IsVoid(it);
  char voidChar = ' ';
  if (isVoid) voidChar = (it.PromoFlags & salebits::kOptionWastageVoid) ? 'W' : 'V';
  if (it.ItemFlags & kPreOrder) {
    line.markers = brenlo::text::Format("%cF%d", voidChar, SaleItemPreOrderSlot(it));
  } else {
    const bool printed = (it.DspDone & kDspPrinters) != 0 &&
                         !(it.LineFlags & (kSubtotalKindMask | kDifferKindMask));
    // Three fixed positions, blank when unused, so later letters follow in the fourth: a printed,
    // voided line with shifted VAT reads "PV v".
    line.markers = brenlo::text::Format("%c%c%c", printed ? 'P' : ' ', voidChar, splitMark ? 'S' : ' ');
  }
  if (it.VoidFlags & salebits::kKindVatShifted) line.markers += "v";
  if (it.PluFlags & kPrintCatReplaced) line.markers += "A";
  if (splitMark) line.quantity = " - ";
  else if (it.QuantityOriginal != 0) line.quantity = brenlo::text::Format("%2.7g ", static_cast<double>(it.QuantityOriginal));
  const PromoEntry* promo = it.Promotion ? PromoTableEntry(it.Promotion) : nullptr;
  if (it.LineFlags & kCondiment) {
    line.text = brenlo::text::Format(" %.*s", 39, text.c_str());
  } else if (promo) {
    // A promotion line carries the promoted product's number: it is shown by the promotion's name.
    line.text = brenlo::text::Format("%.*s", static_cast<int>(sizeof promo->rec.Description),
                                     promo->rec.Description);
  } else {
    line.text = brenlo::text::Format("%.*s", 40, text.c_str());
    // The fraction goes before the finished markers: half of a voided item reads "1/2*  V ".
    // Condiment and promotion lines never show it.
    if (it.SplitByD != 1)
      line.markers = brenlo::text::Format("%d/%d* %s", it.SplitByN, it.SplitByD, line.markers.c_str());
  }
  // Doubled only after the cut to length, so that the cut cannot split a pair.
  line.text = DoubleAmpersand(line.text);
  if (it.Seat) line.backColour = kSeatBack;
  else if (it.ItemFlags & salebits::kDummyFromList) line.backColour = kYellow;
  // The first match wins: a hidden line stays green even when it is void.
  if (it.PluFlags & salebits::kTraitHidden) line.textColour = kGreen;
  else if ((t.head.StateFlags & trnflags::kVoid) || (isVoid && voidInRed_)) line.textColour = kRed;
  else if (it.LineFlags & kCondiment) line.textColour = kGrey;
  else if (splitMark || ((it.ItemFlags & kSplitQtyMark) && it.Quantity == 0)) line.textColour = kLightGrey;
  else line.textColour = kBlack;
  // Needs both colours settled first, as it fades the text halfway into the background.
  if (it.PluFlags & kTiedInParent) line.textColour = Average(line.backColour, line.textColour);
  line.isVoid = isVoid;
  return line;
}

// Callers check tran_ first; an index without an item draws nothing.
void CItemDisplay::DrawLine(int i) {
  item5_def* it = tran_->GetItem(i);
  if (!it) return;
  const ItemDisplayLine line = FormatLine(*tran_, i);
  ScreenTouch& touch = TouchApi();
  const char* p = panel_.c_str();
  touch.KWTIListWrite(p, i + 1, line.markers.c_str(), line.text.c_str(), line.quantity.c_str(), line.price.c_str());
  touch.KWTIListSetRowColorX(p, i + 1, line.textColour, line.backColour);
  touch.KWTIListVoid(p, i + 1, line.isVoid ? 1 : 0);
  // The mark belongs to the item, not to this display, so a second display on the same transaction
  // would no longer see the change.
  it->ItemFlags &= static_cast<uint16_t>(~kChanged);
}

void CItemDisplay::DrawTotal() {
  const trnhead_def& h = tran_->head;
  // A zero total still shows "TOTAL" and 0.00 when a discount brought it there; the row is blank
  // only when all three values are zero.
  const bool any = h.TotValue != 0 || h.DiscSubTotal != 0 || h.DiscLoyTotal != 0;
  TouchApi().KWTIListWrite(panel_.c_str(), 0, any ? "TOTAL" : "", any ? LineMoney(h.TotValue).c_str() : "", nullptr,
                           nullptr);
}

void CItemDisplay::Refresh() {
  if (!tran_) return;
  SetUp();
  ScreenTouch& touch = TouchApi();
  const char* p = panel_.c_str();
  const bool full = fullRedraw_;
  if (full) touch.KWTIListClear(p);
  const int count = tran_->ItemCount();
  bool drew = false;
  // The billboard's receipt window follows the same lines.
  if (billboard_) CBB13::CopyTransaction(*tran_);
  if (billboard_ && full) CBB13::PostItemLine(-1);
  if (count > 0) {
    if (full) touch.KWTIListHold(p, 1);
    for (int i = 0; i < count; ++i) {
      if (!full && !(tran_->GetItem(i)->ItemFlags & kChanged)) continue;
      if (billboard_ && !full) CBB13::PostItemLine(i);
      DrawLine(i);
      drew = true;
    }
    if (full) touch.KWTIListHold(p, 0);
    touch.KWTIListRefresh(p);
    touch.KWTIListSetNItems(p, count);
  } else if (linesDrawn_ > 0) {
    touch.KWTIListClear(p);
  }
  // A removed line leaves nothing marked, so the drop in count also triggers the total. A change
  // to the totals alone does not, and needs RefreshAll or RefreshLine.
  if (drew || count < linesDrawn_ || full) DrawTotal();
  linesDrawn_ = count;
  fullRedraw_ = false;
}

void CItemDisplay::RefreshAll() {
  fullRedraw_ = true;
  Refresh();
}

void CItemDisplay::SetSelectionMode(int mode) { TouchApi().KWTIListSetSelectionMode(panel_.c_str(), mode); }

// Does not ask for a full redraw: unmarked lines come back only with RefreshAll or a new binding.
void CItemDisplay::ClearList() {
  TouchApi().KWTIListClear(panel_.c_str());
  if (billboard_) CBB13::ClearItemLines();
  linesDrawn_ = 0;
}

void CItemDisplay::SelectLine(int index, bool on) { TouchApi().KWTIListSelect(panel_.c_str(), index + 1, on ? 1 : 0); }

void CItemDisplay::RefreshLine(int index) {
  if (!tran_) return;
  if (billboard_) {
    CBB13::CopyTransaction(*tran_);
    CBB13::PostItemLine(index);
  }
  DrawLine(index);
  DrawTotal();
}

CItemDisplay& TradingItemDisplay() {
  static CItemDisplay display("ITEMLIST1");
  // Only the address is compared, so a new sale in the same object does not force a full redraw by
  // itself.
  if (display.Transaction() != &CurrentTran()) display.SetTransaction(&CurrentTran());
  return display;
}
