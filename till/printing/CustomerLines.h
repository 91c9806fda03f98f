// The sale's customer on bills and receipts: name and number, the address lines and telephones the
// till's switches choose, and the typed name when the sale has no customer.
#pragma once
#include <cstdint>

class CTransaction;
namespace brenlo::spooler {
struct SpoolJob;
}

namespace brenlo::printing {

// Whether bills ("BILL_NOCUSTOMER" 0) and receipts ("RCT_NOCUSTOMER" 0) carry the customer.
bool BillShowsCustomer();
bool ReceiptShowsCustomer();
// The customer block of a bill (the till's BillAddr1-3, BillPostcode, BillTel switches, "CUSTIDONBILL")
// or of a receipt (RctAddr1-3, RctPostcode, RctTel, "CUSTIDONRECEIPT"), in bold: nothing without
// customers enabled or without a customer; " ** unknown customer ** (N)" for a number not on file.
void PrintBillCustomer(brenlo::spooler::SpoolJob* job, int32_t customer);
void PrintReceiptCustomer(brenlo::spooler::SpoolJob* job, int32_t customer);
// The sale's customer lines in the bill and the receipt form: the typed name where the sale has no
// customer (or "CUSTNAMES" is 1), else the customer block.
void PrintCustomerLinesBill(brenlo::spooler::SpoolJob* job, const CTransaction& sale);
void PrintCustomerLines(brenlo::spooler::SpoolJob* job, const CTransaction& sale);

}  // namespace brenlo::printing
