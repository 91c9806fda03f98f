// The bookings list ("BOOKINGLIST2"): its statement by date mode and customer, and its rows of 21.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "till/accounts/Bookings.h"

namespace brenlo::dialogs {

constexpr int kBookingListRows = 21;

// Date modes of the list: every booking, those of the selected day, those from the selected day on.
enum : int { kBookingsAll = 0, kBookingsOfDay = 1, kBookingsFromDay = 2 };

// The list's statement for the day starting at `day` (local midnight), a date mode and a customer
// (0: any), ordered by time and number.
std::string BookingListQuery(std::time_t day, int mode, int customer);

// One row: the booking and the total of its confirmed and used deposits (pence).
struct BookingListRow {
  CBookingBase booking;
  int32_t deposits = 0;
};

// Up to 21 rows of the statement from its first row; false when it could not be run.
bool BookingListLoad(const std::string& query, std::vector<BookingListRow>& rows);
// The printed booking list of the day starting at `day` (the cancelled left out) on this till's report
// printer, after the operator agrees; false when not printed.
bool BookingListPrintDay(std::time_t day);

// The deposit column: "%s%c%d", the sign, the currency symbol and the whole units (the pence dropped).
std::string BookingMoneyWhole(int32_t pence, char symbol);

}  // namespace brenlo::dialogs
