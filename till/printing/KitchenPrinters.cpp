/*
 * Holds a process-wide map from kitchen printer to slot, and decides whether a table move sends
 * the kitchen orders again. The map starts with printer n on slot n and lives in atomics, so
 * readers take no lock. The routing rewrites the sent marks in the transaction's own items before
 * it returns.
 */
#include "till/printing/KitchenPrinters.h"

#include <atomic>

#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/printing/PrintTexts.h"
#include "till/transaction/Transaction.h"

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

int KitchenTableRoute(CTransaction& tran, int newTable) {
  CCfgTill till;
  const int owner = static_cast<int>(tran.GetOwnerTill());
  if (!till.Equ(owner ? owner : g_TillNo) || newTable == tran.head.TblNo) return 1;
  const int mode = SettingInt("KPTableOnlyMove", 1);
  if (mode == 3 || (mode == 2 && newTable == 0)) return 0;
  if (newTable != 0) return 1;
  for (int n = 1; n <= 9; ++n) {
    int tableOnly = 0;
    till.GetField(text::Format("KPTableOnly%d", n).c_str(), tableOnly);
    if (!tableOnly) continue;
    const uint16_t bit = static_cast<uint16_t>(1u << n);
    for (int i = 0; i < tran.ItemCount(); ++i) {
      item5_def& it = *tran.GetItem(i);
      if (!(it.DspMask & bit)) continue;
      // Mode 0 with a live item compares true with false, so the bit is set; mode 1 with the same
      // item gives false, so the bit is cleared and the item is due again.
      const bool sent = (mode == 0) != IsVoid(it);   // mode 0: live ones sent; else live ones due
      it.DspDone = static_cast<uint16_t>(sent ? (it.DspDone | bit) : (it.DspDone & ~bit));
    }
  }
  return 1;
}

}  // namespace brenlo::printing
