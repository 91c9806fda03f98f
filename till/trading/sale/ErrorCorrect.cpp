#include "till/trading/sale/ErrorCorrect.h"

#include "db/records/CatalogueRecords.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/payments/Payments.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/SalesLog.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/ItemReplace.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;
using namespace itemflags;

namespace {

int g_LastSale = 0;
item5_def g_Saved;
int g_SavedCount = 0;   // the number of lines before the last sale
bool g_NothingToCorrect = false;
bool g_GoBack = false;
int g_LastPromotion = 0;

bool KitchenPrinted(const item5_def& it) { return (it.DspDone & kDspPrinters) || (it.ItemFlags & kSentKitchen); }

void AuditCorrection(const CTransaction& t, const item5_def& it) {
  CProduct product;
  const std::string description = product.Equ(it.PluID) ? product.GetDescription() : std::string("???");
  AuditForTran(t, 13, static_cast<int>(t.head.TblNo), static_cast<int>(t.head.SrvNo),
               static_cast<unsigned long long>(it.PluID), description.c_str(), static_cast<double>(it.Quantity),
               it.Price / 100.0);
}

// A line taken back: its reversed reasons, its sales log line with "E" and its stock.
void TakeBack(CTransaction& t, int index) {
  item5_def& it = *t.GetItem(index);
  if ((it.LineFlags & kRefund) && CfgTillInt("ReasonRefund")) ReasonRecord(3, index, 1, 0);
  if ((it.LineFlags & kVip) && CfgTillInt("ReasonVIP")) ReasonRecord(2, index, 1, 0);
  SalesLogWrite(it, t.head.SrvNo, 'E');
  C86Feature::CheckItemOnce(t, it, 0);
}

// Puts a line back as a copy of it was: the copy's stock is booked again (the stock of the line as
// it stood has just been given back), unless the copy was still waiting for its booking.
void RestoreLine(CTransaction& t, int index, const item5_def& copy) {
  item5_def& it = *t.GetItem(index);
  it = copy;
  it.ItemFlags = static_cast<uint16_t>((it.ItemFlags & ~salebits::kLastSale) | kChanged);
  if (!(copy.ItemFlags & kStockPending)) {
    it.ItemFlags |= kStockPending;
    C86Feature::CheckItem(t, it, 0);
  }
  t.RecalcTotals();
}

// The lines that the last replacement or re-price from a key list changed carry the last-sale mark:
// the first goes back to the copy kept by the replacement, the others (inserted after it) go. False
// when no line is marked.
bool MarkedLinesRestore(CTransaction& t) {
  int first = -1, marked = 0;
  for (int i = 0; i < t.ItemCount(); ++i) {
    if (!(t.GetItem(i)->ItemFlags & salebits::kLastSale)) continue;
    if (first < 0) first = i;
    ++marked;
    if (KitchenPrinted(*t.GetItem(i))) return true;   // sent to the kitchen: it stays
  }
  if (first < 0) return false;
  for (int i = t.ItemCount() - 1; i > first; --i) {
    if (!(t.GetItem(i)->ItemFlags & salebits::kLastSale)) continue;
    AuditCorrection(t, *t.GetItem(i));
    TakeBack(t, i);
    t.RemoveItem(i);
  }
  AuditCorrection(t, *t.GetItem(first));
  TakeBack(t, first);
  RestoreLine(t, first, ItemReplaceCopy());
  if (marked > 1) t.head.UpdateID = 0;
  return true;
}

// An emptied transaction is closed; a table's is opened again, empty, with its covers.
void CloseIfEmpty(CTransaction& t) {
  if (t.ItemCount() > 0 || SaleValuesGet().seat) return;
  const int table = t.head.TblNo, split = t.head.Split, server = t.head.SrvNo, covers = t.head.ncovers;
  t.Close();
  Registry().Clear(t);
  if (table == 0) return;
  if (Registry().TranOpen(t, table, split, server, true, true, false)) t.head.ncovers = static_cast<uint16_t>(covers);
}

}  // namespace

int LastSaleState() { return g_LastSale; }
void LastSaleSet(int state) { g_LastSale = state; }

