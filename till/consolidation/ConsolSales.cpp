// The folds of a loaded transaction into the product, department and group totals, the wastage totals,
// the server and server-per-drawer totals and the further totals (promotions, covers by hour, payments
// by department group). Like the till-totals folds they only add, and they run inside the database
// transaction of the whole file, so a database error leaves none of the file's totals behind.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <thread>

#include "db/records/CatalogueRecords.h"
#include "db/records/SettingsRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/base/Log.h"
#include "till/consolidation/Consol.h"
#include "till/consolidation/ConsolAppend.h"
#include "till/consolidation/ConsolLines.h"
#include "till/interfaces/Loyalty.h"
#include "till/transaction/ItemValue.h"
#include "till/transaction/PromoCalc.h"

namespace brenlo::consolidation {
namespace {

constexpr uint16_t kDealLine = 1u << 13;           // VoidFlags: deal line of a mix-and-match action
// A promotion's PLU is this base plus its number, so promotion 7 is 100000000000907.
// VoidedPromoNumber takes the number back out.
constexpr uint64_t kPromoPluBase = 100000000000900ull;
// These bases are themselves outside the ranges: TranDoServerPlus accepts base + 1 to base + 20
// and uses the difference as the index of the total.
constexpr uint64_t kPaidInPlu = 100000000020000ull, kPaidOutPlu = 100000000030000ull;
constexpr uint64_t kCustomerAccountPlu = 100000000010000ull, kRoomAccountPlu = 100000000010010ull;

// A line of type 41 is skipped at price 0 but counted once it has a price. The caller chooses
// where the type comes from: SumProductLines passes the catalogue's, TranDoWastage the one stored
// on the line.
bool SkippedProductType(const item5_def& it, int type) { return type == 40 || (type == 41 && it.Price == 0) || type == 90; }

// The promotion number 1 to 99 of a voided promotion line, 0 for other lines (only the low 32 bits of
// the PLU are compared, as the lines were always written).
int VoidedPromoNumber(const item5_def& it) {
  // A voided line qualifies in two ways: it has a subtotal kind, or it has none and its differ
  // kind is the item promotion.
  if (!IsVoid(it) || (SubtotalKind(it) == 0 && DifferKind(it) != itemflags::kDifferItemPromo)) return 0;
  const uint32_t low = static_cast<uint32_t>(it.PluID), base = static_cast<uint32_t>(kPromoPluBase);
  const uint32_t n = low - base;
  // The base itself gives 0, so callers can use the result directly as a condition. A PLU ending
  // in 907 gives 7, while one ending in 1000 gives n = 100, which is out of range and returns 0.
  return low > base && n <= 99 ? static_cast<int>(n) : 0;
}

// The further-totals field of a voided promotion line.
const char* VoidedPromoField(const item5_def& it, bool strictDiffer) {
  // Kinds other than 1 and 2 share "prom_void_diff". With strictDiffer, a line of kind 3 that is
  // no item promotion returns null, and the caller must then write nothing. Without it the result
  // is never null, which TranDoServer relies on.
  switch (SubtotalKind(it)) {
    case 1: return "prom_void_sub";
    case 2: return "prom_void_loy";
    case 3:
      if (strictDiffer && DifferKind(it) != itemflags::kDifferItemPromo) return nullptr;
      return "prom_void_diff";
    default: return "prom_void_diff";
  }
}

// The cash, foreign currency, change and cashback totals of one payment, as the server totals keep them.
template <typename Add, typename AddReal>
void PaymentMoves(const payment3_def& p, int cashbackIndex, Add add, AddReal addReal) {
  // A foreign payment is kept twice under "curr": at its currency's index in the amount tendered,
  // and at index 10, which collects across currencies. It does not touch "cash".
  if (p.ForexUsed & 1) {
    addReal("curr", p.ForexNo, p.ForexTndr, 1);
    addReal("curr", 10, p.fbasetndr, 1);
  } else if (p.PayMeth == 0) {
    // Cash counts what was kept on top of the amount too: Amount 1000 with Gratuity 100 and
    // Surplus 0 adds 1100, as one payment.
    add("cash", 0, p.Surplus + p.Gratuity + p.Amount, 1);
  }
  // Money handed back is subtracted with quantity 0, so the counts beside "cash" and "curr" still
  // tell the number of payments and not the number of movements.
  if (p.Change != 0) {
    if (p.ForexChangeUsed & 1) {
      addReal("curr", p.ForexChangeNo, -p.ForexChange, 0);
      // Index 10 is kept in whole units while Change is in hundredths: a Change of 250 is added as
      // -2.5.
      addReal("curr", 10, -p.Change / 100.0, 0);
    } else if (p.pymtype != 0) {
      add("cash", 0, -p.Change, 0);
      add("changePays", 0, p.Change, 1);
    }
  }
  if (p.Cashback != 0) {
    add("Cashback", cashbackIndex, p.Cashback, 1);
    add("Cashback", 0, p.Cashback, 1);
    add("cash", 0, -p.Cashback, 0);
  }
}

bool RoomAggregate(const trnhead_def& h) { return (h.ModeFlags & trnflags::kRoomAccountMark) != 0; }
bool CashedOff(const trnhead_def& h) { return (h.StateFlags2 & trnflags::kCashedOff) != 0; }
bool Training(const trnhead_def& h) { return (h.ModeFlags & trnflags::kTraining) != 0; }
bool VoidTrn(const trnhead_def& h) { return (h.StateFlags & trnflags::kVoid) != 0; }

}  // namespace

// Looks a department up once per pass. A department that does not exist is remembered as well,
// with found left false, so a missing row is not searched for again on every line.
const CConsol::DeptFacts& CConsol::DeptOf(int dept) {
  const auto known = depts_.find(dept);
  if (known != depts_.end()) return known->second;
  DeptFacts facts;
  CDept department;
  if (department.Equ(dept)) {
    facts.found = true;
    facts.grpNo = department.m_Rec.GrpNo;
  }
  return depts_.emplace(dept, facts).first->second;
}

// Reads the till's setting once per pass. A till without a row, or a field that leaves noDrawer at
// 0, counts as false, so payments without a drawer are then folded like the others.
bool CConsol::NoDrawerExport(int till) {
  const auto known = noDrawerExport_.find(till);
  if (known != noDrawerExport_.end()) return known->second;
  int noDrawer = 0;
  CCfgTill tillRow;
  if (tillRow.Equ(till)) tillRow.GetField("DrawerExportNoDrawer", noDrawer);
  return noDrawerExport_.emplace(till, noDrawer != 0).first->second;
}

// Lines priced by hand or without a price keep their own Amount, since the catalogue's price for
// the band says nothing about them. The rest are valued from the cached product, and
// ItemValueAtPriceBand is told whether that product was found.
int32_t CConsol::ValueAtPriceBand(const item5_def& it) {
  if (it.ItemFlags & (itemflags::kPriceByHand | itemflags::kNoPrice)) return it.Amount;
  const ProductFacts& product = products_.Get(it.PluID);
  return ItemValueAtPriceBand(it, product.found, product.Price(it.PriceBandIx));
}

// ConsolDo1 calls this at the start of a pass, so a catalogue or settings change is seen at the
// next pass and every file of one pass uses the same reads. The value -1 means not read yet, as 0
// and 1 are both real answers. Sums belonging to one transaction are reset by LoadFile instead.
void CConsol::ForgetPassReads() {
  products_.Clear();
  depts_.clear();
  noDrawerExport_.clear();
  dataMaster_ = -1;
  legacyPromos_ = -1;
  dispatchMode_ = -1;
}

// Fills prodSums_ from the loaded transaction alone. Till, total type and day play no part, so
// TranDoProd can be called for several of them and reuse one result.
void CConsol::SumProductLines() {
  // The lines of one product and band, one department or one group are summed first, so that each
  // totals row is written once per sale however many lines add to it.
  std::map<std::pair<uint64_t, int>, Sum> products;
  std::map<int, Sum> depts, groups;
  // Emptied here because the same object serves one file after another; otherwise an earlier
  // sale's unknown products would be logged again.
  prodSums_.missing.clear();
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (IsVoid(it) || NotDiscountable(it) || IsHidden(it) || it.DepositID != 0) continue;
    if (settings_.mmItemsInSales == 0 && (it.VoidFlags & kDealLine)) continue;
    const ProductFacts& product = products_.Get(it.PluID);
    if (!product.found) {
      // An unknown product adds to no total at all, not even its department's, because the
      // department is read from the product. It is noted once per line and logged by TranDoProd.
      prodSums_.missing.push_back(it.PluID);
      continue;
    }
    if (SkippedProductType(it, product.prodType)) continue;
    // Refunds count backwards: a refund of 2 gives -2. A promotion line then gets quantity 0
    // whatever it was, so its value counts but no extra piece is sold.
    double q = IsRefund(it) ? -it.Quantity : it.Quantity;
    if (it.Promotion != 0) q = 0;
    // Lines repriced by mix and match carry their amount before repricing since the load.
    const int32_t v = settings_.mmItemsInSales == 0 && (it.PluFlags & itemflags::kMMRepriced) ? it.Amount
                                                                                        : ValueAtPriceBand(it);
    // Bands are stored from 1, so PriceBandIx 0 is written as band 1. The net adjustments further
    // down must use the same + 1 to reach the same row.
    products[{it.PluID, it.PriceBandIx + 1}].Add(v, q);
    depts[product.dept].Add(v, q);
    const DeptFacts& department = DeptOf(product.dept);
    // A department missing from its table still gets its own total, but there is no group number
    // to add to.
    if (department.found) groups[department.grpNo].Add(v, q);
  }
  // Net product totals: each product takes its promotion discounts from the merged promotion detail,
  // with quantity 0; with 2 also the mix-and-match shares.
  if (settings_.salesTotalsNet != 0) {
    PromoCalcEntry e;
    for (int i = 0; trn_->GetMergedPromo(i, &e); ++i) {
      // Discounts are added with the sign they carry, whereas mix-and-match shares are subtracted:
      // a Share of 150 lowers the product, its department and its group by 150 each.
      if (e.discount == 0) continue;
      products[{e.plu, e.band + 1}].Add(e.discount, 0);
      depts[e.dept].Add(e.discount, 0);
      groups[e.group].Add(e.discount, 0);
    }
  }
  if (settings_.salesTotalsNet > 1) {
    for (int i = 0; i < trn_->MMCount(); ++i) {
      const GXResult& mm = *trn_->GetMMResult(i);
      if (mm.Share == 0) continue;
      products[{mm.Plu, mm.PriceBand + 1}].Add(-mm.Share, 0);
      depts[mm.Dept].Add(-mm.Share, 0);
      groups[mm.Group].Add(-mm.Share, 0);
    }
  }
  // Turns each map into a plain list in key order, which TranDoProd walks again for every total
  // type. Clearing first drops the previous transaction's rows.
  const auto keep = [](const auto& sums, auto& kept) {
    kept.clear();
    for (const auto& [key, sum] : sums) kept.push_back({key, LineSum{sum.value, sum.quantity}});
  };
  keep(products, prodSums_.products);
  keep(depts, prodSums_.depts);
  keep(groups, prodSums_.groups);
  // Set last: if a database error is thrown while summing, the flag stays false and the half-built
  // sums are not taken for finished ones.
  prodSumsReady_ = true;
}

