// The list converter: file naming, header lines and panel names, deletes, dirty flags and the font
// specifiers of older lists.
#include "db/lists/ListDB.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/KWDB5App.h"
#include "db/lists/ListFormat.h"
#include "db/records/FieldMap.h"
#include "db/records/ListRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

using brenlo::text::Format;

namespace brenlo::lists {

const char* const kSectionNames[kSectionCount] = {"[FLOFF]", "[FTRADE]", "[FPAY]", "[FBASE]", "[FLIST]"};
const int kSectionPages[kSectionCount] = {1, 5, 1, 5, 2};
const char* const kFillerKeyLine = "I 0 0 <||> 0 7 1";
const char* const kPageLine = "P 1 2 0";

int SectionIndex(const std::string& line) {
  for (int k = 0; k < kSectionCount; ++k) {
    const size_t n = std::strlen(kSectionNames[k]);
    if (line.size() >= n && brenlo::text::EqualNoCase(std::string_view(line).substr(0, n), kSectionNames[k]))
      return k;
  }
  return -1;
}

std::string HeaderLocation(const plist_def& header) {
  return std::string(header.Location, strnlen(header.Location, sizeof header.Location));
}

std::string PanelName(const plist_def& header) {
  const std::string location = HeaderLocation(header);
  if (location == "L") return Format("LIST%dX%d", header.Rows, header.Cols);
  if (location == "F") return Format("FUNC%dX%d", header.Rows, header.Cols);
  return Format("%s$%dX%d", location.c_str(), header.Rows, header.Cols);
}

namespace {

// Older panel sizes and the size each is stored as.
struct ListSizeMap {
  int rows, cols, toRows, toCols;
};
constexpr ListSizeMap kListSizeMap[] = {
    {1, 2, 1, 5}, {1, 3, 1, 5}, {1, 4, 1, 5}, {1, 6, 2, 3}, {1, 7, 2, 4}, {2, 2, 2, 3}, {3, 2, 2, 3},
    {4, 3, 3, 4}, {5, 5, 5, 6}, {6, 6, 4, 6}, {6, 9, 5, 6}, {7, 7, 5, 6}, {9, 6, 5, 6}, {9, 14, 5, 7},
    {10, 15, 11, 10},
};

// "%dX%d" at the start of text: 2 both numbers, 1 only the first, 0 none.
int ListReadSize(const char* text, int& rows, int& cols) {
  char* end = nullptr;
  const long r = std::strtol(text, &end, 10);
  if (end == text) return 0;
  rows = static_cast<int>(r);
  if (*end != 'X' && *end != 'x') return 1;
  const char* second = end + 1;
  const long c = std::strtol(second, &end, 10);
  if (end == second) return 1;
  cols = static_cast<int>(c);
  return 2;
}

}  // namespace

void ReadPanelName(const std::string& panel, plist_def& header) {
  std::memset(header.Location, 0, sizeof header.Location);
  const char* size = nullptr;
  if (panel.size() >= 4 && brenlo::text::EqualNoCase(std::string_view(panel).substr(0, 4), "LIST")) {
    header.Location[0] = 'L';
    size = panel.c_str() + 4;
  } else if (panel.size() >= 4 && brenlo::text::EqualNoCase(std::string_view(panel).substr(0, 4), "FUNC")) {
    header.Location[0] = 'F';
    size = panel.c_str() + 4;
  } else {
    // The writer's form for other locations is "<location>$<rows>X<cols>": the location is what
    // stands before the first dollar sign (at most two letters), the size what follows the last one,
    // so that a one-letter location ("X$2X4") reads as it was written.
    const size_t dollar = panel.find('$');
    std::memcpy(header.Location, panel.data(), std::min<size_t>(std::min(panel.size(), dollar), 2));
    if (dollar != std::string::npos) size = panel.c_str() + panel.rfind('$') + 1;
  }
  int rows = 0, cols = 0;
  const int got = size ? ListReadSize(size, rows, cols) : 0;
  if (got == 1) {
    cols = rows % 10;
    rows = rows / 10;
  }
  for (const ListSizeMap& m : kListSizeMap) {
    if (m.rows == rows && m.cols == cols) {
      rows = m.toRows;
      cols = m.toCols;
      break;
    }
  }
  header.Rows = static_cast<int8_t>(rows);
  header.Cols = static_cast<int8_t>(cols);
}

}  // namespace brenlo::lists

using brenlo::lists::HeaderLocation;
using brenlo::lists::ReadPanelName;

CListDB::CListDB() { std::memset(&m_Hdr, 0, sizeof m_Hdr); }
CListDB::~CListDB() = default;
CListDB::CListDB(const CListDB& other) = default;
CListDB& CListDB::operator=(const CListDB& other) = default;

std::string CListDB::ListFilePath(const char* folder, int listNo) const {
  const std::string base = folder ? folder : "";
  const std::string path = IsScreenFile(listNo) ? Format("%s\\SCRDEF%02d.DEF", base.c_str(), (listNo - 1000) / 10)
                                                : Format("%s\\L%05d.LST", base.c_str(), listNo);
  std::string disk;
  return brenlo::paths::Resolve(path, disk) ? disk : std::string();
}

