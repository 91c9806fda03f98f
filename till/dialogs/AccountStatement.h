// The account statement screen ("ACVIEW") of a customer or a hotel room: the account's events a page at
// a time, from which receipts are viewed, bills and reports printed and a balance chosen to pay (or a
// room to transfer); and the questions and choices around it.
#pragma once
#include <cstdint>
#include <string>

#include "till/accounts/AccountEvents.h"

namespace brenlo::dialogs {

// One event as a statement row shows it; `amountColour` is the text colour of the amount.
struct StatementRow {
  std::string ref, code, when, amount, balance, status;
  int amountColour = 0;
};
StatementRow StatementRowOf(const accountEvent_def& event, bool room);

}  // namespace brenlo::dialogs

// The statement modes.
enum : int { kStatementView = 0, kStatementPay = 1, kStatementTransfer = 2 };

// The customer's statement in view or pay mode, from the last settlement on (or the whole history):
// true when closed normally or a payment was chosen (`chosen` the event's ID, else 0); false for an
// unknown or temporary customer.
bool CustomerStatement(int32_t customer, int mode, bool wholeHistory, int32_t* chosen);
// The room's statement in pay or transfer mode, one stay at a time from the newest (or the whole
// history): true when closed.
bool RoomStatement(int32_t room, int mode, bool wholeHistory, int32_t* chosen);
// The statement in pay mode; true with the BalanceAfter of the event the server chose.
bool AccountPayChoose(int32_t type, int32_t account, int32_t* amount);
// For a chosen row: "Print Bill?" (the bill up to the row), then whether to proceed to its payment.
bool AccountBillAndPayQuestion(const accountEvent_def& row);
// The receipt of a row's sale, fetched from the history and printed.
void AccountReceiptView(const accountEvent_def& row);
// The title the questions show on their first line (the account's name), set by the receipt of money
// on account and the statements.
void AccountTitleSet(const std::string& title);
