#include "till/dialogs/BookingsOverview.h"

#include <algorithm>

#include "platform/text/Text.h"
#include "till/accounts/Bookings.h"
#include "till/opdb/TillVars.h"

using brenlo::text::Format;

namespace brenlo::dialogs {

namespace {

std::string ClockText(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return Format("%02d:%02d", tm.tm_hour, tm.tm_min);
}

int MinuteOfDay(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_hour * 60 + tm.tm_min;
}

}  // namespace

// Days differ in length where the clocks change: a day is stepped by the calendar, not by 86400 s.
std::time_t BookingDayStep(std::time_t day, int days) {
  std::tm tm{};
  localtime_r(&day, &tm);
  tm.tm_mday += days;
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::time_t BookingDayStart(std::time_t t) { return BookingDayStep(t, 0); }

std::string BookingSqlTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return Format("%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
}

void BookingSlotsCompute(std::time_t day, const std::vector<BookingSpan>& bookings, BookingDay& out) {
  out = BookingDay{};
  out.day = day;
  for (int i = 0; i < kBookingSlots; ++i) {
    std::tm tm{};
    localtime_r(&day, &tm);
    tm.tm_min = i * kBookingSlotMinutes;
    tm.tm_isdst = -1;
    out.slots[i].start = std::mktime(&tm);
  }
  const std::time_t next = BookingDayStep(day, 1);
  for (const BookingSpan& b : bookings) {
    const std::time_t end = b.point + static_cast<std::time_t>(b.minutes) * 60;
    if (end <= day || b.point >= next) continue;
    const bool starts = b.point >= day;
    const std::time_t from = starts ? b.point : day;
    const int first = MinuteOfDay(from) / kBookingSlotMinutes;
    const int last = end >= next ? kBookingSlots : MinuteOfDay(end) / kBookingSlotMinutes;
    for (int i = first; i <= std::min(last, kBookingSlots - 1); ++i) {
      out.slots[i].present += 1;
      out.slots[i].covers += b.covers;
    }
    if (starts) out.slots[first].starts += 1;
    out.bookings += 1;
    out.covers += b.covers;
    if (starts) out.starts += 1;
  }
}

bool BookingSlotsLoad(std::time_t day, BookingDay& out) {
  std::vector<BookingSpan> spans;
  CBooking rs;
  const std::string from = BookingSqlTime(BookingDayStep(day, -1)), to = BookingSqlTime(BookingDayStep(day, 1));
  const std::string sql =
      Format("SELECT * FROM Bookings WHERE [TimePoint]>='%s' AND [TimePoint]<'%s' AND [Status] != %d ORDER BY [TimePoint]",
             from.c_str(), to.c_str(), kBookingCancelled);
  bool read = rs.IsConnected() != 0;
  for (int ok = read ? rs.MoveFirst(sql.c_str()) : 0; ok; ok = rs.MoveNext(1))
    spans.push_back(BookingSpan{rs.TimePoint, rs.Duration, rs.Covers});
  BookingSlotsCompute(day, spans, out);
  return read;
}

std::vector<std::string> BookingOverviewLines(const BookingDay& day) {
  std::vector<std::string> lines;
  lines.push_back(Format("Starts (%d)|Covers (%d)", day.starts, day.covers));
  for (const BookingSlot& s : day.slots) {
    if (s.present == 0) continue;
    lines.push_back(Format("%s - %s| %d| %d", ClockText(s.start).c_str(),
                           ClockText(s.start + s.minutes * 60).c_str(), s.starts, s.covers));
  }
  return lines;
}

int BookingViewFirstSlot(std::time_t t, int rows) {
  if (rows <= 0) return 0;
  CTillVars vars;
  int32_t page = 0;
  if (!vars.GetValue("BookingViewInitialSegment", 0, page)) page = MinuteOfDay(t) / kBookingSlotMinutes / rows;
  return std::clamp(page * rows, 0, kBookingSlots - 1);
}

}  // namespace brenlo::dialogs