void CConsol::TranDoProd(int t, int type, int day) {
  const trnhead_def& h = trn_->head;
  // Returns before the sums are built, so a transaction that does not count here costs no
  // catalogue reads.
  if (Training(h) || !CashedOff(h) || RoomAggregate(h)) return;
  if (!prodSumsReady_) SumProductLines();
  for (const uint64_t plu : prodSums_.missing)
    LogPrintf("CConsol::TranDoProd ProdEqu error plu=%llu", static_cast<unsigned long long>(plu));
  for (const auto& [key, sum] : prodSums_.products) {
    // A result other than 0 is logged and the remaining rows are still written. What undoes the
    // whole file is a thrown SqlError, which FoldAll catches.
    const int rc = prod_.TotAdd(t, type, day, key.first, key.second, sum.value, sum.quantity);
    if (rc != 0) LogPrintf("CConsol::TranDoProd ProdTotAdd error %d", rc);
  }
  for (const auto& [dept, sum] : prodSums_.depts) {
    const int rc = dept_.TotAdd(t, type, day, dept, sum.value, sum.quantity);
    if (rc != 0) LogPrintf("CConsol::TranDoProd DeptTotAdd error %d", rc);
  }
  for (const auto& [group, sum] : prodSums_.groups) grp_.TotAdd(t, type, day, group, sum.value, sum.quantity);
}

