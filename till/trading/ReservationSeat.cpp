// A booking of the reservation service seated at the till: on its tables with the covers shared out,
// on a free bar table first, and from the bar table to its own table later.
#include <algorithm>
#include <ctime>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/SellPlu.h"
#include "till/trading/sale/Subtotal.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionAuditTrail.h"

using brenlo::registry::Registry;

namespace {

constexpr char kRDTitle[] = "${N} ResDiary";
// The product that BookingStartAtBartable sells as its opening item. BookingStart takes its
// opening item from OpeningItem instead.
constexpr uint64_t kRDOpener = 100000000060000ull;

int RDRegError() { return Registry().GetLastError(); }

// A table of a booking must be free: false (logged and shown) on a registry error or open splits.
bool RDTableFree(const char* prefix, int32_t booking, int table) {
  // The error is tested before the split count, because a count of 0 means a free table only when
  // the registry call itself succeeded.
  uint32_t mask = 0;
  const int splits = Registry().GetTableSplits(0, table, mask);
  if (RDRegError() != 0) {
    LogPrintf("%s %d TranInfo table=%d error %d at 10\n", prefix, booking, table, RDRegError());
    GlobalMsgBox().MessageOk(kRDTitle, "TranInfo error %d at 10\n", RDRegError());
    return false;
  }
  if (splits > 0) {
    LogPrintf("%s %d Table %d is not free", prefix, booking, table);
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nTable %d is not free\nCannot open booking", booking, table);
    return false;
  }
  return true;
}

// The booking's prepayments on the bill, its audit line when it holds items, saved and written back.
void RDBillComplete(CTransaction& t, const RD_BookingInfo& b) {
  // Booking methods count from 1 and the bill's from 0, so method 3 becomes PayMeth 2, while 0 or
  // less also becomes 0. Tender equals Amount, so a prepayment gives no change.
  for (const RD_Payment& p : b.payments) {
    payment3_def pre{};
    pre.PayMeth = static_cast<uint16_t>(p.method > 0 ? p.method - 1 : 0);
    pre.Amount = p.pence;
    pre.Tender = p.pence;
    pre.VatCreditBand = -1;
    t.AddPrepayment(pre);
  }
  t.head.TillActive = static_cast<uint16_t>(g_TillNo);
  t.head.OwnerTill = static_cast<uint32_t>(g_TillNo);
  if (t.ItemCount() > 0) brenlo::transaction::AuditTranSelected(t);
  // The totals are worked out once the prepayments are on the bill, and the bill is saved before
  // the registry is given it, so both hold the same figures.
  t.RecalcTotals();
  t.Save();
  Registry().TranDispatch(t);
}

// The tables of a booking once each, in its order.
std::vector<RD_Table> RDDistinctTables(const RD_BookingInfo& b) {
  std::vector<RD_Table> out;
  // The first entry of a table wins: tables 5, 7, 5 give 5, 7, and the covers of the second 5 are
  // ignored. Without this BookingStart would try to open table 5 twice.
  for (const RD_Table& t : b.tables)
    if (std::none_of(out.begin(), out.end(), [&](const RD_Table& o) { return o.Number == t.Number; })) out.push_back(t);
  return out;
}

// The bills a failed seating opened are dropped again and their tables freed.
void RDUndoOpened(const std::vector<int>& opened) {
  CRD_BookingsTables map;
  // The first table may already be the current bill, so the current transaction is let go before
  // its table is opened again in the loop.
  ClearCurrentTran();
  CurrentTran().Clear();
  for (int table : opened) {
    // The list holds just the tables whose setup was finished; BookingStart removes a bill that
    // failed halfway itself. Each table's state goes back to 0 and its link to the booking is
    // replaced by 0, even when its bill could not be reopened.
    CTransaction t;
    if (Registry().TranOpen(t, table, 0, CurrentServerNumber(), true, false, false)) Registry().TableVerify(t);
    brenlo::registry::TableStatesSet(table, 0, 1, 0);
    map.SetIfFree(0, table);
    LogPrintf("CRD_Control::BookingStart deleting (%d) tran table %d", static_cast<int>(t.head.TrnNo), table);
  }
  CurrentTable() = CurrentTableRecord{};
}

}  // namespace

