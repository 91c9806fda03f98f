/*
 * Queues table events in memory and appends them as text lines to a configured file. `TblMgrInit`
 * sets the file name, `TblMgrAdd` fills the queue and `TblMgrFlush` empties it, all sharing one
 * state under its own lock. Adding does no file work, so a slow disk is felt only while a flush
 * holds the lock.
 */
#include "till/registry/TableManager.h"

#include <mutex>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/MasterState.h"

namespace brenlo::registry {

namespace {

struct TblMgrRecord {
  int table, split, event;
};

// The queue grows in steps of 100 records up to 1000; a full queue of 1000 is dropped whole.
constexpr size_t kGrowth = 100, kMaxRecords = 1000;

struct TblMgrState {
  std::mutex lock;   // TblMgrAdd runs under the registry lock, TblMgrFlush on the tick
  std::string file;
  std::vector<TblMgrRecord> queue;
  size_t capacity = 0;
};

// Never destroyed: the registry that queues into it lives until the process ends.
TblMgrState& TblMgr() {
  static TblMgrState* state = new TblMgrState;
  return *state;
}

}  // namespace

void TblMgrInit() {
  std::string name;
  IniGetString(nullptr, "TABLEMGRFILE", name);
  // Longer names are cut to 99 characters, not rejected.
  if (name.size() > 99) name.resize(99);
  std::lock_guard<std::mutex> hold(TblMgr().lock);
  TblMgr().file = name;
}

void TblMgrFree() {
  TblMgrState& s = TblMgr();
  std::lock_guard<std::mutex> hold(s.lock);
  s.file.clear();
  s.queue.clear();
  s.queue.shrink_to_fit();
  s.capacity = 0;
}

bool TblMgrEnabled() {
  std::lock_guard<std::mutex> hold(TblMgr().lock);
  return !TblMgr().file.empty();
}

int TblMgrAdd(int table, int split, int event) {
  TblMgrState& s = TblMgr();
  std::lock_guard<std::mutex> hold(s.lock);
  // The capacity is counted here, not taken from the vector: the first event raises it from 0 to
  // 100. At 1000 it stays, so event 1001 clears the queue and the next one is queued without
  // growing.
  if (s.queue.size() >= s.capacity) {
    if (s.capacity >= kMaxRecords) {
      s.queue.clear();
      LogPrintf("TblMgrAdd: Event Queue overflow");
      return 2;
    }
    s.capacity += kGrowth;
    s.queue.reserve(s.capacity);
  }
  s.queue.push_back({table, split, event});
  return 0;
}

std::string TblMgrLine(int table, int split, int event) {
  static const char* const kNames[] = {"ORDERED", "PRINTED", "PAID", "CLEARED"};
  // Codes outside 0 to 3 get a placeholder name. Event 2 for table 12, split 3 gives "PAID", the
  // separator, then "12.3"; with split 0 it ends in "12".
  const char* name = event >= 0 && event <= 3 ? kNames[event] : "??????";
  return split ? text::Format("%s%c%d.%d", name, 0x17, table, split) : text::Format("%s%c%d", name, 0x17, table);
}

void TblMgrFlush() {
  TblMgrState& s = TblMgr();
  std::lock_guard<std::mutex> hold(s.lock);
  // Leaving here, or when the file does not open, keeps the queue for a later call.
  if (s.queue.empty() || s.file.empty() || !network::IsMasterTill()) return;
  std::string disk;
  if (!paths::Resolve(s.file, disk)) return;
  text::TextFileWriter out;
  if (!out.Open(disk, true)) return;
  for (const TblMgrRecord& r : s.queue) out.WriteLine(TblMgrLine(r.table, r.split, r.event));
  if (!out.Close()) LogPrintf("TblMgrFlush: write to %s failed", s.file.c_str());
  // Once the file was open the queue is emptied, also when closing it failed.
  s.queue.clear();
}

int TblMgrQueued() {
  std::lock_guard<std::mutex> hold(TblMgr().lock);
  return static_cast<int>(TblMgr().queue.size());
}

}  // namespace brenlo::registry
