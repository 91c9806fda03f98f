// The detail forms' date picker.
#include "manager/shell/core/DatePicker.h"

#include "manager/shell/core/Services.h"

namespace brenlo::manager {

// Holds a shown date and a separate popup month that moves without touching the date until a day
// is picked. SetDate is the one way in for a new date: SetToday, UserDate and PickDay go through
// it, so they share its check and its notices. PopupStep and PickDay do nothing unless OpenPopup
// came first.
bool DatePicker::IsDate(int year, int month, int day) {
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int DatePicker::DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

std::tm DatePicker::AddDays(const std::tm& date, int days) {
  int y = date.tm_year + 1900, m = date.tm_mon + 1, d = date.tm_mday + days;
  // 31 January 2024 plus 30 gives day 61; less 31 it is 30 February, less 29 it is 1 March.
  while (d > DaysInMonth(y, m)) {
    d -= DaysInMonth(y, m);
    if (++m > 12) m = 1, ++y;
  }
  while (d < 1) {
    if (--m < 1) m = 12, --y;
    d += DaysInMonth(y, m);
  }
  std::tm out{};
  out.tm_year = y - 1900;
  out.tm_mon = m - 1;
  out.tm_mday = d;
  return out;
}

bool DatePicker::SetDate(int year, int month, int day) {
  if (!IsDate(year, month, day)) return false;
  year_ = year;
  month_ = month;
  day_ = day;
  Changed();
  return true;
}

void DatePicker::SetToday() {
  const std::tm now = Now();
  SetDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

bool DatePicker::UserDate(int year, int month, int day) {
  if (!enabled) return false;
  return SetDate(year, month, day);
}

void DatePicker::OpenPopup() {
  if (!enabled) return;
  popupOpen_ = true;
  popupYear_ = year_;
  popupMonth_ = month_;
}

void DatePicker::PopupStep(int months) {
  if (!popupOpen_) return;
  // Months are counted from year 0, so January 2024 less one is 24287, which divides back into
  // 2023 and month 12. The limits keep the popup within the years IsDate accepts.
  int m = popupYear_ * 12 + (popupMonth_ - 1) + months;
  if (m < 100 * 12) m = 100 * 12;
  if (m > 9999 * 12 + 11) m = 9999 * 12 + 11;
  popupYear_ = m / 12;
  popupMonth_ = m % 12 + 1;
}

bool DatePicker::PickDay(int day) {
  // A day the month lacks, such as 31 in April, leaves the popup open.
  if (!popupOpen_ || !IsDate(popupYear_, popupMonth_, day)) return false;
  popupOpen_ = false;
  return SetDate(popupYear_, popupMonth_, day);
}

void DatePicker::Changed() {
  // The handler runs before the repaint, so the window draws whatever the handler has set.
  if (onChange) onChange();
  if (repaint) repaint();
}

}  // namespace brenlo::manager
