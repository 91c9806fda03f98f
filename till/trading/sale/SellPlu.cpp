/*
 * Turns a chosen product into a line of the current transaction, in a fixed run of steps that
 * SellPlu carries out. Refusals return a result code; a sale that passes builds a local item,
 * works out its band, price and value, and then hands it to the transaction. The rest of the code
 * serves that path: reading the department, asking for a price, taking a free-text message, and
 * adding an information line that shows quantity and unit price. Modes such as VIP, refund, VAT
 * shift and the one-shot price band live in the shared SaleValues, and a sale both reads and uses
 * them up. The quantity comes from g_TradingQuantity, so it has to be set before the call.
 */
#include "till/trading/sale/SellPlu.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/payments/Payments.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Gates.h"
#include "till/trading/SalesLog.h"
#include "till/trading/TradingHooks.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/interfaces/LoyaltyStaff.h"
#include "till/trading/sale/LoyaltySteps.h"
#include "till/trading/sale/PromoApply.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/Transaction.h"

namespace {

using namespace itemflags;
using namespace sellplu;
using namespace salebits;
using namespace prodtype;

const char* const kTitle = "${N} Trading";
// In pence, so the largest line is 99,999.99. It is compared with the absolute value, which holds
// refunds to the same limit.
constexpr int32_t kMaxLineValue = 9999999;
// The PLU carried by the information line that OpenPriceLineAdd puts after an item.
constexpr uint64_t kOpenPricePlu = 100000000070000ull;


// v starts at 0, so a column that GetField does not fill reads as 0, which the callers take as the
// option being off.
int ProductInt(CProduct& p, const char* column) {
  int v = 0;
  p.GetField(column, v);
  return v;
}


// The last live item: not voided, no mix-and-match item, not passed over; the first item when all are.
const item5_def* LastLiveItem(CTransaction& t) {
  for (int i = t.ItemCount() - 1; i >= 0; --i) {
    const item5_def* it = t.GetItem(i);
    if (!IsVoid(*it) && !(it->LineFlags & kMixMatch) && !(it->PluFlags & kCategoryInherited)) return it;
  }
  return t.GetItem(0);
}

// The 0-based index of the first line of this type that is not voided, or -1. Messages add 1 to
// show the line number.
int FirstLiveOfType(CTransaction& t, int type) {
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def* it = t.GetItem(i);
    if (!IsVoid(*it) && it->ProdType == type) return i;
  }
  return -1;
}

bool HasLiveItem(CTransaction& t) {
  for (int i = 0; i < t.ItemCount(); ++i)
    if (!IsVoid(*t.GetItem(i))) return true;
  return false;
}

void Refuse(const char* text) { GlobalMsgBox().MessageOk(kTitle, "%s", text); }

// The price band (0-based) of a new item: the transaction's or the scheduler's, VIP, a forced band and
// the one-shot band in that order of strength.
int ItemBand(const CTransaction& t, SaleValues& v, bool vipBand) {
  // Bands are stored 1-based with 0 for none, and used 0-based. Each later test overwrites the
  // earlier choice: with PriceBand 2, PrcVip 4 and ForcedBand 3, a VIP sale goes from 1 to 3 and
  // ends at 2.
  int band = t.head.PriceBand ? t.head.PriceBand : CScheduler::GetPriceBand(0);
  band -= 1;
  if (vipBand) {
    const int vip = CfgTillInt("PrcVip");
    if (vip) band = vip - 1;
  }
  if (t.head.ForcedBand) band = t.head.ForcedBand - 1;
  // The one-shot band is cleared as it is read, so this function must run once per sale; a second
  // call would return a different band.
  if (v.oneShotBand) {
    band = v.oneShotBand - 1;
    v.oneShotBand = 0;
  }
  // If no source gives a band the value is -1 here, and it falls back to 0, the first band. The
  // result is therefore a valid index for getPrice, 0 to 9.
  return (band < 0 || band > 9) ? 0 : band;
}

// Step 12 onwards of the sale need a department; its flags and columns.
struct DeptInfo {
  bool found = false;
  bool qtyDp = false, valNeg = false;
  int group = 0, nonTurnover = 0, tickets = 0, ticketsMode = 0;
};

