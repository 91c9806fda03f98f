/*
 * Plays serial devices to the till's barcode scanner, clerk key reader and iButton reader through
 * a pseudo-terminal. The port's name comes from a settings file, so a test writes that with PortIs
 * before its first poll or start. The scanner and the clerk key reader advance only when the test
 * polls them, whereas the iButton reader has a worker of its own, answered by a played adapter on
 * another thread. Bytes arrive with a delay, so results are awaited through WaitFor.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "devices/DevPanel5/Library.h"
#include "platform/paths/TempRoot.h"
#include "platform/posio/Posio.h"
#include "platform/serial/SerialPort.h"
#include "platform/testkit/RawIo.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/devsio/DevSio.h"
#include "till/peripherals/CLKeyQ5.h"
#include "till/peripherals/Scanner.h"
#include "till/peripherals/iButtonSer.h"
#include "till/peripherals/tools/Ds2480Player.h"

namespace {

std::string Hex(const uint8_t* bytes) { return brenlo::posio::ToHex(bytes, 8); }

// A serial device played on the master side of a pseudo-terminal; the till's port n opens its slave.
class SerialReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brenlo::devpanel5::ResetLibrary();
    ASSERT_TRUE(pty_.Ok());
    slave_ = pty_.SlavePath();
    ScannerReset();
    CLKeyQ5::Instance().Reset();
    LogOpen();
  }
  void TearDown() override {
    // The readers are shared by the whole process and are reset before the ports they use are
    // closed; the iButton worker comes first, as it may still be running.
    CiButtonSer::Instance().Reset();
    CLKeyQ5::Instance().Reset();
    ScannerReset();
    DevSioCloseAll();
    LogClose();
    SetTillSettingsPath("");
    brenlo::serial::ClearComMap();
    brenlo::devpanel5::ResetLibrary();
  }
  void PortIs(int port) {
    ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\nCOMPORT" + std::to_string(port) + "=" + slave_ + "\r\n"));
    SetTillSettingsPath(root_.Path("Orvant.INI"));
  }
  void Send(const std::string& bytes) { ASSERT_EQ(static_cast<long>(bytes.size()), pty_.Send(bytes)); }
  // Flushes first, because lines may still be pending and not yet in the file. Callers wait for
  // exactly 1, so a message logged repeatedly can fail the test too.
  int LogCount(const std::string& text) {
    LogFlushPending();
    const std::string log = root_.Read("DATA/LOG/CURRENT.TXT");
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  // The condition is tested before the first sleep and about every 5 ms after that. Conditions
  // here may have effects: those that call Poll are what drives the reader along.
  template <class F>
  static bool WaitFor(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  brenlo::paths::TempRoot root_;
  brenlo::testkit::PtyPair pty_;
  std::string slave_;
};

TEST_F(SerialReadersTest, ScannerCodes) {
  PortIs(2);
  EXPECT_FALSE(ScannerPoll(2));   // sets the port up; nothing yet
  struct Case {
    std::string bytes;
    std::string code;
  };
  // A leading letter is dropped, and CR, LF, 03 and 04 each end a code. Codes hold 19 digits:
  // beyond that each new digit replaces the last, so 25 digits leave the first 18 and the final 5.
  const Case cases[] = {
      {"x123\r", "123"},
      {"a4711\x03", "4711"},
      {"12345678901234567890\r", "1234567890123456780"},
      {"1234567890123456789012345\n", "1234567890123456785"},
      {"77\x04", "77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Send(c.bytes);
    ASSERT_TRUE(WaitFor([] { return ScannerPoll(2); }));
    EXPECT_EQ(c.code, ScannedCode());
    EXPECT_EQ(std::strtod(c.code.c_str(), nullptr), ScannedValue());
  }
  // A partial code waits for the next poll.
  Send("98");
  EXPECT_FALSE(ScannerPoll(2));
  Send("7\r");
  ASSERT_TRUE(WaitFor([] { return ScannerPoll(2); }));
  EXPECT_STREQ("987", ScannedCode());
  EXPECT_FALSE(ScannerPoll(10));   // no such port: nothing, nothing opened
}

TEST_F(SerialReadersTest, ClerkKeyFrames) {
  PortIs(6);
  uint8_t key[8];
  CLKeyQ5& reader = CLKeyQ5::Instance();
  EXPECT_EQ(1, reader.GetKey(key));
  EXPECT_EQ("ffffffffffffffff", Hex(key));
  const uint8_t frame[11] = {0xB8, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xDC, 0xFB};
  // The check byte is the low byte of the sum of the nine bytes before it: B8 + 01 + ... + 08 =
  // DC. The later frame sums to 31C and so carries 1C.
  EXPECT_EQ(0xDC, CLKeyQ5::Checksum(frame, 9));
  Send(std::string(reinterpret_cast<const char*>(frame), 11));
  ASSERT_TRUE(WaitFor([&] {
    reader.Poll(10);
    reader.GetKey(key);
    return Hex(key) == "0102030405060708";
  }));
  // A bad check byte is logged and changes nothing.
  uint8_t bad[11];
  std::memcpy(bad, frame, 11);
  // With 11 in place of 01 the sum would be EC, so the 00 below can't match.
  bad[1] = 0x11;
  bad[9] = 0x00;
  Send(std::string(reinterpret_cast<const char*>(bad), 11));
  ASSERT_TRUE(WaitFor([&] {
    reader.Poll(10);
    return LogCount("CLKeyQ5: bad data: B8 11  2") == 1;
  }));
  reader.GetKey(key);
  EXPECT_EQ("0102030405060708", Hex(key));
  // A frame that stops after 5 bytes is dropped 40 ticks later; the next frame is read whole.
  Send(std::string(reinterpret_cast<const char*>(frame), 5));
  ASSERT_TRUE(WaitFor([&] {
    reader.Poll(10);
    return reader.Pending() == 5;
  }));
  // The reader's time is what Poll is told, not the clock: 38 calls add 380 ms however fast the
  // loop runs, and two more reach 400.
  for (int tick = 0; tick < 38; ++tick) reader.Poll(10);   // not yet 400 ms after the bytes came
  EXPECT_EQ(5, reader.Pending());
  reader.Poll(10);
  reader.Poll(10);
  EXPECT_EQ(0, reader.Pending());
  const uint8_t next[11] = {0xB8, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x1C, 0xFB};
  Send(std::string(reinterpret_cast<const char*>(next), 11));
  ASSERT_TRUE(WaitFor([&] {
    reader.Poll(10);
    reader.GetKey(key);
    return Hex(key) == "1122334455667788";
  }));
}

TEST(OneWireCrc, RomNumbers) {
  const uint8_t good[8] = {0x01, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x8F};
  // Taken over all eight bytes, the last being the CRC of the first seven, the result is 0; taken
  // over seven it is the CRC itself.
  EXPECT_EQ(0, OneWireCrc8(good, 8));
  uint8_t bad[8];
  std::memcpy(bad, good, 8);
  bad[3] ^= 1;
  EXPECT_NE(0, OneWireCrc8(bad, 8));
}

// The reader's worker against a played adapter on the pseudo-terminal.
TEST_F(SerialReadersTest, IButtonKeysComeAndGo) {
  PortIs(4);
  const std::vector<uint8_t> key01 = {0x01, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x8F};
  std::vector<uint8_t> other = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00};
  // A valid CRC makes the family byte 02 the only reason for the reader to pass this button over.
  other[7] = OneWireCrc8(other.data(), 7);
  Ds2480Player player({other, key01});
  std::atomic<bool> stop{false};
  // The worker waits for the adapter's replies, so they have to come from another thread. Each
  // read gives up after a short wait, which lets the player look at stop.
  std::thread play([&] {
    player.Run(
        stop,
        [this](char* buffer, int length) {
          return static_cast<int>(pty_.Receive(buffer, static_cast<size_t>(length), 50));
        },
        [this](const char* data, int length) { EXPECT_EQ(length, pty_.Send(data, static_cast<size_t>(length))); });
  });
  CiButtonSer& reader = CiButtonSer::Instance();
  EXPECT_EQ(1, reader.Start(4));
  EXPECT_EQ(1, reader.Start(4));   // one worker
  uint8_t key[8];
  bool changed = false;
  ASSERT_TRUE(WaitFor([&] {
    reader.GetKey(key, &changed);
    return Hex(key) == "01a1b2c3d4e5f68f";
  }));
  // Belongs to the very call that first returned the key, as WaitFor ends there; one more GetKey
  // would already have cleared it.
  EXPECT_TRUE(changed);
  EXPECT_TRUE(reader.Running());
  player.SetRoms({other});   // the family-0x01 button taken away: the other family is ignored
  ASSERT_TRUE(WaitFor([&] {
    reader.GetKey(key, &changed);
    return Hex(key) == "ffffffffffffffff";
  }));
  EXPECT_TRUE(changed);
  reader.GetKey(key, &changed);
  EXPECT_FALSE(changed);
  // The reader stops while the adapter still answers. Only then is the player ended, and it must
  // be joined before the objects its thread uses go out of scope.
  EXPECT_EQ(1, reader.Stop());
  EXPECT_FALSE(reader.Running());
  stop = true;
  play.join();
}

TEST_F(SerialReadersTest, IButtonWithoutAdapterIsLoggedAndSilent) {
  PortIs(4);
  CiButtonSer& reader = CiButtonSer::Instance();
  EXPECT_EQ(1, reader.Start(4));
  // Nothing answers on the other end, so the worker's search for the adapter fails, and the key
  // stays at the no-key value.
  ASSERT_TRUE(WaitFor([&] { return LogCount("CiButtonSer::Init failed to find and setup DS2480B on COM4") == 1; }));
  EXPECT_EQ(1, reader.Stop());
  uint8_t key[8];
  reader.GetKey(key);
  EXPECT_EQ("ffffffffffffffff", Hex(key));
  reader.Reset();
  EXPECT_EQ(0, reader.Start(0));   // port 0: no reader
  EXPECT_FALSE(reader.Running());
}

}  // namespace
