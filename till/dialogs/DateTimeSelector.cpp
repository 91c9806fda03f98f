/*
 * Lets the operator pick a day, or an hour and five-minute step, on a touch panel, and writes
 * local times with English names. The constructor chooses the panel and clears its marks; Run then
 * loops over touches and joins year, month, day, hour and minute into one time only after OK.
 * DrawMonth fills dayNumbers_, which Run uses to find the given day's cell and to turn a touched
 * cell back into a day, so a month has to be drawn before its cells are read. RunOleDate wraps Run
 * for OLE dates.
 */
#include "till/dialogs/DateTimeSelector.h"

#include <ctime>

#include "platform/sql/OleDate.h"
#include "platform/text/Text.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr int kBorderWidth = 3;

// localtime_r fills a struct of the caller's own, so several results can be held side by side, as
// DrawMonth does with today and each day.
std::tm Local(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return tm;
}

int64_t MakeLocal(int year, int month, int day, int hour, int minute) {
  return static_cast<int64_t>(brenlo::opdb::LocalTimeMake(year, month, day, hour, minute));
}

// Width 0 takes the border off. A negative cell is ignored, so Run can pass -1 while nothing is
// marked yet.
void Border(const std::string& cells, int cell, bool on) {
  if (cell >= 0) TouchApi().KWTZoneBorder(cells.c_str(), cell, 1, on ? kBorderWidth : 0, 0);
}
}  // namespace

// Months count from 1: March is (3 + 11) % 12 = 2, the index of "March". The modulo keeps the
// index inside the table.
std::string MonthYearText(int year, int month) { return Format("%s %d", kMonths[(month + 11) % 12], year); }

std::string DateTimeText(int64_t t) {
  std::tm tm = Local(t);
  return Format("%s %02d %s %d %02d:%02d", kDays[tm.tm_wday], tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min);
}

std::string EnglishTimeText(int64_t t, const char* format) {
  static const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  const std::tm tm = Local(t);
  std::string out;
  for (const char* p = format; *p; ++p) {
    // A percent sign at the very end is copied as it is; without this test the step below would
    // land on the terminator and the loop would run past it.
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    switch (*++p) {
      case 'A': out += kWeekdays[tm.tm_wday]; break;
      case 'a': out += kDays[tm.tm_wday]; break;
      case 'd': out += Format("%02d", tm.tm_mday); break;
      case 'b': out += std::string(kMonths[tm.tm_mon]).substr(0, 3); break;
      case 'B': out += kMonths[tm.tm_mon]; break;
      case 'm': out += Format("%02d", tm.tm_mon + 1); break;
      case 'Y': out += Format("%04d", tm.tm_year + 1900); break;
      // tm_year counts from 1900: 2024 is held as 124, and 124 % 100 gives "24".
      case 'y': out += Format("%02d", tm.tm_year % 100); break;
      case 'H': out += Format("%02d", tm.tm_hour); break;
      case 'M': out += Format("%02d", tm.tm_min); break;
      default: out += '%', out += *p; break;
    }
  }
  return out;
}

CDateTimeSelector::CDateTimeSelector(int mode) : mode_(mode), panel_(mode == 1 ? "DATEPICK" : "TIMEPICK") {
  if (mode_ == 1) InitDate();
  else InitTime();
}

void CDateTimeSelector::InitDate() {
  dayCells_ = Cell(".DAYS");
  for (auto& d : dayNumbers_) d = 0;
  selected_ = -1;
  int cells = TouchApi().KWTGetCells(dayCells_.c_str());
  for (int i = 0; i < cells; ++i) Border(dayCells_, i, false);
  TouchCellWrt(Cell(".TITLE").c_str(), 0, 0, "Date selector", 0, 0, 0);
}

void CDateTimeSelector::InitTime() {
  for (auto& d : dayNumbers_) d = 0;
  selected_ = -1;
  for (int i = 0; i < 24; ++i) Border(Cell(".HOURS"), i, false);
  for (int i = 0; i < 12; ++i) Border(Cell(".MINS"), i, false);
  TouchCellWrt(Cell(".LABHOUR").c_str(), 0, 0, "Select hour", 0, 0, 0);
  TouchCellWrt(Cell(".TITLE").c_str(), 0, 0, "Time selector", 0, 0, 0);
}

// Fills 42 cells, six weeks from Monday to Sunday, so any month fits whichever weekday it starts
// on.
void CDateTimeSelector::DrawMonth(int year, int month) {
  ScreenTouch& t = TouchApi();
  // Noon, not midnight: the cells step by 86400 seconds, and an hour's shift at a clock change
  // then still falls on the intended day.
  const int64_t first = MakeLocal(year, month, 1, 12, 0);
  TouchCellWrt(Cell(".MONTH").c_str(), 0, 0, MonthYearText(year, month).c_str(), 0, 0, 0);
  const std::tm firstTm = Local(first);
  const int w = firstTm.tm_wday == 0 ? 8 : firstTm.tm_wday + 1;   // Monday 2 .. Sunday 8
  // Goes back to the Monday on or before the 1st. For a Wednesday w is 4, so two days back; for a
  // Sunday w is 8, so six.
  const int64_t start = first - static_cast<int64_t>(w - 2) * 86400;
  const std::tm today = Local(static_cast<int64_t>(std::time(nullptr)));
  const char* cells = dayCells_.c_str();
  for (int i = 0; i < 42; ++i) {
    const std::tm d = Local(start + static_cast<int64_t>(i) * 86400);
    const bool inMonth = d.tm_mon == month - 1 && d.tm_year == year - 1900;
    t.KWTCellEnable(cells, i, inMonth);
    t.KWTCellBackColor(cells, i, inMonth ? 15 : 14);
    // 0 marks a cell of a neighbouring month; Run ignores touches on it, and its search for the
    // given day cannot match it.
    dayNumbers_[i] = static_cast<int16_t>(inMonth ? d.tm_mday : 0);
    const bool isToday = d.tm_mday == today.tm_mday && d.tm_mon == today.tm_mon && d.tm_year == today.tm_year;
    t.KWTCellForeColor(cells, i, isToday ? 3 : 1);
    TouchCellWrt(cells, i, 0, Format("%d", d.tm_mday).c_str(), 0, 0, 0);
  }
}

