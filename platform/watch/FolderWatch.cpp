#include "platform/watch/FolderWatch.h"

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace brenlo::watch {

namespace fs = std::filesystem;

struct FolderWatch::State {
  std::string folder;
  std::chrono::milliseconds interval{50};
  ChangeFn onChange;
  std::mutex lookMutex;   // one look at a time (the thread's and LookNow's)
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;
  std::set<std::string> folders;
  std::map<std::string, fs::file_time_type> files;

  void Look() {
    std::lock_guard<std::mutex> look(lookMutex);
    std::error_code ec;
    std::set<std::string> nowFolders;
    std::map<std::string, fs::file_time_type> nowFiles;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_directory(ec)) continue;
      const std::string name = it->path().filename().string();
      nowFolders.insert(name);
      std::error_code ec2;
      for (fs::directory_iterator f(it->path(), ec2), fend; !ec2 && f != fend; f.increment(ec2)) {
        std::error_code ec3;
        if (!f->is_regular_file(ec3)) continue;
        nowFiles[name + "/" + f->path().filename().string()] = f->last_write_time(ec3);
      }
    }
    std::vector<std::pair<Change, std::string>> changes;
    for (const auto& name : nowFolders)
      if (!folders.count(name)) changes.push_back({Change::FolderAdded, name});
    for (const auto& [name, stamp] : nowFiles) {
      const auto old = files.find(name);
      if (old == files.end() || old->second != stamp) changes.push_back({Change::FileAdded, name});
    }
    for (const auto& [name, stamp] : files)
      if (!nowFiles.count(name)) changes.push_back({Change::FileRemoved, name});
    for (const auto& name : folders)
      if (!nowFolders.count(name)) changes.push_back({Change::FolderRemoved, name});
    folders.swap(nowFolders);
    files.swap(nowFiles);
    for (const auto& [change, name] : changes) onChange(change, name);
  }
};

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() { Stop(); }

bool FolderWatch::Start(const std::string& folder, std::chrono::milliseconds interval, ChangeFn onChange) {
  if (state_) return false;
  auto state = std::make_shared<State>();
  state->folder = folder;
  state->interval = interval;
  state->onChange = std::move(onChange);
  state_ = state;
  state->thread = std::thread([state] {
    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->stop) {
      lock.unlock();
      state->Look();
      lock.lock();
      state->wake.wait_for(lock, state->interval, [&] { return state->stop; });
    }
  });
  return true;
}

void FolderWatch::Stop() {
  if (!state_) return;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stop = true;
  }
  state_->wake.notify_all();
  if (state_->thread.joinable() && state_->thread.get_id() != std::this_thread::get_id())
    state_->thread.join();
  else if (state_->thread.joinable())
    state_->thread.detach();   // stopped from its own callback: the state stays alive with the thread
  state_.reset();
}

void FolderWatch::LookNow() {
  if (state_) state_->Look();
}

}  // namespace brenlo::watch