// An unknown department returns found as false with the other fields at their defaults. SellPlu
// then skips the fractional quantity check and the ticket bits, and the group number becomes 0.
DeptInfo ReadDept(int dptNo) {
  DeptInfo d;
  CDept dept;
  if (!dept.Equ(static_cast<uint16_t>(dptNo))) return d;
  d.found = true;
  d.qtyDp = (dept.m_Rec.Flags & DEPT_QTYDP) != 0;
  d.valNeg = (dept.m_Rec.Flags & DEPT_VALNEG) != 0;
  d.group = dept.m_Rec.GrpNo;
  d.tickets = dept.m_Rec.Tickets;
  dept.GetField("NonTurnover", d.nonTurnover);
  dept.GetField("TicketsMode", d.ticketsMode);
  return d;
}

}  // namespace

// Adds an unpriced information line that shows how the last item's value came about. It takes that
// item's category, and fails if there is no last item or no room for another line.
bool OpenPriceLineAdd(CTransaction& t) {
  const item5_def* last = t.GetLastItem();
  if (!last) return false;
  item5_def line;
  line.PluID = kOpenPricePlu;
  line.ProdType = kInformation;
  line.ProdCat = last->ProdCat;
  line.LineFlags = itemflags::kCondiment;
  line.PluFlags = 0;
  line.PromoFlags = kOptionKeepOpenPrice;
  line.SplitByD = 1;
  // Quantity and price are read before AddItem, because from then on the last item is the
  // information line itself. The text is then set with index -1, which addresses the line just
  // added.
  const std::string text = OpenPriceText(last->Quantity, last->Price);
  if (!t.AddItem(line)) return false;
  t.SetItemText(text, -1);
  return true;
}

// Fills the markers of the configured layout. With the default layout, quantity 3 and price 250
// give "3 QTY @2.50". The setting is read on the first call and kept for the life of the program,
// cut to 100 characters.
std::string OpenPriceText(double quantity, int32_t price) {
  static std::string format;
  static bool read = false;
  if (!read) {
    read = true;
    format = "${Q} QTY @${P}";
    std::string setting;
    if (IniGetString(nullptr, "OPENPRICE_ITEM_FORMAT", setting) == 0 && !setting.empty())
      format = setting.substr(0, 100);
  }
  // The setting is plain text with two markers; it is never used as a format.
  std::string out = format;
  const std::string q = brenlo::text::Format("%1.7g", quantity);
  const std::string p = brenlo::text::Format("%.2f", price / 100.0);
  // The search resumes after the inserted text, so a replacement is never scanned again and the
  // loop ends however often the marker occurs.
  for (size_t at = out.find("${Q}"); at != std::string::npos; at = out.find("${Q}", at + q.size()))
    out.replace(at, 4, q);
  for (size_t at = out.find("${P}"); at != std::string::npos; at = out.find("${P}", at + p.size()))
    out.replace(at, 4, p);
  return out;
}

int SaleCheck() { return SaleAfterSubtotalCheck("Sale"); }

