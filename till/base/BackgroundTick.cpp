// The background tick and the housekeeping of the trading thread's waits and of the work thread.
#include "till/base/BackgroundTick.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/ShellHooks.h"
#include "till/base/ShellState.h"
#include "till/base/SysLock.h"
#include "till/base/TillUtil.h"

int g_LogSaveRequested = 0;
int g_SpoolerPending = 0;

namespace {

int64_t TickSteadyMs() {
  using namespace std::chrono;
  // The added 1 keeps the reading above 0, because a lastClock of 0 means that no time has been
  // taken yet.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

struct TickState {
  std::atomic<int> wait{0};
  int64_t (*clock)() = &TickSteadyMs;
  int64_t lastClock = 0;
  // Milliseconds gathered since each group of jobs last ran. They are set to 0 and not lowered by
  // the period, so a period is a minimum: with passes of 30 ms the 200 ms jobs run every 210 ms.
  int acc100 = 0, acc200 = 0, acc1s = 0, acc2s = 0, acc5s = 0, acc10s = 0;
  int serverSeconds = 0;
  // work housekeeping
  int work100 = 0, work200 = 0, work10min = 0;
  int eft100 = 0;   // since the card-terminal driver's last timer
};

TickState& Tick() {
  static TickState* s = new TickState;
  return *s;
}

void TickSleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// "DATA\LOGSAVE.TXT" asks for a copy of the current log as "DATA\LOG\CURRENTS.TXT".
void TickLogSaveRequest() {
  std::string request = brenlo::paths::Map("DATA\\LOGSAVE.TXT");
  if (request.empty() || access(request.c_str(), R_OK) != 0) return;
  // The log is closed during the copy and opened again whether or not the copy worked; a failure
  // is reported only after that.
  LogClose();
  std::string current = brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT");
  std::string copy = brenlo::paths::Map("DATA\\LOG\\CURRENTS.TXT");
  bool copied = !current.empty() && !copy.empty() && CopyFile(current.c_str(), copy.c_str(), 0);
  LogOpen();
  LogFlushPending();
  if (!copied) LogPrintf("LOGSAVE: could not copy the log");
  // Removed even after a failed copy, otherwise the request would be tried again every five
  // seconds.
  std::remove(request.c_str());
}

std::atomic<bool> g_StopFileAlways{false};

// Takes "DATA\STOP.TXT": its first word becomes the stop word and the file goes; false without one.
bool TakeStopFile() {
  std::string path = brenlo::paths::Map("DATA\\STOP.TXT");
  if (path.empty() || !brenlo::paths::FileExists(path)) return false;
  g_StopWord[0] = '\0';
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    // Reads at most eight characters and adds a terminator, so g_StopWord needs room for nine. An
    // empty or unreadable file leaves the word empty but still counts as a stop request.
    if (std::fscanf(f, "%8s", g_StopWord) != 1) g_StopWord[0] = '\0';
    std::fclose(f);
  }
  std::remove(path.c_str());
  return true;
}

// The stop file while the till is idle at the logon is a stop request there (state 2); watched
// always, it stops the till from any other screen as a signal does.
void TickStopRequest() {
  const int state = g_ShutdownState;
  // Decided before the file is touched, because taking it deletes it: in state 2, or where it is
  // not being watched, the file stays on disk.
  if (state == 2 || (state != 1 && !g_StopFileAlways)) return;
  if (!TakeStopFile()) return;
  if (state == 1) g_ShutdownState = 2;
  else g_TillCloseRequested = kCloseByStopFile;
}

void TickOneSecondJobs(TickState& s) {
  ShellHooks& h = Hooks();
  if (g_NetSettings.debugMemory && h.memoryProbe) h.memoryProbe();
  // Receives the time really gathered, which can exceed 1000 ms, so the counter must not be
  // cleared before this call.
  if (h.loyaltyTick) h.loyaltyTick(s.acc1s);
  if (g_ServerTimeoutSeconds != 0) {
    // Counts runs of this function, about one a second. With a timeout of 30 the flag is set on
    // the 31st run and the count starts again; a timeout of 0 turns the counting off.
    if (++s.serverSeconds > g_ServerTimeoutSeconds) {
      g_ServerTimedOut = 1;
      s.serverSeconds = 0;
    }
  }
  s.acc1s = 0;
  if ((g_FeatureWord & 0x40) && g_CanteenSimulator && h.canteenRequestTick) h.canteenRequestTick();
}

}  // namespace

void StopFileWatch(bool always) { g_StopFileAlways = always; }

bool StopFileRemoveStale(int64_t started) {
  const std::string path = brenlo::paths::Map("DATA\\STOP.TXT");
  uint32_t written = 0;
  // A file written in the same second as the start counts as new and is kept.
  if (path.empty() || !brenlo::file::FileModTime(path, written) || static_cast<int64_t>(written) >= started) return false;
  const int error = brenlo::file::FileRemove(path);
  if (error != 0) {
    LogPrintf("Stop file %s left from before this start could not be removed: %s", path.c_str(), std::strerror(error));
    return false;
  }
  LogPrintf("Stop file %s left from before this start removed, not obeyed", path.c_str());
  return true;
}

void TickSetWait(int ms) { Tick().wait.store(ms > 0 ? ms : 0); }

int TickWait() { return Tick().wait.load(); }

void TickSetClock(int64_t (*clock)()) {
  TickState& s = Tick();
  s.clock = clock ? clock : &TickSteadyMs;
  // Makes the next tick take its starting time from the new clock, so readings of two different
  // clocks are never subtracted.
  s.lastClock = 0;
}

