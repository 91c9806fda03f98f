// A date picker of the detail forms, without its widget: the date it shows (year, month, day) and its
// popup month, from which a day is picked. The window draws it; tests drive it directly.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace brenlo::manager {

class DatePicker {
 public:
  DatePicker(std::string name, int index) : name(std::move(name)), index(index) {}
  std::string name;
  int index;
  std::string page;   // the tab the picker sits on
  bool enabled = true;
  int Year() const { return year_; }
  int Month() const { return month_; }
  int Day() const { return day_; }
  // Shows a calendar date; false (nothing changed) when it is none.
  bool SetDate(int year, int month, int day);
  void SetToday();
  // The shown date as year * 10000 + month * 100 + day.
  int32_t Yyyymmdd() const { return year_ * 10000 + month_ * 100 + day_; }
  // The user's input: a date chosen in the box (false when it is none).
  bool UserDate(int year, int month, int day);

  // The popup: opens on the shown month, steps a month back or on, and a picked day closes it with
  // that date.
  bool PopupOpen() const { return popupOpen_; }
  int PopupYear() const { return popupYear_; }
  int PopupMonth() const { return popupMonth_; }
  void OpenPopup();
  void PopupStep(int months);
  bool PickDay(int day);
  void ClosePopup() { popupOpen_ = false; }

  static bool IsDate(int year, int month, int day);
  static int DaysInMonth(int year, int month);
  // The calendar date some days after (or before) a date.
  static std::tm AddDays(const std::tm& date, int days);

  std::function<void()> onChange;   // the date changed, by code or by the user
  std::function<void()> repaint;    // the window shows the picker again

 private:
  void Changed();
  int year_ = 1900, month_ = 1, day_ = 1;
  bool popupOpen_ = false;
  int popupYear_ = 1900, popupMonth_ = 1;
};

}  // namespace brenlo::manager
