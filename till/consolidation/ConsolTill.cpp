// The folds of a loaded transaction into the till totals (TillTotals): line, payment, VAT and count
// totals of a sale, grand totals, paid-in and paid-out, and the server access per payment. A fold only
// adds; an addition whose value and quantity are both 0 writes nothing.
#include <cstring>
#include <vector>

#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/consolidation/Consol.h"
#include "till/consolidation/ConsolLines.h"
#include "till/transaction/Transaction.h"

namespace brenlo::consolidation {
namespace {

// The fallback goes in as the starting value, so it is what comes back unless IniGetInt writes
// another one.
int ReadInt(const char* key, int fallback) {
  int v = fallback;
  IniGetInt(nullptr, key, &v);
  return v;
}

}  // namespace

ConsolSettings ConsolSettings::Read() {
  ConsolSettings s;
  s.paymentDrawerMode = ReadInt("PAYMENTDRAWERMODE", 0);
  s.changeOtherAsCashback = ReadInt("CHANGEOTHERASCASHBACK", 0);
  s.rtr = ReadInt("RTR", 0);
  // The inner read supplies the default: without a SALESTOTALSNET of its own, a till with
  // PROMORULES2018 switched on gets 2 and one without it gets 0.
  s.salesTotalsNet = ReadInt("SALESTOTALSNET", ReadInt("PROMORULES2018", 0) != 0 ? 2 : 0);
  s.mmItemsInSales = ReadInt("MMITEMS_IN_SALES", 0);
  s.depositVatMode = DepositVatMode();
  CfgSysGetInt("SalesTrackingMode", &s.salesTrackingMode);
  CfgSysGetInt("LoyLogType", &s.loyLogType);
  return s;
}

CConsol::CConsol(const ConsolSettings& settings) : settings_(settings) { ConsolParkedForget(); }
CConsol::~CConsol() = default;

// Has to run on the loaded transaction before the folds: TranDoItems reads subProm_ and loyProm_,
// and TranDoVats reads promoBands_, all of which are filled here.
void CConsol::PrepareLoaded() {
  // Lines repriced by mix-and-match are totalled at their saved amount.
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    item5_def* it = trn_->GetItem(i);
    if (it->PluFlags & (itemflags::kMMRepriced | itemflags::kMMDealAction7)) it->Amount = it->MMSavedAmount;
  }
  // These two arrays count from 0 while the members count from 1: promotion n sits in sums[n - 1]
  // and moves to value[n], because entry 0 of the members holds the total.
  int32_t sums[99], counts[99];
  // Cleared once, ahead of both rounds, because both hand the same array to SumItems. Clearing it
  // inside the loop would lose the first round's bands.
  std::memset(promoBands_, 0, sizeof promoBands_);
  for (int which = 0; which < 2; ++which) {
    int32_t* value = which == 0 ? subProm_ : loyProm_;
    int32_t* count = which == 0 ? subCount_ : loyCount_;
    trn_->SumItems(which == 0 ? 13 : 2, &value[0], promoBands_, sums, counts);
    count[0] = 0;
    for (int n = 1; n <= 99; ++n) {
      value[n] = sums[n - 1];
      count[n] = counts[n - 1];
      count[0] += counts[n - 1];
    }
  }
  // Net product totals take each promotion's discount per product from the recalculated detail. The
  // folds see the lines as the sale was paid: a recalculation that values a line otherwise (a rule or
  // a product changed since) shows in the promotion's difference, not in the totals.
  if (settings_.salesTotalsNet != 0) {
    // Lines and head are copied first and put back after the recalculation, which leaves only the
    // promotion detail changed for the folds. The loop that restores them stops at the shorter of
    // the two lists, since the recalculation may change the number of lines.
    std::vector<item5_def> sold;
    for (int i = 0; i < trn_->ItemCount(); ++i) sold.push_back(*trn_->GetItem(i));
    const trnhead_def head = trn_->head;
    trn_->RecalcPromosWithDetail(1);
    if (CTransaction::PromoRules4()) trn_->AggregatePromoDetail4();
    else trn_->AggregatePromoDetail();
    for (int i = 0; i < trn_->ItemCount() && i < static_cast<int>(sold.size()); ++i) *trn_->GetItem(i) = sold[static_cast<size_t>(i)];
    trn_->RecalcTotals();
    // The head goes back last, because RecalcTotals may write to it and the totals as paid have to
    // win.
    trn_->head = head;
  }
}

