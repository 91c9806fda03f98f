// Lines of a transaction: adding item, product, tied-product and system lines, merging a repeated
// line into the last one, re-pricing under another price band, and the table-status automation.
#include <string>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace {


int LinkType(const item5_def& it) {
  if (it.PluFlags & kLinkType1) return 1;
  if (it.PluFlags & kLinkType2) return 2;
  return 0;
}

bool Price0UseDefault() { return TranSettingsGet().price0UseDefault; }

int DefaultBandIndex() {
  int band = 1;
  CfgTillGetInt("PrcDflt", &band);
  return band >= 1 && band <= 10 ? band - 1 : 0;
}

int ProductField(CProduct& prod, const char* column) {
  int v = 0;
  prod.GetField(column, v);
  return v;
}

}  // namespace

bool CTransaction::AddItem(const item5_def& line) {
  if (ItemCount() >= kMaxItems) {
    LastError = trnerr::kListFull;
    return false;
  }
  item5_def it = line;
  if (it.TillID == 0) {
    StampNewItem(it);
    int entry = 0;
    it.TimePlanNo = static_cast<int16_t>(CScheduler::CurrentTimePlan(0, &entry));
    it.TimePlanEntry = static_cast<int16_t>(entry);
  }
  if (it.ProdCat == -1 || (it.PluFlags & kCategoryInherited)) InheritCategory(it, ItemCount());
  if (it.OriginTrnNo == 0) {
    it.OriginTrnNo = head.TrnNo;
    it.OriginLine = static_cast<uint32_t>(ItemCount());
  }
  items_.push_back(it);
  head.nitems = static_cast<uint16_t>(items_.size());
  AddItemToTotals(ItemCount() - 1);
  UpdateServerTab();
  return true;
}

bool CTransaction::AddProductItem(uint64_t plu, int quantity, int refund, int32_t price, int band, int till,
                                  int vip, int subItem) {
  if (ItemCount() >= kMaxItems) {
    LastError = trnerr::kListFull;
    return false;
  }
  item5_def it;
  it.QuantityOriginal = it.Quantity = static_cast<float>(quantity);
  it.PluID = plu;
  if (refund) it.LineFlags |= kRefund;
  if (vip) it.LineFlags |= kVip;
  if (subItem) it.LineFlags |= kCondiment;

  CProduct prod;
  const bool found = prod.Equ(plu) != 0;
  const prod_def rec = found ? prod.m_Rec : prod_def{};
  bool negativeDept = false;
  if (found) {
    it.VATBand = static_cast<uint8_t>(rec.VAT);
    it.DspMask = rec.DspFlags & kDspPrinters;
    it.DspDone = static_cast<uint16_t>(it.DspDone & ~kDspPrinters);
    it.dptno = rec.Dept;
    CDept dept;
    if (dept.Equ(rec.Dept)) {
      it.grpno = dept.m_Rec.GrpNo;
      negativeDept = (dept.m_Rec.Flags & DEPT_VALNEG) != 0;
      if (dept.m_Rec.Tickets) {
        int mode = 0;
        dept.GetField("TicketsMode", mode);
        it.VoidFlags = static_cast<uint16_t>((it.VoidFlags & ~(3u << kTicketsShift)) | ((mode & 3) << kTicketsShift));
        if (mode != 0) head.ExtraFlags |= trnflags::kHasTicketItems;
      }
    }
  }

  // The band: the argument, else the transaction's, another till's or this till's current band; a
  // forced band overrides those.
  int bandIx = 0;
  if (band >= 1 && band <= 10) {
    bandIx = band - 1;
  } else {
    int base = head.PriceBand;
    if (base == 0)
      base = CScheduler::GetPriceBand(till != 0 && till != tranenv::ThisTill() ? till : 0);
    if (head.ForcedBand != 0) base = head.ForcedBand;
    bandIx = base - 1;
    if (bandIx < 0 || bandIx > 9) bandIx = 0;
  }

  if (rec.ProdType == 41) it.ItemFlags |= kType41;
  if (rec.StockID != 0) it.ItemFlags |= kStockTracked;
  bool anyPrice = false;
  for (int b = 0; b < 10; ++b) anyPrice = anyPrice || prod.getPrice(b) != 0;
  if (!found || !anyPrice) it.ItemFlags |= kNoPrice;

  int32_t p = 0;
  it.PriceBandIx = static_cast<uint16_t>(bandIx);
  const bool keepsZero = (subItem && rec.ProdType != 1) || rec.ProdType == 31;
  if (!keepsZero) {
    if (found && rec.PriceType != 0) {
      if (Price0UseDefault() && prod.getPrice(bandIx) == 0 && !vip) bandIx = DefaultBandIndex();
      p = bandIx <= 9 ? prod.getPrice(bandIx) : 0;
      it.PriceBandIx = static_cast<uint16_t>(bandIx);
    } else if (price != 0) {
      p = price;
      it.ItemFlags |= kPriceByHand;
    }
  }
  if (negativeDept) p = -p;
  if (refund) p = -p;
  it.Price = p;
  if (p != 0 || vip) {
    it.DspMask |= kDspPriced;
    it.DspDone = static_cast<uint16_t>(it.DspDone & ~kDspPriced);
  }

  it.Amount = static_cast<int32_t>(static_cast<int64_t>(p) * quantity);
  it.ProdCat = rec.ProdCat;
  it.ProdType = rec.ProdType;
  it.ItemFlags |= kStockPending;
  it.ItemFlags &= static_cast<uint16_t>(~kOversellAuth);
  if (found) {
    if (ProductField(prod, "AllowTracking")) it.PluFlags |= kAllowTracking;
    if (ProductField(prod, "AllowPLUEANOnReceipt")) it.PluFlags |= kPluEanOnReceipt;
    if (ProductField(prod, "ShowDescriptionWithFreetext")) it.PluFlags |= kShowDescriptionWithFreetext;
    const int link = ProductField(prod, "LinkType");
    if (link == 1) it.PluFlags |= kLinkType1;
    if (link == 2) it.PluFlags |= kLinkType2;
  }
  it.SplitByD = it.SplitByN = 1;
  if (!refund)
    AuditForTran(*this, 3, static_cast<int>(head.TblNo), static_cast<int>(head.SrvNo),
                 static_cast<unsigned long long>(plu), prod.GetDescription().c_str(),
                 static_cast<double>(quantity), p / 100.0);
  if (rec.ProdType != 40) ItemSetOrdered(it);
  head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
  // A refused line is reported (the list is full): the caller must not think it was sold.
  return AddItem(it);
}

