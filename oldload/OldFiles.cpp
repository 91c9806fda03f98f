// The old fixed-format files below "DATA": PLU modifiers, payment methods, preset keys, mix and match,
// currencies, loyalty settings, key macros, function controls and promotions, each into its exported
// table (little-endian, texts zero-padded and without terminator when full). Lines that do not parse
// are passed over; the results are the only reports.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "oldload/LoaderBase.h"
#include "oldload/Relicload.h"
#include "platform/file/File.h"

namespace brenlo::oldload {

extern "C" {
// Turns the files' lines into values at fixed byte offsets of the global tables below, while the
// function controls are read as raw records and a key macro goes to the caller's buffer. The
// GetOrv3 getters read the tables by the same offsets, so a changed offset has to change on both
// sides. An entry number taken from a line is range-checked before it is used as an index. Whether
// a missing file empties a table or leaves the earlier load in place depends on whether the loader
// clears before or after opening. Result codes differ between loaders, so callers cannot treat
// them alike.
unsigned char DLplumod[10 * kPluModEntry] = {};
unsigned char DLpaymeth[17 * kPayMethEntry] = {};
unsigned char DLpreset[99 * kPresetEntry] = {};
unsigned char DLproms[9 * kPromEntry] = {};
unsigned char DLmm[50 * kMMEntry] = {};
unsigned char DLexch[9 * kExchEntry] = {};
unsigned char DLloyalty[kLoyaltySize] = {};
unsigned char DLfuncctrl[100 * kFuncCtrlEntry] = {};
}

namespace {

FILE* OpenData(const char* format, int number) {
  char name[40];
  std::snprintf(name, sizeof name, format, number);
  return fopen1(name, "rb");
}

// The test of c comes first because strchr also finds the terminating zero, which would make a
// zero byte count as a separator.
bool Separator(char c, const char* separators) { return c && std::strchr(separators, c); }

// The next field at i: separators skipped, the field up to the next one; false at the line's end.
bool NextField(const std::string& line, size_t& i, const char* separators, std::string& field) {
  while (i < line.size() && Separator(line[i], separators)) ++i;
  if (i >= line.size()) return false;
  const size_t start = i;
  while (i < line.size() && !Separator(line[i], separators)) ++i;
  // Runs of separators count as one, so an empty field cannot be expressed here, unlike in
  // CommaFields.
  field = line.substr(start, i - start);
  return true;
}

// A field read as a whole decimal number at its start (as "%d" reads it); false when none.
bool FieldNumber(const std::string& field, long& value) {
  const char* end = nullptr;
  // The value is written even when the result is false (0 then); PayMethLine relies on this and
  // ignores the result for its later values.
  value = OldLong(field.c_str(), &end);
  return end != field.c_str();
}

// Keeps empty fields, so positions stay fixed: "a,,b" gives three fields with the middle one
// empty. There is at least one field even for an empty line, which lets PromLine look at fields[0]
// without a size check.
std::vector<std::string> CommaFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(line.substr(start, comma - start));
  fields.push_back(line.substr(start));
  return fields;
}

// PLU modifiers: entry n (1 to 9) from line n, "%s %.2f": the name up to the last blank, the
// multiplier after it.
void PluModLine(const std::string& line, unsigned char* entry) {
  std::memset(entry, 0, kPluModEntry);
  // An empty line leaves an empty name with multiplier 1; GetOrv3plumod gives null for such an
  // entry.
  double mult = 1.0;
  if (!line.empty()) {
    size_t p = line.size() - 1;
    while (p > 0 && !OldBlank(line[p])) --p;
    size_t q = p;
    while (q > 0 && OldBlank(line[q])) --q;
    OldField(entry, 22, line.substr(0, q + 1));
    // q is the last character of the name, so q + 2 is just past the first blank after it. For
    // "Large 1.50" p stops at 5 and q at 4: the name is "Large" and the number is read from 6.
    // Further blanks are skipped by OldDouble.
    mult = q + 2 < line.size() ? OldDouble(line.c_str() + q + 2) : 0.0;
  }
  Put(entry + 22, mult);
}

// A payment line: "%d \"%s\" %ld %d %d %d %d %d %d %d", separators blanks, tabs and commas.
void PayMethLine(const std::string& line) {
  const char* seps = " \t,";
  size_t i = 0;
  std::string field;
  long number;
  // The digit test also keeps negative numbers out, so only the upper bound is left to check
  // before the number becomes an index.
  if (!NextField(line, i, seps, field) || !std::isdigit(static_cast<unsigned char>(field[0])) ||
      !FieldNumber(field, number) || number >= 17)
    return;
  unsigned char* entry = DLpaymeth + number * kPayMethEntry;
  uint16_t flags = 0;   // undefined until the line's last value
  // Stored before the rest is parsed, so a line that breaks off early also undefines an entry that
  // was defined before.
  Put(entry + 28, flags);
  while (i < line.size() && Separator(line[i], seps)) ++i;
  if (i >= line.size()) return;
  std::string name;
  if (line[i] == '"' || line[i] == '\'') {
    const size_t close = line.find(line[i], i + 1);
    if (close == std::string::npos) return;
    name = line.substr(i + 1, close - i - 1);
    i = close + 1;
  } else {
    NextField(line, i, seps, name);
  }
  OldField(entry + 2, 22, name);
  long value;
  if (!NextField(line, i, seps, field)) return;
  FieldNumber(field, value);
  Put(entry + 24, int32_t(value));
  for (int k = 0; k < 7; ++k) {
    if (!NextField(line, i, seps, field)) break;
    FieldNumber(field, value);
    // The first five values become bits 1 to 5, the sixth fills bits 6 and 7, and the seventh
    // gives bit 8 plus bit 0, the one GetOrv3paymeth tests. Values 1 0 1 0 0 2 1 give 0x002 +
    // 0x008 + 0x080 + 0x101 = 0x18B. A line with fewer values stores its bits without bit 0 and
    // stays undefined.
    if (k < 5 && value) flags = uint16_t(flags | (1u << (k + 1)));
    if (k == 5) flags = uint16_t(flags | (unsigned(value) & 3u) << 6);
    if (k == 6) flags = uint16_t(flags | (value ? 0x0100 : 0) | 0x0001);
  }
  Put(entry + 28, flags);
}

// A promotion line: "%02d,%1d,%8ld,%8ld,%1d,%02d,%s", fields at commas, each only after all before it.
void PromLine(const std::string& line) {
  const std::vector<std::string> fields = CommaFields(line);
  long number;
  if (fields[0].empty() || !std::isdigit(static_cast<unsigned char>(fields[0][0])) || !FieldNumber(fields[0], number) ||
      number >= 9)
    return;
  unsigned char* e = DLproms + number * kPromEntry;
  std::memset(e, 0, kPromEntry);
  // These two values are -1 rather than 0 when the line ends before them.
  Put(e + 14, int32_t(-1));
  Put(e + 20, int16_t(-1));
  const size_t n = fields.size();
  if (n > 1) Put(e + 4, uint16_t(OldLong(fields[1].c_str()) & 3));
  if (n > 2) Put(e + 6, int32_t(OldLong(fields[2].c_str())));
  if (n > 3) Put(e + 10, int32_t(OldLong(fields[3].c_str())));
  if (n > 4) Put(e + 18, uint16_t(OldLong(fields[4].c_str()) ? 1 : 0));
  if (n > 5) Put(e + 20, int16_t(OldLong(fields[5].c_str())));
  // GetOrv3proms takes a zero first byte here as an empty entry, so a line without its seventh
  // field yields no promotion. The terminator comes from the clearing above.
  if (n > 6) OldField(e + 22, 15, fields[6]);   // at most 15 characters and a terminator
}

// A loyalty value padded on the left with "0" to 19 characters (a longer one cut to 19).
void LoyaltyNumber(unsigned char* at, std::string value) {
  // Cutting first keeps 19 - value.size() from wrapping below zero. "12345" becomes fourteen zeros
  // and "12345"; the 20th byte of the field stays zero.
  if (value.size() > 19) value.resize(19);
  OldField(at, 20, std::string(19 - value.size(), '0') + value);
}

bool LoyaltyFirstLine(const std::string& line) {
  const std::vector<std::string> v = CommaFields(line);
  // Nothing is stored before this check, so a refused line leaves the defaults and the loader
  // tries the next one.
  if (v.size() < 5) return false;
  Put(DLloyalty, int16_t(OldLong(v[0].c_str())));
  uint16_t flags;
  std::memcpy(&flags, DLloyalty + 2, 2);
  // Only bit 0 changes; bit 1 keeps the default set by DLload_loyalty until a CHECK line alters
  // it.
  flags = uint16_t(!v[1].empty() && v[1][0] == '1' ? flags | 1u : flags & ~1u);
  Put(DLloyalty + 2, flags);
  Put(DLloyalty + 4, int32_t(OldLong(v[2].c_str())));
  LoyaltyNumber(DLloyalty + 8, v[3]);
  LoyaltyNumber(DLloyalty + 28, v[4]);
  return true;
}

void LoyaltySetting(const std::string& line) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return;
  // Neither part is trimmed, so a blank before the equals sign makes the key unknown and the line
  // is ignored.
  const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
  if (value.empty()) return;
  if (OldEqualNoCase(key, "FORMAT")) {
    OldField(DLloyalty + 48, 20, value);
  } else if (OldEqualNoCase(key, "CHECK")) {
    uint16_t flags;
    std::memcpy(&flags, DLloyalty + 2, 2);
    // The lowest bit of the number moves to bit 1: CHECK=1 sets it, CHECK=0 clears it.
    flags = uint16_t((flags & ~2u) | (unsigned(OldLong(value.c_str())) & 1u) << 1);
    Put(DLloyalty + 2, flags);
  }
}

}  // namespace

