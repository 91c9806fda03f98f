// The import of the old texts.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "db/KWDB8.h"
#include "manager/transfer/clsDataXfer.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

double OldTextNumber(const std::string& text) {
  // Blanks are passed over wherever they stand, as the old programs read their numbers.
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s += c;
  size_t i = 0;
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) number += s[i++];
  if (i < s.size() && s[i] == '.') {
    number += s[i++];
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) number += s[i++];
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    const size_t digits = j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) exp += s[j++];
    if (j > digits) number += exp;
  }
  if (number.empty() || number == "+" || number == "-" || number == ".") return 0;
  try {
    return std::stod(number);
  } catch (const std::exception&) {
    return 0;
  }
}

namespace {

int16_t Whole16(double v) { return static_cast<int16_t>(std::lround(v)); }

// The comma items of a line from the left: trimmed while a comma follows, the rest of the line as it is.
std::vector<std::string> CommaItems(const std::string& line, size_t wanted) {
  std::vector<std::string> items;
  size_t at = 0;
  while (items.size() < wanted) {
    const size_t comma = line.find(',', at);
    if (comma == std::string::npos) {
      items.push_back(line.substr(at));
      break;
    }
    items.emplace_back(brenlo::text::TrimBlanks(line.substr(at, comma - at)));
    at = comma + 1;
  }
  return items;
}

enum class Section { None, Categories, Voids, Vips, Refunds, PCash, ECash };

Section Header(const std::string& line) {
  const std::string h(brenlo::text::TrimBlanks(line));
  const struct {
    const char* text;
    Section section;
  } headers[] = {{"<Categories>", Section::Categories}, {"<REASON_VOIDS>", Section::Voids},
                 {"<REASON_VIPS>", Section::Vips},       {"<REASON_REFUNDS>", Section::Refunds},
                 {"<PCASH>", Section::PCash},            {"<ECASH>", Section::ECash}};
  for (const auto& e : headers)
    if (brenlo::text::EqualNoCase(h, e.text)) return e.section;
  return Section::None;
}

bool ReadLine(std::ifstream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// One section's line as its row.
void SectionRow(Section section, const std::string& line, int place) {
  switch (section) {
    case Section::Categories: {
      if (line.size() <= 5) return;
      const std::vector<std::string> items = CommaItems(line, 3);
      const std::string text = items.size() > 2 ? items[2] : std::string();
      const int number = Whole16(OldTextNumber(items.size() > 1 ? items[1] : std::string()));
      SysValueAdd(0, "Category", Whole16(OldTextNumber(items[0])), text.c_str(), number, 0);
      return;
    }
    case Section::Voids:
    case Section::Vips:
    case Section::Refunds: {
      if (line.size() <= 2) return;
      const std::vector<std::string> items = CommaItems(line, 2);
      const std::string text = items.size() > 1 ? items[1] : std::string();
      const char* name = section == Section::Voids ? "REASON.VOIDS" : section == Section::Vips ? "REASON.VIPS" : "REASON.REFUNDS";
      SysValueAdd(0, name, Whole16(OldTextNumber(items[0])), text.c_str(), text == "$FREE$" ? 1 : 0, 0);
      return;
    }
    case Section::PCash:
    case Section::ECash: {
      if (line.empty()) return;
      const double v = OldTextNumber(line);
      SysValueAdd(0, section == Section::PCash ? "PCASH" : "ECASH", place, "", static_cast<int32_t>(v), v);
      return;
    }
    case Section::None: return;
  }
}

void ReadOrvoldFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!in || !ReadLine(in, line)) return;
  bool more = true;
  while (more) {
    const Section section = Header(line);
    if (section == Section::None) {
      more = ReadLine(in, line);
      continue;
    }
    int place = 0;
    while ((more = ReadLine(in, line))) {
      if (!line.empty() && line[0] == '<') break;   // the next header
      SectionRow(section, line, ++place);
    }
  }
}

void ReadPaidFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string raw;
  if (!in || !ReadLine(in, raw)) return;
  bool more = true;
  while (more) {
    const std::string header(brenlo::text::TrimBlanks(raw));
    const char* name = header == "[PAIDIN]" ? "PAIDIO.IN" : header == "[PAIDOUT]" ? "PAIDIO.OUT" : nullptr;
    if (!name) {
      more = ReadLine(in, raw);
      continue;
    }
    while ((more = ReadLine(in, raw))) {
      const std::string line(brenlo::text::TrimBlanks(raw));
      if (!line.empty() && line[0] == '[') break;
      const size_t blank = line.find_first_of(" \t");
      if (line.size() <= 3 || blank == std::string::npos) continue;
      const size_t text = line.find_first_not_of(" \t", blank);
      SysValueAdd(0, name, Whole16(OldTextNumber(line.substr(0, blank))), line.substr(text).c_str(), 0, 0);
    }
  }
}

}  // namespace

bool clsDataXfer::ImportTexts() {
  const std::string name = "Texts";
  Say("Importing " + name);
  for (const char* file : {"OrvoldSYS.TXT", "Orvold.TXT"}) ReadOrvoldFile(OldFile(file));
  ReadPaidFile(OldFile("A8VAR.TXT"));
  ScriptTable(25);
  Say("Import " + name + " finished");
  SysValueClose(0);
  return true;
}

}  // namespace brenlo::manager
