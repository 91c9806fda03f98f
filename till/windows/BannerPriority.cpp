#include "till/windows/BannerPriority.h"

#include "platform/process/ThreadPriority.h"
#include "till/base/Log.h"

namespace brenlo::windows {

namespace {
// "Below normal": a few steps of niceness under the thread's own.
constexpr int kBelowNormal = 5;
// The banner is made and removed by the one application thread.
thread_local bool g_Lowered = false;
thread_local int g_Saved = 0;
}  // namespace

void BannerPriorityLower() {
  if (g_Lowered) return;
  g_Saved = process::ThreadNiceGet();
  g_Lowered = process::ThreadNiceSet(g_Saved + kBelowNormal);
}

void BannerPriorityRestore() {
  if (!g_Lowered) return;
  if (process::ThreadNiceSet(g_Saved)) {
    g_Lowered = false;
    return;
  }
  if (LogOnce("Banner: priority")) LogPrintf("Banner: the application thread's priority could not be restored");
}

}  // namespace brenlo::windows
