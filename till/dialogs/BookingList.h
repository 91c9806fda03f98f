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

// Up to 21 rows of the statement from its row `skip` (0 the first); false when it could not be run.
bool BookingListLoad(const std::string& query, std::vector<BookingListRow>& rows, int skip = 0);
// The printed booking list of the day starting at `day` (the cancelled left out) on this till's report
// printer, after the operator agrees; false when not printed.
bool BookingListPrintDay(std::time_t day);

// The deposit column: "%s%c%d", the sign, the currency symbol and the whole units (the pence dropped).
std::string BookingMoneyWhole(int32_t pence, char symbol);

}  // namespace brenlo::dialogs

// The bookings list screen ("BOOKINGLIST2"): the bookings of a day, from a day on, or all, of one customer
// or any, 21 a page; a booking chosen by touching its row. Later runs of one list go on where it was.
class CBookingList {
 public:
  // The BookID chosen, or 0. With `newBooking` the list offers "New", which sets it to 1 (result 0).
  int Run(std::time_t date, int mode, int customer, int* newBooking = nullptr);
  // Run for today.
  int RunToday(int mode, int customer, int* newBooking = nullptr);
  // The printed booking list of the selected day.
  void PrintDay();

  const std::vector<brenlo::dialogs::BookingListRow>& Rows() const { return rows_; }
  int Mode() const { return mode_; }
  std::time_t Day() const { return day_; }

 private:
  void Load();
  void Show(bool offerNew);
  void PageDown();
  void Bottom();
  std::vector<brenlo::dialogs::BookingListRow> rows_;
  std::string query_;
  std::time_t day_ = 0;
  int mode_ = brenlo::dialogs::kBookingsOfDay;
  int customer_ = 0;
  int first_ = 0;
  bool setUp_ = false;
};

// The bookings manager's name of the list of today (mode 1 the day, 2 from it on): the BookID chosen, 0
// none, -1 when the list holds no booking.
inline int BookingList(int mode, int customer, int* newChoice) {
  CBookingList list;
  const int chosen = list.RunToday(mode, customer, newChoice);
  return chosen == 0 && list.Rows().empty() ? -1 : chosen;
}
