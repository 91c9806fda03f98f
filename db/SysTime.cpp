// OLE dates <-> SYSTEMTIME: day 0 is 30 December 1899; for negative dates the fraction still counts
// forward from midnight of the day.
#include "db/SysTime.h"

#include <cmath>

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr long long kOleMinDay = -657434;   // 1 January 100
constexpr long long kOleMaxDay = 2958465;   // 31 December 9999
constexpr long long kOleEpochFromUnix = -25569;   // 30 December 1899 in days since 1 January 1970

// Days since 1 January 1970 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

bool OleDateToSystemTime(double oleDate, SYSTEMTIME& out) {
  if (!std::isfinite(oleDate)) return false;
  double whole = std::trunc(oleDate);
  if (whole < kOleMinDay || whole > kOleMaxDay) return false;
  long long day = static_cast<long long>(whole);
  long long ms = std::llround(std::fabs(oleDate - whole) * kMsPerDay);
  if (ms >= static_cast<long long>(kMsPerDay)) {
    ms = 0;
    ++day;
  }
  if (day > kOleMaxDay) return false;
  long long y;
  unsigned m, d;
  CivilFromDays(day + kOleEpochFromUnix, y, m, d);
  out.wYear = static_cast<uint16_t>(y);
  out.wMonth = static_cast<uint16_t>(m);
  out.wDay = static_cast<uint16_t>(d);
  // 30 December 1899 was a Saturday.
  out.wDayOfWeek = static_cast<uint16_t>(((day % 7) + 7 + 6) % 7);
  out.wHour = static_cast<uint16_t>(ms / 3600000);
  out.wMinute = static_cast<uint16_t>(ms / 60000 % 60);
  out.wSecond = static_cast<uint16_t>(ms / 1000 % 60);
  out.wMilliseconds = static_cast<uint16_t>(ms % 1000);
  return true;
}

bool SystemTimeToOleDate(const SYSTEMTIME& in, double& oleDate) {
  if (in.wYear < 100 || in.wYear > 9999 || in.wMonth < 1 || in.wMonth > 12 || in.wDay < 1 ||
      in.wDay > DaysInMonth(in.wYear, in.wMonth) || in.wHour > 23 || in.wMinute > 59 || in.wSecond > 59 ||
      in.wMilliseconds > 999)
    return false;
  const long long day = DaysFromCivil(in.wYear, in.wMonth, in.wDay) - kOleEpochFromUnix;
  const double time =
      (in.wHour * 3600000.0 + in.wMinute * 60000.0 + in.wSecond * 1000.0 + in.wMilliseconds) / kMsPerDay;
  oleDate = day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
  return true;
}
