/*
 * Checks that the till may use room accounts, then sends a room key to the payment view or the
 * transfer.
 */
#include "till/trading/sale/RoomKeys.h"

#include "till/accounts/RoomControl.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Gates.h"
#include "till/trading/sale/ItemDisplay.h"

namespace {
constexpr uint16_t kCodeRoomView = 392;
constexpr uint16_t kCodeSubtotal = 261;
}  // namespace

int RoomAccountView(int room) {
  if (!RoomBill(room)) return 0;
  TradingItemDisplay().RefreshAll();
  // The bill is now the current sale; the pending key code takes the operator on to SUBTOTAL
  // without a touch.
  KWTouch().pendingKeyCode = kCodeSubtotal;
  return 1;
}

void RoomKeyCommand(uint16_t code) {
  const DispatchOptions& o = DispatchOptionsGet();
  if (!o.accountsEnable) {
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "Accounts not enabled");
    return;
  }
  if (!o.hotelPexonPOSEnable) {
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "Pexon POS Hotel not enabled");
    return;
  }
  if (!OrderOnlyTillCheck("Room", 0)) return;
  CNumPad& pad = NumPad();
  // The typed room must be read before the pad is cleared; an empty or zero entry means the
  // current room.
  const int room = pad.value > 0 ? pad.value : RoomCurrent();
  pad.Clear();
  if (code == kCodeRoomView) RoomAccountView(room);
  else RoomTransfer(room);
}
