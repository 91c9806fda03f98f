// The staff's changes to a booked bill: the meal status through its table's status level, and the
// booking's arrival status.
#include "till/interfaces/Reservation.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/tables/TableStates.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Reservations.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr char kRDStatusTitle[] = "${N} ResDiary";

// The open bill a status change applies to; null (its reason shown) when there is none.
CTransaction* RDStatusBill() {
  // The tests run in a fixed order: the current transaction is read only once a bill is known to
  // be open, and the booking is looked at last. The pointer returned is to the shared current
  // transaction, so it must not be kept after that is cleared.
  CMsgBox& box = GlobalMsgBox();
  if (!TranIsOpen()) {
    box.MessageOk(kRDStatusTitle, "%s", "First open the table at POS");
    return nullptr;
  }
  CTransaction& t = CurrentTran();
  if (t.head.StateFlags & trnflags::kClosed) {
    box.MessageOk(kRDStatusTitle, "Table %d is closed", static_cast<int>(t.head.TblNo));
    return nullptr;
  }
  if (t.head.TblNo == 0) {
    box.MessageOk(kRDStatusTitle, "%s", "This is bar transaction (no table)");
    return nullptr;
  }
  if (t.ext.TableStatusId == 0) {
    box.MessageOk(kRDStatusTitle, "Table %d has no ResDiary booking", static_cast<int>(t.head.TblNo));
    return nullptr;
  }
  return &t;
}

// Used for the text of the messages; 0 when no bill is open.
int32_t RDOpenBooking() { return TranIsOpen() ? static_cast<int32_t>(CurrentTran().ext.TableStatusId) : 0; }

}  // namespace

bool CRD_Control::MealStatusChange(int level) {
  // Checked before the bill is looked for, so a level such as 12 is refused with its own message
  // even when no table is open.
  if (level > 11) {
    GlobalMsgBox().MessageOk(kRDStatusTitle, "Booking %d\nInvalid status change request(%d)", RDOpenBooking(), level);
    return false;
  }
  CTransaction* t = RDStatusBill();
  if (!t) return false;
  if (!GlobalMsgBox().AskYesNo(kRDStatusTitle, "Set Meal status of table %d from %s to %s?", static_cast<int>(t->head.TblNo),
                               MealStatusText(t->ext.TableStatus), MealStatusText(level)))
    return false;
  // The write-back sees the new level and queues the meal status.
  TableStatesSetLevel(t->head.TblNo, 0, level);
  t->Save();
  // The bill is saved first, so that the registry is handed what is already stored.
  brenlo::registry::Registry().TranDispatch(*t);
  return true;
}

// The result tells whether the change was dealt with here, not whether it was made: false means
// the table has no booked bill this function can handle, true is returned even when the staff
// answer No.
bool ReservationFloorStatus(int table, int split, int level) {
  if (!CRD_Control::LinkOn()) return false;
  brenlo::registry::yqtrx_def entry{};
  if (!brenlo::registry::Registry().FindTable(table, split, entry) || !entry.TrnNo || entry.Closed()) return false;
  if (TranIsOpen()) {
    const CTransaction& open = CurrentTran();
    // With a bill open, only that same bill can be changed; a request for another table is turned
    // down so the open sale is not replaced.
    if (open.head.TrnNo != entry.TrnNo || !CRD_Control::TranIsBooked(open, false)) return false;
    CRD_Control::MealStatusChange(level);
    return true;
  }
  // A separate copy is loaded just to see whether the bill is booked, so a table without a booking
  // is never opened on the screen.
  CTransaction bill;
  bill.SetTrnNo(entry.TrnNo);
  if (!bill.Load() || !CRD_Control::TranIsBooked(bill, false)) return false;
  // The change applies to the open bill: the table's bill is opened for it and handed back after.
  if (!OpenTable(table, split, false, 0, false) || !TranIsOpen()) return true;
  CRD_Control::MealStatusChange(level);
  // The bill was opened only for this change, so the till returns to having no bill and no table
  // selected.
  ClearCurrentTran();
  CurrentTable() = CurrentTableRecord{};
  return true;
}

bool CRD_Control::ArrivalStatusChange(int status) {
  if (status > 3) {
    GlobalMsgBox().MessageOk(kRDStatusTitle, "Booking %d\nInvalid status change request(%d)", RDOpenBooking(), status);
    return false;
  }
  CTransaction* t = RDStatusBill();
  if (!t) return false;
  if (!GlobalMsgBox().AskYesNo(kRDStatusTitle, "Set Arrival status of table %d from '%s' to '%s'?", static_cast<int>(t->head.TblNo),
                               ArrivalStatusText(t->ext.ArrivalStatus), ArrivalStatusText(status)))
    return false;
  // The service has to accept the new status before the bill takes it; on failure the bill keeps
  // the old one and nothing is saved, so the two do not drift apart.
  if (!ArrivalStatus(static_cast<int32_t>(t->ext.TableStatusId), status)) {
    GlobalMsgBox().MessageOk(kRDStatusTitle, "%s", "Could not change arrival status");
    return false;
  }
  t->ext.ArrivalStatus = static_cast<uint16_t>(status);
  t->Save();
  brenlo::registry::Registry().TranDispatch(*t);
  return true;
}
