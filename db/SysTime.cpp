// SYSTEMTIME <-> OLE dates, through the SQL layer's date arithmetic.
#include "db/SysTime.h"

#include <cmath>

#include "platform/sql/OleDate.h"

namespace {
// 0 = Sunday; 30 December 1899 (day 0) was a Saturday.
uint16_t OleDayOfWeek(int year, int month, int day) {
  // Midnight is a whole number of days, so rounding only removes floating-point error.
  const long long days = std::llround(brenlo::sql::OleDateFromParts(year, month, day, 0, 0, 0));
  // Adding 6 makes day 0 a Saturday, and adding 7 keeps dates before it from going negative: day
  // -1 gives -1 + 7 + 6 = 12, and 12 % 7 = 5, a Friday.
  return static_cast<uint16_t>(((days % 7) + 7 + 6) % 7);
}
}  // namespace

bool OleDateToSystemTime(double oleDate, SYSTEMTIME& out) {
  int y, m, d, h, mi, s, ms;
  if (!brenlo::sql::OleDateToParts(oleDate, y, m, d, h, mi, s, ms)) return false;
  out.wYear = static_cast<uint16_t>(y);
  out.wMonth = static_cast<uint16_t>(m);
  // Taken from the split parts and not from oleDate, so the weekday agrees with the date returned.
  out.wDayOfWeek = OleDayOfWeek(y, m, d);
  out.wDay = static_cast<uint16_t>(d);
  out.wHour = static_cast<uint16_t>(h);
  out.wMinute = static_cast<uint16_t>(mi);
  out.wSecond = static_cast<uint16_t>(s);
  out.wMilliseconds = static_cast<uint16_t>(ms);
  return true;
}

bool SystemTimeToOleDate(const SYSTEMTIME& in, double& oleDate) {
  if (in.wYear < 100 || in.wYear > 9999 || in.wMonth < 1 || in.wMonth > 12 || in.wDay < 1 || in.wDay > 31 ||
      in.wHour > 23 || in.wMinute > 59 || in.wSecond > 59 || in.wMilliseconds > 999)
    return false;
  const double date = brenlo::sql::OleDateFromParts(in.wYear, in.wMonth, in.wDay, in.wHour, in.wMinute,
                                                    in.wSecond + in.wMilliseconds / 1000.0);
  // A day the month does not have (30 February) comes back as another date.
  int y, m, d, h, mi, s, ms;
  // 30 February 2023 passes the range test above but would come back as 2 March, so the month
  // differs. oleDate is set only after this check.
  if (!brenlo::sql::OleDateToParts(date, y, m, d, h, mi, s, ms) || y != in.wYear || m != in.wMonth ||
      d != in.wDay)
    return false;
  oleDate = date;
  return true;
}
