// The test kit's hand-made files, local packet client and file size cap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/net/TcpSocket.h"
#include "platform/paths/TempRoot.h"
#include "platform/posio/Posio.h"
#include "platform/testkit/RawIo.h"

namespace {

using brenlo::testkit::RawFile;

// The same RawFile is opened again without a Close in between, so an Open must replace the file
// held before. The content read at the end is the sum of the three writing modes.
TEST(RawIoTest, FilesOpenedByHandKeepTheirModes) {
  brenlo::paths::TempRoot root;
  const std::string path = root.Path("hand.bin");
  RawFile file;
  EXPECT_FALSE(file.Open(path, RawFile::Mode::kRead));    // not there yet
  EXPECT_FALSE(file.Open(path, RawFile::Mode::kWrite));   // in place needs a file
  ASSERT_TRUE(file.Open(path, RawFile::Mode::kWriteNew));
  EXPECT_EQ(file.Write("abcdef", 6), 6);
  EXPECT_TRUE(file.Sync());
  ASSERT_TRUE(file.Open(path, RawFile::Mode::kWrite));
  // Offset 2 overwrites "cd" in place: abcdef becomes abXYef, and the append below makes it
  // abXYefgh.
  EXPECT_EQ(file.WriteAt(2, "XY", 2), 2);
  ASSERT_TRUE(file.Open(path, RawFile::Mode::kAppend));
  EXPECT_EQ(file.Write("gh", 2), 2);
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Write("x", 1), -1);
  EXPECT_EQ(root.Read("hand.bin"), "abXYefgh");

