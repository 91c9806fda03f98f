// The on-screen keyboard program.
#include "manager/shell/core/SoftKeyboard.h"

#include <vector>

#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/windows/WindowManager.h"

namespace brenlo::manager {

namespace {

std::string g_folder;
int g_pid = 0;   // the keyboard this manager started

bool Ours() { return g_pid > 0 && brenlo::process::StillRunning(g_pid); }

bool IsKeyboardMainTitle(const std::string& title) {
  const std::string prefix = std::string(kFreeVKTitle) + " (";
  return title.rfind(prefix, 0) == 0;
}

// The keyboard's windows: those of the process the manager started, else those with the keyboard's
// titles (a copy started by hand).
std::vector<brenlo::wm::TopWindow> KeyboardWindows(bool oursOnly) {
  std::vector<brenlo::wm::TopWindow> out;
  brenlo::wm::WindowManager& wm = brenlo::wm::TheWindowManager();
  if (!wm.Available()) return out;
  const bool ours = Ours();
  for (brenlo::wm::TopWindow& w : wm.List()) {
    const bool byPid = ours && w.pid == g_pid;
    const bool byTitle = w.title == kFreeVKTitle || w.title == kSoftKeyboardTitle || IsKeyboardMainTitle(w.title);
    if (byPid || (!oursOnly && byTitle)) out.push_back(std::move(w));
  }
  return out;
}

}  // namespace

void SetSoftKeyboardFolder(const std::string& folder) { g_folder = folder; }

int SoftKeyboardProcess() { return Ours() ? g_pid : 0; }

void ShowSoftKeyboard(const std::function<void()>& refocus) {
  if (Module1().KeyboardMode == 0) return;
  brenlo::wm::WindowManager& wm = brenlo::wm::TheWindowManager();
  std::vector<brenlo::wm::TopWindow> found = KeyboardWindows(false);
  if (!found.empty()) {
    for (const brenlo::wm::TopWindow& w : found) wm.Show(w.id, brenlo::wm::WindowManager::Placement::Restored);
  } else if (!Ours()) {
    // Not up: start it (a copy that runs without a window yet is not started twice).
    std::string error;
    int pid = 0;
    const std::string program = (g_folder.empty() ? std::string() : g_folder + "/") + "FreeVK.EXE";
    if (brenlo::process::StartTracked(program, {}, &pid, &error)) {
      g_pid = pid;
      LogPrintf("Soft keyboard: started %s (process %d)", program.c_str(), pid);
    } else {
      static bool logged = false;
      if (!logged) LogPrintf("Soft keyboard: %s did not start: %s", program.c_str(), error.c_str());
      logged = true;
    }
  }
  // The main window of a keyboard this manager started carries the manager's title.
  for (const brenlo::wm::TopWindow& w : KeyboardWindows(false))
    if (IsKeyboardMainTitle(w.title) && (w.pid == 0 || w.pid == g_pid)) wm.SetTitle(w.id, kSoftKeyboardTitle);
  if (refocus) refocus();
}

void HideSoftKeyboard() {
  if (Module1().KeyboardMode == 1) return;
  brenlo::wm::WindowManager& wm = brenlo::wm::TheWindowManager();
  for (const brenlo::wm::TopWindow& w : KeyboardWindows(false)) wm.Minimize(w.id);
}

void CloseSoftKeyboard() {
  if (!Ours()) return;
  std::vector<brenlo::wm::TopWindow> windows = KeyboardWindows(true);
  if (windows.empty()) {
    brenlo::process::Terminate(g_pid, 1000);
  } else {
    for (const brenlo::wm::TopWindow& w : windows) brenlo::wm::TheWindowManager().Close(w.id);
  }
  LogPrintf("Soft keyboard: process %d asked to close", g_pid);
  g_pid = 0;
}

}  // namespace brenlo::manager
