// Tests of operations that must come out right when killed half way: run the operation cut short at
// its n-th step (as a kill there would leave it), for n = 1, 2, ... until it runs through.
#pragma once
#include <string>

#include "till/base/StepSeam.h"

namespace brenlo::base::testing {

// Thrown at the step that cuts the operation short; not a std::exception, so that no handler of the
// operation takes it for an error of its own.
struct StepCut {
  std::string step;
};

namespace detail {
inline int& CutAt() {
  static int n = 0;
  return n;
}
inline int& Reached() {
  static int n = 0;
  return n;
}
inline void Hook(const char* step) {
  if (++Reached() == CutAt()) throw StepCut{step};
}
}  // namespace detail

// Runs op, cut short at its n-th step (1 the first). The step's name, or "" when op ran through.
template <typename Op>
std::string RunCutAt(int n, Op op) {
  detail::CutAt() = n;
  detail::Reached() = 0;
  struct Hooked {
    Hooked() { StepHookSet(&detail::Hook); }
    ~Hooked() { StepHookSet(nullptr); }
  } hooked;
  try {
    op();
  } catch (const StepCut& cut) {
    return cut.step;
  }
  return {};
}

}  // namespace brenlo::base::testing