void LastSaleKeep(const CTransaction& t) {
  const int count = t.ItemCount();
  g_Saved = count ? *t.GetItem(count - 1) : item5_def{};
  g_SavedCount = count;
}
const item5_def& LastSaleSaved() { return g_Saved; }

void LastSaleMarksClear() {
  CTransaction& t = CurrentTran();
  for (int i = 0; i < t.ItemCount(); ++i) t.GetItem(i)->ItemFlags &= static_cast<uint16_t>(~salebits::kLastSale);
}

bool NothingToCorrectTake() {
  const bool was = g_NothingToCorrect;
  g_NothingToCorrect = false;
  return was;
}
void NothingToCorrectSet() { g_NothingToCorrect = true; }

void GoBackAfterCorrectSet(bool on) { g_GoBack = on; }

int LastPromotion() { return g_LastPromotion; }
void LastPromotionSet(int value) { g_LastPromotion = value; }

void AuditLastItem() {
  CTransaction& t = CurrentTran();
  if (const item5_def* last = t.GetLastItem()) AuditCorrection(t, *last);
}

void AuditVoidItem(const item5_def& item) { CurrentTran().AuditVoid(item); }

void ErrorCorrect(int lastSale) {
  if (lastSale == 0) return;
  if (!TranIsOpen()) {
    NothingToCorrectSet();
    return;
  }
  CTransaction& t = CurrentTran();
  const item5_def* last = t.GetLastItem();
  if (!last || KitchenPrinted(*last)) return;
  if ((SubtotalKind(*last) != 0 || DifferKind(*last) != 0) && CTransaction::DiscCalculMode() != 0) {
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "You may not error correct a subtotal promo.\nUse Void instead.");
    return;
  }
  if (last->Promotion != 0) {
    // The item promotion applied last goes; the line it was applied to stays.
    if (lastSale == 1) return;
    AuditLastItem();
    t.RemoveItem(t.ItemCount() - 1);
  } else {
    AuditLastItem();
    bool mixMatchRemoved = false;
    // Lines that came with the sale: its tied products and the mix-and-match lines it caused.
    for (item5_def* it = t.GetLastItem(); it && ((it->LineFlags & kMixMatch) || (it->PluFlags & kTiedLine));
         it = t.GetLastItem()) {
      mixMatchRemoved = mixMatchRemoved || (it->LineFlags & kMixMatch);
      TakeBack(t, t.ItemCount() - 1);
      t.RemoveItem(t.ItemCount() - 1);
    }
    // A new line may have brought lines of its own after it (the open-price line).
    while (lastSale == -1 && t.ItemCount() - 1 > g_SavedCount && !KitchenPrinted(*t.GetLastItem())) {
      TakeBack(t, t.ItemCount() - 1);
      t.RemoveItem(t.ItemCount() - 1);
    }
    const int at = t.ItemCount() - 1;
    if (at >= 0 && !KitchenPrinted(*t.GetItem(at))) {
      TakeBack(t, at);
      if (lastSale == -1) t.RemoveItem(at);
      else RestoreLine(t, at, g_Saved);
    }
    if (mixMatchRemoved) RunMixMatch(t, 0, 0);
  }
  CloseIfEmpty(t);
  g_LastSale = 0;
}

int CorrectCommand() {
  CTransaction& t = CurrentTran();
  if (!TranIsOpen()) {
    NothingToCorrectSet();
  } else if (g_LastPromotion == -1) {
    LastSaleMarksClear();
    ErrorCorrect(-1);
    g_LastPromotion = 0;
  } else if (MarkedLinesRestore(t)) {
    LastSaleMarksClear();
    g_LastSale = 0;
  } else {
    ErrorCorrect(g_LastSale);
  }
  TradingItemDisplay().RefreshAll();
  if (g_GoBack && MenuLists().Count() > 1) {
    MenuLists().Back(1);
    if (CYQList2* current = MenuLists().GetCurrent()) current->Display(-1);
  }
  g_GoBack = false;
  return TranIsOpen() ? RunMixMatch(CurrentTran(), 0, 0) : 0;
}