// Unlike TranDoProd this writes line by line, because the row also depends on the server of the
// line. Neither cashing off nor training is looked at.
void CConsol::TranDoWastage(int t, int type, int day) {
  const trnhead_def& h = trn_->head;
  if (!(h.StateFlags & trnflags::kWastage) || VoidTrn(h) || RoomAggregate(h)) return;
  CWastageSales wastage;
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (IsVoid(it) || IsHidden(it) || it.DepositID != 0 || SkippedProductType(it, it.ProdType)) continue;
    double q = IsRefund(it) ? -it.Quantity : it.Quantity;
    if (it.Promotion != 0) q = 0;
    wastage.TotAdd(type, day, t, it.PluID, it.ServerID, ValueAtPriceBand(it), q);
  }
}

// Works through the transaction in stages that may end early. A void one adds to "vtrns" alone,
// one not cashed off adds nothing more, and a training one stops after its voids and "tsales".
void CConsol::TranDoServer(int t, int type) {
  const trnhead_def& h = trn_->head;
  if (RoomAggregate(h)) return;
  // The null field adds no amount; it names the row. TotAddField takes no till, type or server, so
  // the adds below go to the row named here, and this call has to come before them.
  srv_.TotAdd(t, type, h.SrvNo, nullptr, 0, 0, 0.0);
  auto add = [&](const char* field, int index, int32_t v, double q) { srv_.TotAddField(field, index, v, q); };
  auto addReal = [&](const char* field, int index, double v, double q) { srv_.TotAddField(field, index, v, q); };
  if (VoidTrn(h)) {
    int32_t sum = 0;
    for (int i = 0; i < trn_->ItemCount(); ++i) {
      const item5_def& it = *trn_->GetItem(i);
      // Voided lines are included, so the total shows everything that was on the void transaction.
      if (!IsHidden(it) && it.DepositID == 0) sum += it.Amount;
    }
    add("vtrns", 0, sum, 1);
    return;
  }
  if (!CashedOff(h)) return;
  // With the rtr setting on, a reversed transaction does not report its lines as refunds; they
  // still count in the turnover.
  const bool countRefunds = !((h.ModeFlags & trnflags::kReverse) && settings_.rtr != 0);
  const bool training = Training(h);
  Sum voids, voidsKP, voidsBill, vips, refunds, mm, disc, nonTurnover;
  int32_t turnover = 0;
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (SubtotalKind(it) != 0 || IsOffer(it) || IsDeferred(it) || NotDiscountable(it) || IsHidden(it) ||
        it.DepositID != 0)
      continue;
    const double q = it.Promotion != 0 ? 0 : LineQuantity(it);
    const int32_t v = it.Amount;
    // A voided line may count in all three void totals, but the continue keeps it out of turnover,
    // refunds and discounts. The kitchen total needs both flags: the line was sent and was voided
    // afterwards.
    if (IsVoid(it)) {
      voids.Add(v, q);
      if ((it.ItemFlags & itemflags::kSentKitchen) && (it.VoidFlags & itemflags::kVoidAfterKP)) voidsKP.Add(v, q);
      if (it.VoidFlags & itemflags::kVoidAfterBill) voidsBill.Add(v, q);
      continue;
    }
    // Summed for training transactions too, as their "tsales" is taken from it.
    if (it.NonTurnover == 0) turnover += v;
    if (!training) {
      if (it.LineFlags & itemflags::kVip) vips.Add(v, q);
      if (it.Promotion != 0) {
        disc.Add(v, 1);
        add("itm_prom", it.Promotion, v, 1);
      }
      if (IsRefund(it) && v != 0 && countRefunds) refunds.Add(v, q);
    }
    if (IsMixMatch(it)) mm.Add(v, q);
    if (it.NonTurnover != 0) nonTurnover.Add(v, 1);
  }
  add("voids", 0, voids.value, voids.quantity);
  add("voidsAfterKP", 0, voidsKP.value, voidsKP.quantity);
  add("voidsAfterBill", 0, voidsBill.value, voidsBill.quantity);
  if (training) {
    add("tsales", 0, turnover, 1);
    return;
  }
  add("svips", 0, vips.value, vips.quantity);
  // The sign is turned, so refund lines amounting to -500 are kept as 500. The "MM" total is
  // turned in the same way.
  add("refunds", 0, -refunds.value, refunds.quantity);
  add("MM", 0, -mm.value, mm.quantity);
  add("itm_disc", 0, disc.value, disc.quantity);
  // The covers are carried in the quantity; the value stays 0.
  add("covers", 0, 0, h.ncovers);
  add("nonturnover", 0, nonTurnover.value, nonTurnover.quantity);
  int32_t gratuity = 0, surplus = 0;
  for (int i = 0; i < trn_->PaymentCount(); ++i) {
    const payment3_def& p = *trn_->GetPayment(i);
    add("payms", p.PayMeth, p.Amount, 1);
    PaymentMoves(p, p.PayMeth, add, addReal);
    gratuity += p.Gratuity;
    surplus += p.Surplus;
  }
  add("gratuity", 0, gratuity, 1);
  add("surplus", 0, surplus, 1);
  // subProm_ and subCount_ are read here, not worked out, so they must already belong to the
  // loaded transaction. TranDoPromos posts the same arrays to the further totals.
  for (int n = 0; n <= 99; ++n) add("sub_prom", n, subProm_[n], subCount_[n]);
  add("loy_disc", 0, loyProm_[0], loyCount_[0]);
  add("sales", 0, turnover, 1);
  // A reversed sale counts in both: a turnover of -800 adds -800 to "sales" and 800 to "reverse".
  if (h.ModeFlags & trnflags::kReverse) add("reverse", 0, -turnover, 1);
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (const int n = VoidedPromoNumber(it)) add(VoidedPromoField(it, false), n, it.PromoValue, 1);
  }
  // Sales tracking: tracked lines per product to the tracking server.
  if (settings_.salesTrackingMode == 0 || trn_->ItemCount() == 0) return;
  // Mode 1 credits the server of the first line, mode 3 the server of the transaction. In other
  // modes s stays 0, and then each line goes to its own server, as it also does when the chosen
  // server is 0.
  int s = 0;
  if (settings_.salesTrackingMode == 1) s = trn_->GetItem(0)->ServerID;
  else if (settings_.salesTrackingMode == 3) s = h.SrvNo;
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (IsVoid(it) || SubtotalKind(it) != 0 || IsOffer(it) || IsDeferred(it) || NotDiscountable(it) || IsHidden(it) ||
        it.DepositID != 0 || !(it.PluFlags & itemflags::kAllowTracking))
      continue;
    const int32_t f = ValueAtPriceBand(it);
    const std::string field = SalesTrackingField(it.PluID);
    const double q = it.Promotion != 0 ? 0 : LineQuantity(it);
    // This names another row, perhaps of another server, so tracking has to stay behind all the
    // TotAddField calls above. Refunds go to index 1 with the sign turned: a value of -300 is kept
    // there as 300.
    srv_.TotAdd(t, type, s != 0 ? s : it.ServerID, field.c_str(), IsRefund(it) ? 1 : 0, IsRefund(it) ? -f : f, q);
  }
}

