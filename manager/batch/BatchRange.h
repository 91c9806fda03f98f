// The key ranges of the batch editors: a box's text read as a whole number (keys reach 14 digits),
// and the keys of a range (lower, lower + step ... up to upper) that have a row, found with one ordered
// query of the range instead of one query per key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace brenlo::manager {

// The text as a whole number, blanks around it allowed; false for anything else (letters, a sign
// alone, a number past 64 bits).
bool ParseKey(const std::string& text, int64_t& value);

// The number of keys of a range (0 when upper is below lower or step is not above 0).
int64_t RangeKeyCount(int64_t lower, int64_t upper, int64_t step);

// The keys of the range with a row in table (ascending): one query of the rows from lower to upper in
// key order, keeping those whose distance from lower is a whole number of steps. The names are the
// editor's own; the bounds go in as numbers. An error of the query goes to the caller.
std::vector<int64_t> ExistingRangeKeys(const std::string& table, const std::string& key, int64_t lower, int64_t upper,
                                       int64_t step);

// Whether a column's name begins with prefix (case counts, as the trees' rules compare).
inline bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "s" unless n is exactly 1: "1 item", "2 items".
inline const char* PluralS(int64_t n) { return n == 1 ? "" : "s"; }

}  // namespace brenlo::manager
