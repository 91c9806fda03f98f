/*
 * Wraps Linux descriptors and one process limit in small objects that tests use to act as a
 * device, a foreign writer or a full disk. The descriptor classes mark "nothing open" with -1 and
 * test for it before a system call, so using an unopened object reports failure. Most transfers
 * are a single system call whose short count reaches the caller; the pseudo-terminal's send and
 * its counted receive loop instead. The file size limit touches state shared by the whole process
 * and puts it back when it ends.
 */
#include "platform/testkit/RawIo.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace brenlo::testkit {

namespace {

// Waits up to timeoutMs for fd to be ready for `events`; true when it is (or reports a hang-up or an
// error, which the following call then returns).
bool WaitReady(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, timeoutMs);
    if (n >= 0) return n > 0;
    // An interrupted poll is tried again; any other failure counts as ready.
    if (errno != EINTR) return true;
  }
}

}  // namespace

PtyPair::PtyPair() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) return;
  char name[128];
  // The slave cannot be opened until it has been granted and unlocked, so both come before its
  // name is given out. ptsname_r fills a local buffer, where ptsname would share a static one
  // between threads.
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
    ::close(master_);
    master_ = -1;
    return;
  }
  slave_ = name;
}

PtyPair::~PtyPair() {
  if (master_ >= 0) ::close(master_);
}

long PtyPair::Send(const void* data, size_t size) {
  if (master_ < 0) return -1;
  const char* p = static_cast<const char*>(data);
  size_t sent = 0;
  while (sent < size) {
    // A write may take only part of the bytes, so the loop goes on from where the last one ended.
    const ssize_t n = ::write(master_, p + sent, size - sent);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    sent += static_cast<size_t>(n);
  }
  return static_cast<long>(sent);
}

long PtyPair::Receive(void* buffer, size_t size, int timeoutMs) {
  if (master_ < 0) return -1;
  // A time-out returns 0 here, before the read, which would otherwise block.
  if (!WaitReady(master_, POLLIN, timeoutMs)) return 0;
  for (;;) {
    const ssize_t n = ::read(master_, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

std::string PtyPair::ReceiveAtLeast(size_t count, int timeoutMs) {
  std::string got;
  // One deadline covers all the reads: each gets only the time left, so bytes that trickle in
  // cannot prolong the wait. A steady clock keeps changes of the system time out of it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[256];
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // The time left is cut to whole milliseconds, so less than 1 ms ends the loop, and a timeoutMs
    // of 0 returns "" without reading.
    if (left.count() <= 0) break;
    const long n = Receive(buffer, sizeof buffer, static_cast<int>(left.count()));
    // An error ends the wait like a time-out does: the caller gets what came before it and sees
    // only that it is short.
    if (n < 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

bool ReadLineFraming(const std::string& device, LineFraming& framing) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  termios t{};
  const bool ok = ::tcgetattr(fd, &t) == 0;
  ::close(fd);
  if (!ok) return false;
  // The size is a field of several bits, not one flag each, so it is masked out and compared
  // whole. CS8 falls to the default.
  switch (t.c_cflag & CSIZE) {
    case CS5: framing.dataBits = 5; break;
    case CS6: framing.dataBits = 6; break;
    case CS7: framing.dataBits = 7; break;
    default: framing.dataBits = 8; break;
  }
  framing.parityOdd = (t.c_cflag & PARODD) != 0;
  framing.twoStopBits = (t.c_cflag & CSTOPB) != 0;
  framing.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
  return true;
}

bool RawFile::Open(const std::string& path, Mode mode) {
  // Closing first keeps the earlier descriptor from leaking, and a failed open leaves the object
  // closed.
  Close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kRead: flags |= O_RDONLY; break;
    case Mode::kWrite: flags |= O_WRONLY; break;
    case Mode::kWriteNew: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case Mode::kDeviceNoWait: flags |= O_RDWR | O_NOCTTY | O_NONBLOCK; break;
  }
  // The permission bits count only for the modes with O_CREAT; the others ignore them.
  fd_ = ::open(path.c_str(), flags, 0660);
  return fd_ >= 0;
}

long RawFile::Write(const void* data, size_t size) { return fd_ < 0 ? -1 : ::write(fd_, data, size); }

long RawFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  // Linux appends the data whatever the offset when the file was opened kAppend.
  return fd_ < 0 ? -1 : ::pwrite(fd_, data, size, static_cast<off_t>(offset));
}

long RawFile::Read(void* buffer, size_t size) {
  if (fd_ < 0) return -1;
  const ssize_t n = ::read(fd_, buffer, size);
  // A device opened without waiting reports "nothing there yet" as an error, which becomes 0 here;
  // real errors stay -1.
  return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : n;
}

long RawFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
  return fd_ < 0 ? -1 : ::pread(fd_, buffer, size, static_cast<off_t>(offset));
}

int RawFile::Waiting() const {
  int waiting = 0;
  return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &waiting) == 0 ? waiting : -1;
}