int CDateTimeSelector::Run(int64_t* t) {
  const std::tm given = Local(*t);
  int year = given.tm_year + 1900, month = given.tm_mon + 1, day = given.tm_mday;
  int hour = given.tm_hour, minute = given.tm_min;
  // Used only for the time panel's result text; the accepted time is built from the separate
  // fields at the end.
  int64_t working = *t;
  int displayedYear = 0, displayedMonth = 0;
  if (mode_ == 1) {
    DrawMonth(year, month);
    for (int i = 0; i < 42; ++i)
      if (dayNumbers_[i] == day) selected_ = i;
    displayedYear = year;
    displayedMonth = month;
  } else {
    TouchCellWrt(Cell(".RESULT").c_str(), 0, 0, DateTimeText(working).c_str(), 0, 0, 0);
  }
  TouchShowPanel(panel_.c_str(), 0);

  int bordered = -1, borderedHour = -1, borderedMinute = -1;
  bool accepted = false;
  for (;;) {
    if (mode_ == 1) {
      if (month != displayedMonth || year != displayedYear) {
        // A new month drops the selection, so OK stays disabled until a day of that month is
        // touched. A 31 kept from January can thus not be accepted for February.
        if (displayedMonth) selected_ = -1;
        DrawMonth(year, month);
        displayedYear = year;
        displayedMonth = month;
      }
      TouchApi().KWTCellEnable(Cell(".OK").c_str(), 0, selected_ >= 0);
      Border(dayCells_, bordered, false);
      Border(dayCells_, selected_, true);
      bordered = selected_;
    } else {
      if (hour != borderedHour) {
        Border(Cell(".HOURS"), borderedHour, false);
        Border(Cell(".HOURS"), hour, true);
        borderedHour = hour;
      }
      // Each cell stands for five minutes: 37 / 5 marks cell 7. The minute itself stays 37 until a
      // minute cell is touched.
      if (minute / 5 != borderedMinute) {
        Border(Cell(".MINS"), borderedMinute, false);
        Border(Cell(".MINS"), minute / 5, true);
        borderedMinute = minute / 5;
      }
    }
    InputEvent e = DialogWaitEvent();
    if (e.code == kCodeCancel && !DialogIsTouch()) break;   // the till is closing
    if (!DialogIsTouch() || DialogTouchedPanel() != panel_) continue;
    const std::string cell = DialogTouchedCell();
    const int number = DialogTouchedNumber();
    if (cell == "OK") {
      if (mode_ == 1 && selected_ < 0) continue;   // disabled until a day of the month is touched
      accepted = true;
      break;
    }
    if (cell == "CANCEL") break;
    if (cell == "NEXT") {
      // Only month and year change here; the redraw follows at the top of the next turn.
      if (++month > 12) {
        month = 1;
        ++year;
      }
    } else if (cell == "PREV") {
      if (--month < 1) {
        month = 12;
        --year;
      }
    } else if (cell == "DAYS") {
      if (number >= 0 && number < 42 && dayNumbers_[number]) {
        selected_ = number;
        day = dayNumbers_[number];
      }
    } else if (cell == "HOURS" || cell == "MINS") {
      if (cell == "HOURS" && number >= 0 && number < 24) hour = number;
      if (cell == "MINS" && number >= 0 && number < 12) minute = number * 5;
      const std::tm w = Local(working);
      // The date comes from the working time, so only hour and minute change.
      working = MakeLocal(w.tm_year + 1900, w.tm_mon + 1, w.tm_mday, hour, minute);
      TouchCellWrt(Cell(".RESULT").c_str(), 0, 0, DateTimeText(working).c_str(), 0, 0, 0);
    }
  }
  TouchRemovePanel(panel_.c_str(), 1);
  if (!accepted) return 0;
  *t = MakeLocal(year, month, day, hour, minute);
  return 1;
}

// Starts from the present time when the value is not valid or cannot be split into parts. A cancel
// leaves the value as it was.
int CDateTimeSelector::RunOleDate(OleDateTimeValue* value) {
  int64_t t = static_cast<int64_t>(std::time(nullptr));
  if (value->valid) {
    int y, mo, d, h, mi, s, ms;
    if (brenlo::sql::OleDateToParts(value->date, y, mo, d, h, mi, s, ms)) t = MakeLocal(y, mo, d, h, mi) + s;
  }
  if (!Run(&t)) return 0;
  const std::tm tm = Local(t);
  // A time that cannot be held as an OLE date, whose years begin at 100, is marked not valid. The
  // return is still 1, so the caller must look at valid as well.
  if (t == -1 || tm.tm_year + 1900 < 100) {
    value->valid = false;
  } else {
    value->date = brenlo::sql::OleDateFromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, 0);
    value->valid = true;
  }
  return 1;
}
