// Serial ports through termios: raw mode, no flow control, poll() for the time-outs.
#include "platform/serial/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/registry/Registry.h"
#include "platform/serial/ExactSpeed.h"

namespace brenlo::serial {

namespace {

speed_t SpeedOf(int baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 14400: return B19200;   // no termios constant: set exactly afterwards where the line allows
    case 19200: return B19200;
    case 38400: return B38400;
    case 56000: return B57600;   // likewise
    case 57600: return B57600;
    case 115200: return B115200;
    // Marks a rate outside the list; both configuring methods refuse it before they touch the
    // line.
    default: return 0;
  }
}

// A negative time-out becomes 0, a single look, since poll would take it as a wait without end. A
// line that reports only an error or a hang-up counts as not ready.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    int rc = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    if (rc < 0 && errno == EINTR) continue;
    return rc > 0 && (p.revents & events);
  }
}

std::mutex g_ComLock;
std::map<int, std::string> g_ComMap;

}  // namespace

void SetComPath(int n, const std::string& path) {
  std::lock_guard<std::mutex> hold(g_ComLock);
  if (path.empty()) g_ComMap.erase(n);
  else g_ComMap[n] = path;
}

std::string ComPath(int n) {
  {
    // Held for the map lookup alone; the registry file is read after the lock is released.
    std::lock_guard<std::mutex> hold(g_ComLock);
    auto it = g_ComMap.find(n);
    if (it != g_ComMap.end()) return it->second;
  }
  std::string path;
  if (registry::ReadString(registry::kPlatformKey, "COMPORT" + std::to_string(n), path) && !path.empty()) return path;
  return "/dev/ttyS" + std::to_string(n - 1);
}

void ClearComMap() {
  std::lock_guard<std::mutex> hold(g_ComLock);
  g_ComMap.clear();
}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const std::string& device) {
  // An open port stays on its present device whatever name is given; to change the device, call
  // Close first.
  if (fd_ >= 0) return true;
  // Non-blocking, so that the open does not wait for a carrier and a full output buffer does not
  // hold up a write; the waiting is left to WaitFor.
  fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return fd_ >= 0;
}

bool SerialPort::OpenExclusive(const std::string& device) {
  if (!Open(device)) return false;
  if (::ioctl(fd_, TIOCEXCL) != 0) {
    Close();
    return false;
  }
  return true;
}

// Leaves the stored settings alone, so Reapply still repeats the last successful Configure and not
// this call.
bool SerialPort::ConfigureFromZero(int baud) {
  const speed_t speed = SpeedOf(baud);
  if (!speed || fd_ < 0) return false;
  termios t{};
  t.c_cflag = CS8 | CLOCAL | CREAD;   // before the speed, which lives in the same bits
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
    termios now{};
    // After a reported failure the line itself is asked: with the speed and the 8 data bits in
    // force, the settings count as taken.
    if (::tcgetattr(fd_, &now) != 0 || ::cfgetospeed(&now) != speed || (now.c_cflag & CSIZE) != CS8) return false;
  }
  return true;
}

void SerialPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  // The -1 makes a second Close, or the destructor after it, do nothing. The stored settings stay
  // for Reapply.
  fd_ = -1;
}

