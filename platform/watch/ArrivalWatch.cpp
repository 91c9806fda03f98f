#include "platform/watch/ArrivalWatch.h"

#include <algorithm>
#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace brenlo::watch {

ArrivalWatch::~ArrivalWatch() { Close(); }

bool ArrivalWatch::Open(const std::string& folder) {
  Close();
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  if (::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    Close();
    return false;
  }
  return true;
}

void ArrivalWatch::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ArrivalWatch::Wait(int timeoutMs) {
  if (fd_ < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  alignas(inotify_event) char buffer[4096];
  bool any = false;
  while (::read(fd_, buffer, sizeof buffer) > 0) any = true;   // drained: the caller lists the folder
  return any;
}

std::vector<std::string> FilesInNameOrder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st{};
    if (::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace brenlo::watch