int CTransaction::AddTiedPlus() {
  item5_def* last = GetLastItem();
  if (!last) return 0;
  const int parentIx = ItemCount() - 1;
  const int link = LinkType(*last);
  if (link == 0) return 0;
  CProduct prod;
  if (!prod.Equ(last->PluID)) return 0;
  const item5_def parent = *last;
  int added = 0;
  int32_t sum = 0;
  for (int n = 1; n <= 30; ++n) {
    uint64_t tied = 0;
    prod.GetField(brenlo::text::Format("TiedPLU%d", n).c_str(), tied);
    if (tied == 0) break;
    if (!AddProductItem(tied, static_cast<int>(parent.Quantity), (parent.LineFlags & kRefund) != 0, 0,
                        parent.PriceBandIx + 1, 0, (parent.LineFlags & kVip) != 0, 0))
      break;
    item5_def& t = *GetLastItem();
    t.Seat = parent.Seat;
    t.ShiftID = parent.ShiftID;
    t.PluFlags = static_cast<uint16_t>((t.PluFlags & ~(kLinkType1 | kLinkType2)) | kTiedLine);
    sum += t.Price;
    if (link == 1) {
      t.Amount = t.Price = 0;
      t.PluFlags |= kTiedInParent;
    }
    ++added;
  }
  item5_def& p = items_[static_cast<size_t>(parentIx)];
  if (link == 1 && p.Price == 0) {
    p.Price = sum;
    p.Amount = static_cast<int32_t>(p.Quantity * static_cast<float>(p.Price));
  }
  RecalcTotals();
  UpdateServerTab();
  return added;
}

bool CTransaction::AddPluItem(int n, CProduct* product) {
  const uint64_t plu = syspl::kBase + static_cast<uint64_t>(n);
  CProduct own;
  if (!product) {
    if (!own.Equ(plu)) return false;
    product = &own;
  }
  item5_def it;
  it.PluID = plu;
  it.QuantityOriginal = it.Quantity = 1.0f;
  it.SplitByD = it.SplitByN = 1;
  it.ItemFlags |= kNoPrice;
  it.ProdType = kProdTypePluItem;
  it.DspMask = product->m_Rec.DspFlags & kDspPrinters;
  it.ProdCat = product->m_Rec.ProdCat;
  return AddItem(it);
}

