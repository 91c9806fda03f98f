#include "till/registry/SrvrWhere.h"

#include <map>
#include <mutex>

namespace {
std::mutex g_tabMutex;
std::map<int, int32_t>& ServerTabs() {
  static std::map<int, int32_t> tabs;
  return tabs;
}
}  // namespace

void CSrvrWhere::PostTab(int server, int32_t total) {
  std::lock_guard<std::mutex> lock(g_tabMutex);
  if (total == 0)
    ServerTabs().erase(server);
  else
    ServerTabs()[server] = total;
}

int32_t CSrvrWhere::GetTab(int server) {
  std::lock_guard<std::mutex> lock(g_tabMutex);
  auto it = ServerTabs().find(server);
  return it == ServerTabs().end() ? 0 : it->second;
}
