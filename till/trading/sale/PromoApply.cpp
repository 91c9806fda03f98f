/*
 * Applies promotions to the current sale: to a line, to the subtotal, as a deferred promotion, or
 * as a discount on a group of lines closed by a differential subtotal marker. The command
 * functions parse the key entry and store the promotion number in g_PromoCurrent, which the apply
 * functions read, so it has to be set before they run. PromoCheck decides for item, subtotal and
 * deferred promotions whether they may be used; the differential functions make their own checks.
 * The transaction then adds the lines, and a reason is recorded where settings and promotion ask
 * for one. In the apply functions 1 means applied and 0 refused or cancelled, while in the check
 * functions the meaning of 0 varies.
 */
#include "till/trading/sale/PromoApply.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/TextTables.h"
#include "till/payments/Payments.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/payments/Messages.h"
#include "till/trading/DefaultAnalysis.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/LineEdit.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/transaction/ItemValue.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace {

int g_PromoCurrent = 0;

constexpr const char* kPromoTitle = "${N} promotions";
constexpr const char* kPromoTradingTitle = "${N} Trading";
// Bits of the promotion record's Usage. The alternative bit does not permit anything by itself: it
// makes a plain subtotal entry take the second subtotal kind.
constexpr int kUsageItems = 1 << 0, kUsageSubtotal = 1 << 1, kUsageAlternative = 1 << 4;
constexpr int kPromoTypeAmount = 2;
constexpr int16_t kPromoProdGeneral = 0, kPromoProdCondiment = 20;

// The kind of use asked for, not a property of the promotion; PromoCheck picks its tests by it.
enum PromoKind { kItem = 0, kSubtotal = 1, kSubtotal2 = 2, kDeferred = 5 };

// A promotion whose rate or amount is left open: the operator enters it when it is used.
bool PromoIsManual(const CPromo2& promo) { return promo.GetPercent() == 0; }

// The value of a promotion left open, asked of the operator (0 for the others); false when cancelled.
bool AskManualValue(const CPromo2& promo, int p, int32_t& manual) {
  // An entered value of 0 counts as cancelled, because 0 is also what `manual` holds for a
  // promotion with a fixed rate.
  manual = PromoIsManual(promo) ? ManualPromotionEntry(promo.Type(), p) : 0;
  return !PromoIsManual(promo) || manual != 0;
}

bool PromoPaymentTaken(const CTransaction& t) { return t.PaymentCount() > 0; }

// The line carries a promotion: it is itself a promotion line, or the line after it is one.
bool HasPromotion(const CTransaction& t, int index) {
  const item5_def* it = t.GetItem(index);
  if (it && it->Promotion != 0) return true;
  // The line after the last one comes back as null and is tested for it. A voided promotion line
  // does not count, so its item can be promoted again.
  const item5_def* next = t.GetItem(index + 1);
  return next && next->Promotion != 0 && !IsVoid(*next);
}

// Live subtotal discount lines (the first line of each: the further VAT-split lines do not count).
int SubtotalDiscountCount(const CTransaction& t) {
  int n = 0;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    // A discount split over three VAT rates makes three lines but counts once, as the second and
    // third carry kContinuation.
    if (!IsVoid(it) && SubtotalKind(it) == 1 && !(it.LineFlags & kContinuation)) ++n;
  }
  return n;
}

int PromoSysInt(const char* name) {
  int v = 0;
  CfgSysGetInt(name, &v);
  return v;
}

// A refusal of step one: its own box, and 1 without the error text.
int PromoRefuse(const char* text) {
  GlobalMsgBox().MessageOk(kPromoTitle, "%s", text);
  return 1;
}

int PromoReasonsAsked(CPromo2& promo) {
  int v = 0;
  promo.GetField("Reasons", v);
  return v;
}

void PromoReason(CPromo2& promo, int index) {
  // Both have to agree: the till's ReasonPromo setting and the promotion's own Reasons field.
  if (CfgTillInt("ReasonPromo") && PromoReasonsAsked(promo)) ReasonRecord(5, index, 0, 0);
}

bool ProductDiscountable(uint64_t plu, int promo) {
  CProduct product;
  // Starts at 1, so a product not on file counts as discountable. A product with Discount 0 can
  // still be promoted when the promotion is set to apply to all.
  int discount = 1;
  if (product.Equ(plu)) product.GetField("Discount", discount);
  return discount != 0 || GetPromoApplyAll(promo) != 0;
}

