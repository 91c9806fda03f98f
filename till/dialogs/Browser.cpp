/*
 * Shows or hides the windows of one outside program and starts it when no window of it can be
 * found. A call to Show reads the settings, collects the program's process ids, picks the desktop
 * windows owned by them, and then acts on those windows or starts the program. The process and
 * window lists are rebuilt on a call that gets that far, while the mode, the program name and the
 * id of the started process are kept between calls.
 */
#include "till/dialogs/Browser.h"

#include <algorithm>
#include <mutex>

#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "platform/windows/WindowManager.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"

namespace {
constexpr size_t kMaxWindows = 1000;
constexpr size_t kMaxProcesses = 1024;

int SettingInt(const char* key, int fallback) {
  int v = fallback;
  IniGetInt("KWNET", key, &v);
  return v;
}

std::mutex& WindowSearchLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

CMyBrowser& MyBrowser() {
  static CMyBrowser browser;
  return browser;
}

void CMyBrowser::EndStarted() {
  // Clearing the id afterwards makes a second call harmless. Copies of the program that were
  // started elsewhere are not touched.
  if (startedPid_) brenlo::process::Terminate(startedPid_, 2000);
  startedPid_ = 0;
}

int CMyBrowser::Show(int show, int modeTwoOnly) {
  // The mode is read once, with -1 meaning not read yet, so a changed BROWSER_ON takes effect
  // after a restart of the till.
  if (mode_ == -1) mode_ = SettingInt("BROWSER_ON", 0);
  if (mode_ == 0) return 0;
  if (!configured_) {
    topmost_ = SettingInt("BROWSER_TOPMOST", 0);
    std::string exe;
    if (IniGetString("KWNET", "BROWSER_EXE", exe) != 0 || exe.empty()) return 0;
    program_ = exe.substr(0, 1000);
    // Set after a program name was found; until then the settings are tried again on the next
    // call.
    configured_ = 1;
  }
  if (modeTwoOnly && mode_ != 2) return 0;
  const int logSetting = SettingInt("BROWSER_LOGWNDINFO", 0);
  // The window list is logged once; a change of this setting arms the log again.
  if (logSetting != logSetting_) logged_ = 0;
  logSetting_ = logSetting;

  // Remembered for the start decision below: a program that has been started but has no window yet
  // must not be started a second time.
  const bool startedRunning = startedPid_ && brenlo::process::StillRunning(startedPid_);
  const std::string disk = brenlo::paths::Map(program_);
  processes_.clear();
  for (int pid : brenlo::process::ProcessesRunning(disk)) {
    if (processes_.size() >= kMaxProcesses) break;
    processes_.push_back(pid);
    LogPrintf("%d %s", static_cast<int>(processes_.size()), disk.c_str());
  }

  brenlo::wm::WindowManager& wm = brenlo::wm::TheWindowManager();
  windows_.clear();
  if (!processes_.empty()) {
    std::lock_guard<std::mutex> hold(WindowSearchLock());
    std::string filter;
    IniGetString("KWNET", "BROWSER_WINDOWCLASS", filter);
    filter = brenlo::text::ToUpper(filter);
    for (const brenlo::wm::TopWindow& w : wm.List()) {
      if (std::find(processes_.begin(), processes_.end(), w.pid) == processes_.end()) continue;
      if (logSetting_ && !logged_)
        LogPrintf("CMyBrowser::EnumWindowsProc1: '%s' %c %llu %s", w.title.substr(0, 1000).c_str(), w.visible ? 'V' : 'N',
                  static_cast<unsigned long long>(w.owner), w.className.substr(0, 1000).c_str());
      // An empty filter accepts any window class. The flag matters for showing alone; hiding takes
      // in the windows that do not match as well.
      const uint16_t flag = filter.empty() || brenlo::text::ToUpper(w.className).find(filter) != std::string::npos;
      // When the list is full, a further window replaces the last entry.
      if (windows_.size() >= kMaxWindows) windows_.back() = {w.id, flag};
      else windows_.push_back({w.id, flag});
    }
  }

  if (!windows_.empty()) {
    for (const Entry& e : windows_) {
      if (show == 0) {
        wm.Minimize(e.window);
        wm.Hide(e.window);
      } else if (e.show) {
        brenlo::wm::WindowManager::Placement placement = brenlo::wm::WindowManager::Placement::Normal;
        // The list is read again because the placement depends on the window's present state: a
        // maximized window stays maximized and a minimized one is restored.
        for (const brenlo::wm::TopWindow& w : wm.List()) {
          if (w.id != e.window) continue;
          if (w.maximized) placement = brenlo::wm::WindowManager::Placement::Maximized;
          else if (w.minimized) placement = brenlo::wm::WindowManager::Placement::Restored;
        }
        wm.Show(e.window, placement);
        wm.Raise(e.window, topmost_ != 0);
      }
    }
  } else if (!processes_.empty() && !wm.Available()) {
    // Without a window manager no window can be found: a running copy counts as found, or every call
    // would start another one.
  } else if (!startedRunning) {
    // Only the process this till started is ever ended.
    EndStarted();
    std::string error;
    int pid = 0;
    if (!brenlo::process::StartTracked(program_, {}, &pid, &error)) {
      LogPrintf("CMyBrowser::Show start failed: %s", error.c_str());
      // No id is kept after a failed start, so the next call tries again.
      return 0;
    }
    startedPid_ = pid;
  }
  logged_ = 1;
  return 1;
}
