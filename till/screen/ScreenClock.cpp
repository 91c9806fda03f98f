#include "till/screen/ScreenClock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::atomic<int64_t (*)()> g_InputClock{&SteadyMs};
std::atomic<void (*)(int)> g_InputSleep{&RealSleep};

struct Wakes {
  std::mutex lock;
  std::condition_variable woken;
  uint64_t count = 0;
};
Wakes& TheWakes() {
  static Wakes* wakes = new Wakes;   // outlives every thread that may still wait at exit
  return *wakes;
}

}  // namespace

int64_t InputClockMs() { return g_InputClock.load()(); }
void InputSleepMs(int ms) {
  if (ms > 0) g_InputSleep.load()(ms);
}
void InputClockSet(int64_t (*clock)(), void (*sleep)(int)) {
  g_InputClock = clock ? clock : &SteadyMs;
  g_InputSleep = sleep ? sleep : &RealSleep;
}

uint64_t InputWakes() {
  Wakes& w = TheWakes();
  std::lock_guard<std::mutex> hold(w.lock);
  return w.count;
}

void InputIdlePauseMs(int ms, uint64_t wakes) {
  if (ms <= 0) return;
  void (*sleep)(int) = g_InputSleep.load();
  if (sleep != &RealSleep) {
    sleep(ms);   // a test's clock moves by the pause
    return;
  }
  Wakes& w = TheWakes();
  std::unique_lock<std::mutex> hold(w.lock);
  w.woken.wait_for(hold, std::chrono::milliseconds(ms), [&] { return w.count != wakes; });
}

void InputWake() {
  Wakes& w = TheWakes();
  {
    std::lock_guard<std::mutex> hold(w.lock);
    ++w.count;
  }
  w.woken.notify_all();
}