int ApplySubtotal(int kind) {
  CTransaction& t = CurrentTran();
  const int p = g_PromoCurrent;
  if (PromoCheck(kind, -1, 0) || PromoCheckActive(p)) return 0;
  CPromo2 promo;
  if (!promo.Equ(p)) return 0;
  // Totals are brought up to date first, since the threshold below is compared with TotValue.
  t.RecalcTotals();
  const bool refund = (t.head.ModeFlags & trnflags::kReverse) != 0;
  // Widened to 64 bits before the sign is turned, as the lowest 32-bit value has no positive
  // counterpart.
  const int64_t total = refund ? -int64_t{t.head.TotValue} : int64_t{t.head.TotValue};
  // A refund of -500 becomes 500 and passes a threshold of 400 in both kinds. In a normal sale a
  // total of -500 fails for kSubtotal, but counts as 500 for kSubtotal2.
  const int64_t reached = kind == kSubtotal ? total : std::llabs(total);
  if (reached < promo.Trip()) {
    GlobalMsgBox().MessageOk(kPromoTradingTitle, "%s", "  Not discountable  ");
    return 0;
  }
  int32_t manual = 0;
  if (!AskManualValue(promo, p, manual)) return 0;
  const bool added = t.AddSubtotalPromo(kind == kSubtotal ? 0 : 1, p, refund ? 1 : 0, manual);
  if (!added) {
    GlobalMsgBox().MessageOk("${N} Promotions", "%s", t.PromoErrorText.c_str());
    return 0;
  }
  if (kind == kSubtotal) PromoReason(promo, t.ItemCount() - 1);
  return 1;
}

}  // namespace

int PromoCurrent() { return g_PromoCurrent; }
void PromoCurrentSet(int promo) { g_PromoCurrent = promo; }

// Shows line n of the PromoErr text and hands n back, so a caller can pass the error number on.
// The till's own text comes first, the system text when that cannot be read.
int PromoErr(int n) {
  char line[512];
  int r = TextRead("PromoErr", line, sizeof line);
  if (r < 0) r = SysTextRead("PromoErr", line, sizeof line);
  std::string text;
  int got = 0;
  // Read to the end of the tag's text, which closes the table.
  for (; r == 0; r = TextRead(nullptr, line, sizeof line)) {
    if (++got != n) continue;
    text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  }
  if (got < n) text = brenlo::text::Format("??%d", n - got);
  GlobalMsgBox().MessageOk(kPromoTradingTitle, "%s", text.c_str());
  return n;
}

int GetPromoApplyAll(int promo) {
  // One setting for each promotion: number 7 reads PROMOAPPLYALL7, and 0 is the default.
  return SaleIni(brenlo::text::Format("PROMOAPPLYALL%d", promo).c_str(), 0);
}

// 0 means the promotion may be used; another value means refused, with the operator already told
// about a refused rule. `index` -1 stands for the last line. `noItem` says that the line is still
// to be chosen, which leaves out the tests on the line's state.
int PromoCheck(int kind, int index, int noItem) {
  CTransaction& t = CurrentTran();
  const int p = g_PromoCurrent;
  const bool open = TranIsOpen();
  if (index == -1) index = t.ItemCount() - 1;
  const item5_def* item = t.GetItem(index);
  CPromo2 promo;
  const bool exists = p >= 1 && p <= 99 && promo.Equ(p);
  const bool amount = exists && promo.Type() == kPromoTypeAmount;
  if (open && exists) {
    const int usage = promo.m_Rec.Usage;
    const bool subtotal = kind == kSubtotal || kind == kSubtotal2;
    if (subtotal && !(usage & kUsageSubtotal)) return PromoRefuse("This promo is not permitted for subtotal");
    if (kind == kItem && !(usage & kUsageItems)) return PromoRefuse("This promo is not permitted for items");
    // A quantity above 1 goes with an amount promotion on an item or subtotal; a percentage or
    // deferred promotion is refused with it.
    if (g_TradingQuantity > 1.0 && !(amount && kind != kDeferred)) return PromoRefuse("Do not use quantity!");
    if (kind == kItem && item && !promo.IsPermittedInBand(item->PriceBandIx + 1)) {
      // PriceBandIx counts from 0 while bands are numbered from 1, so index 2 is checked and shown
      // as band 3.
      GlobalMsgBox().MessageOk(kPromoTitle, "Promo not permitted for priceband %d", item->PriceBandIx + 1);
      return 1;
    }
  }
  // A line on a locked bill takes a promotion only by the bill-lock override.
  if (open && kind == kItem && !noItem && item && t.GetBillLock() &&
      ItemIsLocked(*item, DispatchOptionsGet().billLockOnKp != 0) && !BillLockOverride())
    return 1;
  int error = 0;
  // A deferred promotion needs neither an open sale nor a line, so it enters these tests without
  // them; for the other kinds the lack of either is error 1.
  if ((open && (item || noItem)) || kind == kDeferred) {
    // The order decides which text is shown: an unknown promotion gives 4 before a payment, a void
    // line or a limit is looked at. A line that already has a promotion gives 2, except for an
    // amount promotion, which may be applied again. PromoMax at 0 or below means no limit.
    if (!exists) {
      error = 4;
    } else if ((kind == kSubtotal || kind == kSubtotal2 || kind == kDeferred) && PromoPaymentTaken(t)) {
      error = 1;
    } else if (kind == kItem && !noItem && item && (ModifierSelected() != 0 || IsVoid(*item))) {
      error = 1;
    } else if (kind == kItem && !noItem && item && HasPromotion(t, index) && !amount) {
      error = 2;
    } else if ((kind == kItem || kind == kSubtotal) && PromoSysInt("PromoMax") > 0 &&
               SubtotalDiscountCount(t) >= PromoSysInt("PromoMax")) {
      error = 6;
    }
  } else {
    error = 1;
  }
  if (error) PromoErr(error);
  return error;
}

