// A non-blocking IPv4 datagram socket with the errors of the Windows socket layer, and the small
// address helpers its users need. Thin: one socket, closed by the destructor.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace brenlo::net {

// IPv4 address in host byte order.
using Ipv4 = uint32_t;
inline constexpr Ipv4 kAnyAddress = 0;

// "a.b.c.d" to an address; false for anything else (no name look-up).
bool ParseIpv4(const std::string& text, Ipv4& out);
std::string FormatIpv4(Ipv4 address);
// True for 127.0.0.0/8.
inline bool IsLoopback(Ipv4 address) { return (address >> 24) == 127; }

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Creates the socket, non-blocking, and binds it to address:port (port 0 picks a free one).
  // 0 on success, else the Windows socket error number.
  int Open(Ipv4 address, uint16_t port);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // Asks the system for a receive buffer of bytes (it may cap it); the size it gives, 0 when closed.
  int SetReceiveBuffer(int bytes);
  // The port bound (after Open with port 0 the one the system chose); 0 when closed.
  uint16_t LocalPort() const;

  // Bytes sent, or -1 with *error set to the Windows socket error number (10035 when it would block).
  int SendTo(const void* data, size_t size, Ipv4 address, uint16_t port, int* error);
  // Bytes received into buffer (a longer datagram is cut), or -1 with *error (10035 when none waits).
  int ReceiveFrom(void* buffer, size_t size, Ipv4* fromAddress, uint16_t* fromPort, int* error);
  // The first bytes of the next datagram copied into buffer, the datagram left waiting, or -1 with *error
  // (10035 when none waits).
  int Peek(void* buffer, size_t size, int* error);

 private:
  int fd_ = -1;
};

}  // namespace brenlo::net
