// Private-profile files: sectioned text files of "[section]" lines and "key=value" lines, as the
// floor plans and other settings files of the system are written. Section and key names are found
// without regard to letter case; values are trimmed of blanks and otherwise taken as they stand
// (backslashes, "%" and quotes are plain characters).
// Readers accept CR LF and LF; a written file ends its lines with CR LF. Paths are on-disk paths.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brenlo::profile {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Every "key=value" entry of the first section of that name, in file order (split at the first
// "="; key and value trimmed of blanks). Lines without "=" and comment lines
// (";") are left out. False when the file cannot be read or has no such section.
bool ReadSection(const std::string& path, std::string_view section, Entries& entries);
// The same within a buffer of `limit` bytes, counted as the system's section buffer counts them
// ("key=value" and its terminating zero per entry, plus one closing zero): the entries that do not
// fit are left out and *cut is set.
bool ReadSection(const std::string& path, std::string_view section, Entries& entries, size_t limit,
                 bool* cut);

// The value of the first entry of that key in the section. False (value untouched) when the file,
// the section or the key is missing.
bool ReadString(const std::string& path, std::string_view section, std::string_view key,
                std::string& value);

// A whole number from the leading characters of the value (sign and decimal digits, or "0x" and
// hexadecimal digits); `fallback` when the key is missing; 0 for a value without digits.
long long ReadInt(const std::string& path, std::string_view section, std::string_view key,
                  long long fallback);

// Replaces the whole section (or appends it at the end of the file) with the entries; the other
// sections and lines stay as they are. The file is written under a temporary name and renamed.
// False when it cannot be written, or for a section, key or value that the file cannot hold.
bool WriteSection(const std::string& path, std::string_view section, const Entries& entries);

}  // namespace brenlo::profile
