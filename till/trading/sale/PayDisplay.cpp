/*
 * Fills a nine-row list panel with the totals, last tender and change of the sale being paid. Show
 * saves the list's column settings and puts its own in place, Update rewrites the rows from the
 * transaction, and Restore puts the saved settings back. Update changes no columns, so Show has to
 * come first. Callers reach the display through TradingPayDisplay, which returns a substitute
 * while one is set.
 */
#include "till/trading/sale/PayDisplay.h"

#include <cstring>

#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/trading/sale/PromoProducts.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/screen/Touch.h"
#include "till/transaction/Transaction.h"

// Payments hold a method index counted from 0, while PaymethGet counts from 1. strnlen bounds the
// read because a name that fills its field has no terminating zero.
std::string MethodName(int methodIndex) {
  const paymeth_def* m = PaymethGet(methodIndex + 1);
  return m ? std::string(m->Name, strnlen(m->Name, sizeof m->Name)) : std::string();
}

namespace {

constexpr int kRows = 9;
constexpr int32_t kPayWhite = 0xFFFFFF, kLightYellow = 255 | (255 << 8) | (200 << 16);
constexpr int kRefundColour = 3;

void Row(const char* panel, int row, const std::string& caption, const std::string& amount) {
  TouchApi().KWTIListWrite(panel, row, "", caption.c_str(), amount.c_str(), "");
}

}  // namespace

// A null panel becomes an empty name, which makes Show and Update do nothing.
CPayDisplay::CPayDisplay(const char* panel) : panel_(panel ? panel : "") {}
CPayDisplay::~CPayDisplay() = default;

void CPayDisplay::Show() {
  if (panel_.empty()) return;
  ScreenTouch& touch = TouchApi();
  const char* p = panel_.c_str();
  KWTRect place{};
  touch.KWTGetRect(p, &place);
  touch.KWTIListSetSelectionMode(p, 0);
  touch.KWTSetCellVisible(p, 0, 0);
  touch.KWTIListWithTotal(p, 0);
  // The settings must be read before the display's own are set below, as Restore has no other
  // source for them.
  touch.KWTIListGetColParams(p, widths_, colours_, orientations_);
  saved_ = true;
  for (int row = 1; row <= kRows; ++row) touch.KWTIListWrite(p, row, "", "", "", "");
  touch.KWTIListSetNItems(p, kRows);
  touch.KWTIListScrollTo(p, 1);
  float widths[5] = {0, 10, 40, 25, 25};
  int32_t colours[5];
  std::memcpy(colours, colours_, sizeof colours);
  colours[0] = colours[1];
  colours[3] = g_Edition == 2019 ? kPayWhite : kLightYellow;
  touch.KWTIListSetColParams(p, widths, colours, orientations_);
  touch.KWTMoveToXY(p, place.left, place.top, 2);   // pixels, as KWTGetRect gives them
  // -1 matches neither refund state, so the next Update colours the rows whatever they showed
  // before.
  refundShown_ = -1;
}

void CPayDisplay::Restore() {
  // Does nothing unless Show has saved settings, so a second call, or one without Show, can't
  // write zeroed columns to the list.
  if (!saved_) return;
  TouchApi().KWTIListSetColParams(panel_.c_str(), widths_, colours_, orientations_);
  saved_ = false;
}

void CPayDisplay::Reset() {
  Restore();
  refundShown_ = -1;
  if (panel_.empty()) return;
  for (int row = 1; row <= kRows; ++row) TouchApi().KWTIListWrite(panel_.c_str(), row, "", "", "", "");
}

