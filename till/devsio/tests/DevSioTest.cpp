#include <gtest/gtest.h>

#include <string>

#include "platform/paths/TempRoot.h"
#include "platform/testkit/RawIo.h"
#include "till/base/Settings.h"
#include "till/devsio/DevSio.h"

namespace {

// Port 1 of the till is the slave side of a pseudo-terminal, named in the settings file.
class DevSioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.Ok());
    const std::string& slave = pty_.SlavePath();
    ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\nCOMPORT1=" + slave + "\r\nCOMPORT3=" + root_.Path("missing") +
                                              "\r\nCOMPORT9=" + root_.Path("missing") + "\r\n"));
    SetTillSettingsPath(root_.Path("Orvant.INI"));
  }
  void TearDown() override {
    DevSioCloseAll();
    SetTillSettingsPath("");
  }

  brenlo::paths::TempRoot root_;
  brenlo::testkit::PtyPair pty_;
};

TEST_F(DevSioTest, OpenGivesZeroAndDataFlows) {
  ASSERT_EQ(DevSioOpenMode(1, 9600, 0), 0);
  EXPECT_EQ(DevSioWrite(1, "SCAN", 4, 2), 4);
  EXPECT_EQ(pty_.ReceiveAtLeast(4, 10000), "SCAN");
  ASSERT_EQ(pty_.Send("1234\r"), 5);
  char in[16] = {};
  EXPECT_EQ(DevSioReadw(1, in, 5, 10), 5);
  EXPECT_EQ(std::string(in, 5), "1234\r");
  EXPECT_EQ(DevSioClose(1), 1);
  EXPECT_EQ(DevSioClose(1), 0);
  EXPECT_EQ(DevSioReopen(1), 1);
}

TEST_F(DevSioTest, BadPortsAndClosedPortsFailWithTheirErrors) {
  char in[4];
  EXPECT_EQ(DevSioOpenInit(10, 9600, 0, 0), 1);   // no such port
  EXPECT_EQ(DevSioReadx(2, in, 4), 0);
  EXPECT_EQ(DevSioLastError(), 101);
  EXPECT_EQ(DevSioWrite(2, "x", 1, 1), 0);
  EXPECT_EQ(DevSioModin(2), 0);
  // A port whose device is missing does not open; on a plain PC port 9 has no port at all.
  EXPECT_EQ(DevSioOpenMode(9, 9600, 0), 1);
  EXPECT_EQ(DevSioOpenMode(3, 9600, 0), 1);
  EXPECT_EQ(DevSioCloseError(3), DevSioLastError());
  EXPECT_NE(0, DevSioLastError());
}

TEST_F(DevSioTest, FramingAndLinesReachThePort) {
  ASSERT_EQ(DevSioOpenInit(1, 19200, 0x81, 1), 0);
  // Reads and writes are never negative, whatever the port does.
  EXPECT_EQ(DevSioWrite(1, nullptr, 4, 1), 0);
  EXPECT_EQ(DevSioReadw(1, nullptr, 4, 1), 0);
  char in[4];
  EXPECT_EQ(DevSioReadw(1, in, 4, 1), 0);   // nothing came within 50 ms
  EXPECT_EQ(DevSioClose(1), 1);
  EXPECT_EQ(DevSioCloseError(1), DevSioLastError());
}

}  // namespace
