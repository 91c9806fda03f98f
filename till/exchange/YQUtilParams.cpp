// CYQUtil's thin wrappers over the till's settings, text and table readers, under the system's names.
#include <cstdio>
#include <cstring>

#include "db/records/SiteRecords.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Settings.h"
#include "till/exchange/YQUtil.h"

// Settings, text files, dates and table areas reach callers here as plain values, with 1 for
// success and 0 for failure. The settings readers answer 0 for success, so each wrapper turns that
// code round. Lookups give a fallback when nothing is found: an empty text, a placeholder name or
// area 0. The table lookups walk a recordset of number ranges from its first row and stop at the
// first range that holds the table. No state is kept between calls.
std::string CYQUtil::ParamString(const char* name) {
  std::string value;
  if (IniGetString(nullptr, name, value) != 0) return "";
  return value.substr(0, 4000);
}

int CYQUtil::ParamGetString(const char* section, const char* name, std::string& out) {
  std::string value;
  if (IniGetString(section, name, value) != 0) return 0;
  // Assigned only after a successful read, so a default that the caller put in out survives a
  // missing setting.
  out = value;
  return 1;
}

int CYQUtil::ParamGetInt(const char* section, const char* name, int* out) {
  return IniGetInt(section, name, out) == 0 ? 1 : 0;
}

int CYQUtil::ParamSectionExists(const char* section) {
  FILE* file = std::fopen(TillSettingsPath().c_str(), "r");
  if (!file) return 0;
  char unused[2];
  // Only the return code matters here; whatever text is read goes into the small buffer and is
  // dropped.
  const int found = IniReadSection(unused, file, section, nullptr, sizeof unused) == 0;
  std::fclose(file);
  return found ? 1 : 0;
}

int CYQUtil::CompareTextFiles(const char* pathA, const char* pathB) {
  FILE* a = std::fopen(pathA, "r");
  FILE* b = std::fopen(pathB, "r");
  // Both files must open. If either is missing, or both are, the loop is skipped and the answer is
  // 0.
  int same = a && b;
  char lineA[1000], lineB[1000];
  while (same) {
    const char* ra = std::fgets(lineA, sizeof lineA, a);
    const char* rb = std::fgets(lineB, sizeof lineB, b);
    if (!ra || !rb) {
      // The files match only if both end on the same read; one that merely begins like the other
      // differs.
      same = !ra && !rb;
      break;
    }
    same = std::strcmp(lineA, lineB) == 0;
  }
  if (a) std::fclose(a);
  if (b) std::fclose(b);
  return same ? 1 : 0;
}

int CYQUtil::ParseDateTime(const char* text, YQSystemTime& out) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The widths split "20240105093000" into 2024, 1, 5, 9, 30 and 0. "20240105" stops after the day
  // and leaves the time at 0. A null text reads nothing, so out is zeroed and the answer is 0.
  const int read = text ? std::sscanf(text, "%4d%2d%2d%2d%2d%2d", &year, &month, &day, &hour, &minute, &second) : 0;
  out = YQSystemTime{};
  out.year = static_cast<uint16_t>(year);
  out.month = static_cast<uint16_t>(month);
  out.day = static_cast<uint16_t>(day);
  out.hour = static_cast<uint16_t>(hour);
  out.minute = static_cast<uint16_t>(minute);
  out.second = static_cast<uint16_t>(second);
  return read >= 1 ? 1 : 0;
}

// Empty strings in the middle keep their line, those at the end go: "A", "", "B", "" gives
// "A\n\nB".
std::string CYQUtil::JoinLines(const std::string* strings, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i) text += '\n';
    text += strings[i];
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

// Empty lines take no slot, so "A\n\nB" into three strings gives "A", "B" and "". Lines beyond n
// are dropped, and unused slots are cleared so that no old text stays.
void CYQUtil::SplitLines(const std::string& text, std::string* strings, int n) {
  int filled = 0;
  size_t start = 0;
  while (filled < n && start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) strings[filled++] = text.substr(start, end - start);
    start = end + 1;
  }
  for (int i = filled; i < n; ++i) strings[i].clear();
}

std::string CYQUtil::AnalysisGroupName(int n) {
  std::string name;
  return SysValueGetString("AnalysisGroup", n, name) && !name.empty() ? name : "???";
}

std::string CYQUtil::PriceBandName(int n) {
  std::string name;
  return SysValueGetString("PriceBand", n, name) && !name.empty() ? name : brenlo::text::Format("Price band %d", n);
}

int CYQUtil::FindTableArea(CTableAreas& areas, int table) {
  for (int ok = areas.MoveFirst(); ok && !areas.EndOfFile(); ok = areas.MoveNext()) {
    int low = 0, high = 0, area = 0;
    areas.GetField("TblnoLo", low);
    areas.GetField("TblnoHi", high);
    areas.GetField("AreaID", area);
    // Both ends belong to the range, and where ranges overlap the first row wins.
    if (table >= low && table <= high) return area;
  }
  return 0;
}

int CYQUtil::GetTableArea(int table) {
  CTableAreas areas;
  return areas.OpenRSAll() ? FindTableArea(areas, table) : 0;
}

int CYQUtil::TableAreaMacro(int table) {
  CTableAreas areas;
  if (!areas.OpenRSAll()) return 0;
  for (int ok = areas.MoveFirst(); ok && !areas.EndOfFile(); ok = areas.MoveNext()) {
    int low = 0, high = 0, macro = 0;
    areas.GetField("TblnoLo", low);
    areas.GetField("TblnoHi", high);
    areas.GetField("TableOpenMacro", macro);
    if (table >= low && table <= high) return macro;
  }
  return 0;
}

int CYQUtil::IsOnlyInstance() { return brenlo::process::OtherInstances().empty() ? 1 : 0; }