  ASSERT_TRUE(file.Open(path, RawFile::Mode::kRead));
  char buffer[16] = {};
  // The file has 8 bytes, so asking for 16 from offset 4 gives the 4 that are left, not an error.
  EXPECT_EQ(file.ReadAt(4, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "efgh");
  EXPECT_EQ(file.Read(buffer, 3), 3);   // the position stayed at the start
  EXPECT_EQ(std::string(buffer, 3), "abX");
  // On a file that exists, this mode empties it at the open, before anything is written.
  ASSERT_TRUE(file.Open(path, RawFile::Mode::kWriteNew));
  file.Close();
  EXPECT_EQ(root.Read("hand.bin"), "");
}

// A file appended to by hand as a plain writer does it: locked, written, made its owner's alone.
TEST(RawIoTest, AFileLockedAndItsModeSetByHand) {
  brenlo::paths::TempRoot root;
  const std::string path = root.Path("locked.txt");
  RawFile file;
  EXPECT_FALSE(file.Lock()) << "nothing open";
  EXPECT_FALSE(file.SetMode(0600)) << "nothing open";
  ASSERT_TRUE(file.Open(path, RawFile::Mode::kAppend));
  ASSERT_TRUE(file.Lock());
  EXPECT_EQ(file.Write("line\n", 5), 5);
  ASSERT_TRUE(file.SetMode(0600));
  EXPECT_TRUE(file.Unlock());
  file.Close();
  EXPECT_EQ(root.Read("locked.txt"), "line\n");
  const auto perms = std::filesystem::status(path).permissions();
  // The mask leaves just the permission bits, so the comparison is with exactly 0600: read and
  // write for the owner, nothing for group or others.
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Another open of the same file takes the lock once the first has let it go.
  RawFile again;
  ASSERT_TRUE(again.Open(path, RawFile::Mode::kAppend));
  EXPECT_TRUE(again.Lock());
  EXPECT_TRUE(again.Unlock());
}

// The plain client sends its bytes in one go and reads an exact answer from a loopback listener.
TEST(RawIoTest, APlainClientTalksToALoopbackListener) {
  brenlo::net::TcpSocket listener, peer;
  // 0x7F000001 is 127.0.0.1. Port 0 lets the system choose a free port, which LocalPort then tells
  // the client.
  ASSERT_EQ(listener.Listen(0x7F000001, 0), 0);
  brenlo::testkit::PlainTcpClient client;
  char answer[3] = {};
  EXPECT_FALSE(client.Send("x")) << "not connected";
  EXPECT_FALSE(client.ReceiveExactly(answer, 1)) << "not connected";
  ASSERT_TRUE(client.Connect(listener.LocalPort()));
  ASSERT_TRUE(listener.WaitReadable(10000) && listener.Accept(peer));
  ASSERT_TRUE(client.Send("ping"));
  std::string got;
  char buffer[16];
  int error = 0;
  // TCP keeps no message borders, so "ping" may come in pieces; they are gathered until 4 bytes
  // are there or a wait runs out.
  while (got.size() < 4 && peer.WaitReadable(10000)) {
    const int n = peer.Receive(buffer, sizeof buffer, &error);
    // 10035 is the would-block number: the loop waits again. A 0, meaning the peer closed, or
    // another error ends it.
    if (n <= 0 && !(n < 0 && error == 10035)) break;
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, "ping");
  ASSERT_EQ(peer.Send("ok!", 3, &error), 3);
  ASSERT_TRUE(client.ReceiveExactly(answer, 3));
  EXPECT_EQ(std::string(answer, 3), "ok!");
  peer.Close();
  // The three bytes of the answer are used up, so one more can never come and the exact read must
  // fail.
  EXPECT_FALSE(client.ReceiveExactly(answer, 1)) << "the listener's side closed";
}

TEST(RawIoTest, ADeviceOpenedNotToWaitTellsWhatIsWaiting) {
  brenlo::testkit::PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  RawFile device;
  ASSERT_TRUE(device.Open(pty.SlavePath(), RawFile::Mode::kDeviceNoWait));
  char c = 0;
  EXPECT_EQ(device.Waiting(), 0);
  EXPECT_EQ(device.Read(&c, 1), 0);   // nothing there: no wait
  // A terminal that gathers whole lines hands input over only when the line ends, hence the
  // newline.
  ASSERT_EQ(pty.Send("q\n"), 2);
  // The bytes may reach the slave side a little after Send returns, so the count is polled, for a
  // bounded number of turns; the check below decides.
  for (int i = 0; i < 10000 && device.Waiting() <= 0; ++i) std::this_thread::yield();
  EXPECT_GT(device.Waiting(), 0);
  EXPECT_EQ(device.Read(&c, 1), 1);
  EXPECT_EQ(c, 'q');
}

// The handler stores the code it was given and adds one to each payload byte, so the answer proves
// that the packet went through the server and came back changed.
TEST(RawIoTest, APacketGoesToTheSimulatorsSocketAndBack) {
  brenlo::paths::TempRoot root;
  brenlo::posio::SocketServer server;
  std::string error;
  ASSERT_TRUE(server.Listen("\\\\.\\POSIO_2K", &error)) << error;
  // Both are atomic because the serving thread and the test thread share them; stop is looked at
  // between two polls.
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> seen{0};
  std::thread serve([&] {
    while (!stop)
      server.Poll(10, [](void* c, uint32_t code, uint8_t* b, size_t n, int*) {
        static_cast<std::atomic<uint32_t>*>(c)->store(code);
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(b[i] + 1);
        return true;
      }, &seen);
  });
  brenlo::testkit::LocalPacketClient client;
  EXPECT_FALSE(client.Connect(root.Path("dev/none")));
  EXPECT_EQ(client.Send("x", 1), -1);
  // The server was given a device name; the client needs the socket path that the server reports
  // for it.
  ASSERT_TRUE(client.Connect(server.Path()));
  // The first four bytes are the code, lowest byte first: 1C 20 22 00 is 0x0022201C. The last
  // three are the payload the handler sees.
  const uint8_t packet[7] = {0x1C, 0x20, 0x22, 0x00, 1, 2, 3};
  EXPECT_EQ(client.Send(packet, sizeof packet), 7);
  uint8_t answer[16] = {};
  EXPECT_EQ(client.Receive(answer, sizeof answer), 7);
  // The answer's first four bytes are zero, and the payload 1, 2, 3 has become 2, 3, 4.
  EXPECT_EQ(0, std::memcmp(answer, "\0\0\0\0\2\3\4", 7));
  EXPECT_EQ(seen.load(), 0x22201Cu);
  // Must come before the join, or the serving loop would never end.
  stop = true;
  serve.join();
}

TEST(RawIoTest, AFileCannotGrowPastTheCapWhileItLives) {
  brenlo::paths::TempRoot root;
  const std::string big(4096, 'x');
  {
    brenlo::testkit::FileSizeLimit cap(1000);
    ASSERT_TRUE(cap.Ok());
    RawFile file;
    ASSERT_TRUE(file.Open(root.Path("capped.bin"), RawFile::Mode::kWriteNew));
    EXPECT_EQ(file.Write(big.data(), big.size()), 1000);   // a short write up to the cap
    EXPECT_EQ(file.Write(big.data(), big.size()), -1);     // then none: the process lives on
  }
  RawFile file;
  ASSERT_TRUE(file.Open(root.Path("free.bin"), RawFile::Mode::kWriteNew));
  // The cap ended with its scope, so the same 4096 bytes now go in whole.
  EXPECT_EQ(file.Write(big.data(), big.size()), 4096);
}

}  // namespace