bool CRD_Control::CoversConfirm() {
  RD_BookingInfo& b = Current();
  const int first = b.tables.empty() ? 0 : b.tables.front().Number;
  struct tm visit {};
  // struct tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  visit.tm_year = b.visitYear - 1900;
  visit.tm_mon = b.visitMonth - 1;
  visit.tm_mday = b.visitDay;
  visit.tm_hour = b.visitHour;
  visit.tm_min = b.visitMinute;
  char date[16] = "", time[8] = "";
  std::strftime(date, sizeof date, "%d %b", &visit);
  std::strftime(time, sizeof time, "%H:%M", &visit);
  const std::string title = std::string(kRDTitle) + " " + date;
  int covers = b.covers;
  // The question is repeated after a change of covers so that the staff confirm the new number. An
  // entry of 0 or less keeps the number shown before.
  for (;;) {
    const int answer = GlobalMsgBox().AskChoice(title.c_str(), "Proceed", "Cancel", "Change covers",
                                                "%s\nTable %d at %s\nCovers: %d", b.fullName.c_str(), first, time, covers);
    if (answer == 2) {
      const int entered = CoversEnter(true);
      if (entered > 0) covers = entered;
      continue;
    }
    if (answer != 0) return false;
    // The new number is kept in a local until CoversUpdate accepts it; then the booking and the
    // till's covers take it together. Cancelling therefore leaves the booking untouched.
    if (covers != b.covers && CoversUpdate(b.bookingId, covers)) {
      b.covers = covers;
      SaleValuesGet().tillCovers = covers;
    }
    return true;
  }
}

// Seats the current booking in two passes: all its tables are checked before the first is opened,
// then each gets a bill with its share of the covers. The first table's bill then becomes the
// current one and receives the prepayments. A failure after the first pass goes through
// RDUndoOpened, so a booking is not left on some of its tables.
bool CRD_Control::BookingStart(bool askArrival) {
  RD_BookingInfo& b = Current();
  if (!b.bookingId) return false;
  item5_def opening;
  if (!OpeningItem(opening)) {
    LogPrintf("CRD_Control::BookingStart %d RD Opening PLU absent", b.bookingId);
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nRD Opening PLU absent", b.bookingId);
    return false;
  }
  if (b.tables.empty()) {
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nNo tables assigned", b.bookingId);
    return false;
  }
  for (const RD_Table& table : b.tables) {
    // Cancel is the first button here, so only answer 1, Proceed, goes on; in CoversConfirm the
    // order is the other way round.
    if (!TableInArea(table.Number) &&
        GlobalMsgBox().AskChoice(kRDTitle, "Cancel", "Proceed", nullptr, "Table %d is not in an assigned Area\nProceed anyway?",
                                 table.Number) != 1)
      return false;
    if (!RDTableFree("CRD_Control::BookingStart", b.bookingId, table.Number)) return false;
  }

  const std::vector<RD_Table> tables = RDDistinctTables(b);
  CRD_BookingsTables map;
  std::vector<int> opened;
  int remaining = b.covers;
  bool ok = true;
  for (const RD_Table& table : tables) {
    CTransaction t;
    if (!Registry().TranOpen(t, table.Number, 0, CurrentServerNumber(), false, true, false) || !t.Begin(1)) {
      const int error = RDRegError();
      LogPrintf("CRD_Control::BookingStart %d Table %d error %d", b.bookingId, table.Number, error);
      GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nTable %d error %d\nCannot open booking", b.bookingId,
                               table.Number, error);
      // This table is not yet in the opened list, so RDUndoOpened would miss it and its bill has
      // to be removed here.
      if (t.Started() || t.IsAssigned()) Registry().RemoveTran(t);
      ok = false;
      break;
    }
    // Each table takes what it can hold of the covers still left: 7 guests on two tables of 4
    // become 4 and 3, and a third table would get 0. With 9 guests both tables get 4 and the last
    // guest is on neither bill. The lower limit keeps a negative count out of the unsigned field.
    const int covers = std::max(0, std::min(remaining, static_cast<int>(table.Covers)));
    remaining -= covers;
    t.head.ncovers = static_cast<uint16_t>(covers);
    t.AppendItem(opening);
    BookingToBill(t, b);
    // Later tables get arrival status 1 at once. The first keeps what BookingToBill left, since
    // its status is settled after the loop, by asking if need be.
    if (!opened.empty()) t.ext.ArrivalStatus = 1;
    t.RecalcTotals();
    // Saved, written back and left free: the first is opened as the current bill below. The floor view
    // then shows each table's share of the covers, as a bill opened at the table shows its own.
    const int split = t.head.Split;
    // The split number is copied out beforehand, because the bill is not read again once the
    // registry has cleared it.
    Registry().Clear(t);
    brenlo::registry::TableStatesSet(table.Number, split, 1, covers);
    map.SetIfFree(b.bookingId, table.Number);
    // Added only when the table is fully set up, as this list is what RDUndoOpened takes back.
    opened.push_back(table.Number);
  }
  // From here the work goes on with the shared current transaction, which OpenTable loads with the
  // first table's bill; the loop's own bills are gone by then.
  if (ok && !OpenTable(tables.front().Number, 0, false, 0, false)) {
    LogPrintf("CRD_Control::BookingStart %d Table %d error", b.bookingId, tables.front().Number);
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nTable %d error\nCannot open booking", b.bookingId,
                             tables.front().Number);
    ok = false;
  }
  // Status 1 applies when the question is not asked. An answer of 0 or less counts as a refusal
  // and undoes the tables already opened.
  int arrival = 1;
  if (ok && askArrival && CurrentTran().ext.ArrivalStatus == 0) {
    arrival = ArrivalStatusAsk();
    ok = arrival > 0;
  }
  if (!ok) {
    RDUndoOpened(opened);
    return false;
  }
  CTransaction& t = CurrentTran();
  // The service is told only when the bill has no arrival status yet, so a status that came with
  // the booking is not overwritten.
  if (t.ext.ArrivalStatus == 0) {
    ArrivalStatus(b.bookingId, arrival);
    t.ext.ArrivalStatus = static_cast<uint16_t>(arrival);
  }
  // The prepayments go on the first table's bill alone; adding them to every table would credit
  // the guests several times.
  RDBillComplete(t, b);
  return true;
}