int CConsol::SalesTill() const { return trn_->head.ItemTill != 0 ? static_cast<int>(trn_->head.ItemTill) : trn_->head.Till; }
// Totals kept under t 0 carry drawer 0, so sales from different drawers meet in one row there.
int CConsol::DrawerFor(int t) const { return t != 0 ? trn_->head.PayDrawer : 0; }

// The result of TillTotAdd is dropped here. TranDoGT needs to know about a failure and therefore
// calls TillTotAdd itself.
void CConsol::Add(int type, int t, int d, const char* field, int index, int32_t cents, double quantity) {
  data_.TillTotAdd(type, t, d, field, index, cents, quantity);
}

// One transaction can be folded under several pairs of t and type. TranTotalCnt is therefore tied
// to type 1, t 0 and the count argument, so that the other pairs do not count the sale again.
void CConsol::TranDoTill(int t, int type, bool count) {
  const trnhead_def& h = trn_->head;
  if (!(h.ModeFlags & trnflags::kRoomAccountMark)) TranDoItems(t, type);
  if (h.ExtraFlags & trnflags::kRoomAccountSettle) TranDoRoomAccount(t, type);
  TranDoPayms(t, type);
  if (type == 1 && t == 0 && count && !(h.StateFlags & trnflags::kVoid)) Add(1, 0, 0, "TranTotalCnt", 0, 0, 1);
  if (!(h.ModeFlags & trnflags::kRoomAccountCharged)) TranDoVats(t, type);
}

void CConsol::TranDoRoomAccount(int t, int type) {
  Add(type, t, DrawerFor(t), "ReceivedRoomAccount", 0, trn_->head.TotValue, 1);
}

// A void transaction adds its line sum to vtrns and stops there. This is tested before the
// cashed-off flag, so a void one need not have been cashed off; any other transaction without that
// flag adds nothing.
void CConsol::TranDoItems(int t, int type) {
  const trnhead_def& h = trn_->head;
  const int d = DrawerFor(t);
  auto add = [&](const char* field, int index, int32_t v, double q) { Add(type, t, d, field, index, v, q); };
  if (h.StateFlags & trnflags::kVoid) {
    int32_t sum = 0;
    for (int i = 0; i < trn_->ItemCount(); ++i) {
      const item5_def& it = *trn_->GetItem(i);
      if (!IsHidden(it) && it.DepositID == 0) sum += it.Amount;
    }
    add("vtrns", 0, sum, 1);
    return;
  }
  if (!(h.StateFlags2 & trnflags::kCashedOff)) return;
  add("covers", 0, 0, h.ncovers);
  // With RTR set, the lines of a reverse transaction are kept out of "refunds"; they still count
  // in gross and in "reverse".
  const bool countRefunds = !((h.ModeFlags & trnflags::kReverse) && settings_.rtr != 0);
  const bool training = (h.ModeFlags & trnflags::kTraining) != 0;
  Sum voids, voidsKP, voidsBill, vips, refunds, mm, disc, deposits, depositRefunds;
  int32_t gross = 0, nonTurnover = 0;
  int nonTurnoverCount = 0;
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    // Subtotal lines are left out of gross here; the subtotal and loyalty promotions come in
    // further down through the sums made by PrepareLoaded.
    if (SubtotalKind(it) != 0 || IsOffer(it) || IsDeferred(it) || NotDiscountable(it) || IsHidden(it)) continue;
    double q = LineQuantity(it);
    const int32_t v = it.Amount;
    const bool live = !IsVoid(it);
    // Deposits, top-ups and payments on account leave the loop before gross, so they are not
    // sales. Each test asks for a live line, so a voided deposit falls through to the voids below.
    if (live && it.DepositID != 0) {
      (IsRefund(it) ? depositRefunds : deposits).Add(v, q);
      continue;
    }
    if (live && it.PluID == kTopUpPlu) {
      add("CashlessTopup", 0, v, q);
      continue;
    }
    if (live && (it.PluFlags & kReceivedOnAccount)) {
      add("ReceivedOnAccount", 0, v, q);
      continue;
    }
    // A promotion line changes the value but is no article sold, so its quantity must not raise
    // the counts.
    if (it.Promotion != 0) q = 0;
    // voidsKP and voidsBill are parts of voids, not additions to it: a line voided after both the
    // kitchen print and the bill is added to all three.
    if (!live) {
      voids.Add(v, q);
      if ((it.ItemFlags & itemflags::kSentKitchen) && (it.VoidFlags & itemflags::kVoidAfterKP)) voidsKP.Add(v, q);
      if (it.VoidFlags & itemflags::kVoidAfterBill) voidsBill.Add(v, q);
      continue;
    }
    gross += v;
    if (!training) {
      if (it.LineFlags & itemflags::kVip) vips.Add(v, q);
      if (it.Promotion != 0) {
        disc.Add(v, q);
        add("itm_prom", it.Promotion, v, 1);
      }
      if (IsRefund(it) && v != 0 && countRefunds) refunds.Add(v, q);
    }
    if (IsMixMatch(it)) mm.Add(v, q);
    if (it.NonTurnover != 0) nonTurnover += v, ++nonTurnoverCount;
  }
  // The sign is turned for the totals: a mix-and-match line of -150 adds 150 under its MMNo.
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (!IsVoid(it) && IsMixMatch(it)) add("MM1", it.MMNo, -it.Amount, it.MMQty);
  }
  add("voids", 0, voids.value, voids.quantity);
  add("voidsAfterKP", 0, voidsKP.value, voidsKP.quantity);
  add("voidsAfterBill", 0, voidsBill.value, voidsBill.quantity);
  // A training sale ends here with its gross in tsales, so sales, refunds, promotions and deposits
  // below stay free of it.
  if (training) {
    add("tsales", 0, gross, 1);
    return;
  }
  add("svips", 0, vips.value, vips.quantity);
  add("refunds", 0, -refunds.value, refunds.quantity);
  add("MM", 0, -mm.value, mm.quantity);
  add("itm_disc", 0, disc.value, disc.quantity);
  add("deposits", 0, deposits.value, deposits.quantity);
  add("deposit_rfnd", 0, -depositRefunds.value, depositRefunds.quantity);
  add("nonturnover", 0, nonTurnover, nonTurnoverCount);
  // Entry 0 is the total over all promotions and 1 to 99 are the single ones, so adding up the
  // whole range would count each amount twice.
  for (int n = 0; n <= 99; ++n) add("sub_prom", n, subProm_[n], subCount_[n]);
  for (int n = 0; n <= 99; ++n) add("loy_disc", n, loyProm_[n], loyCount_[n]);
  // The promotion sums are added with their own sign: a gross of 2000 with subProm_[0] at -200 and
  // loyProm_[0] at 0 gives sales of 1800.
  const int32_t sales = gross + subProm_[0] + loyProm_[0];
  add("sales_gross1", 0, gross, 1);
  add("sales", 0, sales, 1);
  if (h.ModeFlags & trnflags::kReverse) add("reverse", 0, -sales, 1);
}

