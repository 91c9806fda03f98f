// The colours file: the colour palette of the SysValues "Colour" rows as lines of eight hexadecimal
// digits, with a comment line "# n" before colours 1, 10, 20 ... 60.
#include <cstdint>
#include <string>
#include <vector>

#include "db/records/SettingsRecords.h"
#include "db/sysvalues/SysValues.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

constexpr int kColoursMax = 64;
constexpr size_t kColoursLineMax = 99;   // longer lines are read as several
const char* const kColourName = "Colour";

void ColoursAppend(std::vector<std::string>& lines, int n, uint32_t value) {
  if (n == 1 || n % 10 == 0) lines.push_back(brenlo::text::Format("# %d", n));
  lines.push_back(brenlo::text::Format("%08X", value));
}

// The value of a line: leading blanks skipped, hexadecimal digits up to the first other character.
uint32_t ColoursParse(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  uint32_t value = 0;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

}  // namespace

extern "C" {

KWDB8_API int DBColoursToFile(const char* path) {
  CSysValue rows;
  int more = rows.MoveFirst("Select * FROM Sysvalues WHERE FieldName='Colour' ORDER BY FieldIndex");
  if (!more || !path) return 0;
  std::vector<std::string> lines;
  int n = 1;
  for (; more && n <= kColoursMax; more = rows.MoveNext()) {
    const int f = rows.m_Rec.FieldIndex;
    for (; n < f && n <= kColoursMax; ++n) ColoursAppend(lines, n, 0);
    if (n > kColoursMax) break;
    ColoursAppend(lines, n++, static_cast<uint32_t>(rows.m_Rec.iValue));
  }
  std::string disk;
  if (!brenlo::paths::Resolve(path, disk)) return 0;
  // A file that holds these colours already is left as it is (a till writes it at every start, and a
  // durable rewrite costs a disk flush).
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  std::vector<uint8_t> held;
  if (brenlo::file::ReadWholeFile(disk, held, nullptr, text.size()) && std::string(held.begin(), held.end()) == text)
    return 1;
  return brenlo::text::WriteTextFileAtomic(disk, lines) ? 1 : 0;
}

KWDB8_API int DBColoursFromFile(const char* path) {
  std::string disk;
  std::vector<std::string> lines;
  if (!path || !brenlo::paths::Resolve(path, disk) || !brenlo::text::ReadLines(disk, lines)) return 0;
  CSysValue row;
  int n = 1;
  for (const std::string& whole : lines) {
    // A line is read in pieces of at most 99 characters, as a fixed line buffer reads it.
    for (size_t at = 0; n <= kColoursMax && (at == 0 || at < whole.size()); at += kColoursLineMax) {
      const std::string line = whole.substr(at, kColoursLineMax);
      if (!line.empty() && line[0] == '#') continue;
      row.AddUpdate(kColourName, n++, static_cast<int>(ColoursParse(line)));   // a failed row is logged
    }
    if (n > kColoursMax) break;
  }
  return 1;
}

}  // extern "C"