int CListDB::PListHdr(const std::string& line) {
  size_t pos = 1;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  std::string description;
  if (pos < line.size() && (line[pos] == '"' || line[pos] == '\'')) {
    const size_t close = line.find(line[pos], pos + 1);
    if (close == std::string::npos) return -2;
    description = line.substr(pos + 1, close - pos - 1);
    pos = close + 1;
  } else {
    const size_t end = line.find_first_of(" \t", pos);
    description = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? line.size() : end;
  }
  std::vector<std::string> fields;
  while (pos < line.size()) {
    const size_t start = line.find_first_not_of(" \t", pos);
    if (start == std::string::npos) break;
    const size_t end = line.find_first_of(" \t", start);
    fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    pos = end == std::string::npos ? line.size() : end;
  }
  if (fields.size() < 7) return -3;
  plist_def& h = m_Hdr;
  std::memset(&h, 0, sizeof h);
  // The column holds 40 characters: a longer description would lose the whole header row.
  brenlo::records::CopyText(h.Description, 41, description.c_str());
  ReadPanelName(fields[0].substr(0, 20), h);
  h.NPages = std::atoi(fields[1].c_str());
  h.Staydown = static_cast<uint16_t>(std::atoi(fields[2].c_str()));
  const int link = std::atoi(fields[3].c_str());
  h.Link = static_cast<uint16_t>(link == 99 ? 0 : link);
  h.SelMin = static_cast<uint16_t>(std::atoi(fields[4].c_str()));
  h.SelMax = static_cast<uint16_t>(std::atoi(fields[5].c_str()));
  h.ScrNo = static_cast<uint16_t>(std::atoi(fields[6].c_str()));
  return 0;
}

namespace {

struct ListFontRule {
  const char* location;   // "L", "F", "" for any other location
  int rows, cols;
  const char* small;
  const char* large;
};
constexpr ListFontRule kListFontRules[] = {
    {"L", 1, 5, "12B", "15B"}, {"L", 2, 3, "12B", "15B"}, {"L", 4, 5, "12B", "15B"}, {"L", 4, 6, "12B", "15B"},
    {"L", 5, 4, "12B", "15B"}, {"L", 2, 4, "15B", "20B"}, {"L", 3, 3, "15B", "20B"}, {"L", 3, 4, "15B", "20B"},
    {"L", 4, 4, "15B", "20B"}, {"L", 5, 6, "8B", "10B"},  {"L", 5, 7, "8B", "10B"},  {"L", 12, 10, "8B", "10B"},
    {"F", 5, 3, "10B", "12B"}, {"", 1, 10, "10B", "12B"}, {"", 5, 6, "10B", "12B"},  {"", 12, 10, "8B", "10B"},
    {"", 15, 12, "8B", "10B"},
};

// The font rule of a layout; nullptr when the layout has none (its keys read as "11").
const ListFontRule* ListFontRuleOf(const plist_def& header) {
  const std::string location = HeaderLocation(header);
  const bool other = location != "L" && location != "F";
  for (const ListFontRule& rule : kListFontRules) {
    const bool sameLocation = rule.location[0] ? location == rule.location : other;
    if (sameLocation && rule.rows == header.Rows && rule.cols == header.Cols) return &rule;
  }
  return nullptr;
}

}  // namespace

namespace brenlo::lists {

int FontSizeCode(const plist_def& header, const std::string& font) {
  // The reader gives a layout's small font for code 1 and its large font for any other code.
  if (const ListFontRule* rule = ListFontRuleOf(header)) {
    if (font == rule->small) return 1;
    if (font == rule->large) return 2;
  }
  const int points = std::atoi(font.c_str());
  return points < 10 ? 0 : points < 18 ? 1 : 2;
}

}  // namespace brenlo::lists

void CListDB::ConvertOldSize(const plist_def& header, int size, std::string& out) {
  if (header.Rows == 0 && header.Cols == 0) return;
  const ListFontRule* rule = ListFontRuleOf(header);
  out = !rule ? "11" : size == 1 ? rule->small : rule->large;
}

int CListDB::DeleteList(int listNo) {
  if (!KWDBApp().Exec(Format("DELETE FROM ListHdrs WHERE ListNo=%d", listNo).c_str())) return 1;
  if (!KWDBApp().Exec(Format("DELETE FROM ListItems WHERE ListNo=%d", listNo).c_str())) return 3;
  return 0;
}

int CListDB::ListDirtyGet(int listNo) {
  CListHdr header;
  if (!header.OpenGet(Format("SELECT * FROM ListHdrs WHERE ListNo=%d", listNo).c_str())) return 0;
  return header.DirtyGet();
}

void CListDB::ListDirtySet(int listNo, int flag) {
  CListHdr header;
  if (!header.OpenGet(Format("SELECT * FROM ListHdrs WHERE ListNo=%d", listNo).c_str())) return;
  header.DirtySet(flag);
  header.Update(1);   // the dirty flag alone; the other columns stay as stored
}

int CListDB::Convert2005() {
  CListHdr headers;
  CListItem items;
  for (int more = headers.MoveFirst("SELECT * FROM ListHdrs ORDER BY ListNo"); more; more = headers.MoveNext()) {
    const std::string sql = Format("SELECT * FROM ListItems WHERE ListNo=%d ORDER BY PageNo, ItemNo",
                                   static_cast<int>(headers.m_Rec.ListNo));
    for (int row = items.MoveFirst(sql.c_str()); row; row = items.MoveNext()) {
      std::string font;
      if (!items.GetField("FontSpecifier", font) || !font.empty()) break;
      ConvertOldSize(headers.m_Rec, items.m_Rec.Size & 3, font);
      items.SetField("FontSpecifier", font);
      items.Update(0);
    }
  }
  return 1;
}
