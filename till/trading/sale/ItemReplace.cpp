#include "till/trading/sale/ItemReplace.h"

#include "db/records/CatalogueRecords.h"
#include "till/base/TillUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/SaleItem.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"

namespace {

using namespace itemflags;

ItemReplaceState g_State;
item5_def g_Copy;
int g_ShownLine = 0;   // the line the item display was told to keep selected (from 1)

// Lines that belong to another line (hidden, tied or linked) are never changed on their own.
constexpr uint16_t kUntouchableTraits = salebits::kTraitHidden | kLinkType1 | kLinkType2 | kTiedLine;

int SourceList(const item5_def& it) { return static_cast<int>(brenlo::le::Get<uint32_t>(it.Rsv64.data())); }

int DeptGroup(int dept) {
  CDept row;
  return row.Equ(static_cast<uint16_t>(dept)) ? row.m_Rec.GrpNo : 0;
}

// The band (1..10) a replacing product is priced at: the item-level band when set, else the
// transaction's band, else the band of the time plans.
int BandInForce(const CTransaction& t) {
  int band = t.head.PriceBand ? t.head.PriceBand : CScheduler::GetPriceBand(0);
  if (t.head.ForcedBand) band = t.head.ForcedBand;
  return band < 1 || band > 10 ? 1 : band;
}

// The unit price of a product in a 0-based band; a product without a price type has none.
int32_t BandPrice(CProduct& product, int bandIx) { return product.m_Rec.PriceType != 0 ? product.getPrice(bandIx) : 0; }

// The line a product makes in place of (or after) the followed line, which lends it its place in the
// order: seat, follow-on and condiment marks, pre-order slot and refund sign.
item5_def ItemFromProduct(const CTransaction& t, CProduct& product, double quantity, const item5_def& followed) {
  const prod_def& rec = product.m_Rec;
  item5_def it;
  it.PluID = rec.PLU;
  it.ProdType = rec.ProdType;
  it.ProdCat = rec.ProdCat;
  it.PrintCat = static_cast<uint8_t>(rec.ProdCat);
  it.dptno = rec.Dept;
  it.grpno = static_cast<uint16_t>(DeptGroup(rec.Dept));
  it.VATBand = static_cast<uint8_t>(rec.VAT);
  it.Quantity = it.QuantityOriginal = static_cast<float>(quantity);
  it.SplitByD = it.SplitByN = 1;
  it.Seat = followed.Seat;
  it.LineFlags = static_cast<uint16_t>(followed.LineFlags & (kCondiment | kRefund));
  it.ItemFlags = static_cast<uint16_t>(followed.ItemFlags & (kSecondary | kPreOrder));
  it.Rsv132 = followed.Rsv132;
  if (rec.StockID) it.ItemFlags |= kStockTracked;
  it.DspMask = rec.DspFlags & kDspPrinters;
  if (rec.ProdType != prodtype::kDummy) it.DspMask |= kDspKitchen;
  const int band = BandInForce(t);
  it.PriceBandIx = static_cast<uint16_t>(band - 1);
  it.Price = BandPrice(product, band - 1);
  if (it.LineFlags & kRefund) it.Price = -it.Price;
  if (it.Price) it.DspMask |= kDspPriced;
  it.Amount = MulRound(it.Price, quantity);
  return it;
}

item5_def* ChosenLine(CTransaction& t, int line) { return line > 0 && TranIsOpen() ? t.GetItem(line - 1) : nullptr; }

}  // namespace

ItemReplaceState& ItemReplace() { return g_State; }

void ItemReplaceEnd() { g_State = ItemReplaceState{}; }

const item5_def& ItemReplaceCopy() { return g_Copy; }

bool ItemReplaceActive() {
  const int line = g_State.followLine ? g_State.followLine : g_State.repriceLine;
  if (line == 0) return false;
  if (ChosenLine(CurrentTran(), line)) return true;
  ItemReplaceEnd();
  return false;
}