// Asks for a price in pence and writes *price only when it returns true. With a default other than
// 0 the operator is first asked to confirm that default, and the number pad opens only if the
// answer is no.
bool PriceEntry(int32_t defaultPrice, const char* label, int32_t* price) {
  // In trading kind 2 a registered canteen hook replaces the whole dialog, including the
  // confirmation. A negative result means no price was given; 0 is accepted here, unlike below.
  if (auto canteen = TradingHooksGet().canteenPriceEntry; canteen && g_TradingKind == 2) {
    const int32_t entered = canteen(defaultPrice, label);
    if (entered < 0) return false;
    *price = entered;
    return true;
  }
  const char symbol = TradingCurrencySymbol();
  const char* prompt = defaultPrice ? "%-.20s\nPrice required. Enter price (%c)" : "%-.20s\nUnpriced item. Enter price (%c)";
  CNumPad& pad = NumPad();
  // Starting from the default lets the loop condition do both jobs: 0 goes straight to the pad,
  // while anything else must be confirmed first. A refused confirmation leads back to the pad.
  int32_t value = defaultPrice;
  // A price of 0 is never taken: an empty entry is 0 and asks again, and every price is confirmed.
  while (value == 0 ||
         !GlobalMsgBox().AskYesNo("${N} Price Entry", "%.20s\nConfirm price %c%7.2f", label, symbol, value / 100.0)) {
    pad.Clear();
    PromptBox().Set("${N} Price Entry", nullptr, "Cancel", nullptr, prompt, label, symbol);
    pad.acceptButtons = true;
    pad.Run(8, 2);
    PromptBox().Close();
    // The results are copied out before the pad is cleared for its next user.
    const bool cancelled = pad.cancelled;
    const bool empty = pad.text.empty();
    const double typed = pad.number;
    pad.Clear();
    if (cancelled) return false;
    value = empty ? 0 : TypedPence(typed);
  }
  *price = value;
  return true;
}

// Attaches a typed message to the last line of the current transaction. A length setting outside 1
// to 100 falls back to 40.
bool FreeTextEntry() {
  PromptText(" Enter extra message for this item");
  int maxLength = SaleIni("FREETEXTMAXLEN", 40);
  if (maxLength < 1 || maxLength > 100) maxLength = 40;
  CNumPad& pad = NumPad();
  pad.Clear();
  pad.InputString(maxLength, false);
  PromptText("");
  // Only Enter (code 13) confirms. Ending the input with another key drops the text, and the line
  // stays as it was sold.
  const bool confirmed = !pad.cancelled && pad.terminating.code == 13;
  const std::string text = pad.text;
  pad.Clear();
  if (!confirmed) return false;
  CurrentTran().SetItemText(text, -1);
  return true;
}

