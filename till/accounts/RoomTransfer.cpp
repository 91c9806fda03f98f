// The whole balance of a room's account moved to another room: the two sales made of the room's combined
// bill and the account events of the move, with the source put back whenever the target could not take
// the balance.
#include <string>

#include "db/records/SalesRuleRecords.h"
#include "till/accounts/AccountBills.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/RoomControl.h"
#include "till/base/Log.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolOptions.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

constexpr const char* kTransferTitle = "${N} Room Control";

// The amount received on `from` charged to it again, the room opened again first when the receipt closed it.
void TransferPutBack(int from, int32_t customer, int32_t amount, uint32_t settlementNo) {
  // An account still open is charged as it stands. One closed by the receipt is opened again
  // first, and the charge is tried only when that worked. So 2500 received on a balance of 2500
  // closes the room, and putting it back opens it and charges 2500.
  const bool ok = (RoomAccountOpen(from) || RoomOpen(from, customer)) && RoomAddCharge(from, amount, settlementNo);
  LogPrintf("RoomTransfer: %s %d put back on room %d", ok ? "balance" : "balance could not be", amount, from);
  if (ok)
    GlobalMsgBox().MessageOk(kTransferTitle, "Balance of %s put back\non room %d", RoomMoney(amount).c_str(), from);
  else
    GlobalMsgBox().MessageOk(kTransferTitle, "Balance of %s could not be\nput back on room %d", RoomMoney(amount).c_str(), from);
}

}  // namespace

// Failures up to and including the receipt on `from` return without undoing anything; every later
// one goes through TransferPutBack before it returns 0. Keep a new step on the right side of that
// post.
int RoomTransferMove(int from, int to, int32_t customer, int32_t amount, uint32_t settlementNo, uint32_t billNo,
                     void (*settled)(void*), void* context) {
  AccountReservation reservation = AccountReservation::Room(from);
  if (!reservation.Reserved) {
    GlobalMsgBox().MessageOk(kTransferTitle, "%s", AccountReservationRefusal(reservation).c_str());
    return 0;
  }
  // The target may have been opened since it was chosen: nothing is posted then.
  if (RoomAccountOpen(to)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Room %d is not available", to);
    return 0;
  }
  // A receipt, not a charge: it lowers the balance of `from`, and `amount` must be the whole
  // balance so that the account closes.
  if (!RoomPostReceived(from, amount, settlementNo)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Posting to room %d\nfailed", from);
    return 0;
  }
  // Still open means that the receipt did not clear the account, as when 2500 is received on a
  // balance grown to 3000. The put back then charges the open account directly.
  if (RoomAccountOpen(from)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Room %d is not closed", from);
    TransferPutBack(from, customer, amount, settlementNo);
    return 0;
  }
  // Runs before `to` is touched, so a later failure finds the settlement already closed while the
  // money goes back on `from`. The caller has to tell the two cases apart.
  if (settled) settled(context);
  // Looked at a second time because the posting and the callback take time, in which another till
  // may open the room.
  if (RoomAccountOpen(to)) {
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
    // The room was opened just above for this move, so it is closed again rather than left open
    // without its charge. Close works on the event that FetchLast loaded, hence the check.
    if (empty.FetchLast(to)) empty.Close();
    TransferPutBack(from, customer, amount, settlementNo);
    return 0;
  }
  return 1;
}

namespace {

// The room payment method of the charged sales, else the first method of the room payment type.
int TransferPayMethod(int fromSales) {
  // Without a method from the charged sales the configuration decides, lowest PymNo first; 0 when
  // it has no method of type 4.
  if (fromSales > 0) return fromSales;
  CPayMeth m;
  return m.MoveFirst("SELECT * FROM PayMeths WHERE PaymentType=4 ORDER BY PymNo") ? m.m_Rec.PymNo : 0;
}

payment3_def TransferPayment(int method, int32_t amount, int room) {
  payment3_def p;
  // The payment holds the method counted from 0, while PymNo counts from 1: method 3 is stored as
  // 2.
  p.PayMeth = static_cast<uint16_t>(method - 1);
  p.pymtype = 4;
  p.Tender = amount;
  p.AccountID = static_cast<uint32_t>(room);
  return p;
}

void TransferExport(CTransaction& sale) {
  auto post = brenlo::transaction::TranHooks().cashRspPostTransaction;
  // A missing hook is logged under a LogOnce key and a failed export is logged too; neither stops
  // the transfer, whose money has already moved.
  if (!post) {
    if (LogOnce("RoomTransfer.export")) LogPrintf("Room Control: the back-office export is not available");
    return;
  }
  if (!post(sale)) LogPrintf("RoomTransfer: export of %s failed", CTransaction::FormatTrnNo(sale.head.TrnNo).c_str());
}

// Passed through the untyped context pointer of RoomTransferMove. It lives on RoomTransfer's
// stack, which is enough because the callback runs before the move returns.
struct Settlement {
  CTransaction* sale;
  int method;
  int to;
};

// The settlement paid with the room payment (negated with it) and closed once the source is settled.
void TransferSettled(void* context) {
  Settlement& s = *static_cast<Settlement*>(context);
  s.sale->head.AccountTran = 3;
  // The balance due is read after ApplyReverse, so the tender carries the reversed sign: a bill of
  // 2500 is paid here with -2500.
  if (!s.sale->AddPayment(TransferPayment(s.method, s.sale->GetBalanceDue(), s.to), 1))
    LogPrintf("RoomTransfer: settlement %s not paid (%d)", CTransaction::FormatTrnNo(s.sale->head.TrnNo).c_str(),
              s.sale->LastError);
  TransferExport(*s.sale);
}

}  // namespace

