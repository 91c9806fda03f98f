#include "till/printing/AltText.h"

#include <cctype>
#include <cstring>
#include <cstdio>
#include <mutex>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"

using brenlo::text::Format;

namespace brenlo::printing {

namespace {

std::mutex g_altLock;
int g_mode = 0;
int g_printSize = 3;
std::string g_textPath;   // empty: the feature is off
std::string g_charSource;

bool StartsNoCase(const std::string& line, const char* word) {
  const size_t n = std::strlen(word);
  return line.size() >= n && text::EqualNoCase(line.substr(0, n), word);
}

std::string AfterKeyword(const std::string& line, size_t keywordLength) {
  size_t i = keywordLength;
  while (i < line.size() && std::strchr(" \t\r\n,=", line[i])) ++i;
  std::string rest = line.substr(i);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
  return rest;
}

// The file's lines with the byte position where each starts.
bool ReadLinesAt(const std::string& disk, std::vector<std::pair<size_t, std::string>>& lines) {
  std::vector<uint8_t> data;
  if (!file::ReadWholeFile(disk, data)) return false;
  size_t start = 0;
  for (size_t i = 0; i <= data.size(); ++i) {
    if (i == data.size() || data[i] == '\n') {
      if (i > start || i < data.size()) lines.emplace_back(start, std::string(data.begin() + start, data.begin() + i));
      start = i + 1;
    }
  }
  return true;
}

void ConvertCharacters() {
  std::vector<std::string> source;
  if (!text::ReadLines(paths::Map(g_charSource), source)) return;
  std::string records;
  for (const std::string& line : source) {
    if (line.size() < 4) continue;
    std::string record;
    int count = 0;
    for (size_t i = 0; i < line.size() && count < 32;) {
      if (!std::isxdigit(static_cast<unsigned char>(line[i]))) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < line.size() && std::isxdigit(static_cast<unsigned char>(line[j]))) ++j;
      record += Format("%02X ", static_cast<unsigned>(std::strtoul(line.substr(i, j - i).c_str(), nullptr, 16) & 0xFF));
      ++count;
      i = j;
    }
    while (count++ < 32) record += "00 ";
    records += record + "\r\n";
  }
  const std::string disk = paths::Map("DATA\\ALTCHAR.DAT");
  if (!disk.empty()) file::WriteFileAtomic(disk, records.data(), records.size());
}

}  // namespace

void AltTextLoad() {
  std::lock_guard<std::mutex> hold(g_altLock);
  g_mode = 0;
  CfgTillGetInt("AltText", &g_mode);
  if (g_mode == 0) return;
  std::string path;
  if (IniGetString(nullptr, "ALTTEXTFILE", path) != 0 || path.empty()) path = "DATA\\PRDLANG.CSV";
  path = path.substr(0, 120);
  std::vector<std::pair<size_t, std::string>> lines;
  if (!ReadLinesAt(paths::Map(path), lines)) return;
  g_textPath = path;
  if (IniGetString(nullptr, "ALTCHARFILE", g_charSource) != 0 || g_charSource.empty()) g_charSource = "DATA\\LANG.CSV";
  DBExec("UPDATE Products SET [V$ATpos]=0 WHERE [V$ATpos]<>0");
  g_printSize = 3;
  for (const auto& [position, line] : lines) {
    if (line.empty() || line[0] == '#') continue;
    if (StartsNoCase(line, "MODE")) {
      g_mode = std::atoi(AfterKeyword(line, 4).c_str());
    } else if (StartsNoCase(line, "PSIZE")) {
      g_printSize = std::atoi(AfterKeyword(line, 5).c_str());
    } else if (StartsNoCase(line, "CHARFILE")) {
      g_charSource = AfterKeyword(line, 8);
    } else {
      // The PLU of the line in all its 64 bits (a PLU above 2^31 - 1 gets its text too).
      const unsigned long long plu = std::strtoull(line.c_str(), nullptr, 10);
      CProduct product;
      if (plu == 0 || !product.Equ(plu)) continue;
      DBExec(Format("UPDATE Products SET [V$ATpos]=%zu WHERE PLU=%llu", position + 1, plu).c_str());
    }
  }
  if (g_mode == 2) ConvertCharacters();
}

int AltTextPrint(spooler::SpoolJob* job, int position, uint64_t plu) {
  if (position <= 0) return -1;
  static std::once_flag loaded;   // a till that did not index the file at its start does it now
  std::call_once(loaded, [] {
    if (g_textPath.empty()) AltTextLoad();
  });
  std::lock_guard<std::mutex> hold(g_altLock);
  if (g_textPath.empty()) return -30;
  std::vector<uint8_t> data;
  if (!file::ReadWholeFile(paths::Map(g_textPath), data)) return -2;
  const size_t at = static_cast<size_t>(position - 1);
  if (at >= data.size()) return -11;
  size_t end = at;
  while (end < data.size() && data[end] != '\n' && end - at < 79) ++end;
  std::string line(data.begin() + at, data.begin() + end);
  while (!line.empty() && line.back() == '\r') line.pop_back();
  char* after = nullptr;
  const unsigned long long linePlu = std::strtoull(line.c_str(), &after, 10);
  if (linePlu != plu) return -13;
  size_t i = static_cast<size_t>(after - line.c_str());
  while (i < line.size() && (line[i] == ',' || line[i] == ' ' || line[i] == '\t')) ++i;
  const std::string rest = line.substr(i);
  if (g_mode != 2) {
    spooler::SpoolWrite(job, rest + "\n");
    return 0;
  }
  std::vector<uint8_t> chars;
  if (!file::ReadWholeFile(paths::Map("DATA\\ALTCHAR.DAT"), chars)) return -20;
  std::vector<std::string> halves;
  for (size_t k = 0; k < rest.size();) {
    if (!std::isdigit(static_cast<unsigned char>(rest[k]))) {
      ++k;
      continue;
    }
    size_t j = k;
    while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j]))) ++j;
    const size_t n = std::strtoul(rest.substr(k, j - k).c_str(), nullptr, 10);
    k = j;
    if ((n + 1) * 98 > chars.size()) continue;   // a character the file does not hold
    const std::string record(chars.begin() + static_cast<long>(n * 98), chars.begin() + static_cast<long>(n * 98 + 96));
    halves.push_back(text::TrimRight(record.substr(0, 48)));
    halves.push_back(text::TrimRight(record.substr(48, 48)));
  }
  const size_t count = halves.size() / 2;
  spooler::SpoolAttr(job, "hex 1B 5C 20 00");
  spooler::SpoolAttr(job, Format("hex 1D 2A %02X 02", static_cast<unsigned>((2 * count) & 0xFF)).c_str());
  for (const std::string& h : halves) spooler::SpoolAttr(job, ("hex " + h).c_str());
  spooler::SpoolAttr(job, Format("hex 1D 2F %02X 1B 4A 10", g_printSize & 0xFF).c_str());
  return 0;
}

void AltTextReset() {
  std::lock_guard<std::mutex> hold(g_altLock);
  g_textPath.clear();
}

}  // namespace brenlo::printing
