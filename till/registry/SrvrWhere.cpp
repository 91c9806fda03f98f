#include "till/registry/SrvrWhere.h"

#include <map>
#include <mutex>

#include "db/KWDB8.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/Transaction.h"

namespace {

struct CSrvrInfo {
  int till = 0;
  uint16_t flags = 0;      // bit 0: an external device
  uint16_t claimedBy = 0;
  int32_t value = 0;
};

std::mutex g_whereLock;
std::map<int, CSrvrInfo>& Where() {
  static std::map<int, CSrvrInfo> where;
  return where;
}
int g_loggedOnHere = 0;

// A slave asks the master (commands 51, 52, 99), which is not built yet: said once.
bool SlaveRequestMissing(const char* what) {
  if (brenlo::network::IsLocalTill()) return false;
  static bool logged = false;
  if (!logged) LogPrintf("CSrvrWhere: %s from the master is not available; this till's own records are used", what);
  logged = true;
  return true;
}

}  // namespace

void CSrvrWhere::SetValue(int server, int32_t value) {
  std::lock_guard<std::mutex> lock(g_whereLock);
  Where()[server].value = value;
}

int32_t CSrvrWhere::GetTab(int server) {
  std::lock_guard<std::mutex> lock(g_whereLock);
  auto it = Where().find(server);
  return it == Where().end() ? 0 : it->second.value;
}

int CSrvrWhere::SetServerTab(CTransaction& t) {
  if (!t.Started()) return 0;
  if (t.head.TblNo == 0) SetValue(t.head.SrvNo, t.GetBalanceDue());
  return 1;
}

int CSrvrWhere::Locate(int server, int* till, int* external, int32_t* value) {
  SlaveRequestMissing("server location");
  std::lock_guard<std::mutex> lock(g_whereLock);
  auto it = Where().find(server);
  if (it == Where().end()) return 0;
  if (till) *till = it->second.till;
  if (external) *external = it->second.flags & 1;
  if (value) *value = it->second.value;
  return 1;
}

void CSrvrWhere::SetLogOn(int server, int till, int external) {
  SlaveRequestMissing("server log-on");
  std::lock_guard<std::mutex> lock(g_whereLock);
  CSrvrInfo& info = Where()[server];
  info.till = till;
  info.flags = static_cast<uint16_t>(external ? 1 : 0);
}

int CSrvrWhere::Claim(int server, int till) {
  SlaveRequestMissing("server claim");
  std::lock_guard<std::mutex> lock(g_whereLock);
  CSrvrInfo& info = Where()[server];
  if (till && info.claimedBy && info.claimedBy != till) return 0;
  info.claimedBy = static_cast<uint16_t>(till);
  return 1;
}

int CSrvrWhere::ClaimedBy(int server) {
  std::lock_guard<std::mutex> lock(g_whereLock);
  auto it = Where().find(server);
  return it == Where().end() ? 0 : it->second.claimedBy;
}

int CSrvrWhere::ServerAtTill(int till) {
  std::lock_guard<std::mutex> lock(g_whereLock);
  for (const auto& [server, info] : Where())
    if (info.till == till && !(info.flags & 1)) return server;
  return 0;
}

void CSrvrWhere::Reset() {
  std::lock_guard<std::mutex> lock(g_whereLock);
  Where().clear();
  g_loggedOnHere = 0;
}

int ServerLogOnAt(int server, int till) {
  if (server <= 0) return 2;
  {
    std::lock_guard<std::mutex> lock(g_whereLock);
    auto it = Where().find(server);
    if (it != Where().end()) {
      const CSrvrInfo& info = it->second;
      if (info.claimedBy) return 3;
      if (till && info.till && (info.till != till || (info.flags & 1))) return 1;
    }
  }
  CSrvrWhere::SetLogOn(server, till, 0);
  return 0;
}

int ServerLogOn(int server) {
  if (g_loggedOnHere && g_loggedOnHere != server) ServerLogOff();
  const int result = ServerLogOnAt(server, g_TillNo);
  if (result == 0) g_loggedOnHere = server;
  return result;
}

int ServerLogOff() {
  const int server = g_loggedOnHere;
  g_loggedOnHere = 0;
  if (server) {
    std::lock_guard<std::mutex> lock(g_whereLock);
    auto it = Where().find(server);
    if (it != Where().end() && it->second.till == g_TillNo && !(it->second.flags & 1)) it->second.till = 0;
  }
  return 0;
}

int ServerLoggedOnHere() { return g_loggedOnHere; }

int ServerTillAllowed(int server, int till) {
  int value = 0;
  const std::string name = brenlo::text::Format("ServerTills%05d", server);
  return SysValueGet(0, name.c_str(), till, nullptr, &value, nullptr) == 0 ? 0 : 1;
}

int DrawerOf(int server, int* fromConfiguration) {
  if (fromConfiguration) *fromConfiguration = 0;
  CTillVars vars;
  int32_t drawer = 0;
  if (vars.GetValue("DrawerAssign", server, drawer)) return drawer;
  CServer record;
  if (server > 0 && record.Equ(server)) {
    if (fromConfiguration) *fromConfiguration = 1;
    return record.m_Rec.Drawer;
  }
  return 0;
}
