#include "till/trading/Reservations.h"

#include <cstdio>

#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/Reservation.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/trading/CurrentTran.h"
#include "till/screen/KWTouch.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/transaction/Transaction.h"

bool ReservationTradingStart() {
  if (!CRD_Control::LinkOn()) return true;
  CRD_Control::ConfigLoad();
  CRD_Control::GUIHello();
  if (CRD_Control::Active()) return true;
  return GlobalMsgBox().AskYesNo("${N} ResDiary", "%s", "Could not start local GUI\nContinue?");
}

void ReservationKey(const char* entry) {
  if (!CRD_Control::Active()) return;
  int action = 0, options = 0;
  if (entry) std::sscanf(entry, "%d.%d", &action, &options);
  // The booking list and details stand over the screen: user messages wait meanwhile.
  const bool held = KWTouch().userMessagesHeld;
  KWTouch().userMessagesHeld = true;
  const int changed = CRD_Control::FunctionKey(action, options);
  KWTouch().userMessagesHeld = held;
  if (changed) TradingItemDisplay().RefreshAll();
}

void ReservationsInstall() {
  brenlo::interfaces::InterfacesHooks& h = brenlo::interfaces::Hooks();
  h.tranIsOpen = [] { return TranIsOpen(); };
  h.tranBookingId = [] { return TranIsOpen() ? static_cast<int32_t>(CurrentTran().ext.TableStatusId) : 0; };
  h.tableBookingId = [](int table) {
    CTransaction t;
    if (!brenlo::registry::Registry().LoadTableTran(t, table, 0, 0) || !t.Started()) return static_cast<int32_t>(0);
    return static_cast<int32_t>(t.ext.TableStatusId);
  };
  brenlo::registry::RegHooks().mealStatusSet = [](uint32_t booking, int level) {
    CRD_Control::MealStatusSet(static_cast<int32_t>(booking), level);
  };
}
