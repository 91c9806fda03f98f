// What the socket classes of this folder share: the system's address form of an IPv4 address and port,
// and the port a socket is bound to. Internal to platform/net.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

namespace brenlo::net::detail {

inline sockaddr_in ToSockaddr(uint32_t address, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(address);
  return sa;
}

// The local port of a bound socket; 0 when closed or unknown.
inline uint16_t BoundPort(int fd) {
  if (fd < 0) return 0;
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

}  // namespace brenlo::net::detail
