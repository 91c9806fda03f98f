/*
 * Keeps a card's spending in rows keyed by card number, usage type and period start, and draws
 * payments from its credit row. The caller's time is first reduced to the start of its period, so
 * that a posting and a later query meet at the same row. Amounts are hundredths in memory and
 * database money in the table. GetUsage leaves the row it read in `rec`, and AddCreditUsage takes
 * its key from there once FindCredit has filled it.
 */
#include "till/interfaces/LoyaltyUsage.h"

#include <cstring>
#include <vector>

#include "platform/sql/Connection.h"
#include "platform/sql/Variant.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/interfaces/LoyaltyUsageRow.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/SqlScript.h"
#include "till/opdb/TillDBConn.h"

using brenlo::sql::Variant;

namespace {

constexpr double kSecondsADay = 86400.0;

// Money columns take ten-thousandths.
Variant Money(int32_t hundredths) { return Variant::FromCurrency(static_cast<int64_t>(hundredths) * 100); }

bool PeriodStartDate(int type, const SYSTEMTIME& time, double& oleDate) {
  SYSTEMTIME start{};
  return UsagePeriodStart(type, time, start) && SystemTimeToOleDate(start, oleDate);
}

// The OLE date `seconds` before now (local time).
double OleDateBeforeNow(double seconds) {
  double now = 0;
  SystemTimeToOleDate(brenlo::opdb::LocalSystemTimeNow(), now);
  // OLE dates count in days, so the seconds become a fraction of days: 604800 / 86400 takes off
  // exactly 7.
  return now - seconds / kSecondsADay;
}

}  // namespace

int CLoyUsage::GetFields() {
  GetField("ID", ID);
  GetField("UsageType", UsageType);
  // The date lands in StartDateOle, while PutFields writes from StartDate: code that saves a row
  // sets StartDate itself, as reading one does not fill it.
  GetFieldDate("StartDate", StartDateOle);
  GetFieldCents("Usage", Usage);
  GetFieldCents("CreditInitial", CreditInitial);
  return 1;
}

int CLoyUsage::PutFields() {
  SetField("ID", ID);
  SetField("UsageType", UsageType);
  SetFieldTime("StartDate", StartDate);
  SetFieldCents("Usage", Usage);
  SetFieldCents("CreditInitial", CreditInitial);
  return 1;
}

loyusage_def CLoyUsage::Record() const {
  loyusage_def r;
  OleDateToSystemTime(StartDateOle, r.StartDate);
  r.UsageType = UsageType;
  // Copies at most 19 characters into a zeroed array, so the ID stays terminated.
  std::strncpy(r.ID, ID.c_str(), sizeof r.ID - 1);
  r.Usage = Usage;
  r.CreditInitial = CreditInitial;
  return r;
}

// Works on whole OLE days. For a week, day 45000 gives (45000 - 1 + 700000) mod 7 = 3, a
// Wednesday, so the week starts on day 44997. The added multiple of 7 changes no remainder but
// keeps it from going negative for days before day 1.
bool UsagePeriodStart(int type, const SYSTEMTIME& time, SYSTEMTIME& start) {
  if (type != loyusage::kDay && type != loyusage::kWeek && type != loyusage::kMonth) return false;
  double day = 0;
  SYSTEMTIME midnight{time.wYear, time.wMonth, 0, type == loyusage::kMonth ? uint16_t{1} : time.wDay, 0, 0, 0, 0};
  if (!SystemTimeToOleDate(midnight, day)) return false;
  // OLE day 1 (31 December 1899) was a Sunday: the weekday of a whole day is (day - 1) mod 7.
  if (type == loyusage::kWeek) day -= static_cast<double>((static_cast<int64_t>(day) - 1 + 7 * 100000) % 7);
  return OleDateToSystemTime(day, start);
}

bool UsagePeriodStartNow(int type, SYSTEMTIME& start) {
  return UsagePeriodStart(type, brenlo::opdb::LocalSystemTimeNow(), start);
}

bool CYQLoyaltyUsage::GetUsage(const std::string& id, int type, const SYSTEMTIME* time, int32_t& usage) {
  // Both outputs are cleared before the first check, so a refused card number, an unknown type or
  // a missing row leaves no values of an earlier call behind.
  usage = 0;
  rec = loyusage_def{};
  SYSTEMTIME start{};
  const std::string key = LoyaltyCardKey(id);
  if (key.empty() || !UsagePeriodStart(type, time ? *time : brenlo::opdb::LocalSystemTimeNow(), start)) return false;
  // The number compared as text: "0123" and "123" are one card, "123 OR 1=1" none.
  const std::string sql = brenlo::text::Format(
      "SELECT * FROM LoyUsage WHERE [ID]=%s AND [UsageType]=%d AND [StartDate]='%s'",
      brenlo::sql::QuoteLiteral(key).c_str(), type, SqlDateTime(start).c_str());
  CLoyUsage t;
  if (!t.OpenGet(sql.c_str())) return false;
  rec = t.Record();
  usage = t.Usage;
  return true;
}

