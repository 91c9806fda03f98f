// What the print bodies ask of the floors above them, filled by their Install().
#pragma once

class CTransaction;

namespace brenlo::printing {

struct PrintingHooks {
  // The card driver's bill reference of a transaction ("EFT: %d" on bills and receipts); 0 none.
  int (*eftBillReference)(CTransaction& tran) = nullptr;
  // Whether payments carry VAT credits on this till (trading's payment screen decides); null: never.
  bool (*payVatCreditsEnabled)() = nullptr;
};

PrintingHooks& PrintingHooksGet();

}  // namespace brenlo::printing
