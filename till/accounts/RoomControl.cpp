/*
 * Runs the till's dialogue for a room account: choosing a room, opening or closing its account,
 * charging a sale to it and starting its combined bill. The room and customer last dealt with are
 * held in two file-level variables, which CRoomControl::RoomOpen sets and DoHotelTrn relies on
 * straight afterwards. DoHotelTrn first works through its refusals, such as part payments, account
 * items and the credit limit, then reserves the account, asks for confirmation and only then
 * posts. RoomBill goes by way of the room statement to RoomBillOpen. Other areas are reached
 * through hooks, which are tested before use because they may be empty.
 */
#include "till/accounts/RoomControl.h"

#include <cstdlib>
#include <string>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/Customer.h"
#include "till/accounts/RoomBill.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

using brenlo::accounts::AccountsHooksGet;
using brenlo::text::Format;

namespace {

constexpr const char* kRoomTitle = "${N} Room Control";
constexpr uint16_t kRoomReceivedOnAccountLine = 1u << 14;   // PluFlags of a "Received on Account" line

int g_RoomCurrent = 0;
int g_RoomCustomer = 0;

// The room's newest event; false when it has none.
bool RoomLastEvent(int room, CRoomEvents& ev) { return ev.FetchLast(room); }
bool RoomIsOpen(const CRoomEvents& ev) { return ev.Status == 1 && ev.EventType != kEventRoomClosed; }

bool RoomHasAccountItem(CTransaction& tran) {
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    // Voided lines are passed over, so a voided account item does not keep the sale from being
    // charged to a room.
    if (!IsVoid(it) && (it.PluFlags & kRoomReceivedOnAccountLine)) return true;
  }
  return false;
}

int RoomAuthorise(int function) {
  auto f = AccountsHooksGet().authorise;
  if (!f) {
    if (LogOnce("RoomControl.authorise")) LogPrintf("CRoomControl: the authorisation is not available");
    return 0;
  }
  return f(function);
}

// The sale's bill on the voucher printer (PrVch, else PrRct); false when neither opens.
bool RoomPrintVoucher(CTransaction& tran) {
  std::string printer;
  if (!CfgTillGetString("PrVch", printer) || brenlo::text::TrimRight(printer).empty()) {
    printer.clear();
    CfgTillGetString("PrRct", printer);
  }
  printer = brenlo::text::TrimRight(printer);
  brenlo::spooler::SpoolJob* job = printer.empty() ? nullptr : brenlo::spooler::spoolw_open(printer.c_str());
  if (!job) return false;
  if (auto bill = AccountsHooksGet().printBillTo) bill(job, tran);
  brenlo::spooler::spoolw_close(job, 1);
  return true;
}

}  // namespace

std::string RoomMoney(int32_t amount) { return std::string(brenlo::text::TrimBlanks(brenlo::printing::ScreenMoneyStr(amount))); }

bool RoomInSystem(int room) {
  CRoom r;
  return room > 0 && r.Equ(room) != 0;
}

bool RoomAccountOpen(int room) {
  CRoomEvents ev;
  return RoomLastEvent(room, ev) && RoomIsOpen(ev);
}

int32_t RoomStatementChoose(int room, int mode) {
  auto statement = AccountsHooksGet().roomStatement;
  if (!statement) {
    if (LogOnce("RoomStatement")) LogPrintf("Room Control: the room statement is not available");
    return 0;
  }
  return statement(room, mode);
}

int RoomCurrent() { return g_RoomCurrent; }
void RoomCurrentSet(int room) { g_RoomCurrent = room; }
int RoomCurrentCustomer() { return g_RoomCustomer; }
void RoomCurrentCustomerSet(int customer) { g_RoomCustomer = customer; }

