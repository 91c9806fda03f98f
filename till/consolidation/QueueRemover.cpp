#include "till/consolidation/QueueRemover.h"

#include <system_error>

#include "till/consolidation/Consol.h"

namespace brenlo::consolidation {

QueueRemover::~QueueRemover() {
  {
    std::unique_lock<std::mutex> hold(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void QueueRemover::Remove(const std::string& path, int caller) {
  Settle();
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread(&QueueRemover::Run, this);
    } catch (const std::system_error&) {
      ConsolDeleteFile(path, caller);
      return;
    }
  }
  {
    std::unique_lock<std::mutex> hold(lock_);
    path_ = path;
    caller_ = caller;
    pending_ = true;
  }
  changed_.notify_all();
}

void QueueRemover::Settle() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [&] { return !pending_; });
}

void QueueRemover::Run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [&] { return pending_ || stopping_; });
    // A file handed over is removed even when the owner is going: the owner waits for it.
    if (!pending_) return;
    const std::string path = path_;
    const int caller = caller_;
    hold.unlock();
    ConsolDeleteFile(path, caller);
    hold.lock();
    pending_ = false;
    changed_.notify_all();
  }
}

}  // namespace brenlo::consolidation
