/*
 * Tests the UDP sockets, their poller and wake event, and the error numbers and addresses they
 * use, all on loopback. Sockets are opened on port 0 and then asked for LocalPort, so the tests
 * need no fixed free port. Failures are told as Windows socket numbers, not errno values. A
 * receive on an empty socket returns -1 at once, so the tests wait on a Poller before they read a
 * datagram.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/net/Poller.h"
#include "platform/net/SocketError.h"
#include "platform/net/UdpSocket.h"

using namespace brenlo::net;

namespace {

Ipv4 Loop(int n) { return (127u << 24) | static_cast<Ipv4>(n); }

TEST(UdpSocketTest, ErrnoMapsToWindowsSocketNumbers) {
  // An errno without a Windows counterpart in the mapping becomes 10000 plus itself: ENOENT, which
  // is 2 on Linux, gives 10002.
  struct Case { int errnoValue, wsa; } cases[] = {
      {0, 0},           {EINTR, 10004},        {EINVAL, 10022},      {EAGAIN, 10035},
      {EMSGSIZE, 10040}, {EADDRINUSE, 10048},  {EADDRNOTAVAIL, 10049}, {ENETUNREACH, 10051},
      {ECONNRESET, 10054}, {ENOBUFS, 10055},   {ECONNREFUSED, 10061}, {ENOENT, 10000 + ENOENT},
  };
  for (const Case& c : cases) EXPECT_EQ(WsaErrorFromErrno(c.errnoValue), c.wsa) << c.errnoValue;
}

TEST(UdpSocketTest, SocketErrorsAreToldInLinuxWords) {
  // The last two cases are the fallbacks: 10000 plus an errno takes the system's text for that
  // errno, and a number that fits nothing is printed as it is.
  struct Case { int wsa; std::string text; } cases[] = {
      {0, ""},
      {10048, "address in use"},
      {10061, "connection refused"},
      {10049, "address not available"},
      {10060, "timed out"},
      {10093, "sockets not started"},
      {11001, "host not found"},
      {10000 + ENOENT, std::strerror(ENOENT)},
      {12345, "error 12345"},
  };
  for (const Case& c : cases) {
    const std::string text = SocketErrorText(c.wsa);
    EXPECT_EQ(text, c.text) << c.wsa;
    EXPECT_EQ(text.find("WSA"), std::string::npos) << c.wsa;
  }
}

TEST(UdpSocketTest, AddressesParseAndFormat) {
  Ipv4 a = 0;
  ASSERT_TRUE(ParseIpv4("127.0.0.9", a));
  EXPECT_EQ(a, Loop(9));
  EXPECT_EQ(FormatIpv4(a), "127.0.0.9");
  EXPECT_TRUE(IsLoopback(a));
  // Names are not looked up here; a text that is not a dotted address fails.
  EXPECT_FALSE(ParseIpv4("TILL2", a));
  // Each part must fit in one byte, so 256 is one too many.
  EXPECT_FALSE(ParseIpv4("127.0.0.256", a));
}

TEST(UdpSocketTest, DatagramTravelsBetweenTwoLoopbackAddressesWithItsSource) {
  UdpSocket a, b;
  ASSERT_EQ(a.Open(Loop(2), 0), 0);
  ASSERT_EQ(b.Open(Loop(3), 0), 0);
  int error = 0;
  ASSERT_EQ(a.SendTo("hello", 5, Loop(3), b.LocalPort(), &error), 5);

  Poller poller;
  ASSERT_TRUE(poller.Add(b.Fd(), Poller::kReadable));
  std::vector<Poller::Ready> ready;
  ASSERT_TRUE(poller.Wait(2000, ready));
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].fd, b.Fd());

  char buf[16] = {};
  Ipv4 from = 0;
  uint16_t port = 0;
  ASSERT_EQ(b.ReceiveFrom(buf, sizeof buf, &from, &port, &error), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(from, Loop(2));
  EXPECT_EQ(port, a.LocalPort());
  // Nothing more waits: the non-blocking socket says it would block.
  EXPECT_EQ(b.ReceiveFrom(buf, sizeof buf, &from, &port, &error), -1);
  EXPECT_EQ(error, kWsaEwouldblock);
  // Cleared so that the check below sees the error Peek sets, not the one ReceiveFrom left.
  error = 0;
  EXPECT_EQ(b.Peek(buf, 2, &error), -1);
  EXPECT_EQ(error, kWsaEwouldblock);
}

// A look at the next datagram's first bytes leaves it whole for the receive after it.
TEST(UdpSocketTest, APeekLeavesTheDatagramWaiting) {
  UdpSocket a, b;
  ASSERT_EQ(a.Open(Loop(2), 0), 0);
  ASSERT_EQ(b.Open(Loop(3), 0), 0);
  int error = 0;
  ASSERT_EQ(a.SendTo("first", 5, Loop(3), b.LocalPort(), &error), 5);
  ASSERT_EQ(a.SendTo("second", 6, Loop(3), b.LocalPort(), &error), 6);
  Poller poller;
  ASSERT_TRUE(poller.Add(b.Fd(), Poller::kReadable));
  std::vector<Poller::Ready> ready;
  ASSERT_TRUE(poller.Wait(2000, ready));
  char head[2] = {};
  // The buffer takes 2 of the datagram's 5 bytes; with a plain receive the other 3 would be lost.
  ASSERT_EQ(b.Peek(head, sizeof head, &error), 2);
  EXPECT_EQ(std::string(head, 2), "fi");
  ASSERT_EQ(b.Peek(head, sizeof head, &error), 2) << "looked at again, still there";
  char buf[16] = {};
  // Gives 5 bytes, not 3 and not 11: the peeks took nothing, and two datagrams are never joined.
  // The sender's address and port may be null when they are not wanted.
  ASSERT_EQ(b.ReceiveFrom(buf, sizeof buf, nullptr, nullptr, &error), 5);
  EXPECT_EQ(std::string(buf, 5), "first");
  ASSERT_TRUE(poller.Wait(2000, ready));
  ASSERT_EQ(b.ReceiveFrom(buf, sizeof buf, nullptr, nullptr, &error), 6);
  EXPECT_EQ(std::string(buf, 6), "second");
}

TEST(UdpSocketTest, SecondBindOfTheSameAddressAndPortIsAddressInUse) {
  UdpSocket a, b;
  ASSERT_EQ(a.Open(Loop(4), 0), 0);
  EXPECT_EQ(b.Open(Loop(4), a.LocalPort()), 10048);
  // The failed open leaves the object closed, so it can be opened again below.
  EXPECT_FALSE(b.IsOpen());
  // The same port on another loopback address is free: tills of one machine share their port.
  EXPECT_EQ(b.Open(Loop(5), a.LocalPort()), 0);
}

TEST(UdpSocketTest, WakeEventWakesAWaitingPollerFromAnotherThread) {
  WakeEvent wake;
  Poller poller;
  ASSERT_TRUE(wake.IsOpen());
  ASSERT_TRUE(poller.Add(wake.Fd(), Poller::kReadable));
  std::thread t([&] { wake.Signal(); });
  std::vector<Poller::Ready> ready;
  // The thread may signal before this wait starts or during it; the event must be seen either way.
  ASSERT_TRUE(poller.Wait(5000, ready));
  t.join();
  ASSERT_EQ(ready.size(), 1u);
  wake.Drain();
  // With a time of 0 the wait returns at once. Finding nothing is still a success, told by the
  // empty list.
  ASSERT_TRUE(poller.Wait(0, ready));
  EXPECT_TRUE(ready.empty());
}

}  // namespace