int ApplyItemPromo(int index, int withCheck) {
  CTransaction& t = CurrentTran();
  const int p = g_PromoCurrent;
  // A line named by the caller has to be a live general product without a promotion. With -1 the
  // last line is taken and the search below may move back from it.
  const bool explicitIndex = index != -1;
  if (index == -1) index = t.ItemCount() - 1;
  const item5_def* item = t.GetItem(index);
  if (!item) return 0;
  if (explicitIndex && (HasPromotion(t, index) || IsVoid(*item) || item->ProdType != kPromoProdGeneral)) return 0;
  CPromo2 promo;
  const bool amount = promo.Equ(p) && promo.Type() == kPromoTypeAmount;
  // An amount promotion on a promotion line promotes the item before it again: the quantity already
  // promoted is kept and the old promotion line makes way for the new one.
  int replace = -1;
  double kept = 0;
  if (item->Promotion != 0 && amount && index > 0) {
    replace = index;
    // The small addition keeps a float just under a whole number, such as 1.99999, from being cut
    // down to 1.
    kept = std::floor(item->Quantity + 0.00005);
    --index;
  }
  // This also refuses a number without a record, so `promo` is loaded for the steps that follow.
  if (PromoCheck(kItem, index, 0)) return 0;
  // Walks back over lines that cannot carry the promotion, such as promotion lines and tied lines,
  // to the nearest general or condiment product. If there is none, nothing is applied.
  while (index >= 0) {
    const item5_def& it = *t.GetItem(index);
    if ((it.ProdType == kPromoProdGeneral || it.ProdType == kPromoProdCondiment) && !(it.PluFlags & kTiedLine) &&
        it.Promotion == 0)
      break;
    --index;
  }
  if (index < 0) return 0;
  const item5_def target = *t.GetItem(index);
  if (!ProductDiscountable(target.PluID, p)) {
    GlobalMsgBox().MessageOk(kPromoTradingTitle, "%s", " Item not discountable - Press any key");
    return 0;
  }
  // Callers that have already run PromoCheckActive pass 0 for `withCheck`, so that it is not run
  // twice.
  if (withCheck && PromoCheckActive(p)) return 0;
  if (!promo.ItemInFilterItem(target)) {
    GlobalMsgBox().MessageOk(kPromoTradingTitle, "%s", "  Promotion error : Analysis flag not set  ");
    return 0;
  }
  int32_t manual = 0;
  if (!AskManualValue(promo, p, manual)) return 0;
  float quantity = 0;   // a percentage promotion takes the whole line
  if (amount) {
    const double asked = g_TradingQuantity > 0 ? g_TradingQuantity : 1.0;
    // What was promoted before counts too: on a line of 5 with 2 kept, asking for 3 fits and
    // asking for 4 is refused. The small margin allows for float rounding.
    if (asked + kept > target.Quantity + 0.00005) {
      GlobalMsgBox().MessageOk(kPromoTitle, "Maximum quantity is %d!", static_cast<int>(target.Quantity));
      return 0;
    }
    quantity = static_cast<float>(asked);
  }
  int position = -1;
  const bool added = t.AddPromo(p, index, replace, manual, quantity, &position);
  // Reset whether the promotion was added or not, so the quantity is not carried over to the next
  // key.
  g_TradingQuantity = 1.0;
  if (!added) {
    LogPrintf("ApplyItemPromo: promotion %d on line %d: %s", p, index, t.PromoErrorText.c_str());
    GlobalMsgBox().MessageOk(kPromoTitle, "%s", t.PromoErrorText.c_str());
    return 0;
  }
  PromoReason(promo, position);
  return 1;
}

