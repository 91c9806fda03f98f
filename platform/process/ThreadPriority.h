// The scheduling priority of the calling thread, as a niceness: 0 normal, higher values give way to
// other threads (up to 19). Lowering a thread's priority is always allowed; raising it again needs the
// right to (the process's nice limit), so a caller that lowers and restores checks the restore.
#pragma once

namespace brenlo::process {

// The calling thread's niceness.
int ThreadNiceGet();
// Sets the calling thread's niceness (clamped to -20..19); false when the system refused it.
bool ThreadNiceSet(int nice);
// Asks the system to run the calling thread in time slices of `microseconds` (clamped to 100..100,000)
// at its present niceness: a thread that mostly sleeps and answers what wakes it then runs soon after
// it is woken, before threads that run for long, instead of after their slice. Its share of the
// processor is unchanged. False when the system refused the call; a kernel without slices of a
// thread's own choosing accepts it and keeps its own slice.
bool ThreadShortSlicesSet(int microseconds);
// The calling thread's own slice in microseconds; 0 when it has none of its own or the system does not
// say.
int ThreadSliceGet();
// How many processors the calling thread may run on (its affinity, which a container or `taskset` may
// narrow below the machine's); at least 1.
int ThreadProcessorsGet();

}  // namespace brenlo::process
