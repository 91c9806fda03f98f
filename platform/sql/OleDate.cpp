// OLE date arithmetic and date texts.
#include "platform/sql/OleDate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/clock/CivilDays.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

const long kOleEpochFrom1970 = -25569;  // 30 December 1899 counted from 1 January 1970

// The table lets 29 February through for any year, and the leap rule then decides: 1900 is
// refused, 2000 accepted.
bool OleValidDate(int y, int m, int d) {
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d > kDays[m - 1]) return false;
  if (m == 2 && d == 29) return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return true;
}

}  // namespace

// The parts are not range-checked here; ParseDateText does that before it calls. 29 December 1899
// 06:00 is day -1 with fraction 0.25, giving -1.25 rather than -0.75.
double OleDateFromParts(int year, int month, int day, int hour, int minute, double second) {
  double days = static_cast<double>(clock::DaysFromCivil(year, month, day) - kOleEpochFrom1970);
  double frac = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // OLE dates before 1899-12-30 keep the time as a positive fraction beside a negative day count.
  return days >= 0 ? days + frac : days - frac;
}

bool OleDateToParts(double date, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond) {
  // Refusing NaN, infinities and far values first keeps the integer conversions below defined. The
  // upper limit itself, 2958466, is 1 January 10000; the year test at the end turns it away, after
  // the outputs have been written.
  if (!std::isfinite(date) || date < -657434.0 || date > 2958466.0) return false;
  double whole = std::trunc(date);
  // -1.25 splits into day -1 and 0.25, so the time of day runs forwards on both sides of day 0.
  double frac = std::fabs(date - whole);
  long long ms = std::llround(frac * 86400000.0);
  if (ms >= 86400000LL) { ms -= 86400000LL; whole += date >= 0 ? 1 : -1; }
  const clock::CivilDate civil = clock::CivilFromDays(static_cast<int64_t>(whole) + kOleEpochFrom1970);
  year = static_cast<int>(civil.year);
  month = civil.month;
  day = civil.day;
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  millisecond = static_cast<int>(ms % 1000);
  return year >= 100 && year <= 9999;
}

double OleDateNow() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tmv;
  localtime_r(&ts.tv_sec, &tmv);
  // Nanoseconds are cut, not rounded, to milliseconds: 0.9996 s becomes 0.999 and cannot spill
  // into the next second.
  return OleDateFromParts(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min,
                          tmv.tm_sec + (ts.tv_nsec / 1000000) / 1000.0);
}

// The forms are tried in turn and the first whose pattern matches decides: a bad day or time then
// fails the whole text. The date argument is written only on success.
bool ParseDateText(const std::string& raw, double& date) {
  std::string t = brenlo::text::TrimRight(raw);
  size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  t = t.substr(b);
  int y = 0, m = 0, d = 0, hh = 0, mi = 0, n = 0;
  double ss = 0;
  const char* s = t.c_str();
  auto parseTime = [&](const char* p) -> bool {
    while (*p == ' ' || *p == 'T') ++p;
    if (*p == 0) return true;
    int consumed = 0;
    if (std::sscanf(p, "%d:%d%n", &hh, &mi, &consumed) < 2) return false;
    p += consumed;
    if (*p == ':') {
      // Seconds with an optional fraction; read in the C locale through the project's parser.
      ++p;
      const char* start = p;
      while ((*p >= '0' && *p <= '9') || *p == '.') ++p;
      if (!brenlo::text::ParseDouble(std::string(start, p), ss)) return false;
    }
    while (*p == ' ') ++p;
    if (*p != 0) return false;
    return hh >= 0 && hh < 24 && mi >= 0 && mi < 60 && ss >= 0 && ss < 60;
  };
  // n is the offset just past the date, 10 for "2024-03-01 12:30", and parseTime takes over from
  // there.
  if (std::sscanf(s, "%4d-%2d-%2d%n", &y, &m, &d, &n) == 3) {
    if (!OleValidDate(y, m, d) || !parseTime(s + n)) return false;
  } else if (std::sscanf(s, "%2d/%2d/%4d%n", &d, &m, &y, &n) == 3) {
    if (!OleValidDate(y, m, d) || !parseTime(s + n)) return false;
  } else if (t.size() >= 8 && std::sscanf(s, "%4d%2d%2d%n", &y, &m, &d, &n) == 3 && n == 8) {
    // Requiring n == 8 keeps out shorter reads: "2024031 12:30" stops at 7.
    if (!OleValidDate(y, m, d) || !parseTime(s + n)) return false;
  } else if (std::strchr(s, ':') != nullptr) {
    if (!parseTime(s)) return false;
    // "12:30:00" gives 45000 / 86400, about 0.5208, which lies on day 0.
    date = (hh * 3600.0 + mi * 60.0 + ss) / 86400.0;
    return true;
  } else {
    return false;
  }
  date = OleDateFromParts(y, m, d, hh, mi, ss);
  return true;
}

std::string FormatOleDate(double date) {
  int y, m, d, hh, mi, ss, ms;
  if (!OleDateToParts(date, y, m, d, hh, mi, ss, ms)) return brenlo::text::Format("%.6f", date);
  // Milliseconds are neither tested nor printed, so half a second past midnight shows the date
  // alone.
  if (hh == 0 && mi == 0 && ss == 0) return brenlo::text::Format("%02d/%02d/%04d", d, m, y);
  return brenlo::text::Format("%02d/%02d/%04d %02d:%02d:%02d", d, m, y, hh, mi, ss);
}

}  // namespace brenlo::sql
