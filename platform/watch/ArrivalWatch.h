// Waiting for files to appear in a folder: the kernel's change notices (inotify) on files written and
// closed or moved in, so a reader wakes when a file arrives instead of listing the folder on a timer.
#pragma once
#include <string>
#include <vector>

namespace brenlo::watch {

class ArrivalWatch {
 public:
  ArrivalWatch() = default;
  ~ArrivalWatch();
  ArrivalWatch(const ArrivalWatch&) = delete;
  ArrivalWatch& operator=(const ArrivalWatch&) = delete;

  // Watches the folder (which must exist); false when it cannot be watched (Wait then only sleeps).
  bool Open(const std::string& folder);
  void Close();
  // Waits at most timeoutMs for a file to be written or moved into the folder; true when one was.
  bool Wait(int timeoutMs);

 private:
  int fd_ = -1;
};

// The plain files of a folder (names only, no "." entries), in name order; empty when unreadable.
std::vector<std::string> FilesInNameOrder(const std::string& folder);

}  // namespace brenlo::watch