// Returns kSold, or the code of the step that refused. *consolidated is zeroed at the start and
// later takes what AddOrConsolidate reports; *item is filled only once the line is in the
// transaction. An enteredPrice of 0 means none, and other values count only for price types 0 and
// 1. The order of steps matters, since later ones use the transaction, department and price set up
// earlier.
int SellPlu(CProduct& product, int32_t enteredPrice, int* consolidated, item5_def* item, int followOn,
            int listMark) {
  SaleValues& v = SaleValuesGet();
  CTransaction* t = &CurrentTran();
  const prod_def& rec = product.m_Rec;
  const std::string description(rec.Description, strnlen(rec.Description, sizeof rec.Description));
  const int type = rec.ProdType;
  const double quantity = g_TradingQuantity;
  if (consolidated) *consolidated = 0;
  bool open = TranIsOpen();

  // 1. A seat split takes no new seats.
  if (v.seat && open && t->ItemCount() == 0 && (t->head.ExportFlags & trnflags::kExportSeatSplit)) {
    GlobalMsgBox().MessageOk("Seat Ordering", "%s", "No new seats allowed after a seat split");
    return kSeatSplit;
  }
  // 2. Sold out.
  if (rec.ProdFlags & PROD_SOLDOUT) {
    GlobalMsgBox().MessageOk(kTitle, "%s is sold out!", description.c_str());
    return kSoldOut;
  }
  // 3.
  const int autoConsolidate = CfgTillInt("AutoItemConsolidate");
  // 4. Age check.
  if (!Modes().wastage && !AgeVerifyItem(product)) return kAgeNotVerified;
  // 5. A follow-on product needs a general item before it.
  if (rec.ProdCat == -1) {
    const item5_def* last = open ? LastLiveItem(*t) : nullptr;
    if ((!last || last->ProdType != kGeneral) && SaleIni("ITEMFOLLOWONCHECK", 0)) {
      Refuse("Follow on product, item can't be sold on own");
      return kFollowOnAlone;
    }
  }
  // 6. Food at the bar.
  if (CfgTillInt("FoodTableOnly") && (!open || t->head.TblNo == 0) && CategoryValue(rec.ProdCat) == 1 &&
      FoodTableRequired() == 0)
    return kNoFoodTable;
  // 7. Department warning.
  if (SaleIni("WARNDEPT", 0) && rec.Dept != v.deptWarned) {
    std::string warning;
    if (IniGetString(nullptr, brenlo::text::Format("WARNDEPT%d", rec.Dept).c_str(), warning) == 0 &&
        !warning.empty()) {
      GlobalMsgBox().MessageOk("${N} Warning", "%s", warning.substr(0, 1000).c_str());
      v.deptWarned = rec.Dept;
    }
  }
  // 8. The transaction.
  bool created = false;
  if (!open) {
    if (v.dayEnded) {
      GlobalMsgBox().MessageOk(kTitle, "%s", "End of Day has been performed. Trading not permitted.");
      return kRefused;
    }
    if (!CreateTran()) {
      g_TradingQuantity = 1.0;
      return kNotSold;
    }
    // CreateTran may have changed which transaction is current, so the pointer is fetched again
    // before anything uses it.
    t = &CurrentTran();
    open = created = true;
    v.deptWarned = 0;
    // The age check in step 4 ran before this transaction had a number, so the number is passed on
    // now.
    AgeVerifiedNewTransaction(t->head.TrnNo);
    if (v.wholeOrderVatShift) t->head.StateFlags2 |= kHeaderVatShift;
  }
  // 9. External processing.
  if (type == kExtProcess) {
    const int at = FirstLiveOfType(*t, kExtProcess);
    if (at >= 0) {
      GlobalMsgBox().MessageOk(kTitle, "This transaction already contains an item for External Processing! (Line %d)",
                               at + 1);
      return kFollowOnAlone;
    }
    // The margin above 1 lets a quantity of 1 with a small floating-point error through.
    if (quantity > 1.001) {
      Refuse("External Processing items may not have a quantity greater than 1");
      return kExtQuantity;
    }
  }
  // 10. Top-ups.
  if (type == kTopUp) {
    if (HasLiveItem(*t)) {
      Refuse("TopUps must be only item in transaction");
      return kTopUpNotAlone;
    }
  } else if (t->IsTopUp()) {
    Refuse("May not be added to top-up transaction");
    return kIntoTopUp;
  }
  // 11. Canteen allergens: the identified canteen user's, asked about by the canteen.
  if (auto check = TradingHooksGet().canteenAllergenCheck; check && !check(*t, rec.PLU)) return kAllergen;
  // 12. Fractional quantities.
  const DeptInfo dept = ReadDept(rec.Dept);
  // A quantity of 1.5 differs from its floor of 1 and is refused unless the department has
  // DEPT_QTYDP. Whole quantities always pass.
  if (dept.found && quantity != std::floor(quantity) && !dept.qtyDp) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "Quantity not allowed");
    return kFractionalQty;
  }

  // 13. The item.
  item5_def line;
  line.PluID = rec.PLU;
  line.PrintCat = static_cast<uint8_t>(rec.ProdCat);
  line.ProdCat = rec.ProdCat;
  // The shift is stored 1-based, so 5 gives category 4, and it applies to one item. PrintCat was
  // set before this and keeps the product's own category.
  if (v.analysisShift) {
    line.ProdCat = static_cast<int16_t>(v.analysisShift - 1);
    v.analysisShift = 0;
    line.PluFlags |= kPrintCatReplaced;
  }
  if (ProductInt(product, "AllowTracking")) line.PluFlags |= kAllowTracking;
  if (rec.Discount) line.PluFlags |= kTraitDiscountable;
  if (ProductInt(product, "AllowPLUEANOnReceipt")) line.PluFlags |= kPluEanOnReceipt;
  if (ProductInt(product, "ShowDescriptionWithFreetext")) line.PluFlags |= kShowDescriptionWithFreetext;
  const int linkType = ProductInt(product, "LinkType");
  if (linkType == 1) line.PluFlags |= kLinkType1;
  if (linkType == 2) line.PluFlags |= kLinkType2;
  line.ProdType = static_cast<int16_t>(type);
  line.dptno = rec.Dept;
  line.grpno = static_cast<uint16_t>(dept.group);
  if (dept.found) line.NonTurnover = static_cast<uint8_t>(dept.nonTurnover & 0xFF);
  line.QuantityOriginal = line.Quantity = static_cast<float>(quantity);
  line.VATBand = static_cast<uint8_t>(rec.VAT);
  // The shifted band must stay below 6. With an offset of 3, VAT band 2 becomes 5, while band 3 is
  // left unshifted. Mode 1 ends after the first item that is really shifted; other modes carry on.
  if (v.vatShiftMode && rec.VAT + v.vatShiftOffset < 6) {
    line.VATBand = static_cast<uint8_t>(rec.VAT + v.vatShiftOffset);
    line.VoidFlags |= kKindVatShifted;
    if (v.vatShiftMode == 1) v.vatShiftMode = 0;
  }
  line.DspMask = rec.DspFlags & kDspPrinters;
  line.DspDone = static_cast<uint16_t>(line.DspDone & ~kDspPrinters);
  SaleItemSetListMark(line, listMark ? 1 : 0);
  if (v.preOrderMode) line.ItemFlags |= kPreOrder;
  if (followOn) line.ItemFlags |= kSecondary;
  if (v.preOrderMode) SaleItemSetPreOrderSlot(line, t->head.PreOrderFloor);
  line.Seat = static_cast<uint16_t>(v.seat);
  if (ProductInt(product, "AutoQuantity")) line.PromoFlags |= kOptionAutoQuantity;
  if (dept.found && dept.tickets) {
    // The tickets mode takes two bits inside VoidFlags, so the old pair is masked out first and
    // the flags around it are kept.
    line.VoidFlags = static_cast<uint16_t>((line.VoidFlags & ~(3u << kTicketsShift)) | ((dept.ticketsMode & 3) << kTicketsShift));
    if (dept.ticketsMode) t->head.ExtraFlags |= trnflags::kHasTicketItems;
  }
  // Once a priced product has been sold in a condiment chain, the products after it become
  // condiment lines and skip pricing, so their price stays 0. Extras are the exception and are
  // priced as usual.
  const bool component = v.condimentChain && v.condimentPricedSold && type != kExtras;
  if (component) line.LineFlags |= itemflags::kCondiment;
  if (rec.StockID) line.ItemFlags |= kStockTracked;
  bool anyBandPrice = false;
  for (int b = 0; b < 10; ++b) anyBandPrice = anyBandPrice || product.getPrice(b) != 0;
  if (!anyBandPrice) line.ItemFlags |= kNoPrice;
  if (type == kQualifier) line.ItemFlags |= kType41;
  if (created && v.seat) t->SetNoSave(1);   // the seat view: ordinary saves leave the file alone
  // Mode 1 becomes 2 further down, after the refunded item is priced. Mode 2 lets follow-on items
  // join that refund, and the next product sold in its own right ends it here, before pricing
  // looks at the mode.
  if (v.refundMode == 2 && !followOn) v.refundMode = 0;

  // 14-15. Price band and VIP.
  bool vip = false;
  // VIP works the same way: mode 1 covers one sale and, with VIP1SHOTMODE, becomes 2 so that
  // components and follow-on items still count as VIP. The next independent product clears it.
  // Without that setting it drops to 0 at once.
  if (v.vipMode == 2 && !component && !followOn) {
    v.vipMode = 0;
    v.vipReasonPending = false;
  } else if (v.vipMode) {
    vip = true;
    if (v.vipMode == 1) v.vipMode = SaleIni("VIP1SHOTMODE", 0) ? 2 : 0;
  } else {
    v.vipReasonPending = false;
  }
  const int vipBandSetting = CfgTillInt("PrcVip");
  if (vip && vipBandSetting) line.LineFlags |= kVip;
  if (vip) SaleItemSetAuthServer(line, v.vipServer);
  int band = ItemBand(*t, v, vip);

  // 16. Pricing.
  int32_t price = 0;
  if (type != kInformation && (!component || type == kExtras)) {
    // Price type 0 skips the band price, so its prompt starts from 0. Type 1 offers the band price
    // as the default to confirm. Other types use the band price without asking, unless
    // forcePriceEntry is set.
    if (rec.PriceType != 0) {
      price = band <= 9 ? product.getPrice(band) : 0;
      // PrcDflt is 1-based. The fallback is not used for a VIP sale with a VIP band configured, so
      // a price of 0 in that band stands.
      if (price == 0 && !(vip && vipBandSetting) && SaleIni("PRICE_0_USEDEFAULT", 0)) {
        const int dflt = CfgTillInt("PrcDflt");
        if (dflt >= 1 && dflt <= 10) price = product.getPrice(dflt - 1);
      }
    }
    const bool openPrice = SaleIni("OPENPRICEKEEP", 0) != 0;
    if (enteredPrice && (rec.PriceType == 0 || rec.PriceType == 1)) {
      price = enteredPrice;
      line.ItemFlags |= kPriceByHand;
      if (openPrice) line.PromoFlags |= kOptionKeepOpenPrice;
    } else if (rec.PriceType == 0 || rec.PriceType == 1 || v.forcePriceEntry) {
      int32_t typed = 0;
      const bool forced = v.forcePriceEntry;
      v.forcePriceEntry = false;
      if (!PriceEntry(price, description.c_str(), &typed)) return kRefused;
      price = typed;
      line.ItemFlags |= kPriceByHand;
      if (openPrice) line.PromoFlags |= kOptionKeepOpenPrice;
      if (forced) line.ItemFlags |= kOverride;
    }
    v.forcePriceEntry = false;
    // The signs build on each other: a department with DEPT_VALNEG turns 500 into -500, and a
    // refund of the same product turns it back to 500.
    if (dept.valNeg) price = -price;
    if (v.confirmPrice) {
      v.confirmPrice = false;
      // Integer division loses the sign of amounts under a pound: -50 gives 0 pounds and 50 pence,
      // so the minus is added by hand. For -150 the pounds are already -1 and no sign is added.
      const int32_t pounds = price / 100, pence = std::abs(price % 100);
      const char* sign = (price < 0 && pounds == 0) ? "-" : "";
      if (!GlobalMsgBox().AskYesNo("${N}", " %s %c %s%ld.%02ld. Accept?", description.c_str(), TradingCurrencySymbol(), sign,
                                   static_cast<long>(pounds), static_cast<long>(pence)))
        return kRefused;
    }
    line.PriceBandIx = static_cast<uint16_t>(band);
    if (v.refundMode) {
      Audit(39, static_cast<int>(t->head.TblNo), static_cast<int>(t->head.SrvNo), static_cast<unsigned long long>(rec.PLU), description.c_str(),
            quantity, price / 100.0);
      line.LineFlags |= kRefund;
      price = -price;
    }
    // A line that ends at price 0 is normally not marked as priced and does not count as the
    // priced product of a condiment chain, so the next product in the chain can still be priced.
    if (price != 0 || vip || SaleIni("CONDIMENTALLOWZEROPRICE", 0)) {
      line.DspMask |= kDspPriced;
      line.DspDone = static_cast<uint16_t>(line.DspDone & ~kDspPriced);
      if (v.condimentChain && type != kExtras) v.condimentPricedSold = true;
    }
  } else {
    line.PriceBandIx = static_cast<uint16_t>(band);
  }
  line.Price = price;
  // 17. Refund authoriser.
  if (v.refundMode == 1) v.refundMode = 2;
  if (v.refundMode) SaleItemSetAuthServer(line, v.refundServer);
  // 19. A full transaction.
  if (t->ItemCount() >= CTransaction::kMaxItems) {
    GlobalMsgBox().MessageOk(kTitle, "Transaction is full! (%d items)", CTransaction::kMaxItems);
    return kNotSold;
  }
  // 20. The running total.
  if (static_cast<double>(price) * quantity + t->head.TotValue > 2147483648.0) {
    Refuse(" Transaction value too large");
    return kNotSold;
  }
  // 21. Shares and value.
  line.SplitByD = line.SplitByN = 1;
  // Halves round away from zero: 199 times 1.5 is 298.5 and becomes 299, and the matching refund
  // becomes -299.
  const long long value = std::llround(static_cast<double>(price) * static_cast<double>(line.Quantity));
  if (std::llabs(value) > kMaxLineValue) {
    GlobalMsgBox().MessageOk(kTitle, "Item cost %s greater than %s", SaleMoney(value).c_str(), SaleMoney(kMaxLineValue).c_str());
    return kValueTooLarge;
  }
  line.Amount = static_cast<int32_t>(value);
  // 22. Table limit; a staff card's limits with this line.
  if (!TableLimitCheck(line.Amount)) return kTableLimit;
  if (!CYQLoyalty2::StaffCheck(t, &line)) return kStaffRefused;
  // 23. Audit.
  if (vip) Audit(36, static_cast<int>(t->head.TblNo), static_cast<int>(t->head.SrvNo), band + 1, static_cast<unsigned long long>(rec.PLU), description.c_str(),
                 quantity, price / 100.0);
  // A refund already has its audit entry 39 from the pricing step, so entry 3 is left for other
  // sales. A VIP sale that is not a refund writes both 36 and 3.
  if (!(line.LineFlags & kRefund))
    Audit(3, static_cast<int>(t->head.TblNo), static_cast<int>(t->head.SrvNo), static_cast<unsigned long long>(rec.PLU), description.c_str(), quantity,
          price / 100.0);
  // 24. Due for the next kitchen order.
  if (type != kDummy) line.DspMask |= kDspKitchen;
  // 26. Into the transaction.
  const bool freeText = (rec.ProdFlags & PROD_FREETEXT) != 0;
  const bool openPriceLine = SaleIni("OPENPRICEKEEP", 0) && rec.PriceType == 0 && quantity > 1.0;
  // Each of these cases needs a line of its own, because a reason, a message, a link type or a
  // price line belongs to this sale alone. Merging into an earlier line would attach it to that
  // line's whole quantity.
  const bool append = ((line.LineFlags & kRefund) && CfgTillInt("ReasonRefund")) || (vip && CfgTillInt("ReasonVIP")) ||
                      freeText || !autoConsolidate || linkType == 1 || linkType == 2 || openPriceLine;
  LastSaleKeep(*t);   // what error correction puts back
  int merged = 0;
  const bool added = append ? t->AddItem(line) : t->AddOrConsolidate(line, &merged);
  if (!added) {
    GlobalMsgBox().MessageOk(kTitle, "Transaction is full! (%d items)", CTransaction::kMaxItems);
    return kNotSold;
  }
  if (consolidated) *consolidated = merged;
  if (merged == 0) {
    // The message goes to the last line, so it has to be asked for before the open-price line and
    // the tied products are added behind the item.
    if (freeText) FreeTextEntry();
    if (openPriceLine) OpenPriceLineAdd(*t);
  }
  t->AddTiedPlus();
  // 27. Reasons, at the index the item took.
  const int index = t->ItemCount() - 1;
  if ((line.LineFlags & kRefund) && CfgTillInt("ReasonRefund")) ReasonRecord(3, index, 0, 0);
  if (vip && CfgTillInt("ReasonVIP")) {
    ReasonRecord(2, index, 0, v.vipReasonPending ? 0 : 1);
    if (!SaleIni("VIPREASONMODE", 0)) v.vipReasonPending = false;
  }
  if (Modes().wastage && CfgTillInt("ReasonWastage")) ReasonRecord(6, index, 0, 0);
  // 28-29.
  SalesLogWrite(line, t->head.SrvNo, 0);
  // The transaction has just changed, so a bill printed earlier no longer matches it.
  t->head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
  if (item) *item = line;
  // A table's level follows the analysis categories of what was ordered (on the master's table states).
  if (t->head.TblNo != 0) t->TableStatusAutoAnalysis();
  // 30. A promotion card's item promotion on what was sold.
  LoyaltyItemPromotion(*t, rec.Discount != 0, ProductInt(product, "DiscountStaff") != 0);
  // 31.
  if (TradingSettingsGet().tranSaveMode >= 1) t->Save(0);
  return kSold;
}