bool CRD_Control::BookingStartAtBartable() {
  RD_BookingInfo& b = Current();
  if (!b.bookingId) return false;
  CRD_BookingsTables map;
  // A booking sits at one place at a time: a table number other than 0 means it is already seated
  // and the start is refused.
  if (const int at = map.TablesOfBooking(b.bookingId)) {
    LogPrintf("CRD_Control::BookingStartAtBartable booking %d is open at table %d", b.bookingId, at);
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d is already at table %d\nunable to start at bar", b.bookingId, at);
    return false;
  }
  const int area = BarTableArea();
  int table = 0;
  CTableAreas row;
  if (row.Equ(area)) {
    // Both ends of the area's range are tried and the first fit ends the search. A table without a
    // record, linked to a booking, with open splits or with a registry error is passed over
    // without a message. If the area itself is not found, table stays 0 and the staff are told
    // that none is free.
    for (int candidate = row.m_Rec.TblnoLo; candidate <= row.m_Rec.TblnoHi && !table; ++candidate) {
      CurrentTableRecord record;
      uint32_t mask = 0;
      if (!TableRecordLoad(candidate, record) || map.BookingOfTable(candidate) != 0) continue;
      if (Registry().GetTableSplits(0, candidate, mask) == 0 && RDRegError() == 0) table = candidate;
    }
  }
  if (!table) {
    LogPrintf("CRD_Control::BookingStartAtBartable booking %d no free bar tables in area %d", b.bookingId, area);
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d no free bar tables", b.bookingId);
    return false;
  }
  // The table is checked again just before it is opened, this time with a message, because the
  // search only skips tables and reports nothing.
  if (!RDTableFree("CRD_Control::BookingStartAtBartable", b.bookingId, table)) return false;
  if (!OpenTable(table, -1, false, b.covers, false) || !CreateTran()) return false;
  CTransaction& t = CurrentTran();
  BookingToBill(t, b);
  // Marks the bill as waiting at the bar; BookingMoveFromBartable takes the mark off again.
  t.ext.BookingFlags |= kRDBarTableFlag;
  CProduct opener;
  if (!opener.Equ(kRDOpener)) {
    LogPrintf("CRD_Control::BookingStartAtBartable %d RD Opening PLU absent", b.bookingId);
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nRD Opening PLU absent", b.bookingId);
    return false;
  }
  int consolidated = 0;
  item5_def sold;
  // The opening item is sold through the normal sale path on the current bill, where BookingStart
  // appends a ready-made line to each bill.
  const int result = SellPlu(opener, 0, &consolidated, &sold, 0, 0);
  if (result != sellplu::kSold) {
    LogPrintf("CRD_Control::BookingStartAtBartable %d Table %d could not add opening item (%d)", b.bookingId, table,
              result);
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nTable %d could not add opening item (%d)", b.bookingId, table,
                             result);
    return false;
  }
  // Status 3 is the one BookingMoveFromBartable expects to find on a bill that started at the bar.
  if (t.ext.ArrivalStatus == 0) {
    ArrivalStatus(b.bookingId, 3);
    t.ext.ArrivalStatus = 3;
  }
  RDBillComplete(t, b);
  // The table is linked to the booking only once the bill is complete, so an earlier return leaves
  // no link behind.
  map.Assign(b.bookingId, table);
  return true;
}

