#include "till/network/TrnPath.h"

#include <cctype>
#include <cstdio>

namespace brenlo::network {

std::string TrnFolder() { return "C:\\Tpro\\DATA\\TRN8"; }

std::string TrnPathOf(const std::string& name) { return TrnFolder() + "\\" + name; }

void TrnFileName(uint32_t number, char* buffer) { std::snprintf(buffer, 13, "%08x.TRN", number); }

std::string TrnPath(uint32_t number) {
  char name[13];
  TrnFileName(number, name);
  return TrnPathOf(name);
}

bool TrnNumberOfName(const std::string& name, uint32_t* number) {
  if (name.size() != 12 || name[8] != '.') return false;
  for (int i = 0; i < 8; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  const std::string suffix = name.substr(9);
  for (size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(suffix[i])) != "TRN"[i]) return false;
  *number = static_cast<uint32_t>(std::stoul(name.substr(0, 8), nullptr, 16));
  return true;
}

}  // namespace brenlo::network
