/*
 * Counts a day's table bookings per quarter hour and lets the user page through them, pick a start
 * time or ask for a new booking. Bookings are read into spans, the spans are spread over the
 * slots, and the screen draws one page of slots at a time. BookingsOverview keeps the time shown
 * and the first slot shown; a change of day reloads the slots, while paging inside a day just
 * redraws. Slot numbers are wall clock quarter hours, so slot 0 is 00:00 and slot 95 is 23:45.
 */
#include "till/dialogs/BookingsOverview.h"

#include <algorithm>

#include "platform/text/Text.h"
#include "till/accounts/Bookings.h"
#include "till/dialogs/DateTimeSelector.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/TillVars.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/Touch.h"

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
  // mktime brings an out-of-range day back into the calendar: 31 January plus 1 is passed as 32
  // January and comes back as 1 February. With tm_isdst at -1 it works out summer time for the new
  // date; the flag of the old date could put midnight an hour off.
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
    // The minutes run past 59 and mktime carries them into hours: slot 37 gets minute 555, which
    // is 09:15. Setting the wall clock rather than adding 900 s per slot keeps the slots in step
    // with MinuteOfDay when the clocks change.
    tm.tm_min = i * kBookingSlotMinutes;
    tm.tm_isdst = -1;
    out.slots[i].start = std::mktime(&tm);
  }
  const std::time_t next = BookingDayStep(day, 1);
  for (const BookingSpan& b : bookings) {
    const std::time_t end = b.point + static_cast<std::time_t>(b.minutes) * 60;
    // Spans from the day before may be in the list; one that ends exactly at this midnight is left
    // out.
    if (end <= day || b.point >= next) continue;
    const bool starts = b.point >= day;
    const std::time_t from = starts ? b.point : day;
    const int first = MinuteOfDay(from) / kBookingSlotMinutes;
    // The slot holding the end time counts as occupied too: 19:00 for 90 minutes ends at 20:30 and
    // fills slots 76 to 82. An end at or past the next midnight needs its own case, since its
    // minute of day starts again from 0; the loop then cuts 96 down to 95.
    const int last = end >= next ? kBookingSlots : MinuteOfDay(end) / kBookingSlotMinutes;
    for (int i = first; i <= std::min(last, kBookingSlots - 1); ++i) {
      out.slots[i].present += 1;
      out.slots[i].covers += b.covers;
    }
    if (starts) out.slots[first].starts += 1;
    // The day's totals take a booking once, however many slots it fills. One that began before
    // midnight adds to the bookings and covers but not to the starts.
    out.bookings += 1;
    out.covers += b.covers;
    if (starts) out.starts += 1;
  }
}

bool BookingSlotsLoad(std::time_t day, BookingDay& out) {
  std::vector<BookingSpan> spans;
  CBooking rs;
  // The range begins a day early so that a booking running past midnight is found on the day it
  // ends.
  const std::string from = BookingSqlTime(BookingDayStep(day, -1)), to = BookingSqlTime(BookingDayStep(day, 1));
  const std::string sql =
      Format("SELECT * FROM Bookings WHERE [TimePoint]>='%s' AND [TimePoint]<'%s' AND [Status] != %d ORDER BY [TimePoint]",
             from.c_str(), to.c_str(), kBookingCancelled);
  bool read = rs.IsConnected() != 0;
  for (int ok = read ? rs.MoveFirst(sql.c_str()) : 0; ok; ok = rs.MoveNext(1))
    spans.push_back(BookingSpan{rs.TimePoint, rs.Duration, rs.Covers});
  // Runs without a connection as well, so that the slots get their start times for the screen to
  // draw. A day without bookings still returns true.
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
  // The page is a whole number of screens: with 8 rows, 14:30 is slot 58, page 7, and the view
  // starts at slot 56.
  if (!vars.GetValue("BookingViewInitialSegment", 0, page)) page = MinuteOfDay(t) / kBookingSlotMinutes / rows;
  // A page pinned under another row count can lie beyond the day, hence the clamp.
  return std::clamp(page * rows, 0, kBookingSlots - 1);
}

namespace {

constexpr const char* kViewPanel = "BOOKINGSVIEW";
constexpr int kViewColumns = 3;   // time, starts, covers

std::string ViewCell(const char* name) { return std::string(kViewPanel) + "." + name; }

// The grid's rows and columns (row 0 the heading): its cells in rows of three.
void ViewDraw(const BookingDay& day, int first, int rows) {
  const std::string grid = ViewCell("GRIDBV");
  CellPrintf(grid.c_str(), 0, "%s", "Time");
  CellPrintf(grid.c_str(), 1, "Starts (%d)", day.starts);
  CellPrintf(grid.c_str(), 2, "Covers (%d)", day.covers);
  for (int r = 0; r < rows; ++r) {
    const int slot = first + r;
    const bool in = slot < kBookingSlots;
    const BookingSlot* s = in ? &day.slots[slot] : nullptr;
    // Three cells make a row and row 0 is the heading, so the first slot drawn starts at cell 3.
    // Rows past slot 95 are blanked, or they would keep the text of the page before.
    const int cell = (r + 1) * kViewColumns;
    CellPrintf(grid.c_str(), cell, "%s", in ? (ClockText(s->start) + " - " + ClockText(s->start + s->minutes * 60)).c_str() : "");
    CellPrintf(grid.c_str(), cell + 1, "%s", in ? Format(" %d", s->starts).c_str() : "");
    CellPrintf(grid.c_str(), cell + 2, "%s", in ? Format(" %d", s->covers).c_str() : "");
  }
  CellPrintf(ViewCell("DATE").c_str(), 0, "%s", EnglishTimeText(day.day, "%A %d/%b/%Y").c_str());
}

}  // namespace

