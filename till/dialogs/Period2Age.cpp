/*
 * Keeps an age check on one stored yyyymmdd number: the start-up call has a date written only when
 * none can be read, and the check turns the number into local midnight and counts whole days from
 * there to the given moment.
 */
#include "till/dialogs/Period2Age.h"

#include <ctime>

#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/opdb/TillVars.h"
#include "till/payments/Payments.h"

void Period2LastInit() {
  int32_t value = 0;
  if (!CTillVars().GetValue("Period2Last", 0, value)) Period2LastSet();
}

int Period2TooOld() { return Period2TooOldAt(static_cast<int64_t>(std::time(nullptr))); }

int Period2TooOldAt(int64_t now) {
  int32_t ymd = 0;
  if (!CTillVars().GetValue("Period2Last", 0, ymd)) return 0;
  std::tm tm{};
  // 20260314 becomes year 126, month 2 and day 14, since std::tm counts years from 1900 and months
  // from 0.
  tm.tm_year = ymd / 10000 - 1900;
  tm.tm_mon = ymd / 100 % 100 - 1;
  tm.tm_mday = ymd % 100;
  tm.tm_isdst = -1;
  if (tm.tm_year < 0 || tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31) {
    LogPrintf("Period 2 : last clear %d is no date", ymd);
    return 0;
  }
  const int64_t midnight = static_cast<int64_t>(std::mktime(&tm));
  int max = 1000;
  IniGetInt("KWNET", "PERIOD2MAXDAYS", &max);
  const int days = static_cast<int>((now - midnight) / 86400);
  if (max >= 365 && days > max) {
    LogPrintf("Period 2 : %d days exceeds max %d without clear", days, max);
    return 1;
  }
  return 0;
}
