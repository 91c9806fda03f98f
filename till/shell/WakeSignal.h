// The till's one stop condition: every thread of the shell waits on it with its own period, so that a
// stop request, or the end of a thread that someone waits for, wakes them all at once instead of
// leaving each to run out its sleep.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class CWakeSignal {
 public:
  // Wakes every waiter to test its condition again: call it after setting a stop flag or ending a thread.
  void Notify();
  // Waits until done() is true or the time is reached; returns done().
  bool WaitUntil(std::chrono::steady_clock::time_point until, const std::function<bool()>& done);
  bool WaitFor(int ms, const std::function<bool()>& done) {
    return WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), done);
  }

 private:
  std::mutex lock_;
  std::condition_variable signal_;
};

// The process's one signal (it outlives the application object, so a thread that ends late can still
// notify it).
CWakeSignal& ShellWake();
