// The master's fetch thread: files of up to three further folders (system settings "ImportExFolder1"
// to 3, "${COMP}" and "${POS}" replaced by this computer's name and this till's number) moved into the
// input folder "COMMSIN\NOW", one at a time under the import mutex so that the monitor never sees half
// a file; a file that cannot be copied stays where it is.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/exchange/DataMon.h"
#include "till/network/MasterState.h"

namespace brenlo::exchange {

namespace {

// Wakes the thread for its stop and the stop for the thread's end. Never destroyed: the detached
// thread may still wait on them while the process ends.
std::mutex& g_Lock = *new std::mutex;
std::condition_variable& g_Wake = *new std::condition_variable;
std::atomic<bool> g_Run{false};
std::atomic<bool> g_Ended{true};
std::atomic<int> g_StartPauseMs{1000};
std::atomic<int> g_PeriodMs{2000};
std::atomic<bool> g_Pausing{false};

// Waits the pause (a negative one without limit) or until the stop; true while the thread is to run.
bool PauseWhileRunning(int ms) {
  std::unique_lock<std::mutex> lock(g_Lock);
  const auto stopped = [] { return !g_Run.load(); };
  g_Pausing = true;   // set under the lock that the wait gives up: a stop seen after it wakes the wait
  if (ms < 0) g_Wake.wait(lock, stopped);
  else g_Wake.wait_for(lock, std::chrono::milliseconds(ms), stopped);
  g_Pausing = false;
  return g_Run.load();
}

std::string Replace(std::string text, const std::string& tag, const std::string& value) {
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + value.size()))
    text.replace(at, tag.size(), value);
  return text;
}

// A running thread told to stop; a pass of a tool or test runs to its end.
bool Stopped() { return !g_Ended.load() && !g_Run.load(); }

}  // namespace

void ImportExPass() {
  const std::string computer = paths::ComputerName().substr(0, 15);
  const std::string pos = text::Format("%03d", static_cast<int>(g_TillNo));
  const std::string temp = paths::Map("TEMP");
  const std::string target = paths::Map("COMMSIN\\NOW");
  paths::MakeDirs(temp);
  paths::MakeDirs(target);
  for (int n = 1; n <= 3 && !Stopped(); ++n) {
    std::string setting;
    if (!CfgSysGetString(text::Format("ImportExFolder%d", n).c_str(), setting)) continue;
    setting = std::string(text::TrimBlanks(setting));
    if (setting.empty()) continue;
    const std::string folder = paths::Map(Replace(Replace(setting, "${COMP}", computer), "${POS}", pos));
    if (folder.empty()) {
      LogPrintf("CDataMon::ImportEx folder %s cannot be reached", setting.c_str());
      continue;
    }
    std::vector<std::string> names;
    file::FileList(folder, "*", [&](const std::string& name, uint32_t) { names.push_back(name); });
    for (const std::string& name : names) {
      const std::string source = folder + "/" + name, copy = temp + "/" + name;
      const bool copied = file::CopyFileReplacing(source, copy);
      if (Stopped()) return;
      if (!copied) {
        LogPrintf("CDataMon::ImportEx copy fail(%d) %s", errno, source.c_str());
        continue;
      }
      file::FileRemove(source);
      std::lock_guard<std::mutex> lock(ImportMutex());
      file::FileRemove(target + "/" + name);
      const int error = file::FileRename(copy, target + "/" + name);
      if (error) LogPrintf("CDataMon::ImportEx move fail(%d) %s", error, copy.c_str());
      else LogPrintf("CDataMon::ImportEx fetch file OK %s", source.c_str());
    }
  }
}

int ImportExStart() {
  if (!network::IsMasterTill() || !g_Ended.load()) return 0;
  g_Run = true;
  g_Ended = false;
  std::thread([] {
    // The pauses end at once on a stop: a till stopped soon after its start does not wait them out.
    if (PauseWhileRunning(g_StartPauseMs.load())) {
      RegThread("ThreadImportEx");
      while (PauseWhileRunning(g_PeriodMs.load()))
        if (CfgSysInt("ImportExEnable")) ImportExPass();
    }
    std::lock_guard<std::mutex> lock(g_Lock);
    g_Ended = true;
    g_Wake.notify_all();
  }).detach();
  return 1;
}

void ImportExStop() {
  if (g_Ended.load()) return;
  std::unique_lock<std::mutex> lock(g_Lock);
  g_Run = false;
  g_Wake.notify_all();
  g_Wake.wait_for(lock, std::chrono::seconds(5), [] { return g_Ended.load(); });
}

bool ImportExRunning() { return !g_Ended.load(); }

bool ImportExPausing() { return g_Pausing.load(); }

void ImportExSetPauses(int startMs, int periodMs) {
  g_StartPauseMs = startMs;
  g_PeriodMs = periodMs;
}

}  // namespace brenlo::exchange