void CConsol::TranDoPayms(int t, int type) {
  const int d = DrawerFor(t);
  int32_t gratuity = 0, gratuityInDrawer = 0, surplus = 0, cashLimit = 0;
  for (int i = 0; i < trn_->PaymentCount(); ++i) {
    const payment3_def& p = *trn_->GetPayment(i);
    // In drawer mode 1 each payment is booked on the drawer it was taken in. The sums written
    // after the loop go to d, the drawer of the whole sale.
    const int m = settings_.paymentDrawerMode == 1 ? p.DrawerID : d;
    auto add = [&](const char* field, int index, int32_t v, double q) { Add(type, t, m, field, index, v, q); };
    // Foreign amounts are doubles in currency units and go past Add, which takes whole cents. That
    // is why the change below is divided by 100.0: 350 cents become 3.50.
    auto addReal = [&](const char* field, int index, double v, double q) {
      data_.TillTotAdd(type, t, m, field, index, v, q);
    };
    const bool forexTender = (p.ForexUsed & 1) != 0;
    const bool forexChange = (p.ForexChangeUsed & 1) != 0;
    add("payms", p.PayMeth, p.Amount, 1);
    if (forexTender) {
      addReal("curr", p.ForexNo != 0 ? p.ForexNo : 0, p.ForexNo != 0 ? p.ForexTndr : p.fbasetndr, 1);
      // Index 10 gathers the base value of all foreign money. A base tender of 20.00 with 350
      // cents given back as foreign change leaves 16.50 there.
      addReal("curr", 10, p.fbasetndr, 1);
      if (p.PayMeth != 0) add("tender", p.PayMeth, p.Tender, 1);
    } else if (p.PayMeth != 0) {
      add("tender", p.PayMeth, p.Tender, 1);
    } else {
      // The part of the tender that stays after change. An amount of 1850 paid with 2000 adds 1850
      // to cash. If the 150 change went out in foreign money, the 2000 stayed in full, so 150 is
      // added to cash further down and tender takes 2000.
      const int32_t taken = p.Surplus + p.Gratuity + p.Amount;
      add("cash", 0, taken, 1);
      add("tender", 0, (p.Change == 0 || forexChange) ? p.Tender : taken, 1);
    }
    // Change in home currency for a payment with pymtype 0 matches no branch here, since the cash
    // figure above already leaves it out. For other types and for foreign tender the change comes
    // out of cash and has to be taken off. The quantity of 0 keeps the number of cash payments
    // unchanged.
    if (p.Change != 0) {
      if (forexChange) {
        addReal("curr", p.ForexChangeNo, -p.ForexChange, 0);
        addReal("curr", 10, -p.Change / 100.0, 0);
        addReal("changeCurr", p.ForexChangeNo, p.ForexChange, 1);
        if (p.PayMeth == 0) add("cash", 0, p.Change, 0);
      } else if (forexTender) {
        add("cash", 0, -p.Change, 0);
        add("changeCurr", 0, p.Change, 1);
      } else if (p.pymtype != 0) {
        add("cash", 0, -p.Change, 0);
        add("changePays", 0, p.Change, 1);
      }
    }
    if (p.Cashback != 0) {
      add("Cashback", p.PayMeth, p.Cashback, 1);
      add("Cashback", 0, p.Cashback, 1);
      add("cash", 0, -p.Cashback, 0);
    }
    if (settings_.changeOtherAsCashback == 1 && p.pymtype == payflags::kTypeCashback && p.Change != 0) {
      add("ChangeCashback", p.PayMeth, p.Change, 1);
      add("ChangeCashback", 0, p.Change, 1);
    }
    if (p.DepositID != 0) {
      if (p.Change != 0) add("deposit_chng", 0, p.Change, 1);
      add("deposit_used", 0, p.Amount, 1);
    }
    // The index is shifted by one because entry 0 takes the sum over all payments after the loop.
    if (p.Gratuity != 0) {
      add("gratuity", p.PayMeth + 1, p.Gratuity, 1);
      if (p.pymtype != 0) add("gratuityInDrawer", p.PayMeth + 1, p.Gratuity, 1);
    }
    // Limited to one pair of type and till, so that folding the sale under further pairs does not
    // move the cash limit again. A flagged tender of 2000 with 150 change raises it by 1850;
    // change and cashback are taken off for unflagged payments too.
    if (type == 0 && t == g_TillNo) {
      if (p.PayFlags & payflags::kCashLimitDrawer) cashLimit += p.Tender;
      cashLimit -= p.Cashback + p.Change;
    }
    gratuity += p.Gratuity;
    if (p.pymtype != 0) gratuityInDrawer += p.Gratuity;
    surplus += p.Surplus;
  }
  if (gratuity != 0) Add(type, t, d, "gratuity", 0, gratuity, 1);
  if (gratuityInDrawer != 0) Add(type, t, d, "gratuityInDrawer", 0, gratuityInDrawer, 1);
  if (surplus != 0) Add(type, t, d, "surplus", 0, surplus, 1);
  if (cashLimit != 0) CashLimitAdd(cashLimit, d);
}

