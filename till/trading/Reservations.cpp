/*
 * Joins the trading screen and the reservation link in both directions. Trading start and the key
 * press go into CRD_Control, where FunctionKey turns an action number into a chain of choosing a
 * booking, checking it, acting on the bill and saving. The other way, ReservationsInstall fills
 * the hook tables of the interfaces, registry, transaction, tables and exchange modules, through
 * which they reach the open bill, the customer records and the link. The hooks hold no state of
 * their own: each works on the bill, record or link setting found at the moment of the call.
 */
#include "till/trading/Reservations.h"

#include <cstdio>
#include <string>

#include "db/KWDB8.h"
#include "db/records/CustomerRecord.h"
#include "till/accounts/Customer.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/Reservation.h"
#include "till/opdb/Distribute.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/tables/TablesHooks.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

// The database's last error: its code (1 when it gave none) and text.
int RDDatabaseError(std::string* text) {
  int32_t code = 0;
  DBGetError(code, *text);
  // The customer store hook returns this as its status with 0 for success, so a failure without a
  // code must still give a nonzero number.
  return code ? code : 1;
}

}  // namespace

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
  // "3.1" gives action 3 with options 1, and "3" leaves options at 0. A null or non-numeric entry
  // leaves both at 0, which runs the seating action.
  if (entry) std::sscanf(entry, "%d.%d", &action, &options);
  // The booking list and details stand over the screen: user messages wait meanwhile.
  const bool held = KWTouch().userMessagesHeld;
  // The earlier value is put back afterwards instead of false, so a hold set by a caller outlasts
  // this key.
  KWTouch().userMessagesHeld = true;
  const int changed = CRD_Control::FunctionKey(action, options);
  KWTouch().userMessagesHeld = held;
  if (changed) TradingItemDisplay().RefreshAll();
}

// Returns 1 when the item list has to be redrawn, and 0 when the action was cancelled, was refused
// or left the current bill alone. In options, bit 1 skips the covers question and bit 2 passes
// false to BookingStart, so 3 does both.
int CRD_Control::FunctionKey(int action, int options) {
  if (!LinkOn()) return 0;
  constexpr char kTitle[] = "${N} ResDiary";
  if (action >= 0 && action <= 2 && TranIsOpen()) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "Transaction is active\nFirst exit and try again");
    return 0;
  }
  switch (action) {
    case 0:
      // The order matters: extraction works on the booking just selected, and the seatable check
      // on the one extracted. The first step that fails ends the action before a bill is started.
      if (!BookingListSelect("Select booking to be seated") || !BookingExtractCurrent() || !CheckSeatable()) return 0;
      if (!(options & 1) && !CoversConfirm()) return 0;
      if (!BookingStart(!(options & 2))) return 0;
      BookingXmlSave();
      return 1;
    case 1:
      if (!BookingListSelect("Select booking to open") || !BookingExtractCurrent()) return 0;
      BookingXmlSave();
      return 0;
    case 2:
      if (!BookingListSelect("Select booking for bar") || !BookingExtractCurrent() || !CheckSeatable()) return 0;
      if (!BookingStartAtBartable()) return 0;
      BookingXmlSave();
      return 1;
    case 3: {
      const bool open = TranIsOpen();
      // An open bill already names its booking through its table number; without one the operator
      // picks from the list. Action 3 is outside the guard above because it serves both
      // situations.
      if (open) {
        if (!TranIsBooked(CurrentTran(), true)) {
          GlobalMsgBox().MessageOk(kTitle, "%s", "Transaction is not registered\nin ResDiary");
          return 0;
        }
        if (!BookingGet(CurrentTran().head.TblNo, Current())) return 0;
      } else if (!BookingListSelect("Select booking to seat") || !BookingExtractCurrent()) {
        return 0;
      }
      if (!CheckAtBar()) return 0;
      if (!(options & 1) && !CoversConfirm()) return 0;
      if (!BookingMoveFromBartable(open)) return 0;
      PostInputEvent(369, CurrentServerNumber(), 0, 0);
      return 1;
    }
    case 8:
      ArrivalStatusChange(options);
      return 0;
    case 9:
      BrowserStart();
      return 0;
    case 10:
      BookingDetailsShow();
      return 0;
    case 99:
      CheckTableAgainstDiary(2);
      return 0;
    default:
      return 0;
  }
}

void ReservationsInstall() {
  brenlo::interfaces::InterfacesHooks& h = brenlo::interfaces::Hooks();
  h.tranIsOpen = [] { return TranIsOpen(); };
  // The current bill's booking, also while a move has given it its new table.
  h.tranBookingId = [] {
    const CTransaction& t = CurrentTran();
    // 0 stands for no booking: a bill not started or already closed reports none.
    return t.Started() && !(t.head.StateFlags & trnflags::kClosed) ? static_cast<int32_t>(t.ext.TableStatusId) : 0;
  };
  h.tableBookingId = [](int table) {
    CTransaction t;
    // The table's bill is loaded into a local transaction, so the current bill stays as it is. The
    // cast on the 0 gives both returns the same type, which the lambda's deduced return type
    // requires.
    if (!brenlo::registry::Registry().LoadTableTran(t, table, 0, 0) || !t.Started()) return static_cast<int32_t>(0);
    return static_cast<int32_t>(t.ext.TableStatusId);
  };
  brenlo::registry::RegHooks().mealStatusSet = [](uint32_t booking, int level) {
    CRD_Control::MealStatusSet(static_cast<int32_t>(booking), level);
  };
  brenlo::transaction::TransactionHooks& tran = brenlo::transaction::TranHooks();
  tran.mealStatusSet = [](uint32_t booking, int level) { CRD_Control::MealStatusSet(static_cast<int32_t>(booking), level); };
  tran.bookingTableClose = [](CTransaction& t) { CRD_Control::BookingTableClose(t); };
  h.customerGet = [](int32_t id, customer_def* out) {
    CCustomer1 c;
    // An unknown id leaves the caller's record untouched.
    if (!c.Equ(id)) return false;
    *out = c.m_Rec;
    return true;
  };
  h.customerStore = [](const customer_def& record, bool isNew, std::string* text) {
    CCustomer1 c;
    // A new customer needs the table opened and a row added, an existing one has to be found by
    // its ID first; only then is there a row for Assign and Update to work on.
    if (isNew ? !(c.OpenTable() && c.AddNew()) : !c.Equ(record.ID)) return RDDatabaseError(text);
    c.Assign(record);
    return c.Update(0) ? 0 : RDDatabaseError(text);
  };
  h.customerDistribute = [](int32_t id, const char* name) {
    CCustomer1 c;
    return c.Equ(id) && brenlo::opdb::DB1Distribute(c, name);
  };
  brenlo::tables::TabHooks().statusLevelSet = &ReservationFloorStatus;
  brenlo::exchange::ExchHooks().reservationCustomers = [] {
    // The link is asked at each call, not once at installation.
    if (CRD_Control::LinkOn()) CRD_Control::CustomerDistribute();
  };
}
