#include "till/dialogs/BookingList.h"

#include <cstdlib>

#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"
#include "till/accounts/Customer.h"
#include "till/accounts/ReportJob.h"
#include "till/dialogs/BookingsOverview.h"
#include "till/dialogs/DateTimeSelector.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolWriter.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;

namespace brenlo::dialogs {

namespace {

int32_t DepositTotal(int32_t booking) {
  CDeposits rs;
  int32_t total = 0;
  const std::string sql = Format("SELECT * FROM [%s] WHERE [BookID]=%d AND ([Status]=%d OR [Status]=%d)",
                                 rs.TableName().c_str(), booking, kDepositConfirmed, kDepositUsed);
  for (int ok = rs.MoveFirst(sql.c_str()); ok; ok = rs.MoveNext(1)) total += rs.Value;
  return total;
}

}  // namespace

std::string BookingListQuery(std::time_t day, int mode, int customer) {
  std::string sql;
  if (mode == kBookingsFromDay)
    sql = Format("SELECT * FROM Bookings WHERE [TimePoint]>='%s' ", BookingSqlTime(day).c_str());
  else if (mode == kBookingsOfDay)
    sql = Format("SELECT * FROM Bookings WHERE [TimePoint]>='%s' AND [TimePoint]< '%s' ", BookingSqlTime(day).c_str(),
                 BookingSqlTime(BookingDayStep(day, 1)).c_str());
  else
    sql = "SELECT * FROM Bookings";
  if (customer != 0) sql += Format(mode == kBookingsAll ? " WHERE [CustomerID]=%d " : " AND [CustomerID]=%d ", customer);
  return sql + " ORDER BY [TimePoint],[BookID]";
}

bool BookingListLoad(const std::string& query, std::vector<BookingListRow>& rows) {
  rows.clear();
  CBooking rs;
  if (!rs.IsConnected()) return false;
  for (int ok = rs.MoveFirst(query.c_str()); ok && static_cast<int>(rows.size()) < kBookingListRows;
       ok = rs.MoveNext(1))
    rows.push_back(BookingListRow{rs.Record(), 0});
  for (BookingListRow& r : rows) r.deposits = DepositTotal(r.booking.BookID);
  return true;
}

bool BookingListPrintDay(std::time_t day) {
  if (!GlobalMsgBox().AskYesNo("${N} Customer Bookings", "Print all bookings for\n%s ?", EnglishTimeText(day, "%A %d.%m.%Y").c_str()))
    return false;
  SpoolJob* job = AccountsReportJob();
  if (!job) return false;
  AccountsReportHeader(job);
  SpoolAttr(job, "nottall");
  SpoolPrintf(job, "Booking list for %s\n", EnglishTimeText(day, "%A %d.%m.%y").c_str());
  const SYSTEMTIME now = brenlo::opdb::LocalSystemTime(std::time(nullptr));
  SpoolPrintf(job, "Printed on %02d.%02d.%02d\n\n", now.wDay, now.wMonth, now.wYear % 100);
  const std::string sql = Format("SELECT * FROM Bookings WHERE [TimePoint]>='%s' AND [TimePoint]< '%s' AND [Status]<>%d ORDER BY [TimePoint],[BookID]",
                                 BookingSqlTime(day).c_str(), BookingSqlTime(BookingDayStep(day, 1)).c_str(), kBookingCancelled);
  CBooking rs;
  int bookings = 0, covers = 0;
  for (int ok = rs.MoveFirst(sql.c_str()); ok;) {
    const SYSTEMTIME at = brenlo::opdb::LocalSystemTime(rs.TimePoint);
    SpoolPrintf(job, "Ref:%5d  %02d:%02d  Covers: %d\n", rs.BookID, at.wHour, at.wMinute, rs.Covers);
    const std::string prefix = Format(" (%d) ", rs.CustomerID);
    CCustomer1 c;
    const std::string name = c.Equ(rs.CustomerID) ? c.GetDisplayName(40 - static_cast<int>(prefix.size()), 0) : std::string();
    SpoolPrintf(job, "%s%s\n", prefix.c_str(), name.c_str());
    const std::string info(brenlo::text::TrimBlanks(rs.Info));
    if (!info.empty()) SpoolPrintf(job, "%s\n", info.c_str());
    ++bookings;
    covers += rs.Covers;
    ok = rs.MoveNext(1);
    if (ok) SpoolWrite(job, "\n");
  }
  const std::string rule(40, '-');
  SpoolPrintf(job, "%s\nTotal %d bookings\nTotal %d covers\n%s\n\n\n\n\n\n\n\n\n", rule.c_str(), bookings, covers, rule.c_str());
  SpoolAttr(job, "cut");
  return brenlo::spooler::spoolw_close(job, 1) == 0;
}

std::string BookingMoneyWhole(int32_t pence, char symbol) {
  return Format("%s%c%d", pence < 0 ? "-" : "", symbol, std::abs(pence) / 100);
}

}  // namespace brenlo::dialogs
