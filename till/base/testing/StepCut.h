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
inline std::string& CutName() {
  static std::string name;
  return name;
}
inline void Hook(const char* step) {
  if (++Reached() == CutAt() || CutName() == step) throw StepCut{step};
}
}  // namespace detail

// Runs op, cut short at its n-th step (1 the first). The step's name, or "" when op ran through.
template <typename Op>
std::string RunCutAt(int n, Op op, const std::string& name = {}) {
  detail::CutAt() = n;
  detail::CutName() = name;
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

// Runs op, cut short at its first step of that name. True when it got there.
template <typename Op>
bool RunCutAtStep(const std::string& name, Op op) {
  return RunCutAt(0, op, name) == name;
}

}  // namespace brenlo::base::testing
