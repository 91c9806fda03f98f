/*
 * Gives one user's programs a private folder for Unix domain sockets and a one-shot exchange over
 * such a socket. UserSocketFolder passes each candidate folder through NotPrivate before returning
 * it. LocalSocketExchange takes a full socket path, opens its own descriptor and closes it on the
 * way out, whatever the result. PeerIsSameUser only inspects a descriptor that stays the caller's.
 * Nothing is kept between calls.
 */
#include "platform/net/LocalSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace brenlo::net {

namespace {

// Why folder is not this user's private folder ("" when it is).
std::string NotPrivate(const std::string& folder) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link fails the folder test below even when it
  // points to a private folder.
  if (::lstat(folder.c_str(), &st) != 0) return folder + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (st.st_uid != ::geteuid()) return folder + " belongs to uid " + std::to_string(st.st_uid);
  // One group or other permission bit is enough to refuse: 0755 & 077 leaves 055, 0700 & 077
  // leaves 0.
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
  // EEXIST passes because an earlier run may have made the folder. The name alone proves nothing
  // then, so NotPrivate has to check the owner and mode afterwards.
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

bool LocalSocketExchange(const std::string& path, const std::string& data, int waitMs, std::string* reply,
                         std::string* error) {
  sockaddr_un address{};
  // A path that fills sun_path exactly is refused too: the zeroed address must keep one byte as
  // the closing zero.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    if (error) *error = "no socket path fits: " + path;
    return false;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  for (size_t sent = 0; ok && sent < data.size();) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) sent += static_cast<size_t>(n);
  }
  if (!ok && error) *error = path + ": " + std::strerror(errno);
  if (ok && waitMs > 0) {
    ::shutdown(fd, SHUT_WR);
    // The end time is fixed once, so interrupts and arriving pieces do not prolong the wait: with
    // waitMs 500 and a piece after 200 ms, the next poll gets about 300.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      pollfd p{fd, POLLIN, 0};
      // poll reads a negative time as no limit, so once the time is spent the call is skipped and
      // 0 counts as a timeout.
      const int r = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        ok = false;
        if (error) *error = path + ": no close within the wait";
        break;
      }
      char buffer[512];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;   // closed (or reset): the other end is done
      if (reply) reply->append(buffer, static_cast<size_t>(n));
    }
  }
  if (fd >= 0) ::close(fd);
  return ok;
}

}  // namespace brenlo::net
