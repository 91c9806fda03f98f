#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/TcpSocket.h"

namespace {

using brenlo::net::Poller;
using brenlo::net::TcpSocket;
using brenlo::net::WaitAny;

// A connected pair on loopback: client, and peer accepted from the listener.
void ConnectPair(TcpSocket& listener, TcpSocket& client, TcpSocket& peer) {
  ASSERT_EQ(0, listener.Listen(0x7F000001, 0));
  ASSERT_EQ(0, client.Connect(0x7F000001, listener.LocalPort()));
  int err = 0;
  for (int i = 0; i < 1000 && !peer.IsOpen(); ++i) {
    client.PollConnect(&err);
    if (!listener.Accept(peer)) listener.WaitReadable(10);
  }
  ASSERT_TRUE(peer.IsOpen());
}

// Whether the socket acknowledges what it receives at once (the system's quick-acknowledgement mode).
int QuickAckOn(const TcpSocket& s) {
  int on = -1;
  socklen_t size = sizeof on;
  return ::getsockopt(s.Fd(), IPPROTO_TCP, TCP_QUICKACK, &on, &size) == 0 ? on : -1;
}

// Requests and answers back and forth, as a printer's status is asked: the system would take the
// exchange for an interactive one and delay its acknowledgements; a socket set to acknowledge at once
// stays so however many answers it receives.
TEST(TcpSocket, QuickAckHoldsOverAnExchangeOfRequestsAndAnswers) {
  TcpSocket listener, client, peer;
  ConnectPair(listener, client, peer);
  ASSERT_EQ(0, client.SetNoDelay());
  ASSERT_EQ(0, client.SetQuickAck());
  int err = 0;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(3, client.Send("\x10\x04\x01", 3, &err));
    char request[3];
    ASSERT_TRUE(peer.WaitReadable(10000));
    ASSERT_EQ(3, peer.Receive(request, sizeof request, &err));
    ASSERT_EQ(1, peer.Send("\x12", 1, &err));
    char answer = 0;
    ASSERT_TRUE(client.WaitReadable(10000));
    ASSERT_EQ(1, client.Receive(&answer, 1, &err));
    EXPECT_EQ(1, QuickAckOn(client)) << "after answer " << i;
  }
  client.Close();
  EXPECT_EQ(client.SetQuickAck(), 10038) << "a closed socket: WSAENOTSOCK";
}

// A wait for something to receive ends when a byte comes or the peer closes, and not before.
TEST(TcpSocket, WaitReadableEndsWhenAByteComesOrThePeerCloses) {
  TcpSocket listener, client, peer;
  ConnectPair(listener, client, peer);
  int err = 0;
  EXPECT_FALSE(peer.WaitReadable(0)) << "nothing sent yet";
  ASSERT_EQ(1, client.Send("x", 1, &err));
  EXPECT_TRUE(peer.WaitReadable(10000));
  char c = 0;
  EXPECT_EQ(1, peer.Receive(&c, 1, &err));
  EXPECT_FALSE(peer.WaitReadable(0)) << "all taken";
  client.Close();
  EXPECT_TRUE(peer.WaitReadable(10000)) << "the close is something to receive";
  EXPECT_EQ(0, peer.Receive(&c, 1, &err));
  peer.Close();
  EXPECT_FALSE(peer.WaitReadable(0)) << "a closed socket has nothing";
}

// One wait on several sockets tells each one what it is ready for: room to send at once, something to
// receive only once it was sent; a wait ends when one is ready, or at its time when none is.
TEST(TcpSocket, AWaitOnSeveralSocketsTellsEachWhatItIsReadyFor) {
  TcpSocket listener, client, peer;
  ConnectPair(listener, client, peer);
  const std::vector<Poller::Ready> wanted{{peer.Fd(), Poller::kReadable},
                                          {client.Fd(), Poller::kReadable | Poller::kWritable}};
  std::vector<Poller::Ready> ready;
  ASSERT_TRUE(WaitAny(wanted, 10000, ready));
  ASSERT_EQ(1u, ready.size()) << "nothing sent yet";
  EXPECT_EQ(client.Fd(), ready[0].fd);
  EXPECT_EQ(uint32_t{Poller::kWritable}, ready[0].events) << "room to send, nothing to receive";
  int err = 0;
  ASSERT_EQ(1, client.Send("x", 1, &err));
  ASSERT_TRUE(WaitAny({{peer.Fd(), Poller::kReadable}}, 10000, ready));
  ASSERT_EQ(1u, ready.size());
  EXPECT_EQ(peer.Fd(), ready[0].fd);
  ASSERT_TRUE(WaitAny(wanted, 0, ready));
  ASSERT_EQ(2u, ready.size());
  EXPECT_EQ(peer.Fd(), ready[0].fd);
  EXPECT_EQ(uint32_t{Poller::kReadable}, ready[0].events);
  EXPECT_EQ(uint32_t{Poller::kWritable}, ready[1].events) << "the peer sent nothing";
  ASSERT_TRUE(WaitAny({{client.Fd(), Poller::kReadable}}, 0, ready));
  EXPECT_TRUE(ready.empty()) << "the time ran out";
}

}  // namespace
