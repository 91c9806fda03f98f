#include "till/opdb/RealTimeBackup.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/opdb/SqlScript.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/TotTable.h"

namespace {

std::mutex g_pathLock;
std::string g_path;

std::string VarName(const RTBUControl& c) { return "RTBU_" + c.table; }

void SetVar(const RTBUControl& c, int index, int32_t value) {
  CTillVars vars;
  vars.SetValue(VarName(c).c_str(), index, value);
}

bool FolderExists() {
  std::error_code ec;
  const std::string disk = brenlo::paths::Map(RTBUPath());
  return !disk.empty() && std::filesystem::is_directory(disk, ec);
}

void RemoveFile(const std::string& systemPath) {
  const std::string disk = brenlo::paths::Map(systemPath);
  if (!disk.empty()) std::remove(disk.c_str());
}

bool Rename(const std::string& from, const std::string& to) {
  const std::string a = brenlo::paths::Map(from), b = brenlo::paths::Map(to);
  return !a.empty() && !b.empty() && brenlo::file::MoveFile(a, b);
}

// The whole table to the ".TMP" path, then the generations move down one and it becomes the current file.
bool FullBackup(RTBUControl& c) {
  const std::string base = c.path.substr(0, c.path.size() - 4);
  const std::string tmp = c.path.substr(0, c.path.size() - 3) + "TMP";
  // The script is appended to its file: a part left by an earlier failed attempt must not lead it.
  RemoveFile(tmp);
  // Statements made before the table is read describe rows the read already holds: written after the
  // new generation they would bring back rows that were deleted since (a table emptied as a whole).
  size_t before = 0;
  {
    std::lock_guard<std::mutex> hold(RTBULock());
    before = c.pending.size();
  }
  if (!ScriptTableToFile(tmp.c_str(), c.table.c_str(), 1)) {
    RemoveFile(tmp);   // a script that failed halfway is never put in place
    return false;
  }
  RemoveFile(base + "3.SQL");
  Rename(base + "2.SQL", base + "3.SQL");
  Rename(base + "1.SQL", base + "2.SQL");
  if (!Rename(base + ".SQL", base + "1.SQL")) RemoveFile(base + ".SQL");
  if (!Rename(tmp, base + ".SQL")) return false;
  std::lock_guard<std::mutex> hold(RTBULock());
  c.pending.erase(0, before);
  return true;
}

// Writes what is pending to the script file: 0 done, 1 the file cannot be opened, 2 writing failed
// (the pending text then stays).
int WritePending(RTBUControl& c) {
  brenlo::text::TextFileWriter file;
  const std::string disk = brenlo::paths::Map(c.path);
  if (disk.empty() || !file.Open(disk, true)) return kRtbuCannotOpen;
  std::lock_guard<std::mutex> hold(RTBULock());
  const bool written = file.Printf("%s", c.pending.c_str());
  if (!file.Close() || !written) return kRtbuWriteFailed;
  c.pending.clear();
  SetVar(c, 0, 0);
  return kRtbuOk;
}

}  // namespace

void RTBUControl::Signal() {
  std::lock_guard<std::mutex> hold(eventLock_);
  signalled_ = true;
  event_.notify_all();
}

bool RTBUControl::Wait(int ms) {
  std::unique_lock<std::mutex> hold(eventLock_);
  const bool got = event_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return signalled_; });
  signalled_ = false;
  return got;
}

std::mutex& RTBULock() {
  static std::mutex lock;
  return lock;
}

void RTBUSetPath(const char* folder) {
  std::lock_guard<std::mutex> hold(g_pathLock);
  if (g_path.empty() && folder && *folder) g_path = folder;
}

std::string RTBUPath() {
  std::lock_guard<std::mutex> hold(g_pathLock);
  return g_path;
}

void RTBUClearPathForTest() {
  std::lock_guard<std::mutex> hold(g_pathLock);
  g_path.clear();
}

int RTBUStart(RTBUControl& c) {
  if (c.thread) return 1;
  const std::string folder = RTBUPath();
  if (folder.empty()) return 0;
  c.path = folder + "\\" + c.fileName;
  c.errorState = 0;
  CTillVars vars;
  int32_t saved = 0;
  if (vars.GetValue(VarName(c).c_str(), 0, saved)) c.errorState = saved;
  // Running is set before the thread exists, so that a stop that comes at once is not lost.
  c.running = true;
  c.ended = false;
  c.thread = std::make_unique<std::thread>(DB2RTBUThread, &c);
  return 1;
}

