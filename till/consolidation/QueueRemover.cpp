/*
 * One slot, guarded by lock_, passes a path from the caller to a worker thread. Remove fills the
 * slot, Run empties it, and Settle either takes the job back or waits for the worker, so at most
 * one removal is outstanding. worker_ is tested and started outside the lock, so Remove calls must
 * not overlap.
 */
#include "till/consolidation/QueueRemover.h"

#include <system_error>

#include "till/consolidation/Consol.h"

namespace brenlo::consolidation {

QueueRemover::~QueueRemover() {
  Settle();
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
  if (pending_) {
    // Not taken yet (on a loaded machine the worker may wait for a processor): removed here.
    pending_ = false;
    const std::string path = path_;
    const int caller = caller_;
    // With pending_ already cleared under the lock, the worker cannot take the same path.
    hold.unlock();
    ConsolDeleteFile(path, caller);
    return;
  }
  changed_.wait(hold, [&] { return !removing_; });
}

void QueueRemover::Run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [&] { return pending_ || stopping_; });
    // Stopping ends the loop only when no file is pending.
    if (!pending_) return;
    pending_ = false;
    removing_ = true;
    const std::string path = path_;
    const int caller = caller_;
    hold.unlock();
    ConsolDeleteFile(path, caller);
    hold.lock();
    removing_ = false;
    changed_.notify_all();
  }
}

}  // namespace brenlo::consolidation
