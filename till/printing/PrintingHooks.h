// What the print bodies ask of the floors above them, filled by their Install().
#pragma once

class CTransaction;

namespace brenlo::spooler {
struct SpoolJob;
}

namespace brenlo::printing {

struct PrintingHooks {
  // The card driver's bill reference of a transaction ("EFT: %d" on bills and receipts); 0 none.
  int (*eftBillReference)(CTransaction& tran) = nullptr;
  // Whether payments carry VAT credits on this till (trading's payment screen decides); null: never.
  bool (*payVatCreditsEnabled)() = nullptr;
  // The pre-order lines of a printout: step 0 at the start of its item list, 1 before item `item`, 2
  // after its totals; the number of lines printed. Null: no pre-ordering on this till.
  int (*preOrderPrintSection)(CTransaction& tran, int step, spooler::SpoolJob* job, int item) = nullptr;
};

PrintingHooks& PrintingHooksGet();

}  // namespace brenlo::printing
