// The whole balance of a room's account moved to another room: the account events of the move, with the
// source put back whenever the target could not take the balance.
#include <string>

#include "till/accounts/AccountEvents.h"
#include "till/accounts/RoomControl.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "platform/text/Text.h"
#include "till/screen/MsgBox.h"

namespace {

constexpr const char* kTransferTitle = "${N} Room Control";

std::string TransferMoney(int32_t amount) {
  return std::string(brenlo::text::TrimBlanks(brenlo::printing::FormatMoneyStr(amount, 1, 0)));
}

bool TransferRoomOpen(int room) {
  CRoomEvents ev;
  return ev.FetchLast(room) && ev.Status == 1 && ev.EventType != kEventRoomClosed;
}

// The amount received on `from` charged to it again, the room opened again first when the receipt closed it.
void TransferPutBack(int from, int32_t customer, int32_t amount, uint32_t settlementNo) {
  const bool ok = (TransferRoomOpen(from) || RoomOpen(from, customer)) && RoomAddCharge(from, amount, settlementNo);
  LogPrintf("RoomTransfer: %s %d put back on room %d", ok ? "balance" : "balance could not be", amount, from);
  if (ok)
    GlobalMsgBox().MessageOk(kTransferTitle, "Balance of %s put back\non room %d", TransferMoney(amount).c_str(), from);
  else
    GlobalMsgBox().MessageOk(kTransferTitle, "Balance of %s could not be\nput back on room %d", TransferMoney(amount).c_str(), from);
}

}  // namespace

int RoomTransferMove(int from, int to, int32_t customer, int32_t amount, uint32_t settlementNo, uint32_t billNo,
                     void (*settled)(void*), void* context) {
  AccountReservation reservation = AccountReservation::Room(from);
  if (!reservation.Reserved) {
    GlobalMsgBox().MessageOk(kTransferTitle, "%s", AccountReservationRefusal(reservation).c_str());
    return 0;
  }
  // The target may have been opened since it was chosen: nothing is posted then.
  if (TransferRoomOpen(to)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Room %d is not available", to);
    return 0;
  }
  if (!RoomPostReceived(from, amount, settlementNo)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Posting to room %d\nfailed", from);
    return 0;
  }
  if (TransferRoomOpen(from)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Room %d is not closed", from);
    TransferPutBack(from, customer, amount, settlementNo);
    return 0;
  }
  if (settled) settled(context);
  if (TransferRoomOpen(to)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Room %d is not available", to);
    TransferPutBack(from, customer, amount, settlementNo);
    return 0;
  }
  if (!RoomOpen(to, customer)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Could not open room %d", to);
    TransferPutBack(from, customer, amount, settlementNo);
    return 0;
  }
  if (!RoomAddCharge(to, amount, billNo)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Posting to room %d\nfailed", to);
    CRoomEvents empty;
    if (empty.FetchLast(to)) empty.Close();
    TransferPutBack(from, customer, amount, settlementNo);
    return 0;
  }
  return 1;
}
