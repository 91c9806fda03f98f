/*
 * Looks up a field's position by name, ignoring case, and learns the order in which names are
 * asked for. A successful scan links the previous hit to the new one in nextFound_, and later
 * calls try that link before scanning. Find changes this state on a hit and leaves it alone on a
 * miss; Reset clears it for a new set of names.
 */
#include "platform/sql/FieldFinder.h"

#include <cstring>

#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {
// The name as written, or the same letters in another case.
bool SameName(const std::string& field, std::string_view name) {
  return field.size() == name.size() &&
         (std::memcmp(field.data(), name.data(), name.size()) == 0 || brenlo::text::EqualNoCase(field, name));
}
}  // namespace

void FieldFinder::Reset(std::vector<std::string> names) {
  names_ = std::move(names);
  nextFound_.assign(names_.size(), -1);
  foundByScan_.assign(names_.size(), 0);
  lastFound_ = -1;
}

int FieldFinder::Find(std::string_view name) {
  const std::string* field = names_.data();
  if (lastFound_ >= 0) {
    const int g = nextFound_.data()[lastFound_];
    if (g >= 0 && foundByScan_.data()[g] && SameName(field[g], name)) return lastFound_ = g;
    if (SameName(field[lastFound_], name)) return lastFound_;
  }
  const size_t n = names_.size();
  for (size_t k = 0; k < n; ++k)
    if (field[k].size() == name.size() && brenlo::text::EqualNoCase(field[k], name)) {
      foundByScan_[k] = 1;
      // With fields Id and Name read row by row, the second row's Id still scans and links 1 to 0;
      // after that neither name scans.
      if (lastFound_ >= 0) nextFound_[static_cast<size_t>(lastFound_)] = static_cast<int>(k);
      return lastFound_ = static_cast<int>(k);
    }
  return -1;
}

}  // namespace brenlo::sql
