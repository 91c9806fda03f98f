// The till's housekeeping (spooler, the hotel links' tick and poll, the card terminal's timer) on a
// thread of its own while a tool's operation runs, as the till's work thread runs it; stopped when it
// goes out of scope.
#pragma once
#include <atomic>
#include <chrono>
#include <thread>

#include "till/base/BackgroundTick.h"

class ToolHousekeeping {
 public:
  ToolHousekeeping()
      : thread_([this] {
          while (!stop_) {
            WorkHousekeeping(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~ToolHousekeeping() {
    stop_ = true;
    thread_.join();
  }
  ToolHousekeeping(const ToolHousekeeping&) = delete;
  ToolHousekeeping& operator=(const ToolHousekeeping&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