// Totals per drawer and server. Each payment goes to the drawer it was taken in, paid-in and
// paid-out lines to the PayDrawer of the transaction.
void CConsol::TranDoServerPlus(int type) {
  const trnhead_def& h = trn_->head;
  if (RoomAggregate(h) || VoidTrn(h) || !CashedOff(h) || Training(h)) return;
  const bool noDrawer = NoDrawerExport(SalesTill());
  int32_t gratuity = 0, surplus = 0;
  bool added = false;
  for (int i = 0; i < trn_->PaymentCount(); ++i) {
    const payment3_def& p = *trn_->GetPayment(i);
    if (noDrawer && p.DrawerID == 0) continue;
    // Names the row of this payment's drawer for the adds that follow; without it they would go to
    // the drawer of the payment before.
    srvPlus_.TotAdd(0, type, p.DrawerID, h.SrvNo, nullptr, 0, 0, 0.0);
    added = true;
    auto add = [&](const char* field, int index, int32_t v, double q) { srvPlus_.TotAddField(field, index, v, q); };
    auto addReal = [&](const char* field, int index, double v, double q) { srvPlus_.TotAddField(field, index, v, q); };
    // Methods are stored from 1 here, while TranDoServer stores them from 0. That leaves index 0
    // free for the sum over all methods, as used for cashback, gratuity and surplus.
    add("payms", p.PayMeth + 1, p.Amount, 1);
    PaymentMoves(p, p.PayMeth + 1, add, addReal);
    if (p.Gratuity != 0) add("gratuity", p.PayMeth + 1, p.Gratuity, 1);
    if (p.Surplus != 0) add("surplus", p.PayMeth + 1, p.Surplus, 1);
    gratuity += p.Gratuity;
    surplus += p.Surplus;
  }
  // With no payment folded, no row was named for this transaction, and TotAddField would have
  // nowhere of its own to add.
  if (added) {
    if (gratuity != 0) srvPlus_.TotAddField("gratuity", 0, gratuity, 1.0);
    if (surplus != 0) srvPlus_.TotAddField("surplus", 0, surplus, 1.0);
  }
  if (noDrawer && h.PayDrawer == 0) return;
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (IsVoid(it)) continue;
    const char* field = nullptr;
    int n = 0;
    int32_t v = 0;
    // PLU 100000000020003 is "paidin" 3; the base itself and numbers above 20 are passed over.
    if (it.PluID > kPaidInPlu && it.PluID <= kPaidInPlu + 20) {
      field = "paidin", n = static_cast<int>(it.PluID - kPaidInPlu), v = it.Amount;
    } else if (it.PluID > kPaidOutPlu && it.PluID <= kPaidOutPlu + 20) {
      // The total is kept with the sign turned while "cash" takes the line's own amount: a
      // paid-out line of -1500 adds 1500 to "paidout" and -1500 to "cash".
      field = "paidout", n = static_cast<int>(it.PluID - kPaidOutPlu), v = -it.Amount;
    } else {
      continue;
    }
    srvPlus_.TotAdd(0, type, h.PayDrawer, h.SrvNo, field, n, v, 1.0);
    srvPlus_.TotAddField("cash", 0, it.Amount, 0.0);
  }
}

