// Reading a list file or a screen-definition file into the list tables. The whole file is parsed
// before the stored list is touched, so a file that cannot be read or is out of order changes nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/KWDB5App.h"
#include "db/lists/ListDB.h"
#include "db/lists/ListFormat.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/ListRecords.h"
#include "platform/text/Text.h"

using brenlo::text::Format;

namespace {

constexpr size_t kListLineMax = 299;   // a longer line is read as several

struct ListKeyRead {
  listitem_rec item;
  std::string font;
};

struct ListSectionRead {
  plist_def header;
  bool hadHeader = false;
  std::vector<ListKeyRead> keys;
};

bool ListIsComment(const std::string& line) { return line.empty() || line[0] == '#'; }

bool ListReadFileLines(const std::string& disk, std::vector<std::string>& out) {
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(disk, lines)) return false;
  out.clear();
  for (const std::string& line : lines) {
    if (line.size() <= kListLineMax) {
      out.push_back(line);
      continue;
    }
    for (size_t at = 0; at < line.size(); at += kListLineMax) out.push_back(line.substr(at, kListLineMax));
  }
  return true;
}

// Up to max whole numbers from text (blank separated); the count read.
int ListReadNumbers(const char* text, long long* out, int max) {
  int count = 0;
  while (count < max) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text) break;
    out[count++] = v;
    text = end;
  }
  return count;
}

// A key colour the reader takes: any 32-bit number (the stored byte is its low eight bits, as always);
// a larger one is no colour and would overflow the classic shift.
bool ListColourFits(long long value) { return value >= INT32_MIN && value <= INT32_MAX; }

// Index of the next line that is not a comment, from i; lines.size() when none.
size_t ListNextLine(const std::vector<std::string>& lines, size_t i) {
  while (i < lines.size() && ListIsComment(lines[i])) ++i;
  return i;
}

void ListDefaultHeader(plist_def& h, int section, int listNo, int screen) {
  std::memset(&h, 0, sizeof h);
  const bool keys = section == brenlo::lists::kSectionList || section == 3;
  h.Rows = 5;
  h.Cols = static_cast<int8_t>(keys ? 6 : 3);
  h.Location[0] = keys ? 'L' : 'F';
  h.NPages = brenlo::lists::kSectionPages[section];
  const std::string description = Format("Screen %d.%d", listNo, section);
  std::strncpy(h.Description, description.c_str(), sizeof h.Description - 1);
  h.SelMax = 1;
  h.ScrNo = static_cast<uint16_t>(screen);
}

}  // namespace