bool RawFile::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

void RawFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second Close, such as the destructor's, do nothing; the number may by then belong to
  // another file.
  fd_ = -1;
}

// The lock belongs to this opening of the file, so another RawFile on the same path has to wait
// even within one process. Closing the file releases it too.
bool RawFile::Lock() { return fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0; }

bool RawFile::Unlock() { return fd_ >= 0 && ::flock(fd_, LOCK_UN) == 0; }

bool RawFile::SetMode(unsigned mode) { return fd_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(mode)) == 0; }

PlainTcpClient::~PlainTcpClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool PlainTcpClient::Connect(uint16_t port) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int one = 1;
  // Nagle's delay is turned off before connecting, so it holds from the first send.
  return fd_ >= 0 && ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0 &&
         ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

bool PlainTcpClient::Send(const std::string& bytes) {
  // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE,
  // which would by default end the process.
  return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool PlainTcpClient::ReceiveExactly(char* into, size_t size) {
  // MSG_WAITALL lets one call gather data that arrives in pieces. After false, bytes already taken
  // are gone from the stream.
  return fd_ >= 0 && ::recv(fd_, into, size, MSG_WAITALL) == static_cast<ssize_t>(size);
}

LocalPacketClient::~LocalPacketClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool LocalPacketClient::Connect(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  sockaddr_un addr{};
  // The path must fit with its closing zero: in Linux's 108 bytes, 107 characters pass and 108 are
  // refused.
  if (path.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return false;
  }
  // Stored only once connected, so after a failure Send and Receive return -1.
  fd_ = fd;
  return true;
}

long LocalPacketClient::Send(const void* data, size_t size) {
  return fd_ < 0 ? -1 : ::send(fd_, data, size, MSG_NOSIGNAL);
}

// The rest of a packet larger than size is discarded, not kept for the next call.
long LocalPacketClient::Receive(void* buffer, size_t size) { return fd_ < 0 ? -1 : ::recv(fd_, buffer, size, 0); }

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  rlimit saved{};
  if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return;
  savedSoft_ = saved.rlim_cur;
  // The signal is ignored before the limit is lowered, so no write can meet the limit while the
  // signal would still end the process.
  savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
  if (savedHandler_ == SIG_ERR) return;
  rlimit limit = saved;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  // The soft limit may not exceed the hard one: 4096 bytes asked under a hard limit of 1024 gives
  // 1024.
  if (saved.rlim_max != RLIM_INFINITY && limit.rlim_cur > saved.rlim_max) limit.rlim_cur = saved.rlim_max;
  ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  if (!ok_) ::signal(SIGXFSZ, savedHandler_);
}

FileSizeLimit::~FileSizeLimit() {
  // A constructor that failed left nothing to undo.
  if (!ok_) return;
  rlimit limit{};
  // Only the soft limit is put back, beside the hard limit as it is now. It is lifted before the
  // signal's handling returns, the reverse of the constructor's order. Objects that overlap must
  // end newest first, or an older one's saved values return too early.
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = static_cast<rlim_t>(savedSoft_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ::signal(SIGXFSZ, savedHandler_);
}

}  // namespace brenlo::testkit
