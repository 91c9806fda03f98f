// Key ranges of the batch editors.
#include "manager/batch/BatchRange.h"

#include "manager/shell/ado/Ado.h"
#include "platform/sql/Recordset.h"
#include "manager/shell/core/Module1.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

bool ParseKey(const std::string& text, int64_t& value) {
  long long n = 0;
  // The number is parsed into a local first, so text that fails leaves the caller's value
  // untouched.
  if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(text)), n)) return false;
  value = n;
  return true;
}

int64_t RangeKeyCount(int64_t lower, int64_t upper, int64_t step) {
  if (step <= 0 || upper < lower) return 0;
  // The distance is taken unsigned because upper minus lower can exceed a signed 64-bit number.
  // Division rounds down and lower itself adds one: 1 to 10 by 4 gives 9 / 4 = 2, plus 1, so 3
  // keys (1, 5, 9).
  return static_cast<int64_t>((static_cast<uint64_t>(upper) - static_cast<uint64_t>(lower)) / static_cast<uint64_t>(step)) + 1;
}

std::vector<int64_t> ExistingRangeKeys(const std::string& table, const std::string& key, int64_t lower, int64_t upper,
                                       int64_t step) {
  std::vector<int64_t> keys;
  if (step <= 0 || upper < lower) return keys;
  // A forward read of the one key column: the range may hold many rows between the keys of a run.
  brenlo::sql::Recordset rs;
  rs.Open(Module1().SharedConnection->Sql(),
          "SELECT " + key + " FROM " + table + " WHERE " + key + ">=" + std::to_string(lower) + " AND " + key + "<=" +
              std::to_string(upper) + " ORDER BY " + key,
          brenlo::sql::CursorType::ForwardOnly, false);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const int64_t k = rs.GetValue(0).AsI8();
    // The query returns no key below lower, so the distance cannot wrap. With lower 100 and step
    // 10, key 120 stays and 125 leaves remainder 5 and is dropped.
    if ((static_cast<uint64_t>(k) - static_cast<uint64_t>(lower)) % static_cast<uint64_t>(step) == 0) keys.push_back(k);
  }
  rs.Close();
  return keys;
}

}  // namespace brenlo::manager
