/*
 * Stores and loads customer bookings on the data master and links them to their deposits and to
 * the sale. CBooking converts between a record and its row, while BookingSave and BookingLoad wrap
 * it so that callers handle a plain CBookingBase. A change to a stored booking loads the whole
 * record, alters it and saves it again, as Finish does. Confirmed deposits are found by the
 * booking's number, either to be totalled or to be added to a transaction. A separate flag tracks
 * the wait for the booking manager.
 */
#include "till/accounts/Bookings.h"

#include <atomic>
#include <utility>
#include <vector>

#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

CBooking::CBooking() {
  m_TableName = "Bookings";
  m_OrderColumn = "BookID";
  m_KeyNames[0] = "BookID";
  m_KeyCount = 1;
  m_HasIdentity = 1;
  SetDefaultTill();
}

// The bookings live on the data master; on the data master itself that is this till's own database.
void CBooking::SetDefaultTill() {
  const int master = GetDataMasterTill();
  m_Till = master <= 0 || master == g_TillNo ? 0 : master;
}

int CBooking::GetFields() {
  CBookingBase& r = *this;
  // The record part is reset first, so that nothing of a row read earlier survives where this one
  // has a NULL.
  r = CBookingBase{};
  GetFieldNull0("BookID", BookID);
  GetFieldNull0("CustomerID", CustomerID);
  GetFieldNull0("DepositID", DepositID);
  GetFieldTime("TimePoint", TimePoint);
  GetFieldNull0("Duration", Duration);
  GetFieldNull0("Covers", Covers);
  GetField("Location", Location);
  GetField("Info", Info);
  Location = brenlo::text::TrimRight(Location);
  Info = brenlo::text::TrimRight(Info);
  int32_t cents = 0;
  // The member holds whole currency units: 2500 cents become 25, and PutFields multiplies by 100
  // again.
  if (!IsFieldNull("DepositRequired") && GetFieldCents("DepositRequired", cents)) DepositRequired = cents / 100;
  GetFieldTime("TimeMade", TimeMade);
  GetFieldNull0("MadeBy", MadeBy);
  GetFieldNull0("Status", Status);
  // A row without a status is treated as booked.
  if (Status == 0) Status = kBookingBooked;
  int32_t trnno = 0;
  GetFieldNull0("TrnnoUse", trnno);
  TrnnoUse = static_cast<uint32_t>(trnno);
  GetFieldNull0("ExternRef", ExternRef);
  // Slots whose type is NULL are skipped: the deals are packed from the first slot on.
  int n = 0;
  // With types 5, NULL and 8 in the first three slots, DealType starts 5, 8, and a later save
  // writes them to slots 1 and 2 and sets slot 3 to NULL.
  for (int slot = 1; slot <= kBookingDeals; ++slot) {
    const std::string type = Format("DealType%d", slot), id = Format("DealID%d", slot);
    if (IsFieldNull(type.c_str())) continue;
    GetFieldNull0(type.c_str(), DealType[n]);
    if (!IsFieldNull(id.c_str())) GetField(id.c_str(), DealID[n]);
    ++n;
  }
  return 1;
}

int CBooking::PutFields() {
  SetField("CustomerID", CustomerID);
  if (DepositID) SetField("DepositID", DepositID);
  SetField("TimePoint", brenlo::opdb::LocalSystemTime(TimePoint));
  SetField("Duration", Duration);
  SetField("Covers", Covers);
  // Longer texts are cut to 60 and 200 characters here; the caller's record keeps its full text.
  SetField("Location", Location.substr(0, 60));
  SetField("Info", Info.substr(0, 200));
  SetFieldCents("DepositRequired", DepositRequired * 100);
  if (TimeMade) SetField("TimeMade", brenlo::opdb::LocalSystemTime(TimeMade));
  SetField("MadeBy", MadeBy);
  SetField("Status", Status);
  SetField("TrnnoUse", static_cast<int32_t>(TrnnoUse));
  if (ExternRef) SetField("ExternRef", ExternRef);
  // The deals while they last (a type of 0 ends them), NULL in the slots after.
  const int deals = BookingDealCount(*this);
  for (int i = 0; i < kBookingDeals; ++i) {
    const std::string type = Format("DealType%d", i + 1), id = Format("DealID%d", i + 1);
    if (i < deals) {
      SetField(type.c_str(), DealType[i]);
      SetField(id.c_str(), static_cast<uint64_t>(DealID[i]));
    } else {
      SetFieldNull(type.c_str());
      SetFieldNull(id.c_str());
    }
  }
  return 1;
}

int CBooking::BuildKey() {
  m_KeyQuery = Format("SELECT * FROM Bookings WHERE [BookID]=%d", BookID);
  return 1;
}

bool CBooking::SelectByBookID(int32_t number) {
  return OpenGet(Format("SELECT * FROM %s WHERE [BookID]=%d", m_TableName.c_str(), number).c_str()) != 0;
}

// Counts up to the first 0, so types 5, 8, 0, 2 give 2 and the last one is ignored. Deals must
// therefore be kept without gaps.
int BookingDealCount(const CBookingBase& booking) {
  int n = 0;
  while (n < kBookingDeals && booking.DealType[n] != 0) ++n;
  return n;
}

