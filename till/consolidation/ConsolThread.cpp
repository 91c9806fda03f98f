// The consolidation thread: started with the shell's worker threads, one pass every 500 ms until the
// shell's stop, which waits at most 5 seconds for it. Between passes it passes waiting files on to the
// master (every 10 seconds on other tills), checks the transaction numbers (every 5 seconds on the
// master) and purges old closed-transaction rows. The master's thread holds the consolidation lock while
// it folds and gives it up only while it sleeps.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/process/ThreadPriority.h"
#include "till/accounts/AccountsHooks.h"
#include "till/opdb/TranHistory.h"
#include "till/transaction/Transaction.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/TillDBConn.h"
#include "till/registry/ClosedTrans.h"
#include "till/registry/RegistryTrx.h"

namespace brenlo::consolidation {
namespace {

struct ThreadState {
  std::mutex lock;
  std::condition_variable ended;
  CConsol* consol = nullptr;   // valid while the thread runs, under lock
  bool running = false;
  bool stopRequested = false;
  std::atomic<bool> waitsForLock{false};
};
// Never destroyed: the thread is detached and may still be ending while the process exits (a fatal
// error exits without the shell's stop).
ThreadState& State() {
  static ThreadState* s = new ThreadState;
  return *s;
}

std::timed_mutex& ConsolLock() {
  static std::timed_mutex* lock = new std::timed_mutex;
  return *lock;
}

constexpr int kPassesPer10s = 20, kPassesPer5s = 10, kPassesPer10min = 1200;

constexpr int kBelowNormal = 5;   // niceness steps: the folds give way to trading

void ThreadConsol() {
  ThreadState& s = State();
  LogPrintf("Thread ThreadConsol");
  if (!brenlo::process::ThreadNiceSet(brenlo::process::ThreadNiceGet() + kBelowNormal) &&
      LogOnce("ThreadConsol: priority"))
    LogPrintf("ThreadConsol: the system keeps it at normal priority");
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
  ConsolRemoveCopyLeftovers();
  brenlo::opdb::SessionEventTakerSet(true);
  const bool master = g_IsMaster != 0;
  std::unique_lock<std::timed_mutex> folding(ConsolLock(), std::defer_lock);
  if (master) folding.lock();
  int passes = 0, purgeWait = kPassesPer10s;
  int32_t purgeCursor = 0;
  while (!consol->Stopping()) {
    consol->ConsolDo1();
    ++passes;
    if ((passes % kPassesPer10s == 0 && ConsolPassesOn()) || ConsolParkedReady()) ConsolPassWaiting();
    if (master && passes % kPassesPer5s == 0) registry::Registry().TrnnoMonitor();
    if (master && passes % kPassesPer10s == 0) consol->HistoryRetry();
    if (--purgeWait <= 0) purgeWait = registry::ClosedTransPurge(purgeCursor) ? kPassesPer10s : kPassesPer10min;
    if (master) folding.unlock();
    {
      std::unique_lock<std::mutex> hold(s.lock);
      s.ended.wait_for(hold, std::chrono::milliseconds(500), [&] { return s.stopRequested; });
    }
    if (master) {
      s.waitsForLock = true;
      folding.lock();
      s.waitsForLock = false;
    }
  }
  if (master) {
    registry::Registry().TrnnoMonitor();
    folding.unlock();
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

bool ConsolRunning() {
  ThreadState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.running;
}

bool ConsolWaitsForLock() { return State().waitsForLock; }

bool ConsolLockTake(int waitMs) { return ConsolLock().try_lock_for(std::chrono::milliseconds(waitMs)); }

void ConsolLockRelease() { ConsolLock().unlock(); }

void Install() {
  Hooks().consolStart = &ConsolStart;
  Hooks().consolStop = &ConsolStop;
  // A closed sale for the account bills, from the history (fetched from the master or its till).
  accounts::AccountsHooksGet().loadSale = [](uint32_t trnno, CTransaction& sale) {
    std::string path;
    if (!CTranHistory().Fetch(trnno, path)) return -1;
    return sale.LoadFrom(path.c_str()) ? 0 : (sale.LastError ? sale.LastError : -2);
  };
}

}  // namespace brenlo::consolidation