bool BookingsOverview(std::time_t& date, bool pickTime, int* newBooking) {
  ScreenTouch& t = TouchApi();
  std::time_t shown = date;
  if (brenlo::opdb::LocalSystemTime(shown).wYear < 2001) shown = std::time(nullptr);
  const int rows = std::max(1, t.KWTGetCells(ViewCell("GRIDBV").c_str()) / kViewColumns - 1);
  CellPrintf(ViewCell("TITLE").c_str(), 0, "%s", "Bookings Overview");
  t.KWTSetCellVisible(ViewCell("TIMESEL").c_str(), 0, pickTime ? 1 : 0);
  CellPrintf(ViewCell("PROMPT").c_str(), 0, "%s", pickTime ? "Pick a start time for booking" : "");
  const std::string buts = ViewCell("BUTS");
  const char* const tags[] = {newBooking ? "NEW" : "", "CLOSE", "CLOSE"};
  const char* const captions[] = {"New", "Close", "Close"};
  for (int i = 0; i < 3; ++i) {
    // With a new booking on offer, New and the last Close are shown; without it, just the middle
    // Close. A hidden button also loses its tag, so it can trigger nothing.
    const bool on = newBooking ? i != 1 : i == 1;
    t.KWTSetTag(buts.c_str(), i, on ? tags[i] : "");
    CellPrintf(buts.c_str(), i, "%s", on ? captions[i] : "");
    t.KWTSetCellVisible(buts.c_str(), i, on ? 1 : 0);
  }
  int first = BookingViewFirstSlot(shown, rows);
  BookingDay day;
  auto recompute = [&] {
    day = BookingDay{};
    BookingSlotsLoad(BookingDayStart(shown), day);
  };
  recompute();
  TouchShowPanel(kViewPanel, 0);
  bool chosen = false;
  for (;;) {
    ViewDraw(day, first, rows);
    const InputEvent e = DialogWaitEvent();
    if (e.code == kCodeCancel) break;
    if (!DialogIsTouch() || DialogTouchedPanel() != kViewPanel) continue;
    const std::string cell = DialogTouchedCell();
    const int n = DialogTouchedNumber();
    const std::string tag = cell == "BUTS" ? t.TagGet(buts.c_str(), n) : std::string();
    if (tag == "CLOSE") break;
    if (tag == "NEW" && newBooking) {
      // No new booking on a day already past: the touch is ignored and the screen stays open.
      if (BookingDayStart(shown) < BookingDayStart(std::time(nullptr))) continue;
      *newBooking = 1;
      date = BookingDayStart(shown);
      chosen = true;
      break;
    }
    if (cell == "PIN") {
      // Stores a page, not a slot, so a first slot between pages is rounded down: 80 with 12 rows
      // becomes page 6, which reopens at slot 72.
      CTillVars().SetValue("BookingViewInitialSegment", 0, first / rows);
    } else if (cell == "TIMEBEFORE" || cell == "TIMEAFTER") {
      first += cell == "TIMEAFTER" ? rows : -rows;
      // Paging off either end of the day moves to the neighbouring day, at its last page when
      // going back and at its first slot when going on.
      if (first < 0 || first >= kBookingSlots) {
        shown = BookingDayStep(BookingDayStart(shown), first < 0 ? -1 : 1);
        first = first < 0 ? kBookingSlots - rows : 0;
        recompute();
      }
    } else if (cell == "DAYPREV" || cell == "DAYNEXT") {
      shown = BookingDayStep(BookingDayStart(shown), cell == "DAYNEXT" ? 1 : -1);
      recompute();
    } else if (cell == "DATESEL") {
      int64_t at = shown;
      if (!CDateTimeSelector(1).Run(&at)) continue;
      shown = static_cast<std::time_t>(at);
      // Slot 80 is 20:00; a newly chosen date opens on the evening.
      first = 80;
      recompute();
    } else if (cell == "TIMESEL" && pickTime) {
      int64_t at = shown;
      if (!CDateTimeSelector(0).Run(&at)) continue;
      // The selector supplies the hour and minute alone; the date stays that of the day on screen.
      const SYSTEMTIME clock = brenlo::opdb::LocalSystemTime(static_cast<std::time_t>(at));
      const SYSTEMTIME d = brenlo::opdb::LocalSystemTime(shown);
      date = brenlo::opdb::LocalTimeMake(d.wYear, d.wMonth, d.wDay, clock.wHour, clock.wMinute);
      chosen = true;
      break;
    } else if (cell == "GRIDBV" && pickTime) {
      // Turns the touched cell back into a slot: with first at 56, cell 7 lies in row 2 and gives
      // slot 57, 14:15. The heading row fails the next test.
      const int slot = n / kViewColumns - 1 + first;
      if (n / kViewColumns >= 1 && slot < kBookingSlots) {
        date = day.slots[slot].start;
        chosen = true;
        break;
      }
    }
  }
  RemovePanel(kViewPanel);
  return chosen;
}

bool BookingsOverviewToday(std::time_t& date, int* newBooking) {
  // The caller's date is overwritten with the present time even when nothing is chosen afterwards.
  date = std::time(nullptr);
  return BookingsOverview(date, false, newBooking);
}

}  // namespace brenlo::dialogs
