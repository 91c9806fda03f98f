/*
 * Keeps one process-wide hook; a step loads it once, so the test and the call use the same
 * pointer.
 */
#include "till/base/StepSeam.h"

#include <atomic>

namespace brenlo::base {
namespace {
std::atomic<StepHook> g_Hook{nullptr};
}  // namespace

void StepHookSet(StepHook hook) { g_Hook = hook; }

void StepReached(const char* step) {
  if (StepHook hook = g_Hook.load()) hook(step);
}

}  // namespace brenlo::base
