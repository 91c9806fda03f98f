// A till's old printers: "DATA\CFGP%03d.DAT" (one line of tokens per printer) into 213-byte records,
// the remote printers' numbers from the "[RMDEV]" section of the old per-till settings file, and the
// byte sequences per printer type of "DATA\PRINTER.DEF", one table per type shared by its records.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "oldload/LoaderBase.h"
#include "oldload/Relicload.h"

namespace brenlo::oldload {

extern "C" {
unsigned char* DLcfgprt = nullptr;
int32_t DLprt_cnt = 0;
}

namespace {

// Offsets in a record that no column of the current record names.
constexpr size_t kRemote = 64, kTimeout = 72, kTypeTable = 93;
constexpr size_t kTypeTableMax = 500;

std::vector<unsigned char>& Table() {
  static std::vector<unsigned char> table;
  return table;
}

unsigned char* Record(int i) { return DLcfgprt + size_t(i) * kPrinterEntry; }

uint32_t TypeTableOf(int i) {
  uint32_t handle;
  std::memcpy(&handle, Record(i) + kTypeTable, 4);
  return handle;
}

void SetTypeTable(int i, uint32_t handle) { std::memcpy(Record(i) + kTypeTable, &handle, 4); }

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while ((i = line.find_first_not_of(" \t\r\n", i)) != std::string::npos) {
    const size_t stop = line.find_first_of(" \t\r\n", i);
    out.push_back(line.substr(i, stop == std::string::npos ? std::string::npos : stop - i));
    i = stop;
  }
  return out;
}

bool StartsNoCase(const char* text, size_t width, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (strnlen(text, width) < n) return false;
  for (size_t k = 0; k < n; ++k)
    if (std::toupper(static_cast<unsigned char>(text[k])) != prefix[k]) return false;
  return true;
}

// A printer line into record `at`: false when it is none (fewer than three tokens, another kind).
bool FillRecord(const std::vector<std::string>& t, int at) {
  if (t.size() < 3 || (t[0][0] != 'A' && t[0][0] != 'B')) return false;
  cfgprt_def rec{};
  rec.Active = t[0][0] == 'A' ? 1 : 0;
  OldField(rec.Name, sizeof rec.Name, t[1]);
  OldField(rec.Port, sizeof rec.Port, t[2]);
  if (t.size() > 3) OldField(rec.Type, sizeof rec.Type, t[3]);
  if (t.size() > 4) rec.Linpp = uint16_t(OldLong(t[4].c_str()));
  if (t.size() > 5) rec.TopMrg = uint16_t(OldLong(t[5].c_str()));
  if (t.size() > 6) rec.FloType = int32_t(OldLong(t[6].c_str()));
  const std::string kind = t[2].substr(0, 3);
  uint32_t timeout = 0;
  if (kind == "NUL") {
    rec.Link = 0;
  } else if (kind == "COM" || kind == "LPT" || kind == "RPT") {
    rec.Link = kind == "COM" ? 1 : kind == "LPT" ? 2 : 3;
    rec.Chan = int8_t(OldLong(std::string(rec.Port, strnlen(rec.Port, sizeof rec.Port)).c_str() + 3));
    timeout = kind == "COM" ? 5000 : kind == "RPT" ? 2000 : 0;
  } else {
    rec.Link = 5;
  }
  unsigned char* r = Record(at);
  std::memcpy(r, &rec, kPrinterEntry);
  const uint16_t none = 65535;
  std::memcpy(r + kRemote, &none, 2);
  std::memcpy(r + kTimeout, &timeout, 4);
  return true;
}

// "RPrinter=A B" of the "[RMDEV]" section: remote printer B (port RPTB) is number A.
void RemoteNumbers(FILE* f) {
  OldLines lines(f);
  std::string line;
  while (lines.Next(line, 79))
    if (line.compare(0, 7, "[RMDEV]") == 0) break;
  while (lines.Next(line, 79)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos && OldEqualNoCase(line.substr(0, eq), "RPrinter")) {
      int a = 0, b = 0;
      if (std::sscanf(line.c_str() + eq + 1, "%d %d", &a, &b) == 2) {
        for (int i = 0; i < DLprt_cnt; ++i) {
          const cfgprt_def* rec = reinterpret_cast<const cfgprt_def*>(Record(i));
          if (!StartsNoCase(rec->Port, sizeof rec->Port, "RPT")) continue;
          const std::string port(rec->Port, strnlen(rec->Port, sizeof rec->Port));
          if (OldLong(port.c_str() + 3) != b) continue;
          const uint16_t remote = uint16_t(a);
          std::memcpy(Record(i) + kRemote, &remote, 2);
        }
      }
    }
    if (!line.empty() && line[0] == '[') break;
  }
}

