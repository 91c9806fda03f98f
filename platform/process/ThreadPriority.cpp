#include "platform/process/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace brenlo::process {

namespace {
// On Linux a thread's niceness is addressed by its thread id.
id_t ThisThread() { return static_cast<id_t>(syscall(SYS_gettid)); }
}  // namespace

int ThreadNiceGet() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, ThisThread());
  return errno == 0 ? nice : 0;
}

bool ThreadNiceSet(int nice) {
  return setpriority(PRIO_PROCESS, ThisThread(), std::clamp(nice, -20, 19)) == 0;
}

}  // namespace brenlo::process