void CConsol::TranDoPromos(int t, int type, int day) {
  const trnhead_def& h = trn_->head;
  if (VoidTrn(h) || !CashedOff(h) || RoomAggregate(h) || Training(h)) return;
  // All 100 numbers are posted, including those with nothing in them.
  for (int n = 0; n <= 99; ++n) more_.TotAdd(t, type, day, "sub_prom", n, subProm_[n], subCount_[n]);
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    if (!IsVoid(it) && SubtotalKind(it) == 0 && !IsOffer(it) && !IsDeferred(it) && !NotDiscountable(it) &&
        it.Promotion != 0) {
      // Posted under its own number and again under 0, which therefore holds the sum of all item
      // promotions.
      more_.TotAdd(t, type, day, "itm_prom", it.Promotion, it.Amount, 1.0);
      more_.TotAdd(t, type, day, "itm_prom", 0, it.Amount, 1.0);
    }
    if (const int n = VoidedPromoNumber(it)) {
      // The strict form may return null, and the voided line is then left out here although
      // TranDoServer counts it under "prom_void_diff".
      if (const char* field = VoidedPromoField(it, true)) more_.TotAdd(t, type, day, field, n, it.PromoValue, 1.0);
    }
  }
}

void CConsol::TranDoCovers(int t, int type, int day) {
  const trnhead_def& h = trn_->head;
  if (!CashedOff(h) || RoomAggregate(h) || h.TblNo == 0) return;
  const std::time_t start = static_cast<std::time_t>(h.DateTimeStart);
  std::tm parts{};
  // The hour is the local one of the start, 0 to 23: a table opened at 12:50 and paid at 13:40
  // counts under 12.
  localtime_r(&start, &parts);
  more_.TotAdd(t, type, day, "Covers", parts.tm_hour, h.TotValue, static_cast<double>(h.ncovers));
}

