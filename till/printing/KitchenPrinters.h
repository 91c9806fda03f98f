// The kitchen-printer redirection map of the running till: kitchen printer n (1 to 9) prints to the
// reference of slot n (PrDsp1 to PrDsp9) unless the "Dispense Printers" function re-points it. Not stored.
#pragma once

namespace brenlo::printing {

int KitchenPrinterSlot(int printer);              // 1 to 9; the printer itself when not re-pointed
void SetKitchenPrinterSlot(int printer, int slot);   // a slot outside 1 to 9 is refused
void KitchenPrinterSlotsReset();

}  // namespace brenlo::printing
