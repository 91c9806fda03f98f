// Removing the queue files a pass has passed on, one at a time on a thread of its own, so that the pass
// folds the next file meanwhile: on a file system without a journal mounted with discard, a removal
// waits for the disk to free the file's blocks once they were written out.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace brenlo::consolidation {

class QueueRemover {
 public:
  QueueRemover() = default;
  ~QueueRemover();
  QueueRemover(const QueueRemover&) = delete;
  QueueRemover& operator=(const QueueRemover&) = delete;

  // Settles the removal handed over before, then hands this file over (see ConsolDeleteFile). Where
  // no thread can be started, the file is removed before it returns.
  void Remove(const std::string& path, int caller);
  // Returns once the file handed over last is removed (or given up), removing it on the calling thread
  // when the worker has not taken it yet: before a commit writes the marker that replaces the one naming
  // it, and at the end of a pass.
  void Settle();

 private:
  void Run();
  std::mutex lock_;
  std::condition_variable changed_;
  std::string path_;   // the file handed over, while `pending_`
  int caller_ = 0;
  bool pending_ = false;    // handed over, not yet taken by the worker
  bool removing_ = false;   // the worker is removing it
  bool stopping_ = false;
  std::thread worker_;   // started at the first removal
};

}  // namespace brenlo::consolidation
