// The till's process-wide switches that the payments keep: the shift, the PLU shift, the management,
// day-end and clerk-key flags, the drawer count, and the start-up steps that have nothing to do yet.
#include <atomic>

#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {
std::atomic<int> g_PluShift{0};
std::atomic<int> g_ManagementBusy{0};
std::atomic<int> g_DayEndActive{0};
std::atomic<int> g_ClerkKeySuspended{0};
constexpr uint16_t kPluShiftFlag = 1u << 11;   // of the transaction's option flags
}  // namespace

int CurrentShift() { return tranenv::CurrentShift(); }

void CurrentShiftSet(int shift) {
  if (shift < 1) shift = 1;
  if (shift == tranenv::CurrentShift()) return;
  tranenv::SetCurrentShift(shift);
  CGlobalStatus::SetShift(shift);
}

void ShiftStart() {
  int shift = 1;
  IniGetInt(nullptr, "OPENSHIFT", &shift);
  tranenv::SetCurrentShift(0);
  CurrentShiftSet(shift >= 1 && shift <= 9 ? shift : 1);
}

int ToggleShift() {
  PaymentHooks& hooks = PaymentHooksGet();
  CTransaction* tran = hooks.liveTransaction ? hooks.liveTransaction() : nullptr;
  // With a transaction open its own flag is what counts, so that is what turns over.
  const int on = tran ? (tran->head.StateFlags2 & kPluShiftFlag) == 0 : !g_PluShift;
  g_PluShift = on;
  if (tran) {
    if (on)
      tran->head.StateFlags2 |= kPluShiftFlag;
    else
      tran->head.StateFlags2 &= static_cast<uint16_t>(~kPluShiftFlag);
  }
  LogPrintf("PLU shift %s", on ? "on" : "off");
  return on;
}

int PluShiftActive() {
  PaymentHooks& hooks = PaymentHooksGet();
  if (CTransaction* tran = hooks.liveTransaction ? hooks.liveTransaction() : nullptr)
    return (tran->head.StateFlags2 & kPluShiftFlag) != 0;
  return g_PluShift;
}

void PluShiftOff() { g_PluShift = 0; }

int ManagementBusy() { return g_ManagementBusy; }
void ManagementBusySet(int busy) { g_ManagementBusy = busy; }
int DayEndActive() { return g_DayEndActive; }
void DayEndActiveSet(int active) { g_DayEndActive = active; }
int ClerkKeySuspended() { return g_ClerkKeySuspended; }
void ClerkKeySuspendedSet(int suspended) { g_ClerkKeySuspended = suspended; }

int DrawerCount() {
  const int drawers = CfgTillInt("Drawers");
  g_DrawerCount = drawers < 0 ? 0 : (drawers > 2 ? 2 : drawers);
  return g_DrawerCount;
}

// The start-up steps of the payments that keep no state here yet: each says so once in the log.
void RecordBoot() { LogPrintf("Till %d started", g_TillNo); }
void EodMarkerReset() { DayEndActiveSet(0); }
void SlaveStartup() {}
void HistoryExpiryStart() {}
int CardTableLoad() { return 0; }

// The reports keep no state of their own over the day: their serial numbers and totals are in the
// operational database.
void ReportsDayInit() {}
