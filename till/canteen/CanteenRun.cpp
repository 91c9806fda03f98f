/*
 * Holds the state that canteen trading's loop, keys and receipt share, with the helpers that work
 * on it. The one static CanteenRunState outlives a single run, so a value stays until some code
 * resets it. CanteenSaleKeep and CanteenSaleUndo work as a pair: the first notes the sale and its
 * line count, the second cuts that same sale back to it. The item list's place is handled
 * likewise, remembered when shortened and forgotten once restored.
 */
#include "till/canteen/CanteenRun.h"

#include <utility>
#include <vector>

#include "till/base/Config.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenPayment.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CellUtil.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/spooler/SpoolOptions.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Gates.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/transaction/Transaction.h"

namespace {

// The item list's full extents; rect means something only while kept is true.
struct ListPlace {
  bool kept = false;
  KWTRect rect{};
};
ListPlace& ItemListPlace() {
  static ListPlace place;
  return place;
}

}  // namespace

const char* CanteenTitle() { return CanteenModes().biometrics ? "${N} Biometrics" : "${N} Canteen"; }

bool CanteenIdentified() { return CCanteenControl::CurrentUser().Valid != 0; }

bool CanteenHasAccountPayment(CTransaction& sale) {
  for (int i = 0; i < sale.PaymentCount(); ++i)
    if (sale.GetPayment(i)->pymtype == 6) return true;
  return false;
}

CanteenRunState& CanteenRun() {
  static CanteenRunState run;
  return run;
}

bool CanteenMayIdentify() {
  const CanteenRunOptions& o = CanteenRun().options;
  if (o.allowUserChange || !CanteenIdentified()) return true;
  if (!o.ignoreIfAccountOpen) GlobalMsgBox().MessageOk("Pexon POS", "%s", "Customer has already been entered");
  return false;
}

bool CanteenTableEntry(int table, brenlo::registry::yqtrx_def& entry) {
  for (const brenlo::registry::yqtrx_def& e : brenlo::registry::Registry().ListEntries()) {
    if (e.TblNo != table || e.Closed() || e.TrnNo == 0) continue;
    entry = e;
    return true;
  }
  return false;
}

bool CanteenOpenOrder(const brenlo::registry::yqtrx_def& entry) {
  // Loads its own copy by transaction number, so changes to the open sale count only once they are
  // saved. A sale that cannot be loaded counts as not open.
  CTransaction sale(entry.TrnNo);
  if (!sale.Load()) return false;
  if ((sale.head.ModeFlags & 1) && sale.head.AccountTran != 0) return false;
  return sale.GetBalanceDue() > 0;
}

void CanteenItemListShorten() {
  ScreenTouch& t = TouchApi();
  KWTRect list{}, panel{};
  if (!t.KWTGetTrueRect("ITEMLIST1", &list) || !t.KWTGetTrueRect("CANTEENTRADE", &panel)) return;
  ListPlace& place = ItemListPlace();
  // Only the first call records the extents. A second one would measure the list already
  // shortened, and the restore would then put back the short list.
  if (!place.kept) place = ListPlace{true, list};
  // The list is cut only when the panel's top edge lies inside it; otherwise the two do not
  // overlap there and it keeps its size.
  if (panel.top > list.top && panel.top < list.bottom)
    t.KWTResToExtents("ITEMLIST1", list.left, list.top, list.right, panel.top, 1);
}

void CanteenItemListRestore() {
  ListPlace& place = ItemListPlace();
  if (!place.kept) return;
  TouchApi().KWTResToExtents("ITEMLIST1", place.rect.left, place.rect.top, place.rect.right, place.rect.bottom, 1);
  place = ListPlace{};
}

void CanteenPanelLabels(bool accountSale) {
  if (accountSale) {
    CellPrintf("CANTEENTRADE.LABTEXT1", 0, "%s", "Acc Balance:");
    CellPrintf("CANTEENTRADE.LABTEXT2", 0, "%s", CanteenSetting("NOMAXSPEND", 0) ? "" : "Max Spend:");
    return;
  }
  for (const char* cell : {"CANTEENTRADE.LABTEXT1", "CANTEENTRADE.LABTEXT2", "CANTEENTRADE.LABTEXT3", "CANTEENTRADE.TEXT1",
                           "CANTEENTRADE.TEXT2", "CANTEENTRADE.TEXT3", "CANTEENTRADE.NAMES", "CANTEENTRADE.PIC"})
    CellPrintf(cell, 0, "%s", "");
  TouchApi().KWTSetImage("CANTEENTRADE.PIC", 0, 1, nullptr);
}

CanteenSaleView CanteenCurrentSaleView() {
  CanteenSaleView view;
  if (!TranIsOpen()) return view;
  CTransaction& sale = CurrentTran();
  view.open = true;
  view.total = sale.GetBalanceDue();
  view.reverse = Modes().reverse;
  // A sale without a table number is shown as sale 1.
  view.saleNo = sale.head.TblNo ? sale.head.TblNo : 1;
  view.revaluation = CanteenRevaluationTotal(sale);
  view.purseMode = CanteenRun().options.purseMode;
  if (view.purseMode) {
    const CCanteenUserRec& user = CCanteenControl::CurrentUser();
    std::vector<CanteenDeptTotal> totals;
    CCanteenTradingNew::BuildDeptTotals(CanteenSaleLines(sale), user, totals);
    view.purse3Share = CCanteenTradingNew::PurseShare(std::move(totals), CCanteenTradingNew::LoadPurseAmounts(user), 3);
  }
  return view;
}

void CanteenSaleKeep() {
  CanteenRunState& run = CanteenRun();
  run.keptItems = TranIsOpen() ? CurrentTran().ItemCount() : -1;
  run.keptTrn = TranIsOpen() ? CurrentTran().head.TrnNo : 0;
}

void CanteenSaleUndo() {
  CanteenRunState& run = CanteenRun();
  // The transaction number must match as well, or a count kept from one sale would cut lines from
  // another.
  if (!TranIsOpen() || run.keptItems < 0 || CurrentTran().head.TrnNo != run.keptTrn) return;
  CTransaction& sale = CurrentTran();
  // Lines go from the end, so the earlier ones keep their places: with 3 kept and 5 now, indexes 4
  // and 3 are removed. A refused removal ends the loop, which would otherwise never finish.
  while (sale.ItemCount() > run.keptItems)
    if (!sale.RemoveItem(sale.ItemCount() - 1)) break;
  sale.Save(0);
  TradingItemDisplay().RefreshAll();
  CCanteenTradingNew::ShowBalances();
}

void CanteenShowReceipt(CTransaction& sale) {
  // Screen output is a switch that stays on until turned off, so it is reset straight after this
  // receipt or later ones would go to the screen too.
  brenlo::spooler::SpoolToScreen(1);
  sale.PrintReceiptByMode(0);
  brenlo::spooler::SpoolToScreen(0);
}
