// A folder watched for the sub-folders and files that appear in it and go: a thread of its own looks
// at the folder every interval and reports each change once, in the order found (sub-folders made,
// files made or rewritten, files gone, sub-folders gone). Used where a simulator plays devices as
// folders (a folder made is a device plugged in).
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace brenlo::watch {

enum class Change { FolderAdded, FolderRemoved, FileAdded, FileRemoved };

// One change: the kind and the entry's path relative to the watched folder ("s1", "s1/scan1").
using ChangeFn = std::function<void(Change change, const std::string& relative)>;

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();   // stops the thread; no call of the callback runs after it returns
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches folder (an on-disk path; it need not exist yet) and the files one level below each of its
  // sub-folders. What is there at the start is reported as added at the first look. False when
  // already watching.
  bool Start(const std::string& folder, std::chrono::milliseconds interval, ChangeFn onChange);
  void Stop();
  // Looks once now, on the calling thread, reporting what changed (for callers that drive time).
  void LookNow();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace brenlo::watch