void BackgroundTick() {
  TickState& s = Tick();
  ShellHooks& h = Hooks();
  if (s.lastClock == 0) s.lastClock = s.clock();
  if (g_Started && h.tradingPoll) h.tradingPoll();
  if (g_SpoolerPending && h.spoolerPendingOp) {
    // The flag stays set until the hook returns nonzero, so an unfinished operation is driven on
    // by each following tick.
    if (h.spoolerPendingOp()) g_SpoolerPending = 0;
  }
  if (h.isRemoteProtocol && h.outReachCheck && h.isRemoteProtocol()) h.outReachCheck();

  int64_t now = s.clock();
  int64_t elapsed = now - s.lastClock;
  // Within the same millisecond nothing is counted and lastClock is left alone, so the time falls
  // to a later call.
  if (elapsed == 0) return;
  // A clock that went backwards is treated as no time passed, which then becomes a normal 10 ms
  // pass.
  if (elapsed < 0) elapsed = 0;
  if (elapsed < 10) {
    // If 4 ms have passed, this sleeps 6 ms and the pass counts as 10.
    TickSleepMs(static_cast<int>(10 - elapsed));
    now = s.clock();
    elapsed = 10;
  }
  s.lastClock = now;
  // The cap keeps a huge clock jump within an int and leaves the counters room to add it.
  int ms = elapsed > 1000000 ? 1000000 : static_cast<int>(elapsed);
  int wait = s.wait.load();
  if (wait != 0) s.wait.store(wait > ms ? wait - ms : 0);
  if (g_Platform == 6 && h.keyLockPoll) h.keyLockPoll(10);
  TickHousekeeping(ms);
}

int TickHousekeeping(int ms) {
  TickState& s = Tick();
  ShellHooks& h = Hooks();
  SysReserve();
  s.acc100 += ms;
  s.acc200 += ms;
  s.acc1s += ms;
  s.acc2s += ms;
  s.acc5s += ms;
  s.acc10s += ms;
  if (h.remoteDisplayTick) h.remoteDisplayTick(ms);
  if (s.acc100 >= 100) s.acc100 = 0;
  if (s.acc200 >= 200) {
    s.acc200 = 0;
    if (h.registryTick200) h.registryTick200();
    // A stop asked for by file is seen within a fifth of a second (one look at the file's name).
    TickStopRequest();
    if (h.printerStatusNotices) h.printerStatusNotices();
  }
  if (s.acc2s >= 2000) s.acc2s = 0;
  if (s.acc5s >= 5000) {
    s.acc5s = 0;
    g_LogSaveRequested = 1;
    TickLogSaveRequest();
  }
  if (s.acc1s >= 1000) TickOneSecondJobs(s);
  if (h.screenSaverTick) h.screenSaverTick(ms);
  SysRelease();

  if (s.acc10s < 10000) return 0;
  SysReserve();
  s.acc10s = 0;
  if (h.schedulerUpdate) h.schedulerUpdate();
  if (h.screenSaverSettingsLoad) h.screenSaverSettingsLoad();
  SysRelease();
  // Called after the lock is released, unlike the update itself, so the hook must not rely on
  // holding it.
  if (h.schedulerAfterUpdate) h.schedulerAfterUpdate();
  return 1;
}

int WorkHousekeeping(int ms) {
  TickState& s = Tick();
  ShellHooks& h = Hooks();
  // The spooler hooks run before the system lock is taken; the card and poll hooks further down
  // run under it.
  if (h.spoolerTick) h.spoolerTick();
  if (h.spoolrDo) h.spoolrDo();
  s.work200 += ms;
  if (s.work200 >= 200) {
    s.work200 = 0;
    if (h.spoolrLook) h.spoolrLook();
  }
  if (h.innsiteTick) h.innsiteTick(ms);
  SysReserve();
  if (h.microsTick) h.microsTick(ms);
  s.work100 += ms;
  s.eft100 += ms;
  if (s.work100 >= 100) {
    if (h.innsitePoll) h.innsitePoll();
    if (h.microsPoll) h.microsPoll();
    s.work100 = 0;
  }
  // A card request under way (a connection to make, bytes to send, a result to read) is not left
  // waiting for the 100 ms timer.
  if (s.eft100 >= 100 || (s.eft100 > 0 && h.eftTickDue && h.eftTickDue())) {
    if (h.eftTimer) h.eftTimer(s.eft100);
    s.eft100 = 0;
  }
  SysRelease();
  s.work10min += ms;
  // 600000 ms is ten minutes, counted from the ticks' own milliseconds.
  if (s.work10min >= 600000) {
    if (h.loyaltyPeriodicCheck) h.loyaltyPeriodicCheck(0);
    s.work10min = 0;
  }
  return 0;
}

void WorkWaitsAdd(std::vector<brenlo::net::Poller::Ready>& fds, int& dueInMs) {
  if (ShellHooks& h = Hooks(); h.eftTickWaits) h.eftTickWaits(fds, dueInMs);
}

void WorkWoken() {
  TickState& s = Tick();
  ShellHooks& h = Hooks();
  // Without both hooks there is nothing to run, so the lock is not taken.
  if (!h.eftTimer || !h.eftTickDue) return;
  SysReserve();
  if (h.eftTickDue()) {
    // Only WorkHousekeeping adds to eft100, so the driver gets the time counted there since its
    // last timer, possibly 0; clearing it afterwards keeps that time from being passed twice.
    h.eftTimer(s.eft100);
    s.eft100 = 0;
  }
  SysRelease();
}