void CPayDisplay::Update(CTransaction& t) {
  if (panel_.empty()) return;
  const char* p = panel_.c_str();
  const int32_t balance = t.GetBalanceDue();
  const trnhead_def& h = t.head;
  const int64_t finalTotal = h.TotValue;
  // Both adjustments are taken back out of the final total: with a total of 900 and a discount of
  // -100 this row shows 1000, row 3 shows -100 and row 5 shows 900.
  Row(p, 2, "Sales Total", SaleMoney(finalTotal - h.DiscSubTotal - h.DiscLoyTotal));
  // The adjustment rows are captioned by the promotion that made them, where one line names it.
  std::string discount, loyalty;
  if (h.DiscSubTotal) discount = DiscountLineText(t, 1);
  if (h.DiscSubTotal && discount.empty()) discount = h.DiscSubTotal < 0 ? "DISCOUNT" : "SURCHARGE";
  if (h.DiscLoyTotal) loyalty = DiscountLineText(t, 2);
  if (h.DiscLoyTotal && loyalty.empty()) loyalty = "LOYALTY";
  Row(p, 3, discount, h.DiscSubTotal ? SaleMoney(h.DiscSubTotal) : "");
  Row(p, 4, loyalty, h.DiscLoyTotal ? SaleMoney(h.DiscLoyTotal) : "");
  Row(p, 5, "Final total", SaleMoney(finalTotal));
  // Only the latest payment is shown; earlier ones appear just through the balance in row 8.
  const payment3_def* last = t.PaymentCount() ? t.GetPayment(t.PaymentCount() - 1) : nullptr;
  if (!last) {
    Row(p, 6, "", "");
    Row(p, 7, "", "");
    Row(p, 8, "Amount Due", SaleMoney(finalTotal));
    Row(p, 9, "CHANGE", "");
  } else {
    // Cashback has its own row, so it comes off the tender here: 5000 tendered with 2000 cashback
    // shows 3000 and then 2000. Widening to 64 bits first keeps the subtraction from overflowing.
    const std::string tender = last->ForexUsed ? brenlo::text::Format("%.2f", last->ForexTndr)
                                               : SaleMoney(int64_t{last->Tender} - last->Cashback);
    Row(p, 6, "Tender Type " + MethodName(last->PayMeth), tender);
    Row(p, 7, last->Cashback ? "Cashback" : "", last->Cashback ? SaleMoney(last->Cashback) : "");
    // An overpaid bill has a negative balance, which is shown as 0.
    Row(p, 8, "Amount Due", SaleMoney(balance > 0 ? balance : 0));
    const paymeth_def* meth = PaymethGet(last->PayMeth + 1);
    const uint16_t flags = meth ? meth->Flags : 0;
    // The last row has one use at a time, and the order of these tests decides it: blank for a
    // negative tender on such a method, then gratuity, then change in foreign currency, then
    // ordinary change.
    if (last->Tender < 0 && (flags & 0xFF) >= 64) {
      Row(p, 9, "", "");
    } else if (last->Gratuity || ((flags & PYM_GRATUITY) && !(flags & PYM_TENDER))) {
      Row(p, 9, "GRATUITY ", SaleMoney(last->Gratuity));
    } else if (last->ForexUsed && last->ForexChangeUsed) {
      Row(p, 9, "CHANGE ", brenlo::text::Format("%.*f %s", last->ForexChangeDecimal, last->ForexChange,
                                                FixedGet(last->ForexChangeSymbol).c_str()));
    } else {
      Row(p, 9, "CHANGE ", SaleMoney(last->Change));
    }
  }
  const int refund = (h.StateFlags2 & trnflags::kHasRefundLine) ? 1 : 0;
  // Rows are recoloured only when the refund state differs from the one last painted, not on each
  // Update.
  if (refund != refundShown_) {
    for (int row = 1; row <= kRows; ++row) TouchApi().KWTIListSetRowColorX(p, row, refund ? kRefundColour : 0, -1);
    refundShown_ = refund;
  }
}

namespace {
// Not owned: a display set here must outlive its use, or be taken out with null before it is
// destroyed.
CPayDisplay* g_PayDisplay = nullptr;
}  // namespace

CPayDisplay& TradingPayDisplay() {
  static CPayDisplay display("PAYPAN");
  return g_PayDisplay ? *g_PayDisplay : display;
}

void TradingPayDisplaySet(CPayDisplay* display) { g_PayDisplay = display; }
