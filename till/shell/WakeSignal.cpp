#include "till/shell/WakeSignal.h"

void CWakeSignal::Notify() {
  // Taking the lock orders this wake after a waiter's test of its condition: none is missed.
  { std::lock_guard<std::mutex> hold(lock_); }
  signal_.notify_all();
}

bool CWakeSignal::WaitUntil(std::chrono::steady_clock::time_point until, const std::function<bool()>& done) {
  std::unique_lock<std::mutex> hold(lock_);
  return signal_.wait_until(hold, until, done);
}

CWakeSignal& ShellWake() {
  static CWakeSignal* wake = new CWakeSignal;
  return *wake;
}