void CConsol::TranDoVats(int t, int type) {
  const trnhead_def& h = trn_->head;
  if ((h.ModeFlags & trnflags::kTraining) || (h.StateFlags & trnflags::kVoid) ||
      !(h.StateFlags2 & trnflags::kCashedOff))
    return;
  // Deposit lines enter the VAT bands only when a deposit VAT mode is set.
  const bool depositVat = settings_.depositVatMode != 0;
  Sum bands[6];
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (IsVoid(it) || SubtotalKind(it) != 0 || IsOffer(it) || IsDeferred(it) || NotDiscountable(it) || IsHidden(it) ||
        (it.PluFlags & kReceivedOnAccount) || DifferKind(it) != 0 || (it.DepositID != 0 && !depositVat))
      continue;
    // A band above 5 is booked under band 0, which also keeps the index inside the six entries.
    const int band = it.VATBand <= 5 ? it.VATBand : 0;
    bands[band].Add(it.Amount, it.Promotion != 0 ? 0 : LineQuantity(it));
  }
  // promoBands_ brings in the promotions whose lines were skipped above. Only the value changes,
  // not the quantity.
  for (int b = 0; b < 6; ++b)
    Add(type, t, DrawerFor(t), "vats", b, bands[b].value + promoBands_[b], bands[b].quantity);
  // VAT credits of payments. A payment carries a credit only when payment VAT credits were in force as
  // it was taken, so a credit present is folded whether or not they still are.
  Sum credits[6];
  for (int i = 0; i < trn_->PaymentCount(); ++i) {
    const payment3_def& p = *trn_->GetPayment(i);
    if (p.VatCreditAmount != 0 && p.VatCreditBand >= 0 && p.VatCreditBand <= 5) credits[p.VatCreditBand].Add(p.Amount, 1);
  }
  for (int b = 0; b < 6; ++b)
    if (credits[b].quantity != 0) Add(type, t, DrawerFor(t), "vatcredits", b, credits[b].value, credits[b].quantity);
}

