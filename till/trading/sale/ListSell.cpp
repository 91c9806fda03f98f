/*
 * Turns product keys, touched list cells and barcodes into marked cells of a key list, then
 * completes those selections until nothing is pending. A touch on the current list marks its own
 * cell; other product input goes through the one-cell proxy list, so both take the same path
 * through ListSellProcess. Afterwards the open sale is saved and the item display refreshed.
 */
#include <cmath>
#include <cstdint>
#include <string>

#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/trading/KeyList.h"
#include "till/trading/ListInput.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/EanLookup.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/sale/SellPlu.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr uint16_t kCodePluCommand = 259;

// The sale is kept in its file after every command that changed it.
void AfterSale() {
  if (TranIsOpen()) CurrentTran().Save(0);
  TradingItemDisplay().Refresh();
}

// The proxy list's one cell takes the product event and is marked, with a price in pence that
// overrides the product's own (0 none).
void ProxySell(const InputEvent& event, int32_t price = 0) {
  CYQList2* proxy = CYQList2::BuildProxyList();
  proxy->ResetSelection();
  proxy->SetCellEvent(0, event);
  proxy->TouchSelectionCell(0, price);
}

}  // namespace

// The current list's marked cells go before the proxy's. A completion that names a follow-on list
// opens it and returns, leaving the rest to a later call; the round limit ends lists that keep
// leading to one another.
void ListSellProcess() {
  for (int round = 0; round < 16; ++round) {
    CYQList2* current = MenuLists().GetCurrent();
    CYQList2* proxy = CYQList2::BuildProxyList();
    int next = 0;
    int done = 0;
    if (!current || !current->SelectionPending()) {
      if (!proxy->SelectionPending()) return;
      done = proxy->CompleteSelection(&next);
    } else {
      done = current->CompleteSelection(&next);
      // The trading list stays open, as does a list with nothing beneath it.
      if (done && current->ListNo() != ScreenSet().TradingList() && MenuLists().Count() > 1) MenuLists().Back(1);
    }
    if (next) {
      const int before = MenuLists().Count();
      MenuLists().SelectByNo(next);
      // Only when the selection really added a list.
      if (MenuLists().Count() > before) GoBackAfterCorrectSet(true);
      return;
    }
    (void)done;
    // A list left after its follow-on list finished goes on with its own marked cells.
    CYQList2* now = MenuLists().GetCurrent();
    // The same list still on top ends the loop, even with cells marked.
    if (!now || now == current || !now->SelectionPending()) return;
  }
}

bool SaleKeyCommand(const InputEvent& event) {
  const int cls = EventClass(event.code);
  if (event.code == kCodeListChosen || event.code == kCodeListClosed) {
    CYQList2* current = MenuLists().GetCurrent();
    // An event for a list no longer current is consumed without effect.
    if (current && current->ListNo() == event.value) {
      if (event.code == kCodeListChosen) MenuLists().Back(1);
      else current->SelectionDone();
      ListSellProcess();
      AfterSale();
    }
    return true;
  }
  if (event.code != kCodePluCommand && cls != kClassPreset && cls != kClassProduct) return false;
  // A refused sale still counts as handled, so the key goes no further.
  if (!SaleCheck()) return true;
  CYQList2* current = MenuLists().GetCurrent();
  const int cell = ListTouchedCell();
  // The cell index belongs to the list last touched, so it is used only while that list is
  // current.
  if (event.code != kCodePluCommand && KWTouch().fromList && current && KWTouch().lastList == current->ListNo() && cell >= 0)
    current->TouchCell(cell);
  else
    ProxySell(event);
  ListSellProcess();
  AfterSale();
  return true;
}

void EanCommand() {
  CNumPad& pad = NumPad();
  const std::string barcode = pad.text;
  pad.Clear();
  uint64_t plu = 0;
  int32_t price = 0;
  // An unresolved barcode sells nothing, and the pad is already empty.
  if (!EanLookup(barcode, plu, price)) return;
  ProxySellProduct(plu, price);
}

void ProxySellProduct(uint64_t plu, int32_t price) {
  InputEvent event;
  event.code = EventCode(kClassProduct, 0);
  EventSetNumber(event, static_cast<int64_t>(plu));
  ProxySell(event, price);
  ListSellProcess();
  AfterSale();
}
