// The logon screen in its first form: the panels and the screen set's logon list, and a wait for
// input that leaves trading on cancel. Server logon, the key dispatcher and the payment screen come
// with the next trading parts.
#include "till/base/Log.h"
#include "till/peripherals/Billboard.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/TradingLoop.h"

void LogonScreen() {
  for (const char* panel : {"TDTopBar", "NUMERIC", "INFOLINE", "FUNCBOT"}) ShowPanel(panel);
  CellPrintf("LOGGEDOFFRCT.TITLE", 0, "%s", "Last paid order");
  CBB13::ClearDisplay();
  ScreenSet().Apply(0, 0);
  const int list = ScreenSet().LogonList();
  if (list == 0) {
    // Without a logon list the loop would show this screen again at once: trading is left instead.
    LogPrintf("LogonScreen: the screen mode has no logon list");
    TradingState = 4;
    return;
  }
  if (!NumPad().text.empty()) NumPad().UpdateDisplay();
  CYQList2::EnableLastCells(1);
  MenuLists().BackToTop();
  MenuLists().SelectByNo(list);
  while (TradingState == 0 && CheckMasterConnection() == 0) {
    TradingPanelsFlip(0);
    InputEvent e = GetInputEvent();
    if (DBErrorCheck()) break;
    if (KWTouch().closing || e.code == kCodeCancel) {
      TradingState = 4;
      break;
    }
  }
  ShowStatusPrompt(nullptr, 0);
  for (const char* panel : {"TDTopBar", "NUMERIC", "REGLINE", "FUNCBOT"}) RemovePanel(panel);
  MenuLists().BackToTop();
  CheckMasterConnection();
}

void TradingKeyDispatch() { TradingState = 0; }
void PaymentScreen() { TradingState = 0; }
