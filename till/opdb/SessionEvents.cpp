#include "till/opdb/SessionEvents.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/opdb/ConsolQueue.h"

namespace brenlo::opdb {

namespace {
constexpr int kTaken = 0, kStillWaiting = 22, kCannotCreate = 5;

std::atomic<long long (*)()> g_Clock{nullptr};
std::atomic<int> g_Counter{0};

}  // namespace

void SessionEventClockSet(long long (*clock)()) { g_Clock = clock; }

long long SessionEventNow() {
  auto clock = g_Clock.load();
  return clock ? clock() : static_cast<long long>(std::time(nullptr));
}

int TillPostEvent(int till, const std::vector<std::string>& lines, int waitMs, std::string* path) {
  (void)waitMs;   // no consolidation thread takes the files yet: nothing to wait for
  const std::string queue = ConsolQueueFolder();
  brenlo::paths::MakeDirs(queue);
  const int counter = g_Counter.fetch_add(1) % 10;
  const std::string name = brenlo::text::Format("T%03dX%08llX%d", till ? till : g_TillNo,
                                                static_cast<unsigned long long>(SessionEventNow()) & 0xFFFFFFFFull, counter);
  const std::string writing = queue + "/" + name + ".TEX";
  const std::string done = queue + "/" + name + ".TEV";
  brenlo::text::TextFileWriter out;
  bool ok = out.Open(writing, false);
  for (const std::string& line : lines)
    if (ok) ok = out.WriteLine(line);
  if (!out.Close() || !ok) {
    LogPrintf("TillPostEvent: Open %s fail %d", writing.c_str(), errno);
    std::remove(writing.c_str());
    return kCannotCreate;
  }
  if (!brenlo::file::MoveFile(writing, done)) {
    LogPrintf("TillPostEvent: rename %s fail %d", writing.c_str(), errno);
    std::remove(writing.c_str());
    return kCannotCreate;
  }
  if (path) *path = done;
  return brenlo::paths::FileExists(done) ? kStillWaiting : kTaken;
}

}  // namespace brenlo::opdb

int TillPostNoSale(int till, int server, int drawer, int waitMs) {
  return brenlo::opdb::TillPostEvent(till, {brenlo::text::Format("NOSALE %d %d", server, drawer)}, waitMs);
}

int TillPostReason(int till, const char* text, int waitMs) {
  return brenlo::opdb::TillPostEvent(till, {brenlo::text::Format("REASON %d %s", g_IsMaster ? 1 : 0, text ? text : "")},
                                     waitMs);
}

int TillPostReason2(int till, const char* text, int waitMs) {
  return brenlo::opdb::TillPostEvent(till, {brenlo::text::Format("REASON2 %d %s", g_IsMaster ? 1 : 0, text ? text : "")},
                                     waitMs);
}
