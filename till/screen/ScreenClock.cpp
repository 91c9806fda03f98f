#include "till/screen/ScreenClock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::atomic<int64_t (*)()> g_InputClock{&SteadyMs};
std::atomic<void (*)(int)> g_InputSleep{&RealSleep};

}  // namespace

int64_t InputClockMs() { return g_InputClock.load()(); }
void InputSleepMs(int ms) {
  if (ms > 0) g_InputSleep.load()(ms);
}
void InputClockSet(int64_t (*clock)(), void (*sleep)(int)) {
  g_InputClock = clock ? clock : &SteadyMs;
  g_InputSleep = sleep ? sleep : &RealSleep;
}