void DB2RTBUThread(RTBUControl* control) {
  RTBUControl& c = *control;
  RegThread("DB2RTBUThread");
  if (RTBUPath().empty()) {
    UnregThread();
    c.ended = true;
    return;
  }
  int32_t firstPending = 1;
  {
    CTillVars vars;
    vars.GetValue(VarName(c).c_str(), 1, firstPending);
  }
  bool fullNeeded = c.errorState != 0 || firstPending != 0;
  while (c.running) {
    if (fullNeeded || c.fullRequested) {
      if (FullBackup(c)) {
        LogPrintf("Realtime backup %s full backup OK", c.table.c_str());
        c.errorState = kRtbuOk;
        SetVar(c, 0, 0);
        if (firstPending) {
          SetVar(c, 1, 0);
          firstPending = 0;
        }
        fullNeeded = false;
      } else {
        if (c.errorState == kRtbuOk) LogPrintf("Realtime backup %s full backup failed", c.table.c_str());
        c.errorState = kRtbuFullFailed;
        SetVar(c, 0, kRtbuFullFailed);
      }
      c.fullRequested = false;
      if (fullNeeded) {
        c.Wait(c.retryWaitMs);
        continue;
      }
    }
    if (c.errorState != kRtbuOk) {
      if (FolderExists()) {
        c.errorState = kRtbuOk;
        SetVar(c, 0, 0);
      } else {
        // The statements stay in memory; every try without the folder is logged.
        LogPrintf("DB2RTBUThread folder missing %s", RTBUPath().c_str());
        c.Wait(c.retryWaitMs);
        continue;
      }
    }
    c.Wait(c.writeWaitMs);
    {
      std::lock_guard<std::mutex> hold(RTBULock());
      if (c.pending.empty()) continue;
    }
    const int result = WritePending(c);
    SetVar(c, 0, result);
    if (result != kRtbuOk && c.errorState == kRtbuOk)
      LogPrintf("DB2RTBUThread file buerr %d %s", result, c.path.c_str());
    c.errorState = result;
  }
  DBConnClose(0);
  UnregThread();
  c.ended = true;
}

void RTBUAppend(RTBUControl& c, const std::string& statements) {
  {
    std::lock_guard<std::mutex> hold(RTBULock());
    c.pending += statements;
  }
  c.Signal();
}

int RTBURequestFull(RTBUControl& c) {
  c.fullRequested = true;
  std::lock_guard<std::mutex> hold(RTBULock());
  c.Signal();
  return 1;
}

int RTBUStatus(RTBUControl& c, int32_t& errorState) {
  errorState = c.errorState;
  return c.fullRequested ? 1 : 0;
}

int RTBUStop(RTBUControl& c) {
  c.running = false;
  if (!c.thread) return 1;
  c.Signal();
  // Up to 3 s for the thread to leave its loop; one that does not is left running.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
  while (std::chrono::steady_clock::now() < until) {
    if (c.Ended()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!c.Ended()) return 0;
  c.thread->join();
  c.thread.reset();
  c.ended = false;
  return 1;
}

// --- The record class's side -------------------------------------------------------------------

int CKWTotTable::ScriptForBackup(int kind) {
  if (!BackupEnabled()) return 0;
  auto* control = static_cast<RTBUControl*>(BackupControl());
  if (!control) return 0;
  std::string text;
  int result = 0;
  switch (kind) {
    case 1: result = ScriptInsert(text, 1); break;
    case 2: result = ScriptUpdate(text); break;
    case 3: result = ScriptDelete(text); break;
    default: return 0;
  }
  if (!text.empty()) RTBUAppend(*control, text);
  return result;
}

int CKWTotTable::RTBURequestFull() {
  auto* control = static_cast<RTBUControl*>(BackupControl());
  return control ? ::RTBURequestFull(*control) : 0;
}

int CKWTotTable::RTBUStatus(int32_t& errorState) {
  auto* control = static_cast<RTBUControl*>(BackupControl());
  errorState = 0;
  return control ? ::RTBUStatus(*control, errorState) : 0;
}

int CKWTotTable::RTBUStop() {
  auto* control = static_cast<RTBUControl*>(BackupControl());
  return control ? ::RTBUStop(*control) : 1;
}
