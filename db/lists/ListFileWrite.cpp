// Writing list files and screen-definition files from the list tables.
#include <cstdlib>
#include <string>
#include <vector>

#include "db/lists/ListDB.h"
#include "db/lists/ListFormat.h"
#include "db/records/ListRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

using brenlo::text::Format;

namespace {

// A key text on one line: each CR LF, then each remaining CR, becomes "|".
std::string ListKeyText(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '|';
    } else {
      out += text[i];
    }
  }
  return out;
}

// The colour of a key as the file carries it: classic files number colours 32 below the tables.
int ListFileColour(int stored, int classic) { return classic && stored >= 32 ? stored - 32 : stored; }

std::string ListKeyLine(CListItem& row, const plist_def& header, int classic) {
  const listitem_rec& r = row.m_Rec;
  std::string text = r.ItemText;
  if (r.FuncType == 21 && row.IsSet("TextDefaultOnly")) text = "${PLUTEXT}";
  int sizeCode = r.Size;
  double fontSize = 0.0;
  std::string font;
  if (row.GetField("FontSpecifier", font)) {
    // An empty specifier (a 0 x 0 list has none) says nothing of the size: the stored code stands.
    if (!font.empty()) sizeCode = brenlo::lists::FontSizeCode(header, font);
    fontSize = std::atoi(font.c_str());
  }
  std::string line = Format("I %d %lld <%s> %d %d", r.FuncType, static_cast<long long>(r.FuncValue),
                            ListKeyText(text).c_str(), ListFileColour(r.Foreground, classic),
                            ListFileColour(r.Background, classic));
  line += Format(" %d", sizeCode);
  line += Format(" %d %d", r.mx ? r.mx : 1, r.my ? r.my : 1);
  line += Format(" %.2f", fontSize);
  return line;
}

}  // namespace

int CListDB::ListFromDB(const char* folder, int listNo) {
  using namespace brenlo::lists;
  if (listNo <= 0) return -2;
  const std::string disk = ListFilePath(folder, listNo);
  if (disk.empty()) return -1;
  const bool screenFile = IsScreenFile(listNo);
  std::vector<std::string> lines;
  if (!m_SuppLine.empty()) lines.push_back("#" + m_SuppLine);
  CListHdr header;
  CListItem row;
  for (int s = 0; s < (screenFile ? 4 : 1); ++s) {
    const int section = screenFile ? s : kSectionList;
    const int list = listNo + s;
    if (!header.OpenGet(Format("SELECT * FROM ListHdrs WHERE ListNo=%d", list).c_str())) continue;
    lines.push_back(kSectionNames[section]);
    if (!screenFile) {
      const plist_def& h = header.m_Rec;
      int type = 0, low = 0, high = 0;
      header.GetField("ListType", type);
      header.GetField("TableNoLo", low);
      header.GetField("TableNoHi", high);
      std::string line = Format("L \"%s\" ", h.Description) + PanelName(h);
      line += Format(" %d %d %d %d %d %d", h.NPages, h.Staydown, h.Link, h.SelMin, h.SelMax, h.ScrNo);
      line += Format(" %d %d %d", type, low, high);
      lines.push_back(line);
    }
    int page = 0, key = 1;
    const std::string sql = Format("SELECT * FROM ListItems WHERE ListNo=%d ORDER BY ListNo, PageNo, ItemNo", list);
    for (int more = row.MoveFirst(sql.c_str()); more; more = row.MoveNext()) {
      const int rowPage = row.m_Rec.PageNo;
      if (rowPage < 1 || rowPage < page) break;   // a row below the page counter ends the list
      for (; page < rowPage; key = 1) {
        lines.push_back(kPageLine);
        ++page;
      }
      for (; key < row.m_Rec.ItemNo; ++key) lines.push_back(kFillerKeyLine);
      lines.push_back(ListKeyLine(row, header.m_Rec, m_Classic));
      key = row.m_Rec.ItemNo + 1;
    }
  }
  return brenlo::text::WriteTextFileAtomic(disk, lines) ? 0 : -1;
}

int CListDB::ListsFromDB(const char* root) {
  const std::string base = root ? root : "";
  const std::string data = base + "\\DATA";
  const std::string lists = base + "\\DATA\\LIST";
  std::string disk;
  if (brenlo::paths::Resolve(lists, disk)) brenlo::paths::MakeDirs(disk);
  CListHdr headers;
  std::vector<int> numbers;
  for (int more = headers.MoveFirst("SELECT * FROM ListHdrs ORDER BY ListNo"); more; more = headers.MoveNext())
    numbers.push_back(headers.m_Rec.ListNo);
  for (const int n : numbers) {
    if (m_Classic && n >= 1001 && n <= 1999) {
      // The screen file of each screen, written once through its first list.
      if (n % 10 == 0) ListFromDB(data.c_str(), n);
      continue;
    }
    ListFromDB(lists.c_str(), n);
  }
  return 0;
}
