// A non-blocking IPv4 stream socket with the errors of the Windows socket layer: the network printers
// connect with it and their callers poll it (no thread waits on it). Thin: one socket, closed by the
// destructor. A listening form serves tests and local peers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/net/UdpSocket.h"

namespace brenlo::net {

class TcpSocket {
 public:
  TcpSocket() = default;
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Starts a non-blocking connection to address:port. 0 when the connection is made or under way (see
  // PollConnect), else the Windows socket error number.
  int Connect(Ipv4 address, uint16_t port);
  // The same from the local address `from` (a peer that must come from a given address of this host).
  int Connect(Ipv4 address, uint16_t port, Ipv4 from);
  // While a connection is under way: 1 connected, 0 still connecting, -1 failed (*error set).
  int PollConnect(int* error);
  // Binds to address:port (0 picks a free port) and listens. 0 or the Windows socket error number.
  int Listen(Ipv4 address, uint16_t port);
  // Takes one waiting connection into peer (non-blocking), its address into *from when given; false
  // when none waits.
  bool Accept(TcpSocket& peer, Ipv4* from = nullptr);
  // Sends each write at once instead of holding small ones back for the peer's acknowledgement
  // (TCP_NODELAY). 0 or the Windows socket error number.
  int SetNoDelay();
  // Acknowledges what it receives at once instead of up to 40 ms later (TCP_QUICKACK, which the
  // system drops again after a while: set anew after each receive). A peer that holds its next small
  // write back until the last one is acknowledged (Nagle) then answers without that wait. 0 or the
  // Windows socket error number.
  int SetQuickAck();
  void Close();
  // Exchanges the two sockets whole (a connection handed from one owner to another, as it stands).
  void Swap(TcpSocket& other);
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  uint16_t LocalPort() const;

  // Bytes sent, or -1 with *error (10035 when it would block).
  int Send(const void* data, size_t size, int* error);
  // Bytes received; 0 when the peer closed; -1 with *error (10035 when nothing waits).
  int Receive(void* buffer, size_t size, int* error);
  // Waits at most ms milliseconds for something to receive (or the peer's close); true when it came.
  // For a caller that knows its answer is due within a moment and may wait that long.
  bool WaitReadable(int ms);

 private:
  int fd_ = -1;
  bool connecting_ = false;
  bool quickAck_ = false;
  Ipv4 peerAddress_ = 0;   // of the connection under way
  uint16_t peerPort_ = 0;
};

}  // namespace brenlo::net