void CConsol::TranDoPaySubP(int t, int type, int day) {
  // The spread of the payments over the groups is the same for every total type: worked out once per
  // loaded transaction.
  if (!paySubPReady_) {
    // Read at most once per pass; ForgetPassReads sets it back to -1.
    if (legacyPromos_ < 0) legacyPromos_ = CTransaction::LegacyPromos() ? 1 : 0;
    // The size must match the limit passed to PaymentsByItemKey, which fills this buffer.
    std::vector<CTransaction::PayKey> keys(1000);
    const int n = trn_->PaymentsByItemKey(keys.data(), 1000, 0, legacyPromos_ != 0);
    paySubP_.clear();
    for (int i = 0; i < n; ++i) {
      const CTransaction::PayKey& k = keys[static_cast<size_t>(i)];
      paySubP_.push_back({k.payMeth, k.group, static_cast<int32_t>(k.amount)});
    }
    paySubPReady_ = true;
  }
  for (const PaySubP& key : paySubP_) {
    char field[24];
    // The method is counted from 1 in the field name: payMeth 0 gives "PaySubP1". The group is the
    // index within that field.
    std::snprintf(field, sizeof field, "PaySubP%d", key.payMeth + 1);
    more_.TotAdd(t, type, day, field, key.group, key.amount, 1.0);
  }
}

