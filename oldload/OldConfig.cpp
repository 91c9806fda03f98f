// The old system configuration "DATA\CFGSYS.DAT" (nine text lines) and a till's configuration
// "DATA\CFGT%03d.DAT" (a 745-byte record, an extension of 3234 on request). Their layouts are the
// current records', so nothing is converted: the text is parsed, the till file checked, two defaults
// filled in and the till number stamped.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "oldload/LoaderBase.h"
#include "oldload/Relicload.h"

namespace brenlo::oldload {

extern "C" {
cfgsys_def DLcfgsys = {};
unsigned char DLcfgtill[kCfgTillMain + kCfgTillExtension] = {};
}

namespace {

constexpr uint16_t kTillSignature = 16706;   // the bytes 'B' 'A'
constexpr size_t kTillFlags = 676, kTillPrcDflt = 660, kTillNo = 2;

// Line 9 of the system file into the record: values in the line's order, each its low 16 bits.
int SystemNumbers(const std::string& line, cfgsys_def& rec) {
  int v[8] = {};
  unsigned hex[2] = {};
  int tail[3] = {};
  const int got = std::sscanf(line.c_str(), "%d %d %d %d %d %d %d %d %x %x %d %d %d", &v[0], &v[1], &v[2], &v[3],
                              &v[4], &v[5], &v[6], &v[7], &hex[0], &hex[1], &tail[0], &tail[1], &tail[2]);
  if (got < 5) return 4;
  rec.Tills = uint16_t(v[0]);
  rec.EowDay = uint16_t(v[1]);
  rec.PluMax = uint16_t(v[2]);
  rec.SrvMax = uint16_t(v[3]);
  rec.TblMax = uint16_t(v[4]);
  rec.Master = int16_t(v[5]);
  rec.DayCnt = int16_t(v[6]);   // value 7
  rec.WkCnt = int16_t(v[7]);    // value 8
  rec.RepFlags = uint16_t(hex[0]);
  rec.SysFlags = uint16_t(hex[1]);
  const uint16_t value11 = uint16_t(tail[0]);
  std::memcpy(rec.Reserved272, &value11, 2);
  rec.Eft = uint16_t(tail[1]);
  rec.Loyalty = uint16_t(tail[2]);
  return 0;
}

// The rates line: tokens at commas, blanks and tabs, each a decimal fraction; six or more needed.
bool Rates(const std::string& line, cfgsys_def& rec) {
  int n = 0;
  size_t i = 0;
  while (i < line.size()) {
    const size_t start = line.find_first_not_of(", \t", i);
    if (start == std::string::npos) break;
    size_t stop = line.find_first_of(", \t", start);
    if (stop == std::string::npos) stop = line.size();
    if (n < 6) rec.Vatv[n] = float(OldDouble(line.substr(start, stop - start).c_str()));
    ++n;
    i = stop;
  }
  return n >= 6;
}

int LoadSystem(FILE* f) {
  OldLines lines(f);
  cfgsys_def rec{};
  std::string line;
  for (int n = 1; n <= 9; ++n) {
    if (!lines.Next(line, 79)) return 2;
    if (n <= 5)
      OldField(rec.Name[n - 1], sizeof rec.Name[0], line);
    else if (n == 6)
      rec.Numb = int16_t(OldLong(line.c_str()));
    else if (n == 7)
      OldField(rec.Vatr, sizeof rec.Vatr - 1, line);   // with its terminating zero
    else if (n == 8 && !Rates(line, rec))
      return 3;
    else if (n == 9 && SystemNumbers(line, rec) != 0)
      return 4;
  }
  DLcfgsys = rec;
  return 0;
}

}  // namespace

extern "C" {

int DLcfgsys_load() {
  FILE* f = fopen1("DATA\\CFGSYS.DAT", "rb");
  if (!f) return 1;
  const int rc = LoadSystem(f);
  std::fclose(f);
  return rc;
}

cfgsys_def* GetOrv3cfgsys() {
  static cfgsys_def copy;
  copy = DLcfgsys;
  return &copy;
}

int DLcfgtill_load1(int withExtension, int till) {
  CurrentNumber() = till;
  char name[32];
  std::snprintf(name, sizeof name, "DATA\\CFGT%03d.DAT", till);
  FILE* f = fopen1(name, "rb");
  if (!f) return 1;
  const bool whole = std::fread(DLcfgtill, 1, kCfgTillMain, f) == size_t(kCfgTillMain);
  uint16_t flags;
  std::memcpy(&flags, DLcfgtill + kTillFlags, 2);
  flags = whole ? uint16_t(flags | TILLOPT_VALID) : uint16_t(flags & ~TILLOPT_VALID);
  std::memcpy(DLcfgtill + kTillFlags, &flags, 2);
  uint16_t signature;
  std::memcpy(&signature, DLcfgtill, 2);
  if (whole && signature != kTillSignature) {
    std::fclose(f);
    return -63;
  }
  if (withExtension && whole) {
    const size_t got = std::fread(DLcfgtill + kCfgTillMain, 1, kCfgTillExtension, f);
    (void)got;   // a shorter extension is no failure
  }
  std::fclose(f);
  if (!whole) return -1;
  uint16_t prcDflt;
  std::memcpy(&prcDflt, DLcfgtill + kTillPrcDflt, 2);
  if (prcDflt == 0) {
    prcDflt = 1;
    std::memcpy(DLcfgtill + kTillPrcDflt, &prcDflt, 2);
  }
  const uint16_t number = uint16_t(till);
  std::memcpy(DLcfgtill + kTillNo, &number, 2);
  return 0;
}

cfgtill_def* GetOrv3cfgtill() {
  static cfgtill_def copy;
  std::memcpy(&copy, DLcfgtill, sizeof copy);
  copy.TillNo = uint16_t(CurrentNumber());
  return &copy;
}

}  // extern "C"

}  // namespace brenlo::oldload
