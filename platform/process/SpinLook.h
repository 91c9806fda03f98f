// A short look for work before a thread goes to sleep: when the next piece of work comes within tens
// of microseconds (the next request of a round-trip protocol on a local network), a thread that looks
// for it meanwhile takes it at once, where a sleeping one would first be woken and then wait for a
// processor. The look is bounded; it tells the processor that the thread spins (the pause instruction)
// and every few rounds gives the processor away to any thread waiting for it, so that on a machine of
// few processors the thread it waits for can run. With a single processor it does not look at all:
// what it waits for cannot come while it holds the processor.
#pragma once
#include <chrono>
#include <thread>

#include "platform/process/ThreadPriority.h"

namespace brenlo::process {

// Tells the processor that the calling thread is spinning.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Calls `found` until it returns true or `microseconds` have passed; true when it did. Between calls
// the thread pauses, and every eighth round yields its processor. False at once on one processor.
template <class Found>
bool SpinLook(int microseconds, Found found) {
  static const bool many = ThreadProcessorsGet() > 1;
  if (!many || microseconds <= 0) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  for (unsigned round = 1;; ++round) {
    if (found()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    if (round % 8 == 0)
      std::this_thread::yield();
    else
      for (int i = 0; i < 16; ++i) SpinPause();
  }
}

}  // namespace brenlo::process