bool CRD_Control::BookingMoveFromBartable(bool tranOpen) {
  RD_BookingInfo& b = Current();
  if (!b.bookingId) return false;
  if (b.tables.empty()) {
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nNo tables assigned", b.bookingId);
    return false;
  }
  // The bill moves to the booking's first table only; any others in the list are not opened here.
  // That table must be free before the bar bill is touched.
  const int first = b.tables.front().Number;
  uint32_t mask = 0;
  const int splits = Registry().GetTableSplits(0, first, mask);
  if (RDRegError() != 0) {
    LogPrintf("CRD_Control::BookingReopen %d TranInfo table=%d error %d at 10\n", b.bookingId, first, RDRegError());
    GlobalMsgBox().MessageOk(kRDTitle, "TranInfo error %d at 10\n", RDRegError());
    return false;
  }
  if (splits > 0) {
    LogPrintf("CRD_Control::BookingMoveFromBartable %d Table %d already occupied", b.bookingId, first);
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nTable %d is already occupied", b.bookingId, first);
    return false;
  }
  CRD_BookingsTables map;
  int bar = 0;
  // With a bill open, its own table is taken as the bar table. Otherwise the table is looked up by
  // booking and its bill opened, so both ways continue with the current transaction.
  if (tranOpen) {
    bar = CurrentTran().head.TblNo;
  } else {
    bar = map.TablesOfBooking(b.bookingId);
    if (!bar) {
      LogPrintf("CRD_Control::BookingMoveFromBartable %d could not locate bar table", b.bookingId);
      GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nCould not locate bar table", b.bookingId);
      return false;
    }
    if (!OpenTable(bar, -1, false, 0, false)) return false;
  }
  CTransaction& t = CurrentTran();
  // The open bill may belong to other guests and the table link may be out of date, so the booking
  // number on the bill itself decides.
  if (static_cast<int32_t>(t.ext.TableStatusId) != b.bookingId) {
    LogPrintf("CRD_Control::BookingMoveFromBartable: Incorrect Booking ID %d Table %d has %d", b.bookingId, bar,
              static_cast<int>(t.ext.TableStatusId));
    GlobalMsgBox().MessageOk(kRDTitle, "Incorrect Booking ID %d\nTable has %d", b.bookingId,
                             static_cast<int>(t.ext.TableStatusId));
    return false;
  }
  if (t.ext.ArrivalStatus != 3) {
    LogPrintf("CRD_Control::BookingMoveFromBartable: Booking ID %d incorrect arrival status %d (bartab=%d)", b.bookingId,
              t.ext.ArrivalStatus, bar);
    GlobalMsgBox().MessageOk(kRDTitle, "Booking ID %d\nincorrect arrival status %d", b.bookingId, t.ext.ArrivalStatus);
  }
  // Asked before the move, so that a cancel leaves the bill at the bar table with its flag and
  // status unchanged.
  const int arrival = ArrivalStatusAsk();
  if (arrival < 0) return false;
  if (!Registry().TranMove(t, first, 0, t.head.SrvNo)) {
    const int error = RDRegError();
    LogPrintf("CRD_Control::BookingMoveFromBartable id=%d %d to %d TranMove fail %d", b.bookingId, bar, first, error);
    GlobalMsgBox().MessageOk(kRDTitle, "Booking %d\nMove to table %d failed(%d)", b.bookingId, first, error);
    return false;
  }
  // The current table record still describes the bar table after the move and must be loaded anew
  // for the new one.
  TableRecordLoad(first, CurrentTable());
  // The service, the flag and the status change only after the registry has moved the bill; a
  // failed move returns before any of them.
  ArrivalStatus(b.bookingId, arrival);
  t.ext.BookingFlags &= static_cast<uint16_t>(~kRDBarTableFlag);
  t.ext.ArrivalStatus = static_cast<uint16_t>(arrival);
  t.Save();
  Registry().TranDispatch(t);
  // The bar table is released before the new one is linked, so the booking is never listed at two
  // tables and a search for it cannot find the old one.
  map.Assign(0, bar);
  map.Assign(b.bookingId, first);
  return true;
}