// Returns 1 when stored. The whole record is written, not just what changed, so a booking to be
// altered has to be loaded first. For a new one the creation time, the status and, after the
// insert, the BookID are set in the caller's record as well.
int BookingSave(CBookingBase& booking, bool isNew, std::string& error) {
  error.clear();
  if (isNew) {
    booking.TimeMade = std::time(nullptr);
    booking.Status = kBookingBooked;
  }
  CBooking row;
  if (!row.IsConnected()) {
    error = "Could not connect to master database!";
    return 0;
  }
  // The cast copies only the record part and leaves the table name, key and connection of row
  // alone. For a new booking it must follow the lines that set the time and status.
  static_cast<CBookingBase&>(row) = booking;
  if (isNew) {
    if (!row.OpenRS("SELECT * FROM Bookings WHERE 1=0") || !row.AddNew(0) || !row.Update()) {
      error = Format("Booking Update error @%d", 1);
      return 0;
    }
    booking.BookID = row.GetIdentity(0);
    return booking.BookID > 0 ? 1 : 0;
  }
  // Opened without loading: the record's own values are what the update writes.
  if (!row.OpenRS(Format("SELECT * FROM Bookings WHERE [BookID]=%d", booking.BookID).c_str()) || row.EndOfFile()) {
    // Reached when the query fails and also when no booking has this number any more.
    error = Format("Booking Update error @%d", 3);
    return 0;
  }
  static_cast<CBookingBase&>(row) = booking;
  if (!row.Update()) {
    error = Format("Booking Update error @%d", 4);
    return 0;
  }
  return 1;
}

// False has two causes: no connection, which is shown in a box, and an unknown number, which is
// silent and left to the caller to report. In both cases booking stays as it was.
bool BookingLoad(int32_t number, CBookingBase& booking) {
  CBooking row;
  if (!row.IsConnected()) {
    GlobalMsgBox().MessageOk("${N} Customer Bookings", "%s", "Could not connect to master database!");
    return false;
  }
  if (!row.SelectByBookID(number)) return false;
  booking = row.Record();
  return true;
}

// Number 0 means the sale has no booking, so nothing is looked up or logged.
bool CBookingControl3::Finish(int32_t number, bool backToPending) {
  if (number == 0) return false;
  CBookingBase booking;
  if (!BookingLoad(number, booking)) {
    LogPrintf("CBookingControl3::Finish Booking ID %d not found", number);
    return false;
  }
  LogPrintf("Booking %d finished", number);
  booking.Status = backToPending ? kBookingBooked : kBookingUsed;
  std::string error;
  return BookingSave(booking, false, error) != 0;
}

// Returns the first message that applies, or null when the booking is acceptable. A duration of 0
// or 1440 passes and 1441 does not; a time equal to now still passes.
const char* BookingValidate(const CBookingBase& booking, std::time_t now) {
  if (booking.CustomerID == 0) return "No customer has been entered";
  if (booking.TimePoint == 0) return "Invalid date";
  if (booking.Duration < 0 || booking.Duration > 1440) return "Maximum duration is 24h\n(1440 minutes)";
  if (booking.TimePoint < now) return "Date/time has already passed!";
  return nullptr;
}

bool BookingDepositTotals(int32_t booking, int& count, int32_t& total) {
  count = 0;
  total = 0;
  // A deposit without a booking also holds BookID 0, so the query would add up deposits that
  // belong to no booking.
  if (booking == 0) return true;
  CDeposits rs;
  if (!rs.IsConnected()) {
    GlobalMsgBox().MessageOk("${N} Booking", "Could not connect to datamaster (%d) database", GetDataMasterTill());
    return false;
  }
  const std::string sql =
      Format("SELECT * FROM [CustomerDeposits] WHERE [BookID]=%d AND [Status]=%d", booking, kDepositConfirmed);
  for (int ok = rs.MoveFirst(sql.c_str()); ok; ok = rs.MoveNext(1)) {
    ++count;
    // Value is in cents: confirmed deposits of 10.00 and 5.50 give count 2 and total 1550.
    total += rs.Value;
  }
  return true;
}

int AddBookingDeposits(const CBookingBase& booking, CTransaction& tran) {
  // The deposits are collected first and the recordset is released at the end of the block, so
  // none is open on the table while DepositPrepaymentAdd works.
  std::vector<std::pair<uint32_t, int32_t>> confirmed;
  {
    CDeposits rs;
    const std::string sql =
        Format("SELECT * FROM [CustomerDeposits] WHERE [BookID]=%d AND [Status]=%d", booking.BookID, kDepositConfirmed);
    for (int ok = rs.MoveFirst(sql.c_str()); ok; ok = rs.MoveNext(1))
      confirmed.emplace_back(static_cast<uint32_t>(rs.ID), rs.Value);
  }
  int added = 0;
  for (const auto& [id, value] : confirmed) {
    // A deposit that is refused is skipped and not counted, so the result can be lower than the
    // number confirmed.
    if (!DepositPrepaymentAdd(id, value, tran, true)) continue;
    // Relies on the deposit just added being the last item, so nothing may be added to the
    // transaction in between.
    if (item5_def* last = tran.GetLastItem()) last->PromoFlags |= kBookingMark;
    ++added;
  }
  return added;
}

namespace {
std::atomic<bool> g_managerWaiting{false};
}  // namespace

// Answers 1 from a call of BookingManagerClose until BookingManagerWaitEnd, and 0 before the first
// one.
int BookingManagerActive() { return g_managerWaiting.load() ? 1 : 0; }

void BookingManagerClose() { g_managerWaiting = true; }

void BookingManagerWaitEnd() { g_managerWaiting = false; }
