// Staff cards' spending per period and the staff credit of the day, kept in the master till's
// LoyUsage table: period rows (the day, the week from Sunday, the calendar month) and one credit row a
// card (usage type 10).
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "db/SysTime.h"

namespace loyusage {
constexpr int kDay = 0, kWeek = 1, kMonth = 2, kCredit = 10;
}  // namespace loyusage

// A usage row, and the form credit information is handed out in.
struct loyusage_def {
  SYSTEMTIME StartDate{};     // start of the period; the import's time for a credit row
  int32_t UsageType = 0;
  char ID[20] = {};           // card number, zero-terminated
  int32_t Usage = 0;          // spent in the period, or credit used (hundredths)
  int32_t CreditInitial = 0;  // credit given at the start of the day (hundredths)
};
static_assert(sizeof(loyusage_def) == 48, "loyusage_def is 48 bytes");
static_assert(offsetof(loyusage_def, UsageType) == 16 && offsetof(loyusage_def, ID) == 20 &&
                  offsetof(loyusage_def, Usage) == 40 && offsetof(loyusage_def, CreditInitial) == 44,
              "loyusage_def field offsets");

// The start of the period of `type` that holds `time`: 0 its day at 00:00:00, 1 that day less its
// weekday (weeks begin on Sunday), 2 the first of its month. False for any other type.
bool UsagePeriodStart(int type, const SYSTEMTIME& time, SYSTEMTIME& start);
bool UsagePeriodStartNow(int type, SYSTEMTIME& start);

// A card number as the table keeps it: blanks at both ends and leading zeros dropped (a swipe, a typed
// number and another till's packet name one card alike).
std::string LoyaltyCardKey(const std::string& text);

// The operations on this till's LoyUsage table (the master's). Every change is one statement with a
// condition, so that two threads or tills at once neither lose an addition nor pass a credit.
class CYQLoyaltyUsage {
 public:
  // The card's usage of the period of `type` that holds `time` (now without one): whether its row was
  // found; `usage` in hundredths, 0 without a row.
  bool GetUsage(const std::string& id, int type, const SYSTEMTIME* time, int32_t& usage);
  // Adds the amount to the card's row of that period, made when missing; true when added.
  bool AddUsage(const std::string& id, int type, const SYSTEMTIME& time, int32_t amount);
  // A folded staff sale: a non-zero amount added to the day, week and month rows of its time; true.
  bool PostUsage(const std::string& id, const SYSTEMTIME& time, int32_t amount);
  // The consolidation's name for PostUsage, with the sale's time in seconds.
  bool AddUsage(const std::string& id, uint32_t when, int32_t amount);
  // The credit row of a card, read into `rec`: whether it exists (`rec` cleared when not).
  bool FindCredit(const std::string& id);
  // The credit row set (added when missing) with the day's credit in hundredths and nothing used.
  bool SetCredit(const std::string& id, std::time_t when, int32_t amount);
  // Adds a payment to the credit used: true when the row exists and the credit used stays within the
  // initial credit (a payment) or at 0 or more (a payment given back). `rec` holds the row as read
  // before the addition.
  bool AddCreditUsage(const std::string& id, int32_t amount);
  // Deletes day rows older than 7 days, week rows older than 28 and month rows older than 366, in one
  // database transaction; 1 done, 0 on a database error.
  int Purge();

  loyusage_def rec;
};
