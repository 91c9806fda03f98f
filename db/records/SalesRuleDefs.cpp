#include "db/records/SalesRuleDefs.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Process-wide table of the schedule entry names in use. Entries are never removed, so a text
// returned by ScheduleNameGet stays valid; equal names share one entry.
struct ScheduleNameTable {
  std::mutex lock;
  std::deque<std::string> names;                     // handle n is names[n - 1]
  std::unordered_map<std::string, uint32_t> handles;
};

ScheduleNameTable& ScheduleNames() {
  static ScheduleNameTable table;
  return table;
}

}  // namespace

uint32_t ScheduleNameSet(schedule_def& rec, const char* name) {
  uint32_t handle = 0;
  if (name) {
    ScheduleNameTable& t = ScheduleNames();
    std::lock_guard<std::mutex> hold(t.lock);
    auto [it, added] = t.handles.try_emplace(name, uint32_t(t.names.size() + 1));
    if (added) t.names.emplace_back(name);
    handle = it->second;
  }
  rec.Name = handle;
  return handle;
}

const char* ScheduleNameGet(const schedule_def& rec) {
  const uint32_t handle = rec.Name;
  if (handle == 0) return nullptr;
  ScheduleNameTable& t = ScheduleNames();
  std::lock_guard<std::mutex> hold(t.lock);
  return handle <= t.names.size() ? t.names[handle - 1].c_str() : nullptr;
}
