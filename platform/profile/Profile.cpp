// Private-profile files read and written as lines.
#include "platform/profile/Profile.h"

#include <cstdlib>

#include "platform/text/Text.h"

namespace brenlo::profile {
namespace {

// The name of a "[name]" line, or false for any other line.
bool SectionOf(std::string_view line, std::string_view& name) {
  line = text::TrimBlanks(line);
  if (line.size() < 2 || line.front() != '[') return false;
  // The first "]" closes the name and whatever follows it is ignored, so "[ Hall ] x" yields
  // "Hall" and "[]" an empty name.
  size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  name = text::TrimBlanks(line.substr(1, close - 1));
  return true;
}

// Index of the section's header line, or npos.
size_t FindSection(const std::vector<std::string>& lines, std::string_view section) {
  // The first match wins: a later section of the same name is neither seen by the readers nor
  // replaced by WriteSection.
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view name;
    if (SectionOf(lines[i], name) && text::EqualNoCase(name, text::TrimBlanks(section))) return i;
  }
  return std::string::npos;
}

bool HoldsLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool ReadSection(const std::string& path, std::string_view section, Entries& entries) {
  std::vector<std::string> lines;
  if (!text::ReadLines(path, lines)) return false;
  size_t at = FindSection(lines, section);
  if (at == std::string::npos) return false;
  // Cleared only once the section is found, so a failed read leaves the caller's entries as they
  // were.
  entries.clear();
  for (size_t i = at + 1; i < lines.size(); ++i) {
    std::string_view name;
    // Tested before the split at "=", so "[a]=1" ends the section, while the unclosed "[a=1"
    // becomes an entry with the key "[a".
    if (SectionOf(lines[i], name)) break;
    std::string_view line = lines[i];
    std::string_view trimmed = text::TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    entries.emplace_back(std::string(text::TrimBlanks(line.substr(0, eq))),
                         std::string(text::TrimBlanks(line.substr(eq + 1))));
  }
  return true;
}

bool ReadSection(const std::string& path, std::string_view section, Entries& entries, size_t limit,
                 bool* cut) {
  if (cut) *cut = false;
  if (!ReadSection(path, section, entries)) return false;
  size_t used = 1;   // the closing zero
  for (size_t i = 0; i < entries.size(); ++i) {
    // One byte each for the "=" and the terminating zero. Entries "a=1" and "b=2" need 1 + 4 + 4 =
    // 9 bytes, so a limit of 8 keeps only the first.
    used += entries[i].first.size() + 1 + entries[i].second.size() + 1;
    if (used > limit) {
      // Later entries go too, even one short enough for the space left: the result is an unbroken
      // start of the section.
      entries.resize(i);
      if (cut) *cut = true;
      break;
    }
  }
  return true;
}

bool ReadString(const std::string& path, std::string_view section, std::string_view key,
                std::string& value) {
  Entries entries;
  if (!ReadSection(path, section, entries)) return false;
  for (const auto& [k, v] : entries) {
    if (!text::EqualNoCase(k, text::TrimBlanks(key))) continue;
    value = v;
    return true;
  }
  return false;
}

long long ReadInt(const std::string& path, std::string_view section, std::string_view key,
                  long long fallback) {
  std::string value;
  if (!ReadString(path, section, key, value)) return fallback;
  std::string_view v = text::TrimBlanks(value);
  bool negative = !v.empty() && v.front() == '-';
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) v.remove_prefix(1);
  int base = 10;
  // The sign is already taken off, so "-0x1F" gives -31. A bare "0x" is too short for this test
  // and reads as decimal 0.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    base = 16;
    v.remove_prefix(2);
  }
  unsigned long long n = 0;
  for (char c : v) {
    int digit = c >= '0' && c <= '9' ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
    // The first character that is no digit of the base ends the number: "12 pcs" gives 12, and
    // "1F" without a prefix gives 1.
    if (digit < 0) break;
    n = n * unsigned(base) + unsigned(digit);
    if (n > (1ull << 62)) break;
  }
  return negative ? -static_cast<long long>(n) : static_cast<long long>(n);
}

bool WriteSection(const std::string& path, std::string_view section, const Entries& entries) {
  // Checked before the file is touched. A line break would split the header into two lines, and a
  // "]" would end the name early on the next read.
  if (HoldsLineBreak(section) || section.find(']') != std::string_view::npos) return false;
  for (const auto& [k, v] : entries)
    if (HoldsLineBreak(k) || HoldsLineBreak(v) || k.find('=') != std::string::npos) return false;
  std::vector<std::string> lines;
  text::ReadLines(path, lines);   // a missing file starts empty
  size_t at = FindSection(lines, section);
  std::vector<std::string> body;
  body.push_back("[" + std::string(text::TrimBlanks(section)) + "]");
  for (const auto& [k, v] : entries) body.push_back(k + "=" + v);
  if (at == std::string::npos) {
    lines.insert(lines.end(), body.begin(), body.end());
  } else {
    size_t end = at + 1;
    std::string_view name;
    while (end < lines.size() && !SectionOf(lines[end], name)) ++end;
    lines.erase(lines.begin() + long(at), lines.begin() + long(end));
    lines.insert(lines.begin() + long(at), body.begin(), body.end());
  }
  return text::WriteTextFileAtomic(path, lines);
}

}  // namespace brenlo::profile
