#include <cmath>

#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/trading/KeyList.h"
#include "till/trading/ListInput.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/sale/CurrentTran.h"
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

void ProxySell(const InputEvent& event) {
  CYQList2* proxy = CYQList2::BuildProxyList();
  proxy->ResetSelection();
  proxy->SetCellEvent(0, event);
  proxy->TouchCell(0);
}

}  // namespace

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
      if (done && current->ListNo() != ScreenSet().TradingList() && MenuLists().Count() > 1) MenuLists().Back(1);
    }
    if (next) {
      const int before = MenuLists().Count();
      MenuLists().SelectByNo(next);
      if (MenuLists().Count() > before) GoBackAfterCorrectSet(true);
      return;
    }
    (void)done;
    // A list left after its follow-on list finished goes on with its own marked cells.
    CYQList2* now = MenuLists().GetCurrent();
    if (!now || now == current || !now->SelectionPending()) return;
  }
}

bool SaleKeyCommand(const InputEvent& event) {
  const int cls = EventClass(event.code);
  if (event.code == kCodeListChosen || event.code == kCodeListClosed) {
    CYQList2* current = MenuLists().GetCurrent();
    if (current && current->ListNo() == event.value) {
      if (event.code == kCodeListChosen) MenuLists().Back(1);
      else current->SelectionDone();
      ListSellProcess();
      AfterSale();
    }
    return true;
  }
  if (event.code != kCodePluCommand && cls != kClassPreset && cls != kClassProduct) return false;
  if (!SaleCheck()) return true;
  CYQList2* current = MenuLists().GetCurrent();
  const int cell = ListTouchedCell();
  if (event.code != kCodePluCommand && KWTouch().fromList && current && KWTouch().lastList == current->ListNo() && cell >= 0)
    current->TouchCell(cell);
  else
    ProxySell(event);
  ListSellProcess();
  AfterSale();
  return true;
}
