/*
 * Hot-listed cards are kept as till variables and staff credits as LoyUsage rows, and both are
 * stored under the key that LoyaltyCardKey makes, so a number matches whatever leading zeros it
 * was written with. CreditImport replaces the credit rows in one transaction and sets the
 * LoyaltyCreditImported variable, which blocks a second import until LoyaltyCreditReset clears it.
 * CreditExport reads the same rows back into a file.
 */
#include "till/interfaces/LoyaltyLists.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/interfaces/Loyalty.h"
#include "till/interfaces/LoyaltyUsageRow.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillRoutines.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/TotTable.h"

namespace {

constexpr int kCreditUsageType = loyusage::kCredit;

std::string HotName(const std::string& number) { return "LOYHOT." + number; }

// The usage type keeps other kinds of usage row with the same ID out; the ID is quoted because it
// comes from a file or a caller.
std::string CreditQuery(const std::string& id) {
  return brenlo::text::Format("SELECT * FROM LoyUsage WHERE [ID]=%s AND [UsageType]=%d",
                              brenlo::sql::QuoteLiteral(id).c_str(), kCreditUsageType);
}

int DeleteCredits() {
  CLoyUsage t;
  return t.Exec(brenlo::text::Format("DELETE FROM LoyUsage WHERE [UsageType]=%d", kCreditUsageType).c_str()) ? 1 : 0;
}

void MarkImported(int value, std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d %H%M%S", &t);
  CTillVars().Set("LoyaltyCreditImported", 0, value, text);
}

}  // namespace

int LoyaltyHotListImport(const char* fileName) {
  std::vector<std::string> lines;
  if (!fileName || !brenlo::text::ReadLines(fileName, lines)) return 0;
  CTillVars vars;
  for (const std::string& raw : lines) {
    const std::string line = std::string(brenlo::text::TrimBlanks(raw));
    if (line.empty() || line[0] == '#' || line[0] == '*') continue;
    const bool off = line[0] == '+';
    // "+00123" deletes LOYHOT.123 and "00123" sets it; the "+" must go before the key is made, or
    // the zeros behind it would stay.
    const std::string number = LoyaltyCardKey(off ? line.substr(1) : line);
    if (number.empty()) continue;
    if (off) vars.Delete(HotName(number).c_str(), 0);
    else vars.SetValue(HotName(number).c_str(), 0, 1);
  }
  return 1;
}

int LoyaltyHotListLoad(const char* path) { return LoyaltyHotListImport(path); }

bool LoyaltyHotListed(const char* number) {
  const std::string key = LoyaltyCardKey(number ? number : "");
  if (key.empty()) return false;
  int32_t value = 0;
  // Being on the list means that the variable exists; the value read from it is not looked at.
  return CTillVars().GetValue(HotName(key).c_str(), 0, value) != 0;
}

// " 000123 " becomes "123". A text of blanks or zeros alone gives an empty key, which the callers
// here treat as no card.
std::string LoyaltyCardKey(const std::string& text) {
  std::string s = std::string(brenlo::text::TrimBlanks(text));
  const size_t start = s.find_first_not_of('0');
  return start == std::string::npos ? std::string() : s.substr(start);
}

bool CYQLoyaltyUsage::FindCredit(const std::string& id) {
  // Cleared first, so that a failed search does not leave the previous card's credit in rec.
  rec = loyusage_def{};
  const std::string key = LoyaltyCardKey(id);
  if (key.empty()) return false;
  CLoyUsage t;
  if (!t.OpenGet(CreditQuery(key).c_str())) return false;
  rec = t.Record();
  return true;
}

// Updates the card's credit row or adds one when there is none. StartDate is set only on a new
// row, while the used amount goes back to 0 either way. The amount is in hundredths, as
// CreditImport passes it.
bool CYQLoyaltyUsage::SetCredit(const std::string& id, std::time_t when, int32_t amount) {
  const std::string key = LoyaltyCardKey(id);
  if (key.empty() || key.size() > 20) return false;
  CLoyUsage t;
  if (!t.OpenGet(CreditQuery(key).c_str())) {
    // The condition matches no row: the record set is opened only so that AddNew has something to
    // add to.
    if (!t.OpenRS("SELECT * FROM LoyUsage WHERE 1=0") || !t.AddNew(0)) return false;
    t.ID = key;
    t.UsageType = kCreditUsageType;
    t.StartDate = when;
  }
  t.Usage = 0;
  t.CreditInitial = amount;
  return t.Update() != 0;
}

bool CreditImported() { return CTillVars().Value("LoyaltyCreditImported", 0) != 0; }

int CreditImport(const char* fileName) {
  const char* name = fileName ? fileName : "";
  if (CreditImported()) {
    LogPrintf("CreditImport: import %s attempted but already done", name);
    return 1;
  }
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(name, lines)) return 0;
  const std::time_t now = std::time(nullptr);
  int errors = 0;
  // Thousands of lines in one database transaction: the day's credits come in whole, and fast.
  const bool done = TillDBInTransaction("CreditImport", [&] {
    DeleteCredits();
    for (const std::string& line : lines) {
      int pos = 0;
      std::string card, amount;
      if (!CsvField(line.c_str(), pos, card)) continue;
      card = std::string(brenlo::text::TrimBlanks(card));
      if (card.empty() || card[0] == '#' || card[0] == '*') continue;
      CsvField(line.c_str(), pos, amount);
      char* end = nullptr;
      const double value = std::strtod(amount.c_str(), &end);
      // A missing or unreadable amount counts as an error. The limit keeps the hundredths within
      // 32 bits: 2.0e7 * 100 is 2,000,000,000, below 2,147,483,647.
      if (end == amount.c_str() || !std::isfinite(value) || std::fabs(value) > 2.0e7) {
        ++errors;
        continue;
      }
      // The cast cuts off decimals, so a tiny step away from zero comes first: 1.15 * 100 is
      // 114.99999999999999 in a double and would otherwise become 114 instead of 115.
      if (!CYQLoyaltyUsage().SetCredit(card, now, static_cast<int32_t>(value * 100.0 + (value < 0 ? -1e-6 : 1e-6))))
        ++errors;
    }
    // Marked inside the transaction body, together with the rows it speaks for.
    MarkImported(1, now);
  });
  if (!done) return 0;
  LogPrintf("CreditImport imported %d errors", errors);
  return 1;
}

int CreditExport(const char* folder) {
  CLoyUsage t;
  const std::string sql =
      brenlo::text::Format("SELECT * FROM %s WHERE [UsageType]=%d ORDER BY [ID]", "LoyUsage", kCreditUsageType);
  std::vector<std::string> lines;
  for (int ok = t.OpenGet(sql.c_str()); ok && !t.EndOfFile(); ok = t.MoveNext(0))
    lines.push_back(t.ID + "," + FormatAmount(t.CreditInitial) + "," + FormatAmount(t.Usage));
  if (lines.empty()) return 0;
  const std::string dir = brenlo::paths::Map(folder ? folder : "");
  brenlo::paths::MakeDirs(dir);
  if (!brenlo::text::WriteTextFileAtomic(dir + "/LOYSTAFFEND.CSV", lines)) {
    LogPrintf("CreditExport %s/LOYSTAFFEND.CSV not written", dir.c_str());
    return 0;
  }
  LogPrintf("CreditExport %d records", static_cast<int>(lines.size()));
  return 1;
}

int LoyaltyStaffEndExport(const char* folder) { return CreditExport(folder); }

int LoyaltyCreditReset() {
  const int deleted = DeleteCredits();
  MarkImported(0, std::time(nullptr));
  return deleted;
}
