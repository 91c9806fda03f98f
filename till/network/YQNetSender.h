// The sender of one requesting thread: its request and reply buffers, its sequence counter and the
// event its wait ends on (a reply, a time-out or the stop of the service).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "till/network/YQNet.h"

namespace brenlo::network {

struct CYQNet::CSender {
  uint32_t id = 0;
  YQNetPkt_def request;
  YQNetPkt_def reply;
  uint8_t sequence = 0;     // 0 for the first request only, then 1..255
  int remainingMs = 0;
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
  void Wait() {
    std::unique_lock<std::mutex> hold(eventLock);
    eventCv.wait(hold, [this] { return signalled; });
    signalled = false;
  }
  void ResetEvent() {
    std::lock_guard<std::mutex> hold(eventLock);
    signalled = false;
  }

 private:
  std::mutex eventLock;
  std::condition_variable eventCv;
  bool signalled = false;
};

}  // namespace brenlo::network
