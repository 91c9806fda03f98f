/*
 * Sends and receives IPv4 datagrams over one non-blocking socket, and converts addresses between
 * text and number. Open binds the socket, after which SendTo, ReceiveFrom and Peek each make one
 * system call and return at once. Addresses and ports are in host byte order on the caller's side
 * and are swapped only at the system calls.
 */
#include "platform/net/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/SockAddr.h"
#include "platform/net/SocketError.h"

namespace brenlo::net {

bool ParseIpv4(const std::string& text, Ipv4& out) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
  out = ntohl(a.s_addr);
  return true;
}

std::string FormatIpv4(Ipv4 address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                address & 0xFF);
  return text;
}

UdpSocket::~UdpSocket() { Close(); }

int UdpSocket::Open(Ipv4 address, uint16_t port) {
  Close();
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return WsaErrorFromErrno(errno);
  sockaddr_in sa = detail::ToSockaddr(address, port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    int e = errno;
    ::close(fd);
    return WsaErrorFromErrno(e);
  }
  fd_ = fd;
  return 0;
}

void UdpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int UdpSocket::SetReceiveBuffer(int bytes) {
  if (fd_ < 0) return 0;
  // A privileged process may pass the system's limit; any other gets as much as the limit allows.
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  // Read back because the system decides the size. Linux doubles the request for its own
  // bookkeeping, so 65536 granted in full reads as 131072.
  int given = 0;
  socklen_t len = sizeof given;
  if (::getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &given, &len) != 0) return 0;
  return given;
}

uint16_t UdpSocket::LocalPort() const {
  return detail::BoundPort(fd_);
}

int UdpSocket::SendTo(const void* data, size_t size, Ipv4 address, uint16_t port, int* error) {
  sockaddr_in sa = detail::ToSockaddr(address, port);
  ssize_t n = ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  if (n < 0) {
    // A closed socket passes -1 to the system, which answers EBADF; it is reported as 10038
    // instead, as TcpSocket does.
    if (error) *error = WsaErrorFromErrno(fd_ < 0 ? ENOTSOCK : errno);
    return -1;
  }
  return static_cast<int>(n);
}

int UdpSocket::ReceiveFrom(void* buffer, size_t size, Ipv4* fromAddress, uint16_t* fromPort, int* error) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  // A result of 0 is an empty datagram, not a close as with TCP. The sender's address and port are
  // written only on success.
  ssize_t n = ::recvfrom(fd_, buffer, size, 0, reinterpret_cast<sockaddr*>(&sa), &len);
  if (n < 0) {
    if (error) *error = WsaErrorFromErrno(fd_ < 0 ? ENOTSOCK : errno);
    return -1;
  }
  if (fromAddress) *fromAddress = ntohl(sa.sin_addr.s_addr);
  if (fromPort) *fromPort = ntohs(sa.sin_port);
  return static_cast<int>(n);
}

int UdpSocket::Peek(void* buffer, size_t size, int* error) {
  // MSG_PEEK leaves the datagram queued, so the next ReceiveFrom returns the same one from its
  // start.
  const ssize_t n = ::recv(fd_, buffer, size, MSG_PEEK);
  if (n < 0) {
    if (error) *error = WsaErrorFromErrno(fd_ < 0 ? ENOTSOCK : errno);
    return -1;
  }
  return static_cast<int>(n);
}

}  // namespace brenlo::net