bool CYQLoyaltyUsage::AddUsage(const std::string& id, int type, const SYSTEMTIME& time, int32_t amount) {
  double start = 0;
  const std::string key = LoyaltyCardKey(id);
  if (key.empty() || key.size() > sizeof rec.ID - 1 || !PeriodStartDate(type, time, start)) return false;
  // The order follows the question marks of both statements below, amount first; a column moved in
  // one of them has to move in the other and here.
  const std::vector<Variant> row = {Money(amount), Variant::FromText(key), Variant::FromI4(type),
                                    Variant::FromDate(start)};
  CLoyUsage t;
  long changed = 0;
  // With no row yet, a sale of 350 changes nothing in the UPDATE and the INSERT makes the row with
  // 350; the next sale finds it and stops at the UPDATE. Two rounds without a changed row give
  // false.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!t.ExecBound("UPDATE LoyUsage SET [Usage]=[Usage]+? WHERE [ID]=? AND [UsageType]=? AND [StartDate]=?", row,
                     &changed))
      return false;
    if (changed > 0) return true;
    // The period's first posting: a row another thread adds meanwhile is added to on the next round.
    if (!t.ExecBound("INSERT INTO LoyUsage ([Usage], [ID], [UsageType], [StartDate], [CreditInitial]) "
                     "VALUES (?, ?, ?, ?, 0)",
                     row, &changed))
      return false;
    if (changed > 0) return true;
  }
  return false;
}

bool CYQLoyaltyUsage::PostUsage(const std::string& id, const SYSTEMTIME& time, int32_t amount) {
  if (amount == 0) return true;
  // The three rows are posted one by one: a failure is logged and the other periods still get the
  // amount, so true does not mean that all three were added.
  for (int type : {loyusage::kDay, loyusage::kWeek, loyusage::kMonth})
    if (!AddUsage(id, type, time, amount))
      LogPrintf("CYQLoyaltyUsage::PostUsage %s type %d of %d not added", LoyaltyCardKey(id).c_str(), type, amount);
  return true;
}

bool CYQLoyaltyUsage::AddUsage(const std::string& id, uint32_t when, int32_t amount) {
  return PostUsage(id, brenlo::opdb::LocalSystemTime(static_cast<std::time_t>(when)), amount);
}

bool CYQLoyaltyUsage::AddCreditUsage(const std::string& id, int32_t amount) {
  // Also fills `rec`, whose ID is the key of the UPDATE below.
  if (!FindCredit(id)) return false;
  // A payment stays within the credit; a payment given back does not take the usage below nothing.
  const char* sql = amount > 0 ? "UPDATE LoyUsage SET [Usage]=[Usage]+? WHERE [ID]=? AND [UsageType]=? "
                                 "AND [Usage]+? <= [CreditInitial]"
                               : "UPDATE LoyUsage SET [Usage]=[Usage]+? WHERE [ID]=? AND [UsageType]=? "
                                 "AND [Usage]+? >= 0";
  // The limit is tested inside the UPDATE, because the usage in `rec` may have changed since it
  // was read. With 5000 given and 4000 used, a payment of 1500 would reach 5500, so no row changes
  // and the answer is false. The amount is bound twice, once for the sum and once for the
  // condition.
  CLoyUsage t;
  long changed = 0;
  return t.ExecBound(sql, {Money(amount), Variant::FromText(rec.ID), Variant::FromI4(loyusage::kCredit), Money(amount)},
                     &changed) &&
         changed == 1;
}

int CYQLoyaltyUsage::Purge() {
  // Credit rows are not listed and so stay. Age counts from the start of a period, not its end.
  const struct {
    int type;
    double seconds;
  } ages[] = {{loyusage::kDay, 604800.0}, {loyusage::kWeek, 2419200.0}, {loyusage::kMonth, 31622400.0}};
  CLoyUsage t;
  return TillDBInTransaction("CYQLoyaltyUsage::Purge", [&] {
           for (const auto& a : ages)
             TillDBRequire(t.ExecBound("DELETE FROM LoyUsage WHERE [UsageType]=? AND [StartDate] < ?",
                                       {Variant::FromI4(a.type), Variant::FromDate(OleDateBeforeNow(a.seconds))},
                                       nullptr) != 0,
                           "CYQLoyaltyUsage::Purge");
         })
             ? 1
             : 0;
}
