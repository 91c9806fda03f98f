// The trading screens' printing keys: the bill (BILL, 263) and the receipt reprint (RECEIPT, 262), and
// the rule that decides whether a bar sale prints its receipt.
#pragma once

#include "till/printing/SlipBill.h"
#include "till/screen/InputEvent.h"

class CTransaction;

// What the bill and receipt commands are told of the trading screen: the open transaction, the
// current table and server, the receipt mode asked for and the automatic receipt printing.
brenlo::printing::BillContext BillContextNow();
// The bill key: the ordinary bill (or the slip bill at the bar); with a table on a slip-bill till a
// printed bill asks "Bill printed. Reprint?" first. The print result.
int RunBillProgram();
// 1 when a bar sale is to print its receipt: with automatic receipts, a table bill always and a bar
// sale unless "BARAUTORECEIPTOFF"; without, a loyalty member's sale when "LOYRCTALWAYS" and a sale with
// pre-ordered items when "INTERVALRCTALWAYS".
int BarReceiptWanted(CTransaction& tran);
// "LOYRCTALWAYS" and "INTERVALRCTALWAYS" of the settings file, read once (again with reload: the key
// dispatcher's entry).
int LoyaltyReceiptAlways(bool reload);
int IntervalReceiptAlways(bool reload);
// The receipt reprint of the numeric entry (".", then the kind); the entry is cleared.
int ReprintReceiptKey();
// 262 and 263 of the trading dispatcher; true when the event was one of them.
bool PrintKeyCommand(const InputEvent& e);
