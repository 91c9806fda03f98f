// Bills and receipts on the slip printer, the printer a receipt goes to after payment, and the receipt
// reprints. A slip printer is fed the same sheet for every bill of a table: each bill adds only the
// items not yet on the sheet below the lines already printed (the sheet's line count, page and running
// balance travel in the transaction), and a full page is carried forward onto a new sheet.
#pragma once
#include <cstdint>
#include <string>

#include "till/spooler/SpoolWriter.h"

class CTransaction;

namespace brenlo::printing {

// What the trading screen tells a bill or receipt command: its open transaction (null when none), the
// current table and server (for loading theirs from the registry), the receipt mode to print in
// (0 the transaction's own) and whether receipts print automatically.
struct BillContext {
  CTransaction* open = nullptr;
  int table = 0;
  int server = 0;
  int receiptMode = 0;
  bool autoReceipt = true;
};

// The slip print state: 0 a bill was started on this sheet, 1 the sheet continues an earlier bill, 2 a
// receipt head was printed. It picks the slip printer's request to the operator.
extern int g_SlipPrintState;

// The bill command: the slip bill with this till's BillProg, else the ordinary bill of the open (or
// loaded) transaction on the chosen printer, saved and dispatched. 1 printed; 0 when nothing was, and
// for the bill of a loaded transaction.
int PrintBill(const BillContext& context, bool full);
// The progressive slip bill; 1 when printed, 0 without BillProg, a transaction or a printer.
int SlipBill(const BillContext& context, bool full);
// The customer receipt on the slip: on a new sheet, or below the bill when it fits. 1 printed.
int SlipReceipt(CTransaction& tran, const std::string& printer, bool newSheet, bool save);
// A job for the printer, asking "Printer busy. Retry?" while none can be opened; null on No.
spooler::SpoolJob* SpoolOpenRetry(const std::string& printer);
// A job on the slip printer, its entry marked for the slip dialogue; pageLength: the printer's lines
// per page, 40 while unknown.
spooler::SpoolJob* SlipOpen(const std::string& printer, int& pageLength);
// The operator dialogue while the slip printer works (its requests and failures); 1 when the operator
// acted on a failure (the sheet must print again), else 0.
int SlipStatusWait(const std::string& printer);
// Every item leaves the sheet and the sheet starts again.
void BillReprintReset(CTransaction& tran);
// With the bill of an open transaction printed: "Bill printed. Reprint?"; 0 on No, 1 on Yes (the items
// print again) and when there is nothing to ask.
int BillReprintAsk(CTransaction* open);
// The receipt printer of a sale: this till's, or the one the setting "RECEIPT%d" names for its first
// payment's method (1-based); a printer chosen on screen wins. Empty without a receipt printer.
std::string ReceiptPrinterFor(CTransaction& tran);
// The receipt after payment when one is wanted; the print result or 0.
int PrintReceiptAfterPay(CTransaction& tran, int mode);
// The receipt of the current table's or server's transaction (loaded when none is open); 1 printed.
int OpenTranForPrint(const BillContext& context, int mode);
// Reprints: 0 OpenTranForPrint, 1 the last printed transaction, 2 the server's last, 3 the till's last
// closed one. With a transaction open it is only marked for a receipt at its close (dotted: nothing).
int ReprintReceipt(const BillContext& context, int kind, bool dotted);
// "TICKETSPRINTALWAYS": a paid sale's tickets print when it ends; off while a receipt is reprinted.
bool TicketsPrintAlways();
// The reprint key's entry: an optional leading "." and the kind.
int ReprintReceiptCmd(const BillContext& context, const std::string& text);
// The transaction whose receipt was printed last by these commands (0 none).
uint32_t LastPrintedTran();
void LastPrintedTranSet(uint32_t trnNo);
// The lines a receipt will take on the slip (an estimate).
int ReceiptLineCount(CTransaction& tran);

}  // namespace brenlo::printing
