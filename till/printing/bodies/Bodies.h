// The whole printouts of a transaction that the till's areas call: the receipt (or the void receipt of
// a voided sale), the customer bill, and the bill's head and foot that the account bills share.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

namespace brenlo::printing {

// The receipt of a transaction: the void receipt for a voided sale, else the receipt (of the kind
// this till's canteen application prints, when one was set). 1 printed.
int PrintReceipt(CTransaction& tran);
// The receipt kind of canteen application 1 or 2 (null: the plain receipt).
using ReceiptMaker = std::unique_ptr<CTransaction::CReceipt> (*)(CTransaction& tran);
void ReceiptMakerSet(int canteenKind, ReceiptMaker maker);
// The customer bill on this till's bill printer (PrBil); marks the bill printed and, with the system's
// bill lock, locks the billed items. 1 printed.
int PrintCustomerBill(CTransaction& tran);

// "tall", the shop's lines (5 with the till's FullBillHeader, else 1; bit 0 of options: 1), "nottall"
// and the line of the site number, "CUSTOMER BILL", date and time.
void PrintBillHeader(spooler::SpoolJob* job, int till, int options);
// The till's bill messages centred, "logo2", the pre-cut feed ("BILLPRECUTFEED", 9) and "cut".
void PrintBillFooter(spooler::SpoolJob* job, int till);
// The text lines of a rendered job: attribute lines dropped, text before an attribute kept.
std::vector<std::string> PlainLines(const std::string& jobText);

}  // namespace brenlo::printing