int ApplySubtotalPromo() { return ApplySubtotal(kSubtotal); }
int ApplySubtotalPromo2() { return ApplySubtotal(kSubtotal2); }

// 0 means a live subtotal line of a masked kind was found, 1 that no sale is open, 2 that there is
// none. Bit 0 of the mask stands for kind 1 and bit 1 for kind 2, so 3 looks for both.
int SubtotalAdjustCheck(int mask) {
  if (!TranIsOpen()) return 1;
  const CTransaction& t = CurrentTran();
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    const int kind = SubtotalKind(it);
    if (!IsVoid(it) && kind >= 1 && kind <= 2 && (mask & (1 << (kind - 1)))) return 0;
  }
  return 2;
}

// A result of 0 is the refusal, shown with `name`; the others let the sale go on, -1 being the
// case where SALEAFTERPROMO switches the check off.
int SaleAfterSubtotalCheck(const char* name) {
  if (SaleIni("SALEAFTERPROMO", 0)) return -1;
  const int r = SubtotalAdjustCheck(3);
  if (r == 0) GlobalMsgBox().MessageOk(kPromoTradingTitle, "%s not allowed after subtotal adjustment", name);
  return r;
}

// "12" picks promotion 12 and leaves `line` at -1, the last line. "1.12" picks promotion 12 and
// has the operator touch a line. Another entry with a dot, such as "2.5", is refused before the
// current promotion changes.
int ItemPromotionSelect(const std::string& entry, int& line) {
  line = -1;
  if (entry.rfind("1.", 0) != 0) {
    if (entry.find('.') != std::string::npos) return 0;
    PromoCurrentSet(std::atoi(entry.c_str()));
    return 1;
  }
  if (!TranIsOpen()) {
    GlobalMsgBox().MessageOk(kPromoTradingTitle, "%s", "Transaction not active!");
    return 0;
  }
  const int p = std::atoi(entry.c_str() + 2);
  PromoCurrentSet(p);
  // Checked before the prompt, so the operator is not asked for a line when the promotion cannot
  // be used; the line itself is not known yet.
  if (PromoCheckActive(p) || PromoCheck(kItem, -1, 1)) return 0;
  CTransaction& t = CurrentTran();
  // Paired with the call after the loop. The loop is left by break alone, so the prompt is closed
  // and the selection mode set back on each way out; a return inside it would skip both.
  TradingItemDisplay().SetSelectionMode(0);
  PromptBox().Set(kPromoTradingTitle, nullptr, "Cancel", nullptr, "%s", "Touch line for promotion");
  int chosen = 0;
  for (;;) {
    const InputEvent e = GetInputEvent();
    if (e.code == kCodeCancel || e.code == kCodeBut2 || KWTouch().closing) break;
    if (KWTouch().source == kSrcCell && KWTouch().GetTouchedPanel() == PromptBox().Panel()) break;
    // `extra` is the line number counted from 1, so touching the third line gives index 2.
    if (EventClass(e.code) != kClassItemList || e.extra < 1) continue;
    const item5_def* it = t.GetItem(e.extra - 1);
    if (!it) continue;
    // A voided line ends the selection, while condiment, secondary, tied and promotion lines are
    // passed over and the prompt stays for another touch.
    if (IsVoid(*it)) break;
    if ((it->LineFlags & kCondiment) || (it->ItemFlags & kSecondary) || (it->PluFlags & kTiedLine) || it->Promotion != 0)
      continue;
    // The promotion line of this item follows it (not always at once: it may stand at the end).
    bool applied = false;
    // Starting at `extra` is starting just after the touched line, because that number is one
    // above its index.
    for (int i = e.extra; i < t.ItemCount() && !applied; ++i) {
      const item5_def& later = *t.GetItem(i);
      applied = later.Promotion == p && later.PluID == it->PluID && !IsVoid(later);
    }
    if (applied) {
      GlobalMsgBox().MessageOk(kPromoTradingTitle, "%s", "Promotion already applied to this item!");
      continue;
    }
    line = e.extra - 1;
    chosen = 1;
    break;
  }
  PromptBox().Close();
  TradingItemDisplay().SetSelectionMode(1);
  return chosen;
}

