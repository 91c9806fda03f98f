#include <gtest/gtest.h>

#include <string>

#include "platform/serial/SerialPort.h"
#include "platform/testkit/RawIo.h"

using brenlo::serial::SerialPort;

namespace {

// A pseudo-terminal pair: the port under test opens the slave side, the test plays the device on
// the master side.
class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.Ok());
    slave_ = pty_.SlavePath();
  }

  brenlo::testkit::PtyPair pty_;
  std::string slave_;
};

TEST_F(SerialPortTest, BytesTravelBothWaysRaw) {
  SerialPort port;
  ASSERT_TRUE(port.Open(slave_));
  ASSERT_TRUE(port.Configure(9600, 0, 8, true));
  // A CR, a zero byte and a byte above 127 pass unchanged (raw mode).
  const char out[] = {'A', '\r', 0, char(0xE9)};
  EXPECT_EQ(port.Write(out, 4, 100), 4);
  EXPECT_EQ(pty_.ReceiveAtLeast(4, 10000), std::string(out, 4));

  ASSERT_EQ(pty_.Send("12345"), 5);
  char in[16] = {};
  EXPECT_EQ(port.ReadWait(in, 3, 500), 3);
  EXPECT_EQ(std::string(in, 3), "123");
  EXPECT_EQ(port.ReadAvailable(in, sizeof in), 2);
  EXPECT_EQ(std::string(in, 2), "45");
}

TEST_F(SerialPortTest, ReadTimesOutAndRefusesUnknownRates) {
  SerialPort port;
  ASSERT_TRUE(port.Open(slave_));
  EXPECT_FALSE(port.Configure(12345, 0, 8, false));
  ASSERT_TRUE(port.Configure(115200, 2, 7, false));
  char in[4];
  EXPECT_EQ(port.ReadWait(in, 4, 20), 0);
  EXPECT_EQ(port.ReadAvailable(in, 4), 0);
}

// The test kit's own pseudo-terminal: framing read back, a receive that waits and one that does not, and
// the hang-up once the slave is closed.
TEST_F(SerialPortTest, TheTestKitsPairReportsWhatThePortDid) {
  {
    SerialPort port;
    ASSERT_TRUE(port.Open(slave_));
    // A pseudo-terminal keeps 8 bits and no parity-enable bit whatever it is asked; the odd bit stays.
    ASSERT_TRUE(port.Configure(9600, 1, 8, false));
    brenlo::testkit::LineFraming framing;
    ASSERT_TRUE(brenlo::testkit::ReadLineFraming(slave_, framing));
    EXPECT_EQ(framing.dataBits, 8);
    EXPECT_TRUE(framing.parityOdd);
    EXPECT_FALSE(framing.twoStopBits);
    EXPECT_FALSE(framing.hardwareFlow);
    ASSERT_TRUE(port.Configure(9600, 2, 8, false));
    ASSERT_TRUE(brenlo::testkit::ReadLineFraming(slave_, framing));
    EXPECT_EQ(framing.dataBits, 8);
    EXPECT_FALSE(framing.parityOdd);

    char buffer[8];
    EXPECT_EQ(pty_.Receive(buffer, sizeof buffer, 0), 0);     // nothing waiting
    EXPECT_EQ(pty_.ReceiveAtLeast(1, 20), "");                // nothing comes
    EXPECT_EQ(port.Write("abcdef", 6, 100), 6);
    const std::string got = pty_.ReceiveAtLeast(2, 10000);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got + pty_.ReceiveAtLeast(6 - got.size(), 10000), "abcdef");
  }
  char buffer[8];
  EXPECT_EQ(pty_.Receive(buffer, sizeof buffer, 10000), -1);   // the slave was closed
  brenlo::testkit::LineFraming framing;
  EXPECT_FALSE(brenlo::testkit::ReadLineFraming("/nonexistent/tty", framing));
}

TEST(SerialPortClosedTest, ClosedPortFailsEveryTransfer) {
  SerialPort port;
  char buffer[4] = {};
  EXPECT_FALSE(port.Open("/nonexistent/tty"));
  EXPECT_EQ(port.Write("x", 1, 10), -1);
  EXPECT_EQ(port.ReadWait(buffer, 4, 10), -1);
  EXPECT_EQ(port.ModemLines(), 0);
  EXPECT_FALSE(port.Reapply());
}

}  // namespace