int RoomPrompt(int& room, const char* prompt) {
  CNumPad& pad = NumPad();
  pad.Clear();
  PromptBox().SetText(kRoomTitle, "Cancel", nullptr, nullptr, prompt && *prompt ? prompt : "Enter Room Number");
  pad.acceptButtons = true;
  pad.InputString(4, false);
  PromptBox().Close();
  const bool cancelled = pad.cancelled || pad.text.empty();
  // Value and cancel state are read before the pad is cleared again. An empty entry counts as
  // cancelled, and room is overwritten even then, so callers have to test the result before using
  // it.
  room = pad.value;
  pad.Clear();
  return cancelled ? 0 : 1;
}

// The result is 1 on each path; the outcome is in RoomCurrentCustomer, where 0 means nobody. When
// the sale already has a customer nothing is asked or stored, which is why RoomOpen looks at the
// sale's customer first and at the stored one second.
int RoomPickCustomer(CTransaction* tran) {
  if (tran && tran->head.CustomerID != 0) return 1;
  auto pick = AccountsHooksGet().customerPick;
  if (!pick) {
    if (LogOnce("RoomControl.customerPick")) LogPrintf("RoomPickCustomer: the customer pick is not available");
    RoomCurrentCustomerSet(0);
    return 1;
  }
  RoomCurrentCustomerSet(pick());
  return 1;
}

int CRoomControl::RoomOpen(int room, bool forCharge, CTransaction* tran) {
  if (room == 0 && !RoomPrompt(room, "Enter Room Number")) return 0;
  if (!RoomInSystem(room)) {
    GlobalMsgBox().MessageOk(kRoomTitle, "Room %d not in system", room);
    return 0;
  }
  // Applies only to a change of room outside charging, since a combined bill may be charged to a
  // room other than its own. Any balance on the old room blocks the change; with a zero balance
  // the old account is closed after a yes, so it does not stay open unused.
  if (!forCharge && tran && tran->head.RoomID != 0 && tran->head.RoomID != room) {
    const int old = tran->head.RoomID;
    CRoomEvents ev;
    if (RoomLastEvent(old, ev)) {
      if (ev.BalanceAfter != 0) {
        GlobalMsgBox().MessageOk(kRoomTitle, "This transaction has been assigned to room %d\nBalance is %s\nYou may not change the room account",
                                 old, RoomMoney(ev.BalanceAfter).c_str());
        return 0;
      }
      if (!GlobalMsgBox().AskYesNo(kRoomTitle, "This transaction has been assigned to room %d\nNo charge has been made\nChange the room to %d?",
                                   old, room))
        return 0;
      if (RoomIsOpen(ev)) ev.Close();
    }
  }
  const bool promptCustomer = CfgTillInt("RoomsPromptCustomer") != 0;
  CRoomEvents ev;
  if (RoomLastEvent(room, ev) && RoomIsOpen(ev)) {
    // An open room with nothing owed is offered for closing instead; a yes returns 0, because no
    // account is left for the caller to go on with.
    if (ev.BalanceAfter == 0 &&
        GlobalMsgBox().AskYesNo(kRoomTitle, "Room %d has been opened\nbut has zero balance\nDo you wish to close it?", room)) {
      ev.Close();
      GlobalMsgBox().MessageOk(kRoomTitle, "Room %d is now closed and available", room);
      RoomCurrentSet(0);
      RoomCurrentCustomerSet(0);
      return 0;
    }
    if (promptCustomer) RoomCurrentCustomerSet(ev.XInfo1);
  } else {
    std::string text;
    if (promptCustomer) {
      RoomPickCustomer(tran);
      const int customer = tran && tran->head.CustomerID ? static_cast<int>(tran->head.CustomerID) : RoomCurrentCustomer();
      RoomCurrentCustomerSet(customer);
      if (customer == 0) {
        text = "No customer entered";
      } else {
        CCustomer1 c;
        text = c.Equ(customer) ? c.GetDisplayName(0, 0) : std::string("Customer unknown");
      }
    } else {
      RoomCurrentCustomerSet(0);
    }
    if (!GlobalMsgBox().AskYesNo(kRoomTitle, "Open Account for Room %d?\n\n%s\nPress NO to cancel", room, text.c_str())) {
      RoomCurrentCustomerSet(0);
      return 0;
    }
    // The leading :: selects the free function; without it the name would resolve to this member.
    if (!::RoomOpen(room, RoomCurrentCustomer())) {
      GlobalMsgBox().MessageOk(kRoomTitle, "Could not open room %d", room);
      return 0;
    }
  }
  RoomCurrentSet(room);
  return 1;
}

