// The kitchen-printer redirection map of the running till: kitchen printer n (1 to 9) prints to the
// reference of slot n (PrDsp1 to PrDsp9) unless the "Dispense Printers" function re-points it. Not stored.
#pragma once

class CTransaction;

namespace brenlo::printing {

int KitchenPrinterSlot(int printer);              // 1 to 9; the printer itself when not re-pointed
void SetKitchenPrinterSlot(int printer, int slot);   // a slot outside 1 to 9 is refused
void KitchenPrinterSlotsReset();

// A transaction moves to another table (0: a bar transaction). With the per-till setting
// "KPTableOnlyMove" (default 1): 3 never sends its orders again, 2 not when it becomes a bar
// transaction (0). Moving to the bar re-marks the items of the printers that print table orders only
// (KPTableOnly1 to 9): mode 0 counts them as sent there, other modes as due (voids the other way).
// 1 when its kitchen orders are to be sent again (also when nothing changes).
int KitchenTableRoute(CTransaction& tran, int newTable);

}  // namespace brenlo::printing