int ItemPromotionCommand(const std::string& entry) {
  int line = -1;
  if (!ItemPromotionSelect(entry, line)) return 0;
  // With a line picked, ItemPromotionSelect has already run PromoCheckActive; with the last line
  // it has not, so the check is asked for here.
  const int applied = ApplyItemPromo(line, line == -1 ? 1 : 0);
  if (TranIsOpen()) CurrentTran().Save(0);
  LastPromotionSet(applied ? -1 : 0);
  TradingItemDisplay().Refresh();
  return applied;
}

int SubtotalPromotionCommand(const std::string& entry) {
  if (entry.empty()) return 0;
  const size_t dot = entry.find('.');
  int applied = 0;
  if (dot == std::string::npos) {
    const int p = std::atoi(entry.c_str());
    PromoCurrentSet(p);
    CPromo2 promo;
    // A plain number follows the promotion's own usage: with the alternative bit it goes the
    // second way, which "2.N" takes for whatever promotion is given.
    const bool alternative = promo.Equ(p) && (promo.m_Rec.Usage & kUsageAlternative);
    applied = alternative ? ApplySubtotalPromo2() : ApplySubtotalPromo();
  } else if (entry.rfind("2.", 0) == 0 && entry.size() > 2 && entry.find('.', 2) == std::string::npos) {
    PromoCurrentSet(std::atoi(entry.c_str() + 2));
    applied = ApplySubtotalPromo2();
  } else {
    return 0;
  }
  if (applied && TranIsOpen()) CurrentTran().Save(0);
  LastPromotionSet(applied ? -1 : 0);
  TradingItemDisplay().Refresh();
  return applied;
}

namespace {

constexpr uint64_t kDifferSubtotalPlu = syspl::kBase + 800;
constexpr int kDifferMarker = 1, kDifferDiscount = 2;

int DifferentialLimit() { return PromoSysInt("DiffDiscMax"); }

// Skips voided lines from the end; null when the sale is empty or has nothing but voided lines.
const item5_def* LastLiveItem(const CTransaction& t) {
  for (int i = t.ItemCount() - 1; i >= 0; --i)
    if (!IsVoid(*t.GetItem(i))) return t.GetItem(i);
  return nullptr;
}

}  // namespace

int ApplyDeferredPromo() {
  const int p = g_PromoCurrent;
  if (PromoCheck(kDeferred, -1, 0)) return 0;
  CPromo2 promo;
  if (!promo.Equ(p)) return 0;
  // An open value would have to be entered now, but a deferred promotion takes no entry, so it is
  // refused.
  if (PromoIsManual(promo)) {
    GlobalMsgBox().MessageOk("${N} Promotions", "%s", "You may not defer an open value promo");
    return 0;
  }
  // The sale is created after the checks, so that a refused promotion does not leave an empty one
  // open.
  if (!TranIsOpen() && !CreateTran()) {
    GlobalMsgBox().MessageOk("${N} Promotions", "%s", "Could not create transaction!");
    return 0;
  }
  CTransaction& t = CurrentTran();
  if (!t.AddDeferredPromo(p)) {
    GlobalMsgBox().MessageOk("${N} Promotions", "%s", t.PromoErrorText.c_str());
    return 0;
  }
  PromoReason(promo, t.ItemCount() - 1);
  return 1;
}

int DiffDiscLimitReached() {
  const int max = DifferentialLimit();
  // A DiffDiscMax of 0 or below means no limit. With 1, a single discount reaches it, even when it
  // is spread over several VAT lines.
  if (max <= 0 || !TranIsOpen()) return 0;
  const CTransaction& t = CurrentTran();
  int n = 0;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (!IsVoid(it) && DifferKind(it) == kDifferDiscount && !(it.LineFlags & kContinuation)) ++n;
  }
  return n >= max ? 1 : 0;
}

