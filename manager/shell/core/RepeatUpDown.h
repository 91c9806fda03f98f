// Arrow pairs that step once on a click and repeat while the mouse is held on them: a press more than
// 10 units above the pair's middle repeats up, more than 10 below repeats down, nearer the middle
// nothing repeats. The gaps between repeated steps shorten along 500, 400, 300, 290, 200 and 190 ms,
// then stay at 100 ms. One repeater serves all the arrow pairs of a form, each known by its number;
// the form lists its timer, which the window runs and tests fire.
#pragma once
#include <functional>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

class RepeatUpDown {
 public:
  RepeatUpDown();
  FormTimer timer;
  // One step of a pair (+1 up, -1 down).
  std::function<void(int pair, int delta)> onStep;
  void Click(int pair, int delta);
  // The mouse went down on a pair at y of its height (units of the pair's own height).
  void Press(int pair, int y, int height);
  void Release();
  // A tick of the timer: the gap shortens, then one step in the held direction.
  void Tick();
  int Direction() const { return direction_; }
  int Pair() const { return pair_; }
  static int NextInterval(int ms);
  static constexpr int kFirstInterval = 500;

 private:
  int direction_ = 0;
  int pair_ = -1;
};

}  // namespace brenlo::manager
