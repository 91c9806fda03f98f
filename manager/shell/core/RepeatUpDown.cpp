// The repeating arrow pairs.
#include "manager/shell/core/RepeatUpDown.h"

namespace brenlo::manager {

// Turns a held arrow press into repeated steps: Press fixes pair and direction and starts the
// timer, Tick reports through onStep, Release stops it. The callback captures this, so the object
// must keep its address.
RepeatUpDown::RepeatUpDown() { timer.onTimer = [this] { Tick(); }; }

void RepeatUpDown::Click(int pair, int delta) {
  if (onStep) onStep(pair, delta);
}

void RepeatUpDown::Press(int pair, int y, int height) {
  const int middle = height / 2;
  // At height 40 the middle is 20: y 9 gives up, y 31 down.
  if (y < middle - 10) direction_ = 1;
  else if (y > middle + 10) direction_ = -1;
  else return;
  pair_ = pair;
  timer.Start(kFirstInterval);
}

void RepeatUpDown::Release() {
  direction_ = 0;
  timer.Stop();
}

int RepeatUpDown::NextInterval(int ms) {
  switch (ms) {
    case 500: return 400;
    case 400: return 300;
    case 300: return 290;
    case 290: return 200;
    case 200: return 190;
    case 190: return 100;
    default: return ms;
  }
}

void RepeatUpDown::Tick() {
  if (direction_ == 0) {
    timer.Stop();
    return;
  }
  const int next = NextInterval(timer.interval);
  if (next != timer.interval) timer.Start(next);
  if (onStep) onStep(pair_, direction_);
}

}  // namespace brenlo::manager
