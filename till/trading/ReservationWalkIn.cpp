// Guests without a booking at a table of a reservation area: the diary checked, a booking made for
// them at the service and the bill opened with it; and the checks before a booked bill moves.
#include <ctime>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionAuditTrail.h"

using brenlo::registry::Registry;

namespace {

constexpr char kRDWalkInTitle[] = "${N} ResDiary";

// The covers typed on the pad, up to two digits; -1 when cancelled.
int RDCoversAsk() {
  CNumPad& pad = NumPad();
  pad.Clear();
  PromptBox().SetText(kRDWalkInTitle, nullptr, "Cancel", nullptr, "Enter covers");
  pad.acceptButtons = true;
  pad.InputString(2, false);
  PromptBox().Close();
  // The pad is shared and is cleared again below, so its results are copied out first. Accepting
  // an empty entry counts as cancelling, while a typed 0 is returned as 0 and makes WalkInEx ask
  // again.
  const bool cancelled = pad.cancelled;
  const bool typed = !pad.text.empty();
  const int covers = pad.value;
  pad.Clear();
  return cancelled || !typed ? -1 : covers;
}

// A bar bill moved onto the walk-in's table joins the new bill with its offers and kitchen orders.
void RDCarriedMerge(CTransaction& t, const char* carried) {
  CTransaction bar;
  // If the carried bill cannot be loaded or merged, only the log tells of it, and the walk-in goes
  // on with its own new bill.
  if (!bar.LoadFrom(carried)) {
    LogPrintf("CRD_Control::WalkInEx %s not loaded", carried);
    return;
  }
  // The merge closes the carried bill, emptied, and hands it back to the registry.
  if (!t.Merge(bar)) {
    LogPrintf("CRD_Control::WalkInEx merge of %s error %d", carried, t.LastError);
    return;
  }
  // The offers are worked out again over the joined lines, since items of the two bills may now
  // complete an offer together.
  RunMixMatch(t, 0);
  t.head.StateFlags = static_cast<uint16_t>(t.head.StateFlags & ~(1u << 1));
  t.SendOrders();
}

}  // namespace

// False means the table must not be opened: the staff declined or a step failed. True with opened
// left false means this function has no part in it, as a bill is already open or the table is
// outside the reservation areas. True with opened set means the bill is open, saved and linked to
// its new booking.
bool CRD_Control::WalkInEx(int table, int covers, bool* opened, const char* carried) {
  *opened = false;
  if (TranIsOpen() || !TableInArea(table)) return true;
  if (!GlobalMsgBox().AskYesNo(kRDWalkInTitle, "Proceed with a walk-in booking\nfor table %d?", table)) return false;
  if (!CheckTableAgainstDiary(table)) return false;
  // A count passed in from 1 to 99 is used without asking; 0 or 120 brings up the pad until the
  // entry fits or is cancelled.
  while (covers < 1 || covers > 99) {
    covers = RDCoversAsk();
    if (covers < 0) return false;
  }
  SaleValuesGet().tillCovers = covers;
  const RD_Table* record = FindTableByNumber(table);
  if (!record) {
    ErrorShow("WalkInEx", 20020, "invalid table number");
    return false;
  }
  bool override = false;
  // Six guests at a table for 4 need a Yes here, and the request then carries override_covers set
  // to 1. A count that fits is sent without that parameter.
  if (record->Covers < covers) {
    if (!GlobalMsgBox().AskYesNo(kRDWalkInTitle, "Table %d has %d covers\n%d covers have been requested\nProceed anyway?",
                                 table, record->Covers, covers))
      return false;
    override = true;
  }
  const time_t now = RDNow();
  struct tm local {};
  localtime_r(&now, &local);
  // The seconds are sent as 00, so a walk-in at 19:42:37 is booked for 19:42:00 local time.
  std::vector<std::pair<std::string, std::string>> params = {
      {"covers", std::to_string(covers)},
      {"table_id", std::to_string(record->TableId)},
      {"visit_date_time", brenlo::text::Format("%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                                               local.tm_mday, local.tm_hour, local.tm_min, 0)}};
  if (override) params.emplace_back("override_covers", "1");
  std::string reply;
  const int sent = Exchange(Request("Make Booking", params), reply);
  if (sent == 1) {
    ErrorShow("WalkInEx", 20003, "fail");
    return false;
  }
  if (sent == 2) {
    ErrorShow("WalkInEx", 20004, "Reply timeout");
    return false;
  }
  // A true result means the reply was an error. After a good reply the new booking is the current
  // one, which is why its number is read only now.
  if (BookingReplyRead("WalkInEx", 20000, reply, true)) return false;
  const int32_t booking = Current().bookingId;
  item5_def opening;
  if (!OpeningItem(opening)) {
    LogPrintf("CRD_Control::WalkInEx %d RD Opening PLU absent", booking);
    GlobalMsgBox().MessageOk(kRDWalkInTitle, "Booking %d\nRD Opening PLU absent", booking);
    return false;
  }
  // The bill is opened straight into the current transaction, so it is already the till's open
  // bill when the function returns.
  CTransaction& t = CurrentTran();
  if (!Registry().TranOpen(t, table, 0, CurrentServerNumber(), false, true, false) || !t.Begin(1)) {
    ErrorShow("WalkInEx", 20050, "");
    // A bill that was assigned but could not be begun is taken out of the registry, or the table
    // would stay occupied by it.
    if (t.IsAssigned()) Registry().RemoveTran(t);
    return false;
  }
  t.head.ncovers = static_cast<uint16_t>(covers);
  t.head.OwnerTill = static_cast<uint32_t>(g_TillNo);
  t.AppendItem(opening);
  t.ext.TillID2 = static_cast<uint16_t>(g_TillNo);
  t.ext.TableStatusId = static_cast<uint32_t>(booking);
  t.ext.BookingFlags = static_cast<uint16_t>(t.ext.BookingFlags & ~kRDVipFlag);
  CRD_BookingsTables().Assign(booking, table);
  ArrivalStatus(booking, 1);
  MealStatusSet(booking, 1);
  t.ext.ArrivalStatus = 1;
  *opened = true;
  // The carried lines join before the audit line and the totals, so both cover the whole bill.
  if (carried) RDCarriedMerge(t, carried);
  if (t.ItemCount() > 0) brenlo::transaction::AuditTranSelected(t);
  t.RecalcTotals();
  t.Save();
  Registry().TranDispatch(t);
  // The split and covers come from the bill rather than the parameters, so the floor view shows
  // what was saved.
  brenlo::registry::TableStatesSet(t.head.TblNo, t.head.Split, 1, t.head.ncovers);
  return true;
}

// Unlike a walk-in, a move to a table with too few covers is refused outright: 6 guests cannot go
// to a table for 4. A bill without a booking also gives false, so the check is meant for booked
// bills only.
bool CRD_Control::MoveCoversCheck(int table) {
  if (!TranIsOpen() || CurrentTran().ext.TableStatusId == 0) return false;
  if (!CheckTableAgainstDiary(table)) return false;
  const RD_Table* record = FindTableByNumber(table);
  if (!record) {
    GlobalMsgBox().MessageOk(kRDWalkInTitle, "Invalid table %d", table);
    return false;
  }
  const int covers = CurrentTran().head.ncovers;
  if (record->Covers < covers) {
    GlobalMsgBox().MessageOk(kRDWalkInTitle, "Table %d has %d covers\nYou cannot move this table\n(%d covers)", table,
                             record->Covers, covers);
    return false;
  }
  return true;
}
