#include "till/printing/KitchenPrinters.h"

#include <atomic>

namespace brenlo::printing {

namespace {
std::atomic<int> g_slots[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}  // namespace

int KitchenPrinterSlot(int printer) {
  if (printer < 1 || printer > 9) return 1;
  const int slot = g_slots[printer].load();
  return slot >= 1 && slot <= 9 ? slot : printer;
}

void SetKitchenPrinterSlot(int printer, int slot) {
  if (printer < 1 || printer > 9 || slot < 1 || slot > 9) return;
  g_slots[printer] = slot;
}

void KitchenPrinterSlotsReset() {
  for (int n = 0; n <= 9; ++n) g_slots[n] = n;
}

}  // namespace brenlo::printing
