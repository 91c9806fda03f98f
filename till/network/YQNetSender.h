// The sender of one requesting thread: its request and reply buffers, its sequence counter and the
// event its wait ends on (a reply, a time-out or the stop of the service).
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/process/ThreadPriority.h"
#include "till/network/YQNet.h"

namespace brenlo::network {

struct CYQNet::CSender {
  uint32_t id = 0;
  YQNetPkt_def request;
  YQNetPkt_def reply;
  uint8_t sequence = 0;     // 0 for the first request only, then 1..255
  int remainingMs = 0;
  int resendMs = 0;         // until the try's datagram is sent again
  int resendStepMs = 0;     // the interval that resendMs was last set to
  int resends = 0;          // of the current try
  int64_t sentAtMs = 0;     // the service's clock at the try's first datagram
  int tries = 0;
  int retries = 5;
  int error = 0;            // of the last request; 0 when a reply arrived
  bool waiting = false;

  // The automatic-reset event of the wait, with the error it ends with.
  void Signal(int code) {
    std::lock_guard<std::mutex> hold(eventLock);
    error = code;
    signalled = true;
    eventCv.notify_one();
  }
  // A reply on loopback or a fast local network comes within tens of microseconds: the waiting thread
  // looks for it that long (`look` takes what has come on the socket) before it sleeps. A reply taken
  // so wakes no thread, and a file transfer is a round trip per block. The look does not give its
  // processor away between tries: on a loaded machine a thread that does waits behind every other
  // one for their whole slices; and a longer look only spends this thread's share of the processor,
  // which it then waits for when it is woken. With one processor the reply cannot come while this
  // thread holds it: it sleeps at once.
  template <class Look>
  void Wait(Look look) {
    static const int lookUs = process::ThreadProcessorsGet() > 1 ? kLookBeforeSleepUs : 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(lookUs);
    while (!signalled.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until) look();
    std::unique_lock<std::mutex> hold(eventLock);
    eventCv.wait(hold, [this] { return signalled.load(std::memory_order_relaxed); });
    signalled = false;
  }
  void ResetEvent() {
    std::lock_guard<std::mutex> hold(eventLock);
    signalled = false;
  }

 private:
  static constexpr int kLookBeforeSleepUs = 100;
  std::mutex eventLock;
  std::condition_variable eventCv;
  std::atomic<bool> signalled{false};   // written under eventLock
};

}  // namespace brenlo::network
