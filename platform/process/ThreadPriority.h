// The scheduling priority of the calling thread, as a niceness: 0 normal, higher values give way to
// other threads (up to 19). Lowering a thread's priority is always allowed; raising it again needs the
// right to (the process's nice limit), so a caller that lowers and restores checks the restore.
#pragma once

namespace brenlo::process {

// The calling thread's niceness.
int ThreadNiceGet();
// Sets the calling thread's niceness (clamped to -20..19); false when the system refused it.
bool ThreadNiceSet(int nice);

}  // namespace brenlo::process