bool SerialPort::Configure(int baud, int parity, int dataBits, bool holdLines) {
  speed_t speed = SpeedOf(baud);
  if (!speed || fd_ < 0) return false;
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return false;
  // Taken before cfmakeraw, which clears PARENB; a parity of -1 puts these bits back further down.
  const tcflag_t keptParity = t.c_cflag & (PARENB | PARODD);
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  // The size bits must be cleared first: cfmakeraw has set CS8, which fills all of them, and CS7
  // added to it would still mean 8 bits.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | (dataBits == 7 ? CS7 : CS8);
  if (parity == -1) t.c_cflag |= keptParity;
  if (parity == 1) t.c_cflag |= PARENB | PARODD;
  if (parity == 2) t.c_cflag |= PARENB;
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
  // cfmakeraw sets VMIN to 1; with both at 0 a read returns at once with whatever is there.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
    // A pseudo-terminal carries no parity and the C library reports that as a failure: the settings
    // count as taken when the speed and the data bits are.
    termios now{};
    if (::tcgetattr(fd_, &now) != 0 || ::cfgetospeed(&now) != speed || (now.c_cflag & CSIZE) != (t.c_cflag & CSIZE))
      return false;
  }
  // Must follow tcsetattr, which has just set the substitute rate (19200 for 14400). A line that
  // refuses the exact rate keeps the substitute, and the call still succeeds.
  if (baud == 14400 || baud == 56000) SetExactSpeed(fd_, baud);
  // Stored only once the line has taken the settings, so a call that fails before this leaves the
  // earlier ones for Reapply.
  baud_ = baud;
  parity_ = parity;
  dataBits_ = dataBits;
  holdLines_ = holdLines;
  configured_ = true;
  SetModemLines(holdLines ? (kModDtr | kModRts) : 0);
  return true;
}

bool SerialPort::Reapply() {
  return configured_ && Configure(baud_, parity_, dataBits_, holdLines_);
}

int SerialPort::ReadAvailable(char* buffer, int length) {
  if (fd_ < 0) return -1;
  int total = 0;
  while (total < length) {
    int waiting = 0;
    // Bytes already read are handed over before an error is reported; -1 is returned only when
    // this call has read nothing.
    if (::ioctl(fd_, FIONREAD, &waiting) != 0) return total ? total : -1;
    if (waiting <= 0) break;
    const int ask = waiting < length - total ? waiting : length - total;
    ssize_t n = ::read(fd_, buffer + total, static_cast<size_t>(ask));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      return total ? total : -1;
    }
    total += static_cast<int>(n);
    // A read that brings less than was asked for, even 0 bytes, ends the loop, so it cannot spin
    // on a line that gives nothing.
    if (n < ask) break;
  }
  return total;
}

int SerialPort::ReadWait(char* buffer, int length, int timeoutMs) {
  if (fd_ < 0) return -1;
  if (length <= 0) return 0;
  if (!WaitFor(fd_, POLLIN, timeoutMs)) return 0;
  for (;;) {
    ssize_t n = ::read(fd_, buffer, static_cast<size_t>(length));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    return n < 0 ? -1 : static_cast<int>(n);
  }
}

int SerialPort::Write(const char* data, int length, int timeoutMs) {
  if (fd_ < 0) return -1;
  int total = 0;
  while (total < length) {
    ssize_t n = ::write(fd_, data + total, static_cast<size_t>(length - total));
    if (n > 0) {
      total += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Each wait for room gets the full timeoutMs, so a long write may take several times that. A
    // time-out ends the loop with the count so far, and the caller still holds the rest.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd_, POLLOUT, timeoutMs)) continue;
    break;
  }
  return total;
}

bool SerialPort::ClearInput() { return fd_ >= 0 && ::tcflush(fd_, TCIFLUSH) == 0; }

bool SerialPort::SetModemLines(int bits) {
  if (fd_ < 0) return false;
  int set = ((bits & kModDtr) ? TIOCM_DTR : 0) | ((bits & kModRts) ? TIOCM_RTS : 0);
  // Both lines are driven on every call: kModDtr alone raises DTR and drops RTS.
  int clear = (TIOCM_DTR | TIOCM_RTS) & ~set;
  // A pseudo-terminal has no modem lines; the call fails there and the request is kept as done.
  if (set) ::ioctl(fd_, TIOCMBIS, &set);
  if (clear) ::ioctl(fd_, TIOCMBIC, &clear);
  return true;
}

int SerialPort::ModemLines() {
  int status = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &status) != 0) return 0;
  return ((status & TIOCM_CTS) ? kModCts : 0) | ((status & TIOCM_DSR) ? kModDsr : 0) |
         ((status & TIOCM_RI) ? kModRing : 0) | ((status & TIOCM_CD) ? kModCarrier : 0);
}

bool SerialPort::SetBreak(bool on) {
  // The break lasts until a call with false ends it.
  return fd_ >= 0 && ::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) == 0;
}

}  // namespace brenlo::serial