int ItemReplaceSelect(InputEvent& event) {
  CTransaction& t = CurrentTran();
  const int line = event.extra;
  const item5_def* it = ChosenLine(t, line);
  if (!it || IsVoid(*it) || (it->PluFlags & kUntouchableTraits)) return 0;
  const int list = SourceList(*it);
  if (list <= 0) return 0;
  if (it->ItemFlags & salebits::kDummyFromList) {
    g_State = ItemReplaceState{};
    g_State.followLine = line;
  } else {
    if (!(it->ItemFlags & kSecondary) && !(it->LineFlags & kCondiment)) return 0;
    if (it->DspDone & kDspPrinters) {
      GlobalMsgBox().MessageOk("${N} Trading", "%s", "You cannot replace an item\nthat has been printed");
      return 0;
    }
    if (it->Promotion) return 0;
    g_State = ItemReplaceState{};
    g_State.repriceLine = line;
  }
  event.code = EventCode(kClassList, list & 0xFF);
  event.value = list;
  event.data = event.extra = 0;
  return 1;
}

void ModifierFollowEnd() {
  if (!g_State.followLine) return;
  g_State.followLine = g_State.followPosted = 0;
  ItemReplaceShowSelection();
  TradingItemDisplay().SetSelectionMode(1);
}

void ItemReplaceShowSelection() {
  int line = g_State.followLine ? g_State.followLine : g_State.repriceLine;
  if (line > CurrentTran().ItemCount()) line = 0;
  CItemDisplay& display = TradingItemDisplay();
  if (g_ShownLine && g_ShownLine != line) display.SelectLine(g_ShownLine - 1, false);
  // The item list selects nothing in selection mode 0, in which it may have been left.
  if (line && line != g_ShownLine) display.SetSelectionMode(1);
  if (line) display.SelectLine(line - 1, true);
  g_ShownLine = line;
}

int ItemReplaceFollow(CTransaction& t, CProduct& product, double quantity) {
  item5_def* followed = ChosenLine(t, g_State.followLine);
  if (!followed) {
    ItemReplaceEnd();
    return -1;
  }
  const int at = g_State.followLine - 1 + g_State.followPosted;
  item5_def it = ItemFromProduct(t, product, quantity, *followed);
  it.ItemFlags |= salebits::kLastSale;
  if (g_State.followPosted == 0) {
    LastSaleMarksClear();
    g_Copy = *followed;
    C86Feature::CheckItemOnce(t, *followed, 0);   // the old line's stock comes back
    it.OriginTrnNo = followed->OriginTrnNo;
    it.OriginLine = followed->OriginLine;
    t.StampNewItem(it);
    *followed = it;
  } else {
    if (at > t.ItemCount()) return -1;
    it.OriginTrnNo = t.head.TrnNo;
    it.OriginLine = static_cast<uint32_t>(t.ItemCount());
    if (!t.InsertItem(it, at)) {
      GlobalMsgBox().MessageOk("${N} Trading", "Transaction is full! (%d items)", CTransaction::kMaxItems);
      return -1;
    }
  }
  ++g_State.followPosted;
  return at;
}

int ItemReprice(CTransaction& t, CProduct& product) {
  const int line = g_State.repriceLine;
  g_State.repriceLine = 0;
  item5_def* it = ChosenLine(t, line);
  if (!it) return -1;
  LastSaleMarksClear();
  g_Copy = *it;
  C86Feature::CheckItemOnce(t, *it, 0);   // the old product's stock comes back
  const prod_def& rec = product.m_Rec;
  it->PluID = rec.PLU;
  if (it->dptno != rec.Dept) {
    it->dptno = rec.Dept;
    it->grpno = static_cast<uint16_t>(DeptGroup(rec.Dept));
  }
  it->PrintCat = static_cast<uint8_t>(rec.ProdCat);
  it->ProdType = rec.ProdType;
  if (rec.ProdType != prodtype::kInformation && (rec.PriceType != 0 || !(it->ItemFlags & kPriceByHand))) {
    int32_t price = BandPrice(product, it->PriceBandIx);
    if (it->LineFlags & kRefund) price = -price;
    it->Price = price;
    it->Amount = MulRound(price, it->Quantity);
  }
  it->ItemFlags |= kChanged | salebits::kLastSale;
  return line - 1;
}
