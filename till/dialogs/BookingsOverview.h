// The bookings overview ("BOOKINGSVIEW"): a day cut into 96 quarter hours with the bookings present,
// their covers and the bookings starting in each.
#pragma once
#include <ctime>
#include <string>
#include <vector>

namespace brenlo::dialogs {

constexpr int kBookingSlots = 96;
constexpr int kBookingSlotMinutes = 15;

struct BookingSlot {
  std::time_t start = 0;
  int minutes = kBookingSlotMinutes;
  int covers = 0;
  int present = 0;
  int starts = 0;
};

struct BookingDay {
  std::time_t day = 0;   // local midnight
  BookingSlot slots[kBookingSlots];
  int bookings = 0, covers = 0, starts = 0;
};

// A booking as the overview counts it.
struct BookingSpan {
  std::time_t point = 0;   // local time
  int minutes = 0;
  int covers = 0;
};

// Local midnight of the day of `t`; of the day `days` after (or before) the one starting at `day`.
std::time_t BookingDayStart(std::time_t t);
std::time_t BookingDayStep(std::time_t day, int days);
// A local time as the booking statements write it: "YYYY-MM-DD HH:MM:SS".
std::string BookingSqlTime(std::time_t t);
// The slots of the day that starts at `day` (local midnight) from the bookings given: a span clipped to
// the day adds its booking and covers to every slot from its first to its last quarter hour, both
// included; it starts in its first slot unless it began the day before.
void BookingSlotsCompute(std::time_t day, const std::vector<BookingSpan>& bookings, BookingDay& out);
// The same from the data master's bookings of that day and the one before (cancelled ones left out);
// false when they could not be read (the day stays empty).
bool BookingSlotsLoad(std::time_t day, BookingDay& out);
// The overview's lines: "Starts (N)|Covers (M)", then "HH:MM - HH:MM| starts| covers" of every slot
// that holds a booking.
std::vector<std::string> BookingOverviewLines(const BookingDay& day);
// The first slot the overview shows for `rows` rows a page: the pinned page (till variable
// BookingViewInitialSegment) when there is one, else the page of the given time.
int BookingViewFirstSlot(std::time_t t, int rows);

// The overview screen ("BOOKINGSVIEW") of a day (today when `date` is before 2001): true when a date and
// time was chosen, stored in `date` (a start time picked with `pickTime`; the day, with `newBooking` set to
// 1, by "New").
bool BookingsOverview(std::time_t& date, bool pickTime, int* newBooking = nullptr);
// The overview of now, without picking a time.
bool BookingsOverviewToday(std::time_t& date, int* newBooking = nullptr);

}  // namespace brenlo::dialogs

// The bookings manager's names of the overview: of today (a time for a new booking chosen), and of a
// time's day (a time chosen when editable).
inline bool BookingDayOverview(std::time_t& time, int* chosen) { return brenlo::dialogs::BookingsOverviewToday(time, chosen); }
inline bool BookingDayViewScreen(std::time_t& time, bool editable) { return brenlo::dialogs::BookingsOverview(time, editable); }
