// The about box's texts.
#include "manager/reference/About.h"

#include <cctype>

namespace brenlo::manager {

std::string AboutTitle(const std::string& productName) { return productName + " Quil"; }

std::string AboutVersion(const std::string& versionLine) {
  const std::string prefix = "Version ";
  // A line without the prefix is taken as numbers from its first character, so both kinds give the
  // same result.
  std::string numbers = versionLine.compare(0, prefix.size(), prefix) == 0 ? versionLine.substr(prefix.size()) : versionLine;
  std::string out = prefix;
  size_t p = 0;
  while (true) {
    const size_t dot = numbers.find('.', p);
    std::string part = numbers.substr(p, dot == std::string::npos ? std::string::npos : dot - p);
    // Zeros are skipped up to the last character, which is kept, so "00" becomes "0" and
    // "10.00.007" becomes "10.0.7".
    size_t first = 0;
    while (first + 1 < part.size() && part[first] == '0') ++first;
    out += part.substr(first);
    if (dot == std::string::npos) break;
    out += '.';
    p = dot + 1;
  }
  return out;
}

}  // namespace brenlo::manager
