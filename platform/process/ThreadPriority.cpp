#include "platform/process/ThreadPriority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace brenlo::process {

namespace {
// On Linux a thread's niceness is addressed by its thread id.
id_t ThisThread() { return static_cast<id_t>(syscall(SYS_gettid)); }

// The kernel's sched_attr (the C library has no wrapper for the call); for the normal policy the
// runtime is the thread's slice.
struct SchedAttr {
  uint32_t size = sizeof(SchedAttr);
  uint32_t policy = 0;   // SCHED_OTHER
  uint64_t flags = 0;
  int32_t nice = 0;
  uint32_t priority = 0;
  uint64_t runtimeNs = 0;
  uint64_t deadlineNs = 0;
  uint64_t periodNs = 0;
};
}  // namespace

int ThreadNiceGet() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, ThisThread());
  return errno == 0 ? nice : 0;
}

bool ThreadNiceSet(int nice) {
  return setpriority(PRIO_PROCESS, ThisThread(), std::clamp(nice, -20, 19)) == 0;
}

bool ThreadShortSlicesSet(int microseconds) {
  SchedAttr attr;
  attr.nice = ThreadNiceGet();   // the call sets the niceness too
  attr.runtimeNs = static_cast<uint64_t>(std::clamp(microseconds, 100, 100000)) * 1000u;
  return syscall(SYS_sched_setattr, 0, &attr, 0u) == 0;
}

int ThreadSliceGet() {
  SchedAttr attr;
  if (syscall(SYS_sched_getattr, 0, &attr, static_cast<unsigned>(sizeof attr), 0u) != 0) return 0;
  return static_cast<int>(attr.runtimeNs / 1000u);
}

int ThreadProcessorsGet() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

}  // namespace brenlo::process
