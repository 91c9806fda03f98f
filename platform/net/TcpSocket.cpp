/*
 * Runs one non-blocking TCP socket through connecting or listening, transfer and closing. Connect
 * only starts a connection and remembers the peer; PollConnect is then called until it stops
 * returning 0, and Send and Receive follow. Accept fills a second TcpSocket that is already
 * connected. Failures come back as Windows socket error numbers, and a closed socket answers 10038
 * where an error is reported. Connect and Listen close whatever was open before, so socket options
 * must be set again afterwards.
 */
#include "platform/net/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include "platform/net/SockAddr.h"
#include "platform/net/SocketError.h"

namespace brenlo::net {

namespace {

int NewStreamSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

}  // namespace

TcpSocket::~TcpSocket() { Close(); }

int TcpSocket::Connect(Ipv4 address, uint16_t port) { return Connect(address, port, 0); }

int TcpSocket::Connect(Ipv4 address, uint16_t port, Ipv4 from) {
  Close();
  int fd = NewStreamSocket();
  if (fd < 0) return WsaErrorFromErrno(errno);
  // 0 leaves the choice of source address to the system. Otherwise the bind fixes the address
  // alone, with port 0 letting the system pick the port.
  if (from != 0) {
    sockaddr_in local = detail::ToSockaddr(from, 0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      // errno is saved first because close may change it.
      int e = errno;
      ::close(fd);
      return WsaErrorFromErrno(e);
    }
  }
  sockaddr_in sa = detail::ToSockaddr(address, port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS) {
    int e = errno;
    ::close(fd);
    return WsaErrorFromErrno(e);
  }
  fd_ = fd;
  // Set even when connect succeeded at once: PollConnect then meets EISCONN, clears the flag and
  // returns 1.
  connecting_ = true;
  peerAddress_ = address;
  peerPort_ = port;
  return 0;
}

int TcpSocket::PollConnect(int* error) {
  if (fd_ < 0) {
    if (error) *error = WsaErrorFromErrno(ENOTSOCK);
    return -1;
  }
  if (!connecting_) return 1;
  // Asked with the connect itself, one call: made (0, or already connected), still under way, or the
  // connection's own error.
  sockaddr_in sa = detail::ToSockaddr(peerAddress_, peerPort_);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 || errno == EISCONN) {
    connecting_ = false;
    return 1;
  }
  if (errno == EALREADY || errno == EINPROGRESS || errno == EINTR) return 0;
  // The error must be read before Close, which may overwrite errno.
  if (error) *error = WsaErrorFromErrno(errno);
  Close();
  return -1;
}

int TcpSocket::SetNoDelay() {
  int on = 1;
  if (fd_ < 0) return WsaErrorFromErrno(ENOTSOCK);
  return ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 ? 0 : WsaErrorFromErrno(errno);
}

int TcpSocket::SetQuickAck() {
  int on = 1;
  if (fd_ < 0) return WsaErrorFromErrno(ENOTSOCK);
  if (::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on) != 0) return WsaErrorFromErrno(errno);
  // Remembered so that Receive can set the option again; Close clears it.
  quickAck_ = true;
  return 0;
}

int TcpSocket::Listen(Ipv4 address, uint16_t port) {
  Close();
  int fd = NewStreamSocket();
  if (fd < 0) return WsaErrorFromErrno(errno);
  // Lets a restarted listener bind its port while old connections on it are still in TIME_WAIT.
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in sa = detail::ToSockaddr(address, port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 8) != 0) {
    int e = errno;
    ::close(fd);
    return WsaErrorFromErrno(e);
  }
  fd_ = fd;
  return 0;
}

bool TcpSocket::Accept(TcpSocket& peer, Ipv4* from) {
  if (fd_ < 0) return false;
  sockaddr_in addr{};
  socklen_t size = sizeof addr;
  // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
  // are given again.
  int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&addr), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return false;
  if (from) *from = ntohl(addr.sin_addr.s_addr);
  // peer loses its old connection only once a new one is in hand; when Accept returns false it is
  // untouched.
  peer.Close();
  peer.fd_ = fd;
  return true;
}

void TcpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  // With -1 stored, a second Close or the destructor does not close a number the system may have
  // given out again.
  fd_ = -1;
  connecting_ = false;
  quickAck_ = false;
}

void TcpSocket::Swap(TcpSocket& other) {
  std::swap(fd_, other.fd_);
  std::swap(connecting_, other.connecting_);
  std::swap(quickAck_, other.quickAck_);
  std::swap(peerAddress_, other.peerAddress_);
  std::swap(peerPort_, other.peerPort_);
}

uint16_t TcpSocket::LocalPort() const {
  return detail::BoundPort(fd_);
}

int TcpSocket::Send(const void* data, size_t size, int* error) {
  // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
  // ends the process by default. Fewer bytes than size may be taken, so the caller must send the
  // rest.
  ssize_t n = fd_ < 0 ? -1 : ::send(fd_, data, size, MSG_NOSIGNAL);
  if (n < 0) {
    if (error) *error = WsaErrorFromErrno(fd_ < 0 ? ENOTSOCK : errno);
    return -1;
  }
  return static_cast<int>(n);
}

int TcpSocket::Receive(void* buffer, size_t size, int* error) {
  ssize_t n = fd_ < 0 ? -1 : ::recv(fd_, buffer, size, 0);
  if (n < 0) {
    if (error) *error = WsaErrorFromErrno(fd_ < 0 ? ENOTSOCK : errno);
    return -1;
  }
  // Only received data renews the option; after 0 the peer has closed and there is nothing more to
  // acknowledge.
  if (n > 0 && quickAck_) {
    int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
  }
  return static_cast<int>(n);
}

bool TcpSocket::WaitReadable(int ms) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  for (;;) {
    const int n = ::poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    // A hang-up or error counts as readable too, so the Receive that follows may return 0 or -1
    // instead of data.
    return n > 0;
  }
}

}  // namespace brenlo::net
