// The fields of a row by name, for a reader of many rows that finds its columns by name row after
// row: case-blind, of two fields of one name the first. A record reads the same columns in the same
// order on every row, so the field after the one found last is tried first, once the scan has found
// it, then that one itself (a column read twice).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace brenlo::sql {

class FieldFinder {
 public:
  void Reset(std::vector<std::string> names);
  const std::vector<std::string>& Names() const { return names_; }
  int Find(std::string_view name);   // -1 when none

 private:
  std::vector<std::string> names_;
  std::vector<int> nextFound_;
  std::vector<char> foundByScan_;
  int lastFound_ = -1;
};

}  // namespace brenlo::sql
