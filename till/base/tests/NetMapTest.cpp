/*
 * Loads a small NetMap.TXT from a temporary root and checks which address each till number ends up
 * with.
 */
#include <gtest/gtest.h>

#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/base/NetMap.h"

namespace {

class BaseNetMapTest : public ::testing::Test {
 protected:
  void TearDown() override {
    g_TillNo = 0;
    g_TillNoCmdLine = 0;
  }
  brenlo::paths::TempRoot root_;
};

TEST_F(BaseNetMapTest, NetMapLines) {
  // Blank, comma and tab all separate number from address, LF and CR LF both end a line, and text
  // after the address is ignored.
  root_.Write("NetMap.TXT", "1 10.0.0.1\r\n2,10.0.0.2\n# comment\n300 10.0.0.3\n4\n5\t10.0.0.5 extra\n2 10.0.0.22\n");
  ASSERT_EQ(IPLoad(), 0);
  // Entry 0 is the loopback address although the file has no line for it.
  EXPECT_STREQ(NetMapEntry(0), "127.0.0.1");
  EXPECT_STREQ(NetMapEntry(1), "10.0.0.1");
  EXPECT_STREQ(NetMapEntry(2), "10.0.0.22");   // a later line replaces an earlier one
  EXPECT_EQ(NetMapEntry(4), nullptr);          // no address
  EXPECT_STREQ(NetMapEntry(5), "10.0.0.5");
  EXPECT_EQ(NetMapEntry(300), nullptr);
  EXPECT_EQ(NetMapEntry(-1), nullptr);
}

}  // namespace
