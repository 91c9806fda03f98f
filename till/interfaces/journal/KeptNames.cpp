#include "till/interfaces/journal/KeptNames.h"

#include "till/base/Config.h"

namespace brenlo::journal {

bool KeptNames::Get(int number, std::string& name) {
  const uint64_t stamp = CfgChangeStamp();
  if (stamp != stamp_) {
    names_.clear();
    stamp_ = stamp;
  }
  if (stamp != 0) {
    const auto it = names_.find(number);
    if (it != names_.end()) {
      if (it->second) name = *it->second;
      return it->second.has_value();
    }
  }
  const bool found = read_(number, name);
  if (stamp != 0) names_[number] = found ? std::optional<std::string>(name) : std::nullopt;
  return found;
}

}  // namespace brenlo::journal