extern "C" {

int DLplumod_load() {
  FILE* f = fopen1("DATA\\PLUMOD.DAT", "rb");
  if (!f) return 1;
  OldLines lines(f);
  std::string line;
  for (int n = 1; n <= 9; ++n) {
    if (!lines.Next(line, 79)) {
      std::fclose(f);
      // Entries read before the early end keep their new contents, and the later ones keep what
      // they had.
      return 2;
    }
    PluModLine(line, DLplumod + n * kPluModEntry);
  }
  std::fclose(f);
  return 0;
}

int DLpaymeth_load() {
  FILE* f = fopen1("DATA\\PAYMETH.DAT", "rb");
  if (!f) return 1;
  OldLines lines(f);
  std::string line;
  while (lines.Next(line, 79)) PayMethLine(line);
  std::fclose(f);
  return 0;
}

int DLpreset_load(int screen) {
  // Set before the file is opened because GetOrv3preset reports it as ScrnNo; it changes even when
  // the load fails.
  PresetScreen() = screen;
  uint16_t keyboard;
  std::memcpy(&keyboard, DLcfgtill + offsetof(cfgtill_def, KbNo), 2);
  // With screen 0 the number comes from the till configuration, so DLcfgtill has to be loaded
  // first. The file without a number is the fallback in both cases.
  FILE* f = OpenData("DATA\\PRESET%d.DAT", screen ? screen : keyboard);
  if (!f) f = fopen1("DATA\\PRESET.DAT", "rb");
  if (!f) return 1;
  // Cleared only once a file is open, so a failed load keeps the earlier keys.
  std::memset(DLpreset, 0, sizeof DLpreset);
  OldLines lines(f);
  std::string line;
  // Unlike a line that does not parse, an empty line ends the reading; mix and match and the
  // currencies follow the same rule.
  while (lines.Next(line, 79) && !line.empty()) {
    int key;
    long plu;
    if (std::sscanf(line.c_str(), "%d %ld", &key, &plu) != 2 || key < 0 || key > 98) continue;
    Put(DLpreset + key * kPresetEntry, int32_t(plu));
    Put(DLpreset + key * kPresetEntry + 4, uint16_t(1));
  }
  std::fclose(f);
  return 0;
}

int DLmm_load() {
  // Cleared before opening, so a missing file means no offers rather than the earlier ones.
  std::memset(DLmm, 0, sizeof DLmm);
  FILE* f = fopen1("DATA\\MM.DAT", "rb");
  if (!f) return -1;
  OldLines lines(f);
  std::string line;
  while (lines.Next(line, 79) && !line.empty()) {
    int number;
    long plu, start, end, value;
    short one, two, count[5];
    // All twelve values are required, so no partly read line reaches the table.
    if (std::sscanf(line.c_str(), "%d %ld %hd %hd %ld %ld %hd %hd %hd %hd %hd %ld", &number, &plu, &one, &two, &start,
                    &end, &count[0], &count[1], &count[2], &count[3], &count[4], &value) != 12 ||
        number < 0 || number > 49)
      continue;
    unsigned char* e = DLmm + number * kMMEntry;
    Put(e, int32_t(plu));
    Put(e + 4, int16_t(one));
    Put(e + 6, int16_t(two));
    // A day number that GetOrv3mm converts to a date; 0 marks the entry as empty there.
    Put(e + 8, int32_t(start));
    Put(e + 12, int32_t(end));
    for (int k = 0; k < 5; ++k) Put(e + 16 + 2 * k, int16_t(count[k]));
    Put(e + 26, int32_t(value));
  }
  std::fclose(f);
  return 0;
}

int DLexch_load() {
  std::memset(DLexch, 0, sizeof DLexch);
  // Here 0 means no file and 1 means loaded, the reverse of most loaders in this group.
  FILE* f = fopen1("DATA\\EXCH.DAT", "rb");
  if (!f) return 0;
  OldLines lines(f);
  std::string line;
  while (lines.Next(line, 79) && !line.empty()) {
    size_t i = 0;
    std::string number, name, symbol, places, rate;
    const char* ws = " \t";
    if (!NextField(line, i, ws, number) || !NextField(line, i, ws, name) || !NextField(line, i, ws, symbol) ||
        !NextField(line, i, ws, places) || !NextField(line, i, ws, rate))
      continue;
    long n, dp;
    const char* end = nullptr;
    const double value = OldDouble(rate.c_str(), &end);
    if (!FieldNumber(number, n) || !FieldNumber(places, dp) || end == rate.c_str() || n < 0 || n > 8) continue;
    unsigned char* e = DLexch + n * kExchEntry;
    OldField(e, 12, name);
    // The zeros at 12 and 16 end the name and the symbol even when their fields are full. The
    // number after them starts at the odd offset 17, which is why Put copies bytes.
    e[12] = 0;
    OldField(e + 13, 3, symbol);
    e[16] = 0;
    Put(e + 17, int16_t(dp));
    Put(e + 19, value);
  }
  std::fclose(f);
  return 1;
}

int DLload_loyalty() {
  std::memset(DLloyalty, 0, sizeof DLloyalty);
  // Bit 1 is on by default, even when there is no file.
  Put(DLloyalty + 2, uint16_t(2));
  const std::string name = std::string(RelicloadBase()) + "\\DATA\\LOYALTY.DAT";
  const std::string path = LoaderMap(name);
  FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  OldLines lines(f);
  std::string line;
  int rc = -1;
  while (lines.Next(line, 199)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string text = line.substr(start);
    // The first line with five comma fields switches from header to settings. Settings placed
    // above it are lost, and without such a line the result stays -1.
    if (rc != 0)
      rc = LoyaltyFirstLine(text) ? 0 : rc;
    else
      LoyaltySetting(text);
  }
  std::fclose(f);
  return rc;
}

int DLkmac_get(int file, int macro, char* buffer, int length) {
  FILE* f = OpenData("DATA\\KBMAC%02d.DAT", file);
  if (!f) return -1;
  std::string text;
  if (buffer && length > 0) buffer[0] = 0;
  OldLines lines(f);
  std::string line;
  long current = -1;   // a continuation before any numbered line belongs to none
  while (lines.Next(line, 79)) {
    size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') continue;
    const long number = OldLong(line.c_str() + i);
    // A line whose number reads as 0 continues the macro before it. For macro 12 the lines "12
    // ABC" and "0 DEF" give "ABC DEF": the first word is dropped on continuation lines too.
    if (number != 0) current = number;
    if (current != macro) continue;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) continue;
    const std::string part = line.substr(i);
    // Counts the joining blank and the terminator: adding "DEF" to "ABC" needs 3 + 1 + 3 + 1 = 8
    // bytes. A part that does not fit ends the reading, and the parts already joined are still
    // returned with 0. With no buffer nothing is joined, so the result is 1 and the copy below is
    // not reached.
    const size_t need = text.size() + (text.empty() ? 0 : 1) + part.size() + 1;
    if (!buffer || length <= 0 || need > size_t(length)) break;
    if (!text.empty()) text += ' ';
    text += part;
  }
  std::fclose(f);
  if (text.empty()) return 1;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

int DLfuncctrl_load() {
  FILE* f = fopen1("DATA\\FUNCCTRL.DAT", "rb");
  if (!f) return 1;
  std::memset(DLfuncctrl, 0, sizeof DLfuncctrl);
  const size_t got = std::fread(DLfuncctrl, 1, sizeof DLfuncctrl, f);
  (void)got;   // records the file does not reach stay cleared
  std::fclose(f);
  FILE* added = fopen1("DATA\\FUNCNEW.TXT", "rb");
  if (!added) return 0;
  OldLines lines(added);
  std::string line;
  bool named = false;
  while (lines.Next(line, 59)) {
    const char* seps = ", \t";
    size_t i = 0;
    std::string number, name;
    long n;
    if (!NextField(line, i, seps, number) || !NextField(line, i, seps, name) || !FieldNumber(number, n) || n < 1 ||
        n > 100)
      continue;
    unsigned char* record = DLfuncctrl + (n - 1) * kFuncCtrlEntry;
    // An addition only fills a record without a name. Once saved, the same line is passed over at
    // the next load, so the file is not rewritten each time.
    if (record[2] != 0) continue;
    record[0] = 'A';
    record[1] = '1';
    OldField(record + 2, 8, name);
    record[10] = 0;
    named = true;
  }
  std::fclose(added);
  if (named) {
    // Written whole under a temporary name and renamed: a failed write leaves the old file as it was.
    const std::string path = LoaderMap(LoaderJoin("DATA\\FUNCCTRL.DAT"));
    if (!path.empty()) file::WriteFileAtomic(path, DLfuncctrl, sizeof DLfuncctrl);
  }
  return 0;
}

int DLprom_load(int file) {
  // GetOrv3proms derives the promotion numbers from this: entry 0 of file 2 is 0 + 20 - 9 = 11.
  // Another loader that sets the current number in between would shift them, so the entries have
  // to be fetched before that.
  CurrentNumber() = int16_t(file);
  std::memset(DLproms, 0, sizeof DLproms);
  FILE* f = OpenData("DATA\\PROM%02d.DAT", int16_t(file));
  if (!f) return 1;
  OldLines lines(f);
  std::string line;
  while (lines.Next(line, 79)) PromLine(line);
  std::fclose(f);
  return 0;
}

}  // extern "C"

}  // namespace brenlo::oldload
