// The consolidation thread: started with the shell's worker threads, one pass every 500 ms until the
// shell's stop, which waits at most 5 seconds for it.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/TillDBConn.h"

namespace brenlo::consolidation {
namespace {

struct ThreadState {
  std::mutex lock;
  std::condition_variable ended;
  CConsol* consol = nullptr;   // valid while the thread runs, under lock
  bool running = false;
  bool stopRequested = false;
};
// Never destroyed: the thread is detached and may still be ending while the process exits (a fatal
// error exits without the shell's stop).
ThreadState& State() {
  static ThreadState* s = new ThreadState;
  return *s;
}

void ThreadConsol() {
  ThreadState& s = State();
  LogPrintf("Thread ThreadConsol");
  {
    // A short settling time after start-up, cut short by a stop.
    std::unique_lock<std::mutex> hold(s.lock);
    s.ended.wait_for(hold, std::chrono::seconds(3), [&] { return s.stopRequested; });
  }
  auto consol = std::make_unique<CConsol>();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.consol = consol.get();
    if (s.stopRequested) consol->Stop();
  }
  brenlo::opdb::SessionEventTakerSet(true);
  int passes = 0;
  while (!consol->Stopping()) {
    consol->ConsolDo1();
    // Every 10 seconds a till that is not the master passes on what waits for the master.
    if (!g_IsMaster && ++passes % 20 == 0) ConsolPassWaiting();
    std::unique_lock<std::mutex> hold(s.lock);
    s.ended.wait_for(hold, std::chrono::milliseconds(500), [&] { return s.stopRequested; });
  }
  brenlo::opdb::SessionEventTakerSet(false);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.consol = nullptr;
  }
  consol.reset();
  DBConnClose(0);
  std::lock_guard<std::mutex> hold(s.lock);
  s.running = false;
  s.ended.notify_all();
}

}  // namespace

void ConsolStart() {
  ThreadState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.running) return;
  s.running = true;
  s.stopRequested = false;
  std::thread(&ThreadConsol).detach();
}

void ConsolStop() {
  ThreadState& s = State();
  std::unique_lock<std::mutex> hold(s.lock);
  if (!s.running) return;
  s.stopRequested = true;
  if (s.consol) s.consol->Stop();
  s.ended.notify_all();
  if (!s.ended.wait_for(hold, std::chrono::milliseconds(5000), [&] { return !s.running; })) {
    // Still folding: it keeps running and ends by itself at its next check of the stop flag.
    LogPrintf("ConsolStop: thread did not end within 5 seconds");
  }
}

void Install() {
  Hooks().consolStart = &ConsolStart;
  Hooks().consolStop = &ConsolStop;
}

}  // namespace brenlo::consolidation
