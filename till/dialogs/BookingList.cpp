#include "till/dialogs/BookingList.h"

#include <cstdlib>

#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"
#include "till/dialogs/BookingsOverview.h"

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

std::string BookingMoneyWhole(int32_t pence, char symbol) {
  return Format("%s%c%d", pence < 0 ? "-" : "", symbol, std::abs(pence) / 100);
}

}  // namespace brenlo::dialogs
