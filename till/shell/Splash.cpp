#include "till/shell/Splash.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"
#include "till/base/YQUtil.h"

void* SplashStart(int& startDelay, bool display) {
  const ShellHooks& h = Hooks();
  const std::string initializing = ExpandTextTags("${N} initializing...");
  void* splash = nullptr;
  if (display && h.splashOpen)
    splash = h.splashOpen(brenlo::text::Format("Version %s", g_VersionText.c_str()).c_str(), initializing.c_str());
  while (startDelay > 0) {
    --startDelay;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string status = ExpandTextTags(brenlo::text::Format("${N} delaying %d...", startDelay));
    LogPrintf("%s", status.c_str());
    if (splash && h.splashStatus) h.splashStatus(splash, status.c_str());
  }
  if (splash && h.splashStatus) h.splashStatus(splash, initializing.c_str());
  return splash;
}

void SplashEnd(void* splash) {
  if (splash && Hooks().splashClose) Hooks().splashClose(splash);
}