bool CTransaction::AddItemMerging(const item5_def& line, int* result) {
  if (result) *result = 0;
  item5_def* last = GetLastItem();
  if (!last || line.Quantity != line.QuantityOriginal) return AddItem(line);
  const uint16_t ownPrice = kPriceByHand | kOverride;
  const bool preOrder = (line.ItemFlags & kPreOrder) != 0;
  const bool merge =
      last->PluID == line.PluID && last->Promotion == 0 && !(last->ItemFlags & (kSentXml | kSentKitchen)) &&
      (last->LineFlags & kRefund) == (line.LineFlags & kRefund) && last->Quantity == last->QuantityOriginal &&
      !(last->ItemFlags & ownPrice) && !(line.ItemFlags & ownPrice) && !IsVoid(*last) && !IsVoid(line) &&
      last->FreeText == 0 && !(last->LineFlags & kMixMatch) && last->VATBand == line.VATBand &&
      (last->VoidFlags & (1u << 3)) == (line.VoidFlags & (1u << 3)) && last->PriceBandIx == line.PriceBandIx &&
      last->ProdCat == line.ProdCat && ((last->ItemFlags & kPreOrder) != 0) == preOrder &&
      (!preOrder || last->Rsv132 == line.Rsv132);
  if (!merge) {
    const bool ok = AddItem(line);
    return ok;
  }
  last->QuantityOriginal += line.QuantityOriginal;
  last->Quantity += line.Quantity;
  last->Amount += line.Amount;
  last->ItemFlags |= kChanged;
  if (result) *result = (last->ItemFlags & kStockPending) ? 1 : 2;
  RecalcTotals();
  UpdateServerTab();
  return true;
}

bool CTransaction::ChangePriceBand(int band) {
  if (band < 1 || band > 10) return false;
  const int bandIx = band - 1;
  for (int i = 0; i < ItemCount(); ++i) {
    item5_def& it = items_[static_cast<size_t>(i)];
    it.ItemFlags |= kChanged;
    if (IsVoid(it) || (it.PluFlags & kNotDiscountable) || (it.LineFlags & kCondiment)) continue;
    it.PriceBandIx = static_cast<uint16_t>(bandIx);
    if ((it.ItemFlags & kSecondary) || (it.PluFlags & (kLinkType1 | kLinkType2 | kTiedLine))) continue;
    if (SubtotalKind(it) != 0 || DifferKind(it) != 0) continue;
    if (it.Promotion != 0) {
      // An item promotion is entered again for its line at its own place.
      if (i > 0) {
        int at = i;
        AddPromo(it.Promotion, i - 1, i, it.DiscRate, items_[static_cast<size_t>(i - 1)].Quantity, &at);
      }
      continue;
    }
    if (it.ProdType == 31 || it.ProdType == 40 || it.ProdType == 41 || it.ProdType == kProdTypeSystem) continue;
    CProduct prod;
    if (!prod.Equ(it.PluID) || prod.m_Rec.PriceType != 2) continue;
    int32_t p = prod.getPrice(bandIx);
    if (Price0UseDefault() && p == 0 && !(it.LineFlags & kVip)) continue;   // keeps its old band's price
    CDept dept;
    if (dept.Equ(prod.m_Rec.Dept) && (dept.m_Rec.Flags & DEPT_VALNEG)) p = -p;
    if (it.LineFlags & kRefund) p = -p;
    it.Price = p;
    it.Amount = static_cast<int32_t>(static_cast<float>(p) * it.Quantity);
    it.DspMask |= kDspPriced;
    it.DspDone = static_cast<uint16_t>(it.DspDone & ~kDspPriced);
    head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
  }
  RecalcPromos();
  head.ForcedBand = static_cast<uint8_t>(band);
  return true;
}

bool CTransaction::TableStatusAutoAnalysis() {
  if (head.StateFlags & trnflags::kWastage) return true;
  const bool pre2018 = TranSettingsGet().tableStatusPre2018;
  // -1 is "no change" (every category is seeded so); a level of 0 is a level.
  int found = -1;
  int i = ItemCount() - 1;
  for (; i >= 0; --i) {
    item5_def& it = items_[static_cast<size_t>(i)];
    if (it.TsAnalysed) break;
    it.TsAnalysed = 1;
    const bool skip = (it.PromoFlags & kDeferredPromo) || IsVoid(it) || (it.LineFlags & (kRefund | kMixMatch)) ||
                      it.Promotion != 0 || SubtotalKind(it) != 0 || DifferKind(it) != 0 ||
                      (it.ItemFlags & kOfferLine);
    if (skip || (it.ProdType != 0 && it.ProdType != 20)) continue;
    int value = 0;
    if (SysValueGetInt("TableStatusAutoAnalysis", it.ProdCat + 1, &value) && value != -1) {
      found = value;
      break;
    }
  }
  if (!pre2018)
    for (int j = i - 1; j >= 0; --j) items_[static_cast<size_t>(j)].TsAnalysed = 1;
  if (found != -1) {
    auto& hooks = brenlo::transaction::TranHooks();
    if (hooks.tableStatesSet)
      hooks.tableStatesSet(head.TblNo, head.Split, 7, found);
    else
      brenlo::transaction::TranServiceMissing("TableStatesSet");
    if (head.TblNo != 0 && ext.TableStatusId != 0 && found != ext.TableStatus) {
      ext.TableStatus = static_cast<uint16_t>(found);
      if (hooks.mealStatusSet) hooks.mealStatusSet(ext.TableStatusId, found);
    }
  }
  return true;
}
