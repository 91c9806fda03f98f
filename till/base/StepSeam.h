// Named steps inside the operations that must come out right when the process is killed half way
// (the consolidation's fold and pass of a file, session event files, the end and the start of day).
// A test stops such an operation at each of its steps and runs it again; outside tests nothing is set
// and a step costs one load.
#pragma once

namespace brenlo::base {

// Called with the step's name as each step is reached; it may throw to cut the operation short there
// (the test then rolls back what a killed process leaves uncommitted). Null: no hook.
using StepHook = void (*)(const char* step);
void StepHookSet(StepHook hook);

// Marks a step reached.
void StepReached(const char* step);

}  // namespace brenlo::base
