#include "till/spooler/SpoolWait.h"

#include <atomic>

#include "till/base/Log.h"
#include "till/spooler/Spooler.h"

namespace brenlo::spooler {

namespace {
// The scan paused for the length of the wait, whatever way the wait ends.
class PauseScope {
 public:
  PauseScope() { SpoolPauseLook(1); }
  ~PauseScope() { SpoolPauseLook(0); }
  PauseScope(const PauseScope&) = delete;
  PauseScope& operator=(const PauseScope&) = delete;
};
}  // namespace

int WaitForSpooler(int maxSeconds) {
  (void)maxSeconds;
  PauseScope paused;
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) LogPrintf("WaitForSpooler: the spooler's count of waiting jobs is not available");
  return 0;
}

}  // namespace brenlo::spooler
