/*
 * Keeps a table of till addresses and uses it to find which till this computer is. GetTillNumber
 * reloads the table through IPLoad and then matches this computer's own addresses against it,
 * unless the command line gave the number. NetMapEntry reads the table, so IPLoad must have run
 * before. GetTillPCName starts from the same entry and may replace it with a name obtained through
 * the registered request, which it remembers under a lock.
 */
#include "till/base/NetMap.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/Resolve.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"

namespace {

constexpr int kNetMapTills = 256;

struct NetMapTable {
  // Twenty characters and the terminator; NetMapSet cuts longer texts.
  char address[kNetMapTills][21] = {};
};

NetMapTable& TheNetMap() {
  static NetMapTable* t = new NetMapTable;
  return *t;
}

// The caller must keep the till within 0 to 255, as the index is not checked here.
void NetMapSet(int till, const std::string& address) {
  std::snprintf(TheNetMap().address[till], sizeof TheNetMap().address[till], "%.20s", address.c_str());
}

// This computer's IPv4 addresses, "%d.%d.%d.%d"; false when the host cannot be looked up.
bool NetMapHostAddresses(std::vector<std::string>& out) {
  return brenlo::net::LookupIPv4(brenlo::paths::ComputerName(), out);
}

}  // namespace

int IPLoad() {
  NetMapTable& t = TheNetMap();
  // The whole table is cleared first, so tills taken out of the file do not keep an old address
  // after a reload.
  t = NetMapTable();
  NetMapSet(0, "127.0.0.1");
  if (g_TillNoCmdLine) {
    NetMapSet(g_TillNoCmdLine, "127.0.0.1");
    return 0;
  }
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(brenlo::paths::Map("NetMap.TXT"), lines)) {
    LogPrintf("DvTcpIP.IPLoad: Could not find local netmap file");
    return 501;
  }
  for (std::string line : lines) {
    line = line.substr(0, 99);
    std::vector<std::string> fields;
    std::string cur;
    // The added blank ends the last field, which would otherwise never be stored.
    for (char c : line + " ") {
      if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') {
        if (!cur.empty()) fields.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(c);
      }
    }
    // Lines whose first field does not start with a digit, such as headings, are skipped, and so
    // are those without an address.
    if (fields.size() < 2 || !std::isdigit(static_cast<unsigned char>(fields[0][0]))) continue;
    int till = std::atoi(fields[0].c_str());
    // Entry 0 was set above and cannot be replaced from the file. If a till appears twice, its
    // last line counts.
    if (till < 1 || till > 255) continue;
    NetMapSet(till, fields[1]);
  }
  return 0;
}

int GetTillNumber() {
  int rc = IPLoad();
  if (rc != 0) return rc;
  if (g_TillNoCmdLine) return g_TillNoCmdLine;
  std::vector<std::string> addresses;
  if (!NetMapHostAddresses(addresses)) return 0;
  NetMapTable& t = TheNetMap();
  // An entry equal to one of this computer's addresses wins over the rule that "127.0.0.1" stands
  // for any computer, so several tills of one machine each find their own loopback address.
  for (const std::string& a : addresses)
    for (int till = 1; till < kNetMapTills; ++till)
      if (a == t.address[till]) return till;
  // Reached only when no entry equals an own address; the lowest till with the loopback entry is
  // taken.
  for (int till = 1; till < kNetMapTills; ++till)
    if (std::strcmp(t.address[till], "127.0.0.1") == 0) return till;
  return 0;
}

// The pointer leads into the table itself, so its text changes when IPLoad runs again.
const char* NetMapEntry(int till) {
  if (till < 0 || till >= kNetMapTills) return nullptr;
  const char* a = TheNetMap().address[till];
  return a[0] ? a : nullptr;
}

namespace {

struct TillNames {
  std::mutex lock;
  std::string name[kNetMapTills];
  bool asked[kNetMapTills] = {};
  TillNameRequest request = nullptr;
};

TillNames& Names() {
  static TillNames* n = new TillNames;
  return *n;
}

}  // namespace

void SetTillNameRequest(TillNameRequest request) {
  TillNames& n = Names();
  std::lock_guard<std::mutex> hold(n.lock);
  n.request = request;
  // Names learned through the earlier request are forgotten, and every till may be asked again.
  for (int i = 0; i < kNetMapTills; ++i) {
    n.asked[i] = false;
    n.name[i].clear();
  }
}

const char* GetTillPCName(int till) {
  const char* entry = NetMapEntry(till);
  if (!entry) return nullptr;
  TillNames& n = Names();
  int ipToName = 0;
  IniGetInt(nullptr, "NET_IP_TO_NAME", &ipToName);
  if (!ipToName || g_TillNoCmdLine || !n.request) return entry;
  TillNameRequest request = nullptr;
  {
    std::lock_guard<std::mutex> hold(n.lock);
    // This till never asks itself. The request is called after the lock is released, so a slow
    // answer does not hold up other callers.
    if (!n.asked[till] && till != g_TillNo) request = n.request;
  }
  std::string name;
  // A till that does not answer keeps its address as its name and is asked again next time.
  if (request && request(till, name)) {
    std::lock_guard<std::mutex> hold(n.lock);
    n.name[till] = name;
    n.asked[till] = true;
  }
  std::lock_guard<std::mutex> hold(n.lock);
  // A till that answered with an empty name is not asked again and goes by its address.
  return n.asked[till] && !n.name[till].empty() ? n.name[till].c_str() : entry;
}
