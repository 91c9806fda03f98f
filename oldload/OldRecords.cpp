// The old servers, tables, groups and departments, with the departments' extras from the old per-till
// settings file, and the converters of a department and a server record.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "oldload/LoaderBase.h"
#include "oldload/Relicload.h"
#include "oldload/recfile/OldTables.h"
#include "oldload/recfile/RecTable.h"

namespace brenlo::oldload {

extern "C" {
unsigned char DLDeptSupp[3] = {};
}

namespace {

alignas(8) unsigned char g_Server[kOldServerSize] = {};

RecTable& Table(OldTable which) {
  static RecTable servers = MakeOldTable(OldTable::kServers, LoaderRecBase());
  static RecTable tables = MakeOldTable(OldTable::kTables, LoaderRecBase());
  static RecTable depts = MakeOldTable(OldTable::kDepartments, LoaderRecBase());
  static RecTable groups = MakeOldTable(OldTable::kGroups, LoaderRecBase());
  switch (which) {
    case OldTable::kServers: return servers;
    case OldTable::kTables: return tables;
    case OldTable::kGroups: return groups;
    default: return depts;
  }
}

// One 3-byte entry per department, in index order.
std::vector<unsigned char> g_Extras;

void SetSupp() {
  RecTable& t = Table(OldTable::kDepartments);
  std::memset(DLDeptSupp, 0, sizeof DLDeptSupp);
  if (t.current < 0 || g_Extras.size() < size_t(t.current + 1) * 3) return;
  std::memcpy(DLDeptSupp, &g_Extras[size_t(t.current) * 3], 3);
}

bool StartsNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool EqualsNoCase(const std::string& s, const char* word) { return s.size() == std::strlen(word) && StartsNoCase(s, word); }

int BuildExtras() {
  RecTable& t = Table(OldTable::kDepartments);
  if (t.count == 0) return 0;
  try {
    g_Extras.assign(size_t(t.count) * 3, 0);
  } catch (const std::bad_alloc&) {
    return 567;
  }
  FILE* f = OpenOldSettings();
  if (!f) return 1;
  OldLines lines(f);
  std::string line;
  bool inSection = false;
  while (lines.Next(line, 99)) {
    if (line.compare(0, 7, "[KWNET]") == 0) {
      inSection = true;
      break;
    }
  }
  while (inSection && lines.Next(line, 99)) {
    if (!line.empty() && line[0] == '[') break;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    int ticket = -1, bit = 0;
    if (StartsNoCase(key, "DEPTTICKET"))
      ticket = std::atoi(key.c_str() + 10);
    else if (EqualsNoCase(key, "DEPTQTYDP"))
      bit = 1;
    else if (EqualsNoCase(key, "DEPTACCNT"))
      bit = 2;
    else
      continue;
    const long number = std::strtol(line.c_str() + eq + 1, nullptr, 10);
    if (number < 0 || number > 65535) continue;
    unsigned char probe[kDeptRecordSize] = {};
    const uint16_t dept = uint16_t(number);
    std::memcpy(probe + 2, &dept, 2);
    unsigned char entry[16];
    rfKeyOf(probe, entry, t);
    if (rfFind(entry, t) != kRecOk) continue;
    unsigned char* extras = &g_Extras[size_t(t.current) * 3];
    if (ticket >= 0) extras[0] = static_cast<unsigned char>(ticket & 0xFF);
    extras[1] = static_cast<unsigned char>(extras[1] | bit);
  }
  std::fclose(f);
  t.current = -1;
  return 0;
}

}  // namespace

extern "C" {

void* pDLServer = g_Server;

int DLsrvr_open() { return rfOpen(Table(OldTable::kServers)); }
int DLsrvr_first(void* record) { return rfFirst(record, Table(OldTable::kServers)); }
int DLsrvr_next(void* record) { return rfNext(record, Table(OldTable::kServers)); }
void DLsrvr_close() { rfClose(Table(OldTable::kServers)); }

int DLtabl_open() { return rfOpen(Table(OldTable::kTables)); }
int DLtabl_first(void* record) { return rfFirst(record, Table(OldTable::kTables)); }
int DLtabl_next(void* record) { return rfNext(record, Table(OldTable::kTables)); }
void DLtabl_close() { rfClose(Table(OldTable::kTables)); }

int DLgrp_open() { return rfOpen(Table(OldTable::kGroups)); }
int DLgrp_first(void* record) { return rfFirst(record, Table(OldTable::kGroups)); }
int DLgrp_next(void* record) { return rfNext(record, Table(OldTable::kGroups)); }
void DLgrp_close() { rfClose(Table(OldTable::kGroups)); }

int DLdept_open() {
  std::vector<unsigned char>().swap(g_Extras);
  std::memset(DLDeptSupp, 0, sizeof DLDeptSupp);
  const int rc = rfOpen(Table(OldTable::kDepartments));
  return rc != kRecOk ? rc : BuildExtras();
}

int DLdept_first(void* record) {
  const int rc = rfFirst(record, Table(OldTable::kDepartments));
  SetSupp();
  return rc;
}

int DLdept_next(void* record) {
  const int rc = rfNext(record, Table(OldTable::kDepartments));
  SetSupp();
  return rc;
}

int DLdept_get(void* record) {
  RecTable& t = Table(OldTable::kDepartments);
  unsigned char entry[16];
  rfKeyOf(record, entry, t);
  int rc = rfFind(entry, t);
  if (rc == kRecOk) rc = rfReadCurrent(record, t);
  SetSupp();
  return rc;
}

void DLdept_close() {
  rfClose(Table(OldTable::kDepartments));
  std::vector<unsigned char>().swap(g_Extras);
}

dept_def* GetOrv3Dept(const void* oldRecord) {
  static dept_def out;
  std::memset(&out, 0, sizeof out);
  if (!oldRecord) return &out;
  const auto* old = static_cast<const unsigned char*>(oldRecord);
  std::memcpy(&out.DptNo, old + 2, 2);
  std::memcpy(&out.GrpNo, old + 4, 2);
  out.Tickets = DLDeptSupp[0];
  uint16_t flags;
  std::memcpy(&flags, DLDeptSupp + 1, 2);
  out.Flags = flags & (DEPT_QTYDP | DEPT_VALNEG);
  const size_t n = strnlen(reinterpret_cast<const char*>(old + 6), sizeof out.Name);
  std::memcpy(out.Name, old + 6, n);
  return &out;
}

srvr_def* GetOrv3Server() {
  static srvr_def out;
  std::memcpy(&out, g_Server, sizeof out);
  return &out;
}

void DLcard_pack(const char* digits, unsigned char* out, int count) { CardPack(digits, out, count); }
void DLcard_unpack(const unsigned char* packed, char* out, int count) { CardUnpack(packed, out, count); }

}  // extern "C"

}  // namespace brenlo::oldload