// Returns 0 only when an addition failed. A transaction that does not belong in the grand totals
// returns 1, so the caller does not take it for an error.
int CConsol::TranDoGT(int t) {
  const trnhead_def& h = trn_->head;
  if ((h.ModeFlags & (trnflags::kRoomAccountMark | trnflags::kTraining)) ||
      (h.StateFlags & (trnflags::kVoid | trnflags::kWastage | trnflags::kPaidInOut)) ||
      (h.ExtraFlags & trnflags::kRoomAccountSettle) || !(h.StateFlags2 & trnflags::kCashedOff))
    return 1;
  int32_t positive = 0, negative = 0;
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (IsVoid(it) || IsDeferred(it) || NotDiscountable(it) || IsHidden(it) || it.DepositID != 0 ||
        (it.PluFlags & kReceivedOnAccount) || it.PluID == kTopUpPlu || DifferKind(it) == itemflags::kDifferGroupSubtotal)
      continue;
    // Chooses the side by the kind of line, not by its sign, and a refund swaps the sides. A
    // discount of -200 adds 200 to negative; the same discount on a refunded article, +200, adds
    // 200 to positive. Either way positive minus negative equals the sum of the amounts counted.
    bool minus;
    if (SubtotalKind(it) != 0 || DifferKind(it) == itemflags::kDifferItemPromo) {
      if (PromoType(it) == 1) continue;
      minus = true;
    } else {
      minus = IsOffer(it) || IsMixMatch(it) || (it.Promotion != 0 && it.Amount < 0);
    }
    if (IsRefund(it)) minus = !minus;
    if (minus)
      negative -= it.Amount;
    else
      positive += it.Amount;
  }
  // Both additions are made before either result is tested, so a return of 0 can mean that one of
  // the two was written.
  const int r2 = data_.TillTotAdd(50, t, 0, "GrandTotals", 2, positive, 1);
  const int r3 = data_.TillTotAdd(50, t, 0, "GrandTotals", 3, negative, 1);
  if (r2 < 0 || r3 < 0) {
    LogPrintf("CConsol::TranDoGT %d TillTotAdd %08lx error %d,%d", t, static_cast<unsigned long>(h.TrnNo), r2, r3);
    return 0;
  }
  return 1;
}

void CConsol::TranDoPaidInOut(int t, int type) {
  const trnhead_def& h = trn_->head;
  if ((h.ModeFlags & (trnflags::kTraining | trnflags::kRoomAccountMark)) || !(h.StateFlags2 & trnflags::kCashedOff))
    return;
  const int d = DrawerFor(t);
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (IsVoid(it)) continue;
    // The number of the paid-in or paid-out reason is the distance from the base PLU, 1 to 20; the
    // base PLU itself is not booked.
    if (it.PluID > syspl::kPaidIn && it.PluID <= syspl::kPaidIn + 20) {
      Add(type, t, d, "paidin", static_cast<int>(it.PluID - syspl::kPaidIn), it.Amount, 1);
    } else if (it.PluID > syspl::kPaidOut && it.PluID <= syspl::kPaidOut + 20) {
      Add(type, t, d, "paidout", static_cast<int>(it.PluID - syspl::kPaidOut), -it.Amount, 1);
    } else {
      continue;
    }
    // Cash takes the amount with its own sign: a paid-out line of -5000 adds 5000 to "paidout" and
    // -5000 to "cash".
    Add(type, t, d, "cash", 0, it.Amount, t != 0 ? 1 : 0);
    if (type == 0 && t != 0) CashLimitAdd(it.Amount, d);
  }
}

// Till and server come from each payment, not from the head, so a sale paid in parts is credited
// to whoever took each part.
void CConsol::TranDoServerAccess() {
  for (int i = 0; i < trn_->PaymentCount(); ++i) {
    const payment3_def& p = *trn_->GetPayment(i);
    const int drawer = settings_.paymentDrawerMode == 1 ? p.DrawerID : trn_->head.PayDrawer;
    Add(10, p.TillNo, drawer, "ServerAccess", p.PaySrvNo, p.Amount, 1);
  }
}

}  // namespace brenlo::consolidation