int RoomTransfer(int room) {
  if (room == 0 && !RoomPrompt(room, "Enter room to transfer\n FROM")) return 0;
  if (!RoomInSystem(room)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Room %d not in system", room);
    return 0;
  }
  if (!RoomAccountOpen(room)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Room %d is not open", room);
    return 0;
  }
  // The chosen event itself is not used; 0 just means that the operator left the statement, which
  // ends the transfer.
  if (RoomStatementChoose(room, 2) == 0) return 0;
  CRoomEvents last;
  if (!last.FetchLast(room) || last.BalanceAfter == 0) return 0;
  // Read before the move closes the account: the customer is needed to open the target and, after
  // a failure, to open the source again.
  const int32_t customer = last.XInfo1, balance = last.BalanceAfter;
  int to = 0;
  if (!RoomPrompt(to, "Enter room to transfer TO")) return 0;
  if (!RoomInSystem(to)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Room %d not in system", to);
    return 0;
  }
  if (RoomAccountOpen(to)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "Room %d is not available", to);
    return 0;
  }
  if (!GlobalMsgBox().AskYesNo(kTransferTitle, "Transfer balance of %s from room %d to room %d?",
                               RoomMoney(balance).c_str(), room, to))
    return 0;

  CTransaction settlement(0), bill(0);
  std::string error;
  int salesMethod = 0;
  // The combined bill is built twice because one copy is reversed and the other keeps its sign. A
  // failed build may have started its sale already, and only then is it discarded.
  if (!CAccounts::RoomAggregate(settlement, room, error, &salesMethod)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "%s (1)", error.c_str());
    if (settlement.Started()) settlement.Discard();
    return 0;
  }
  if (!CAccounts::RoomAggregate(bill, room, error, nullptr)) {
    GlobalMsgBox().MessageOk(kTransferTitle, "%s (2)", error.c_str());
    settlement.Discard();
    if (bill.Started()) bill.Discard();
    return 0;
  }
  const int method = TransferPayMethod(salesMethod);
  settlement.head.ModeFlags |= trnflags::kReverse;
  // Taken before ApplyReverse, so the move gets the amount with the bill's own sign, to be
  // received on one room and charged to the other.
  const int32_t due = settlement.GetBalanceDue();
  settlement.ApplyReverse();
  // The complement is an int after promotion, so the cast brings it back to the width of
  // ModeFlags.
  bill.head.ModeFlags &= static_cast<uint16_t>(~trnflags::kRoomAccountMark);
  bill.head.AccountTran = 1;
  bill.head.RoomID = static_cast<uint16_t>(to);

  Settlement s{&settlement, method, to};
  if (!RoomTransferMove(room, to, customer, due, settlement.head.TrnNo, bill.head.TrnNo, &TransferSettled, &s)) {
    // A settlement closed by the callback is a finished sale and stays, even though the move
    // failed later; one not yet closed is dropped. The new bill is paid only after a successful
    // move, so it can be discarded in both cases.
    if (!(settlement.head.StateFlags & trnflags::kClosed)) settlement.Discard();
    bill.Discard();
    return 0;
  }
  if (!bill.AddPayment(TransferPayment(method, bill.GetBalanceDue(), to), 1))
    LogPrintf("RoomTransfer: new bill %s not paid (%d)", CTransaction::FormatTrnNo(bill.head.TrnNo).c_str(), bill.LastError);
  // The question for a destination is switched on for this receipt alone and off again straight
  // after it.
  brenlo::spooler::SpoolAskDestination(1);
  bill.PrintReceiptByMode(0);
  brenlo::spooler::SpoolAskDestination(0);
  TransferExport(bill);
  GlobalMsgBox().MessageOk(kTransferTitle, "Transfer room %d to %d complete", room, to);
  // The current room may be the one just closed, so the choice and its customer are both cleared
  // and the next charge starts without them.
  RoomCurrentSet(0);
  RoomCurrentCustomerSet(0);
  return 1;
}