void CConsol::TranDoLoyalty() {
  const trnhead_def& h = trn_->head;
  const memberblk_def& member = trn_->member;
  if (!(member.Flags & 1u) || RoomAggregate(h)) return;
  // A staff card's allowance counts what the sale spent.
  if (member.Flags & (1u << 4)) {
    const int32_t spend = LoyaltyEligibleSpend(*trn_);
    // Recorded before the log settings and cashing off are checked, so it does not depend on them.
    // A spend of 0 or less leaves the allowance as it was.
    if (spend > 0) CYQLoyaltyUsage().AddUsage(FixedGet(member.Card), h.DateTimeEnd, spend);
  }
  if (settings_.loyLogType == 0) return;
  const std::string folder = LoyaltyLogFolder();
  if (!IsLocalLoyaltyPath(folder) || !CashedOff(h)) return;
  std::string record;
  if (!trn_->WriteLoyaltyLog(record)) return;
  const std::string path = folder + "\\" + CYQLoyalty::ConFileName();
  // Other parts of the system append to the same file: it is opened and closed for each try.
  int tries = 0;
  bool written = false;
  // Up to five tries with 100 ms after each failure, so a file that stays locked holds the fold up
  // for about half a second.
  while (!written && tries < 5) {
    ++tries;
    written = AppendLine(path, record);
    if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A first try that succeeds is not logged. Success at the third try logs trycnt=3, while giving
  // up after five logs 6, which is how the two are told apart.
  if (tries > 1 || !written)
    LogPrintf("CConsol::TranDoLoyalty updateLoyaltyLog %08x trycnt=%d", h.TrnNo, written ? tries : tries + 1);
}

void CConsol::TranDoAccounts() {
  const trnhead_def& h = trn_->head;
  if (VoidTrn(h)) return;
  for (int i = 0; i < trn_->ItemCount(); ++i) {
    const item5_def& it = *trn_->GetItem(i);
    // Of the flagged lines, those with one of the two account PLUs are posted; others pass without
    // effect. The account comes from the transaction's head, so all such lines of one sale go to
    // the same customer or room.
    if (IsVoid(it) || !(it.PluFlags & kReceivedOnAccount)) continue;
    // Money received on the account. The results are not looked at: a post that fails is logged by the
    // accounts.
    if (it.PluID == kCustomerAccountPlu)
      CustomerPostReceived(static_cast<int32_t>(h.CustomerID), it.Amount, h.TrnNo);
    else if (it.PluID == kRoomAccountPlu)
      RoomPostReceived(static_cast<int32_t>(h.RoomID), it.Amount, h.TrnNo);
  }
}

}  // namespace brenlo::consolidation
