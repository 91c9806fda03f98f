/*
 * Turns the tools' text arguments into numbers and reports usage errors; the parsers set their
 * result only on success.
 */
#include "till/base/ToolArgs.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/text/Text.h"

int ToolUsage(const char* tool, const char* why) {
  std::fprintf(stderr, "%s: %s\n(%s --help lists the operations)\n", tool, why, tool);
  return 2;
}

bool ToolParseAmount(const std::string& text, int32_t& cents) {
  double v = 0;
  // The limit is the largest int32_t, 2147483647, taken as hundredths, so the cast below does not
  // overflow.
  if (!brenlo::text::ParseDouble(text, v) || !std::isfinite(v) || std::fabs(v) > 21474836.47) return false;
  cents = static_cast<int32_t>(std::llround(v * 100));
  return true;
}

bool ToolParseNow(const std::string& text, long long& seconds) {
  std::tm t{};
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec) != 6)
    return false;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  // A negative value lets mktime work out whether daylight saving time applies.
  t.tm_isdst = -1;
  const std::time_t local = std::mktime(&t);
  if (local == -1) return false;
  seconds = static_cast<long long>(local);
  return true;
}
