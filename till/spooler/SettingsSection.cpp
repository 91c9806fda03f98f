/*
 * Reads one section of a settings file into a map and answers lookups from it. Load replaces
 * whatever was there before, lower-casing the keys; Get compares keys exactly, so callers must ask
 * in lower case. GetInt builds on Get.
 */
#include "till/spooler/SettingsSection.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::spooler {

bool SettingsSection::Load(const std::string& path, const std::string& section) {
  values_.clear();
  name_.clear();
  std::vector<uint8_t> data;
  const std::string disk = paths::Map(path);
  if (disk.empty() || !file::ReadWholeFile(disk, data, nullptr, 4u << 20)) return false;
  const std::string header = "[" + section + "]";
  bool inside = false, found = false;
  size_t at = 0;
  const std::string content(data.begin(), data.end());
  // Reading stops once the wanted section has been found and left.
  while (at < content.size() && !(found && !inside)) {
    size_t end = content.find('\n', at);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed(text::TrimBlanks(line));
    if (!inside) {
      if (!found && text::EqualNoCase(trimmed, header)) inside = found = true;
      continue;
    }
    if (!trimmed.empty() && trimmed[0] == '[') {
      inside = false;   // the section ends; only the first one of its name is read
      continue;
    }
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // Key and value are cut from the untrimmed line, so blanks around them are kept. "==Enq=1B=05"
    // gives key "enq" and value "1B=05"; a line without an equals sign gives a key with an empty
    // value, and a repeated key keeps its last value.
    size_t start = 0;
    while (start < line.size() && line[start] == '=') ++start;   // equals signs before the key
    const size_t eq = line.find('=', start);
    std::string key = line.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    values_[key] = eq == std::string::npos ? std::string() : line.substr(eq + 1);
  }
  if (found) name_ = section;
  return found;
}

bool SettingsSection::Get(const std::string& key, std::string& value) const {
  auto it = values_.find(key);
  // A missing key leaves the caller's value untouched, so a default set beforehand survives.
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

bool SettingsSection::GetInt(const std::string& key, int& out) const {
  out = 0;
  std::string value;
  // Only the first character is checked: "12ab" gives 12, while "-3" and " 5" are refused with out
  // at 0.
  if (!Get(key, value) || value.empty() || !std::isdigit(static_cast<unsigned char>(value[0]))) return false;
  out = std::atoi(value.c_str());
  return true;
}

}  // namespace brenlo::spooler
