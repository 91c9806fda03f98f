// The date and time selector: panel "DATEPICK" shows a month of day cells, panel "TIMEPICK" the hours
// and five-minute steps; the operator picks, the selector returns the chosen local time.
#pragma once
#include <cstdint>
#include <string>

// A date-time value of the OLE kind with its status.
struct OleDateTimeValue {
  double date = 0;
  bool valid = false;
};

class CDateTimeSelector {
 public:
  explicit CDateTimeSelector(int mode);   // 1 date, otherwise time
  ~CDateTimeSelector() = default;

  // 1 accepted (t holds the chosen local time, seconds 0), 0 cancelled (t unchanged).
  int Run(int64_t* t);
  int RunOleDate(OleDateTimeValue* value);

  void DrawMonth(int year, int month);
  int DayNumber(int cell) const { return cell >= 0 && cell < 42 ? dayNumbers_[cell] : 0; }
  int SelectedDayCell() const { return selected_; }

 private:
  void InitDate();
  void InitTime();
  std::string Cell(const char* name) const { return panel_ + name; }

  int mode_;
  std::string panel_;
  std::string dayCells_;
  int16_t dayNumbers_[50] = {};
  int selected_ = -1;
};

// "%B %Y" and "%a %d %B %Y %H:%M" with the English names, whatever the process's locale.
std::string MonthYearText(int year, int month);
std::string DateTimeText(int64_t t);
// A local time by a strftime-like format of %A %a %d %b %B %m %Y %y %H %M (others as they stand), the
// names in English whatever the process's locale.
std::string EnglishTimeText(int64_t t, const char* format);
