#include "platform/net/LocalSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace brenlo::net {

namespace {

// Why folder is not this user's private folder ("" when it is).
std::string NotPrivate(const std::string& folder) {
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) return folder + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (st.st_uid != ::geteuid()) return folder + " belongs to uid " + std::to_string(st.st_uid);
  if (st.st_mode & 077) return folder + " is open to other users";
  return {};
}

}  // namespace

std::string UserSocketFolder(std::string* error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && NotPrivate(runtime).empty()) return runtime;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = (tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp"));
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  folder += "/brenlo-" + std::to_string(::geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = folder + ": " + std::strerror(errno);
    return {};
  }
  const std::string why = NotPrivate(folder);
  if (!why.empty()) {
    if (error) *error = why;
    return {};
  }
  return folder;
}

bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return cred.uid == ::geteuid();
}

}  // namespace brenlo::net
