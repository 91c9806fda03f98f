#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/serial/SerialPort.h"

using brenlo::serial::SerialPort;

namespace {

// A pseudo-terminal pair: the port under test opens the slave side, the test plays the device on
// the master side.
class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    slave_ = ::ptsname(master_);
  }
  void TearDown() override { ::close(master_); }

  int master_ = -1;
  std::string slave_;
};

TEST_F(SerialPortTest, BytesTravelBothWaysRaw) {
  SerialPort port;
  ASSERT_TRUE(port.Open(slave_));
  ASSERT_TRUE(port.Configure(9600, 0, 8, true));
  // A CR, a zero byte and a byte above 127 pass unchanged (raw mode).
  const char out[] = {'A', '\r', 0, char(0xE9)};
  EXPECT_EQ(port.Write(out, 4, 100), 4);
  char got[8] = {};
  int n = 0;
  for (int tries = 0; tries < 50 && n < 4; ++tries) {
    ssize_t r = ::read(master_, got + n, sizeof got - n);
    if (r > 0) n += static_cast<int>(r);
    else ::usleep(2000);
  }
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::string(got, 4), std::string(out, 4));

  ASSERT_EQ(::write(master_, "12345", 5), 5);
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
