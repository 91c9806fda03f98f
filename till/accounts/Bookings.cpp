#include "till/accounts/Bookings.h"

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
  if (!IsFieldNull("DepositRequired") && GetFieldCents("DepositRequired", cents)) DepositRequired = cents / 100;
  GetFieldTime("TimeMade", TimeMade);
  GetFieldNull0("MadeBy", MadeBy);
  GetFieldNull0("Status", Status);
  if (Status == 0) Status = kBookingBooked;
  int32_t trnno = 0;
  GetFieldNull0("TrnnoUse", trnno);
  TrnnoUse = static_cast<uint32_t>(trnno);
  GetFieldNull0("ExternRef", ExternRef);
  for (int i = 0; i < 8; ++i) {
    GetFieldNull0(Format("DealType%d", i + 1).c_str(), DealType[i]);
    if (!IsFieldNull(Format("DealID%d", i + 1).c_str())) GetField(Format("DealID%d", i + 1).c_str(), DealID[i]);
  }
  return 1;
}

int CBooking::PutFields() {
  SetField("CustomerID", CustomerID);
  if (DepositID) SetField("DepositID", DepositID);
  SetField("TimePoint", brenlo::opdb::LocalSystemTime(TimePoint));
  SetField("Duration", Duration);
  SetField("Covers", Covers);
  SetField("Location", Location.substr(0, 60));
  SetField("Info", Info.substr(0, 200));
  SetFieldCents("DepositRequired", DepositRequired * 100);
  if (TimeMade) SetField("TimeMade", brenlo::opdb::LocalSystemTime(TimeMade));
  SetField("MadeBy", MadeBy);
  SetField("Status", Status);
  SetField("TrnnoUse", static_cast<int32_t>(TrnnoUse));
  if (ExternRef) SetField("ExternRef", ExternRef);
  for (int i = 0; i < 8; ++i) {
    if (DealType[i] == 0 && DealID[i] == 0) continue;
    SetField(Format("DealType%d", i + 1).c_str(), DealType[i]);
    SetField(Format("DealID%d", i + 1).c_str(), static_cast<uint64_t>(DealID[i]));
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

int BookingSave(CBookingBase& booking, bool isNew, std::string& error) {
  CBooking row;
  if (!row.IsConnected()) {
    error = "Could not connect to master database!";
    return 0;
  }
  if (isNew) {
    booking.TimeMade = std::time(nullptr);
    booking.Status = kBookingBooked;
    static_cast<CBookingBase&>(row) = booking;
    if (!row.OpenRS("SELECT * FROM Bookings WHERE 1=0") || !row.AddNew(0) || !row.Update()) {
      error = Format("Booking Update error @%d", 1);
      return 0;
    }
    booking.BookID = row.GetIdentity(0);
    return booking.BookID > 0 ? 1 : 0;
  }
  if (!row.SelectByBookID(booking.BookID)) {
    error = Format("Booking Update error @%d", 2);
    return 0;
  }
  static_cast<CBookingBase&>(row) = booking;
  if (!row.Update()) {
    error = Format("Booking Update error @%d", 3);
    return 0;
  }
  return 1;
}

bool BookingDepositTotals(int32_t booking, int& count, int32_t& total) {
  count = 0;
  total = 0;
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
    total += rs.Value;
  }
  return true;
}

int AddBookingDeposits(const CBookingBase& booking, CTransaction& tran) {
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
    if (!DepositPrepaymentAdd(id, value, tran, true)) continue;
    if (item5_def* last = tran.GetLastItem()) last->PromoFlags |= kBookingMark;
    ++added;
  }
  return added;
}

int BookingManagerActive() {
  if (LogOnce("BookingManager")) LogPrintf("BookingManager: booking manager not available");
  return 0;
}

int BookingManagerAfterPay(int) { return BookingManagerActive(); }

void BookingManagerClose() { BookingManagerActive(); }