// A section's table, closed and given to every record of that type (case-blind); freed when none is.
void EndSection(const std::string& type, std::vector<unsigned char>& table) {
  table.push_back(0);
  uint32_t handle = 0;
  for (int i = 0; i < DLprt_cnt; ++i) {
    const cfgprt_def* rec = reinterpret_cast<const cfgprt_def*>(Record(i));
    if (!OldEqualNoCase(std::string(rec->Type, strnlen(rec->Type, sizeof rec->Type)), type.c_str())) continue;
    if (!handle) handle = HandleNew(table);
    const uint32_t earlier = TypeTableOf(i);
    SetTypeTable(i, handle);
    if (earlier) {   // an earlier section of the same name: its table goes once nothing refers to it
      bool used = false;
      for (int k = 0; k < DLprt_cnt && !used; ++k) used = TypeTableOf(k) == earlier;
      if (!used) HandleFree(earlier);
    }
  }
  table.clear();
}

void TypeTables(FILE* f) {
  OldLines lines(f);
  std::string line, section;
  std::vector<unsigned char> table;
  bool inSection = false, full = false;
  bool again = false;
  while (again || lines.Next(line, 79)) {
    again = false;
    if (inSection) {
      if (!line.empty() && line[0] == '[') {
        EndSection(section, table);
        inSection = false;
        again = true;
        continue;
      }
      if (full || line.empty() || line[0] == '#') continue;
      const size_t eq = line.find('=');
      if (eq == std::string::npos || eq == 0) continue;   // an empty key would end the table
      if (table.size() + eq + 3 >= kTypeTableMax) {
        full = true;   // the section's table ends here
        continue;
      }
      table.insert(table.end(), line.begin(), line.begin() + long(eq));
      table.push_back(0);
      const size_t count = table.size();
      table.push_back(0);
      for (const std::string& token : Tokens(line.substr(eq + 1))) {
        if (table.size() >= kTypeTableMax - 1) break;
        table.push_back(static_cast<unsigned char>(std::strtoul(token.c_str(), nullptr, 16) & 0xFF));
      }
      table[count] = static_cast<unsigned char>(table.size() - count - 1);
      continue;
    }
    if (line.empty() || line[0] != '[') continue;
    const size_t close = line.find(']', 1);
    if (close == std::string::npos || close == 1) continue;
    section = line.substr(1, close - 1);
    inSection = true;
    full = false;
  }
  if (inSection) EndSection(section, table);
}

}  // namespace

extern "C" {

int DLcfgprt_load1(int till) {
  DLcfgprt_close();   // a table an earlier failed load left
  CurrentNumber() = till;
  char name[32];
  std::snprintf(name, sizeof name, "DATA\\CFGP%03d.DAT", till);
  FILE* f = fopen1(name, "rb");
  if (!f) return -77;
  OldLines lines(f);
  std::string line;
  int counted = 0;
  while (lines.Next(line, 79))
    if (!line.empty() && (line[0] == 'A' || line[0] == 'B')) ++counted;
  if (counted == 0) {
    std::fclose(f);
    return 0;
  }
  try {
    Table().assign(size_t(counted) * kPrinterEntry, 0);
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    return 2;
  }
  DLcfgprt = Table().data();
  lines.Rewind();
  int filled = 0;
  while (filled < counted && lines.Next(line, 79))
    if (FillRecord(Tokens(line), filled)) ++filled;
  std::fclose(f);
  DLprt_cnt = filled;   // the records filled: a line of kind A or B without a port fills none
  FILE* settings = OpenOldSettings();
  if (!settings) return 1;
  RemoteNumbers(settings);
  std::fclose(settings);
  FILE* types = fopen1("DATA\\PRINTER.DEF", "rb");
  if (!types) return 0;
  TypeTables(types);
  std::fclose(types);
  return 0;
}

void DLcfgprt_close() {
  for (int i = 0; DLcfgprt && i < DLprt_cnt; ++i) {
    const uint32_t handle = TypeTableOf(i);
    if (!handle) continue;
    HandleFree(handle);
    for (int k = i; k < DLprt_cnt; ++k)
      if (TypeTableOf(k) == handle) SetTypeTable(k, 0);
  }
  std::vector<unsigned char>().swap(Table());
  DLcfgprt = nullptr;
  DLprt_cnt = 0;
}

int GetOrv3prt_cnt() { return DLprt_cnt; }

cfgprt_def* GetOrv3cfgprt(int i) {
  static cfgprt_def copy;
  if (!DLcfgprt || i < 0 || i >= DLprt_cnt) return nullptr;
  std::memset(&copy, 0, sizeof copy);
  std::memcpy(&copy, Record(i), kPrinterEntry);
  copy.TillNo = CurrentNumber();
  return &copy;
}

}  // extern "C"

}  // namespace brenlo::oldload