int CListDB::ListToDB(const char* folder, int listNo) {
  using brenlo::lists::kSectionList;
  const bool screenFile = IsScreenFile(listNo);
  const int screen = screenFile ? (listNo - 1000) / 10 : 0;
  // A list number is 16 bits wide in the header record; a screen file uses four.
  if (listNo < 0 || listNo > 0xFFFF - 3) return -1;
  const std::string disk = ListFilePath(folder, listNo);
  std::vector<std::string> lines;
  if (disk.empty() || !ListReadFileLines(disk, lines)) return -1;
  if (!lines.empty() && lines[0].size() >= 10 && brenlo::text::EqualNoCase(lines[0].substr(0, 10), "#SUPP DBNO"))
    return 0;

  // Parse every section first.
  std::vector<ListSectionRead> sections;
  const int defaultFg = m_Classic ? 32 : 0;
  const int defaultBg = m_Classic ? 35 : 3;
  size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i++];
    if (ListIsComment(line)) continue;
    const int k = brenlo::lists::SectionIndex(line);
    if (k < 0) continue;   // outside a section's lines
    const bool needList = sections.empty() ? !screenFile : sections.back().hadHeader;
    if (needList && k != kSectionList) return 78;
    if (!needList && k == kSectionList) return 77;

    ListSectionRead section;
    size_t j = ListNextLine(lines, i);
    if (j < lines.size() && lines[j][0] == 'L') {
      section.hadHeader = PListHdr(lines[j]) == 0;
      i = j + 1;   // a header line that does not parse is dropped
    }
    if (section.hadHeader)
      section.header = m_Hdr;
    else
      ListDefaultHeader(section.header, k, listNo, screen);
    plist_def& h = section.header;
    h.ListNo = static_cast<uint16_t>(k == kSectionList ? listNo : listNo + k);

    int page = 1;
    size_t afterKeys = i;
    for (j = ListNextLine(lines, i); j < lines.size() && lines[j][0] == 'P'; j = ListNextLine(lines, i)) {
      long long pageValues[3] = {defaultFg, defaultBg, 1};
      ListReadNumbers(lines[j].c_str() + 1, pageValues, 3);
      i = afterKeys = j + 1;
      int key = 1;
      for (j = ListNextLine(lines, i); j < lines.size() && lines[j][0] == 'I'; j = ListNextLine(lines, i)) {
        const std::string& keyLine = lines[j];
        i = afterKeys = j + 1;
        // A page holds Rows x Cols keys; a list without a size keeps its keys on the page given.
        const int perPage = h.Rows * h.Cols;
        if (perPage > 0 && key > perPage) {
          ++page;
          key = 1;
          if (page > h.NPages) ++h.NPages;
        }
        ListKeyRead read;
        listitem_rec& item = read.item;
        item.ListNo = h.ListNo;
        item.PageNo = page;
        item.ItemNo = key++;
        const size_t wordEnd = keyLine.find_first_of(" \t");
        long long head[2] = {0, 0};
        if (wordEnd != std::string::npos) ListReadNumbers(keyLine.c_str() + wordEnd, head, 2);
        item.FuncType = static_cast<uint8_t>(head[0]);
        item.FuncValue = static_cast<uint64_t>(head[1]);
        long long values[5] = {0, 0, 0, 0, 0};
        int given = 0;
        const size_t open = keyLine.find('<');
        const size_t close = open == std::string::npos ? std::string::npos : keyLine.find('>', open + 1);
        if (close != std::string::npos) {
          item.ItemText = keyLine.substr(open + 1, close - open - 1);
          given = ListReadNumbers(keyLine.c_str() + close + 1, values, 5);
        } else {
          item.ItemText = "??";
        }
        // Colours given on the key line (classic files number them 32 lower), else the page's.
        const int classicShift = m_Classic ? 32 : 0;
        auto colour = [&](int c) {
          if (given <= c) return static_cast<uint8_t>(pageValues[c]);
          if (!ListColourFits(values[c])) {
            DBLogPrintf("ListToDB: list %d key colour %lld refused", listNo, values[c]);
            return static_cast<uint8_t>(pageValues[c]);
          }
          return static_cast<uint8_t>(values[c] + classicShift);
        };
        item.Foreground = colour(0);
        item.Background = colour(1);
        item.Size = static_cast<uint8_t>((given > 2 ? values[2] : pageValues[2]) & 3);
        item.mx = given > 3 ? static_cast<int32_t>(values[3]) : 0;
        item.my = given > 4 ? static_cast<int32_t>(values[4]) : 0;
        ConvertOldSize(h, given > 2 ? static_cast<int>(values[2]) : -1, read.font);
        section.keys.push_back(std::move(read));
      }
      i = afterKeys;
      ++page;
    }
    i = afterKeys;
    sections.push_back(std::move(section));
  }
  if (sections.empty()) return 78;   // not a list file of either kind: nothing to replace it with

  // The file is sound: replace the stored list.
  if (const int deleted = DeleteList(listNo)) return deleted;
  if (screenFile)
    for (int k = 1; k <= 3; ++k) DeleteList(listNo + k);
  CListHdr headers;
  if (!headers.OpenTable()) return 4;
  CListItem items;
  if (!items.OpenTable()) return 6;
  CPreset presets;
  for (ListSectionRead& section : sections) {
    for (ListKeyRead& key : section.keys) {
      // A preset key becomes a product key of the preset's PLU.
      if (key.item.FuncType == 10 && presets.Equ(section.header.ScrNo, static_cast<int>(key.item.FuncValue))) {
        key.item.FuncType = 21;
        key.item.FuncValue = presets.m_Rec.PLU;
      }
      if (!items.AddNew()) continue;   // reported; the key number is used all the same
      items.m_Rec = key.item;
      items.SetField("FontSpecifier", key.font);
      items.Update(0);
    }
    headers.Add(section.header);
  }
  if (screenFile && !sections.back().hadHeader) {
    CScreenMode mode;
    mode.Exec(Format("DELETE FROM ScreenModes WHERE ScrnNo=%d", screen));
    if (mode.OpenTable() && mode.AddNew()) {
      const int first = 1000 + 10 * screen;
      mode.m_Rec.ScrnNo = screen;
      mode.m_Rec.Description = "Auto generated";
      mode.m_Rec.FListLoggedOff = first;
      mode.m_Rec.FListTrading = first + 1;
      mode.m_Rec.FListPayment = first + 2;
      mode.m_Rec.ListTop = first + 3;
      mode.m_Rec.ListLoggedOff = 0;
      mode.m_Rec.ListTopPayment = 0;
      mode.Update(0);
    }
  }
  return 0;
}