// Closes a group of lines with a marker line, on which DifferentialDiscount then works. It is
// refused once a payment or a subtotal adjustment is in the sale.
int DifferentialSubtotal() {
  if (!TranIsOpen()) return 0;
  CTransaction& t = CurrentTran();
  if (PromoPaymentTaken(t)) {
    PromoErr(1);
    return 0;
  }
  const item5_def* last = LastLiveItem(t);
  if (!last) return 0;
  if (SubtotalAdjustCheck(3) == 0) {
    GlobalMsgBox().MessageOk(kPromoTradingTitle, "%s", MessageTagText("DSTnoST").c_str());
    return 0;
  }
  // The last live line may not be a marker or a differential discount itself, so two markers
  // cannot follow each other without a sale line between them.
  if (DifferKind(*last) != 0) {
    GlobalMsgBox().MessageOk(kPromoTradingTitle, "%s", MessageTagText("DSTrpt").c_str());
    return 0;
  }
  item5_def marker;
  marker.PluID = kDifferSubtotalPlu;
  marker.ProdType = kProdTypeSystem;
  marker.Quantity = marker.QuantityOriginal = 1.0f;
  marker.VATBand = 255;
  marker.LineFlags = static_cast<uint16_t>(kDifferMarker << kDifferKindShift);
  marker.SplitByD = marker.SplitByN = 1;
  marker.ProdCat = static_cast<int16_t>(GetDefaultAnalysis());
  return t.AddItem(marker) ? 1 : 0;
}

// Discounts the lines between the previous differential line and the marker that has to end the
// sale. At least two lines are needed, the marker and one to discount, so the last line exists for
// the checks below.
int DifferentialDiscount() {
  if (!TranIsOpen() || CurrentTran().ItemCount() < 2) return 0;
  CTransaction& t = CurrentTran();
  const int p = g_PromoCurrent;
  CPromo2 promo;
  int error = 0;
  const item5_def* last = t.GetLastItem();
  if (p < 1 || p > 99 || !promo.Equ(p)) error = 4;
  else if (PromoPaymentTaken(t)) error = 1;
  else if (promo.m_Rec.Type & 2) error = 5;
  else if (DiffDiscLimitReached()) error = 6;
  else if (DifferKind(*last) != kDifferMarker) error = 1;
  // PromoErr shows the text; its number is dropped, since the callers of this function get 0 for a
  // refusal.
  if (error) return PromoErr(error), 0;
  if (PromoCheckActive(p)) return 0;
  // The group runs from the differential line before this marker.
  const int markerAt = t.ItemCount() - 1;
  // With items at 0 to 2, a marker at 3, its discount at 4, items at 5 and 6 and the new marker at
  // 7, `from` stops at 4. For the first group it runs down to -1.
  int from = markerAt - 1;
  while (from >= 0 && DifferKind(*t.GetItem(from)) == 0) --from;
  // ApplyPromo fills one amount for each slot, and each slot that is not 0 becomes a discount line
  // of its own below.
  int32_t slots[7] = {};
  t.ApplyPromo(promo, from, promo.GetPercent(), slots);
  int added = 0;
  uint16_t reason = 0;
  for (int s = 0; s < 7; ++s) {
    if (slots[s] == 0) continue;
    item5_def line;
    line.PluID = syspl::kSubtotalPromo + static_cast<uint64_t>(p);
    line.ProdType = kProdTypeSystem;
    line.Quantity = line.QuantityOriginal = 1.0f;
    line.SplitByD = line.SplitByN = 1;
    line.Amount = line.Price = line.PromoValue = slots[s];
    line.DiscRate = static_cast<int16_t>(promo.GetPercent());
    // Slot 0 gets 255 and the others the VAT band one below their number, so slot 3 goes to band
    // 2.
    line.VATBand = static_cast<uint8_t>(s == 0 ? 255 : s - 1);
    line.LineFlags = static_cast<uint16_t>((kDifferDiscount << kDifferKindShift) | (promo.Type() << kPromoTypeShift));
    // Lines after the first are marked as continuations, which makes DiffDiscLimitReached count
    // the whole discount once.
    if (added) line.LineFlags |= kContinuation;
    line.ProdCat = static_cast<int16_t>(GetDefaultAnalysis());
    if (added) line.ReasonIx[4] = reason;
    if (!t.AddItem(line)) break;
    if (!added) {
      PromoReason(promo, t.ItemCount() - 1);
      // The reason is asked for once, on the first line, then read back from it and copied to the
      // further lines.
      reason = t.GetLastItem()->ReasonIx[4];
    }
    ++added;
  }
  if (!added) {
    GlobalMsgBox().MessageOk("${N} Promotions", "%s", "No discountable items were found");
    return 0;
  }
  return 1;
}