// A refusal returns its own code and leaves AccountID at 0; only a posted charge puts the room
// number there and returns kRoomCharged.
int CRoomControl::DoHotelTrn(payment3_def& payment, CTransaction& tran) {
  payment.AccountID = 0;
  if (tran.PaymentCount() > 0) {
    GlobalMsgBox().MessageOk(kRoomTitle, "%s", "You cannot charge a part \npayment to a room");
    return kRoomPartPayment;
  }
  const bool bill = (tran.head.ModeFlags & trnflags::kRoomAccountMark) != 0;
  // A combined bill has a RoomID already, but that is the room being settled, so the room to
  // charge has to be asked for. An ordinary sale with a room goes straight to it.
  if (bill || tran.head.RoomID == 0) {
    if (!RoomOpen(0, true, &tran)) return kRoomNoRoom;
    // Charging a room's bill to that same room would put the debt back on the account it is meant
    // to clear.
    if (bill && RoomCurrent() == tran.head.RoomID) {
      GlobalMsgBox().MessageOk(kRoomTitle, "%s", "You cannot post to same room!");
      return kRoomSameRoom;
    }
    // A bill of room 12 charged to room 15 keeps RoomID 12, while the charge and payment.AccountID
    // use 15.
    if (tran.head.RoomID == 0) tran.head.RoomID = static_cast<uint16_t>(RoomCurrent());
  } else {
    RoomCurrentSet(tran.head.RoomID);
  }
  const int room = RoomCurrent();

  int32_t limit = RoomCreditLimit(room, static_cast<int32_t>(tran.head.CustomerID));
  CRoomEvents last;
  int32_t balance = 0, accountCustomer = 0;
  if (RoomLastEvent(room, last)) {
    balance = last.BalanceAfter;
    accountCustomer = last.XInfo1;
  }
  // The account's customer, read once: the limit's question and the confirmation name it.
  CCustomer1 known;
  const bool customerKnown = accountCustomer != 0 && known.Equ(accountCustomer);
  const std::string customerText = accountCustomer == 0 ? std::string()
                                   : customerKnown     ? known.GetDisplayName(0, 0)
                                                       : Format("Customer %d not found", accountCustomer);
  if (tran.head.CustomerID != 0 && static_cast<int32_t>(tran.head.CustomerID) != accountCustomer)
    LogPrintf("CRoomControl::DoHotelTrn error 1 %d %d", static_cast<int>(tran.head.CustomerID), accountCustomer);

  if (RoomHasAccountItem(tran)) {
    GlobalMsgBox().MessageOk(kRoomTitle, "%s", "You cannot charge 'Received on Account' to a room");
    return kRoomAccountItem;
  }
  int32_t amount = payment.Tender;
  if ((tran.head.ModeFlags & trnflags::kReverse) && !(tran.head.ModeFlags & trnflags::kReverseApplied)) {
    tran.ApplyReverse();
    // The amount becomes negative whatever sign the tender had: 1250 and -1250 both give -1250, a
    // credit to the room.
    amount = -std::abs(amount);
  }

  // A limit of 0 switches the check off, and reaching the limit exactly is allowed: against 10000,
  // a balance of 9000 passes with an amount of 1000 but brings the question with 1500. The sum is
  // 64-bit so that it cannot overflow.
  while (limit != 0 && int64_t{balance} + amount > limit) {
    if (customerKnown) {
      if (!GlobalMsgBox().AskYesNo(kRoomTitle, "%s\nPrevious balance %s\nCredit limit %s reached\nIncrease?",
                                   customerText.c_str(), RoomMoney(balance).c_str(), RoomMoney(limit).c_str()))
        return kRoomLimitReached;
      auto dialog = AccountsHooksGet().customerDialog;
      const int customer = dialog ? dialog(3, accountCustomer) : 0;
      if (customer == 0) return kRoomNoCustomer;
      // The limit is read again after the dialog and the loop tests it afresh, so an increase that
      // is still too small brings the question back.
      limit = RoomCreditLimit(room, customer);
      continue;
    }
    if (!GlobalMsgBox().AskYesNo(kRoomTitle, "Room %d\nPrevious balance %s\nCredit limit %s reached\nOverride?",
                                 static_cast<int>(tran.head.RoomID), RoomMoney(balance).c_str(), RoomMoney(limit).c_str()))
      return kRoomLimitReached;
    if (!RoomAuthorise(kRoomOverrideFunction)) return kRoomNotAuthorised;
    // The override lets this one charge through without changing the limit, so testing again would
    // only repeat the question.
    break;
  }

  // Reserved ahead of the voucher and the confirmation, so a refusal comes before anything is
  // printed or posted. The object stays in scope until the function returns, past the posting.
  AccountReservation reservation = AccountReservation::Room(room);
  if (!reservation.Reserved) {
    GlobalMsgBox().MessageOk(kRoomTitle, "%s", AccountReservationRefusal(reservation).c_str());
    return kRoomReserved;
  }
  const char* verb = amount < 0 ? "Crediting" : "Charging";
  const std::string money = RoomMoney(std::abs(amount));
  std::string text;
  if (CfgSysInt("RoomChargeVoucher")) {
    StatusMessageText("Printing voucher");
    const bool printed = RoomPrintVoucher(tran);
    StatusMessageText("");
    // A voucher that cannot be printed is only reported; the charge can still be confirmed.
    if (!printed) GlobalMsgBox().MessageOk(kRoomTitle, "%s", "Could not open voucher printer");
    text = Format("%s %s to\nRoom %d\n%s\nCheck signature!", verb, money.c_str(), room, customerText.c_str());
  } else {
    text = Format("%s %s to\nRoom %d\n%s", verb, money.c_str(), room, customerText.c_str());
  }
  if (GlobalMsgBox().AskChoice(kRoomTitle, "Cancel", "Confirm", nullptr, "%s", text.c_str()) != 1)
    return kRoomNotConfirmed;
  tran.head.AccountTran = 1;
  if (!RoomAddCharge(room, amount, tran.head.TrnNo)) {
    GlobalMsgBox().MessageOk(kRoomTitle, "Posting to room %d\nfailed", room);
    return kRoomPostFailed;
  }
  // Changed only once the posting has succeeded. Dropping the mark turns a combined bill charged
  // to another room into an ordinary charged sale, so it is no longer taken for a room's bill.
  tran.head.ModeFlags = static_cast<uint16_t>((tran.head.ModeFlags | trnflags::kRoomAccountCharged) &
                                              ~trnflags::kRoomAccountMark);
  payment.AccountID = static_cast<uint32_t>(room);
  return kRoomCharged;
}

int RoomBill(int room) {
  auto current = AccountsHooksGet().currentSale;
  CTransaction* sale = current ? current() : nullptr;
  // The combined bill is built into the current sale, so a started one is refused before anything
  // is asked; RoomBillOpen tests this again.
  if (sale && sale->Started()) {
    GlobalMsgBox().MessageOk(kRoomTitle, "%s", "Not available during sale");
    return 0;
  }
  if (room == 0 && !RoomPrompt(room, "Enter Room Number")) return 0;
  if (!RoomInSystem(room)) {
    GlobalMsgBox().MessageOk(kRoomTitle, "Room %d not in system", room);
    return 0;
  }
  if (RoomStatementChoose(room, 1) == 0) return 0;
  return RoomBillOpen(room) ? 1 : 0;
}
