#include <gtest/gtest.h>

#include "platform/net/TcpSocket.h"

namespace {

using brenlo::net::TcpSocket;

// A wait for something to receive ends when a byte comes or the peer closes, and not before.
TEST(TcpSocket, WaitReadableEndsWhenAByteComesOrThePeerCloses) {
  TcpSocket listener, client, peer;
  ASSERT_EQ(0, listener.Listen(0x7F000001, 0));
  ASSERT_EQ(0, client.Connect(0x7F000001, listener.LocalPort()));
  int err = 0;
  for (int i = 0; i < 1000 && !peer.IsOpen(); ++i) {
    client.PollConnect(&err);
    if (!listener.Accept(peer)) listener.WaitReadable(10);
  }
  ASSERT_TRUE(peer.IsOpen());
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

}  // namespace
