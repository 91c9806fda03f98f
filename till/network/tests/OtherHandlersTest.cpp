// Commands 89 and 106 as another till sees them on the wire.
#include <gtest/gtest.h>

#include "till/network/CommandTable.h"
#include "till/network/NetworkHooks.h"
#include "till/network/OtherHandlers.h"
#include "till/network/tests/NetTestSupport.h"

namespace {

using namespace nettest;

class OtherHandlersTest : public NetFixture {
 protected:
  void TearDown() override {
    NetHooks() = NetworkHooks{};
    NetFixture::TearDown();
  }
};

int g_reportTill = 0;

TEST_F(OtherHandlersTest, Command106AndCommand89Replies) {
  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  till1.RegisterHandler(YQCMD_MISC106, &Misc106Handler);
  till1.RegisterHandler(YQCMD_DBSCRIPT, &DBScriptHandler);
  NetHooks().liveReport = [](int till) {
    g_reportTill = till;
    return 1;
  };
  NetHooks().tableArea = [](int table) { return table == 12 ? 3 : 0; };
  RawTill till9(9, port_);
  ASSERT_TRUE(till9.open);
  ExpectReplies(till9, 1, port_, {
      // An unknown sub-operation: +2 0, the argument echoed.
      {"ef cd 09 01 00 00 00 01 00 0c 00 00 6a 00 07 00 78 56 34 12 00 00 00 00",
       "dc fe 01 01 00 00 00 09 00 0c 00 00 6a 00 00 00 78 56 34 12 00 00 00 00"},
      // The live report for the asking till (argument 0): +2 1.
      {"ef cd 09 01 00 00 00 01 01 0c 00 00 6a 00 04 00 00 00 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 09 01 0c 00 00 6a 00 01 00 00 00 00 00 00 00 00 00"},
      // The area of table 12 at +8.
      {"ef cd 09 01 00 00 00 01 02 0c 00 00 6a 00 03 00 0c 00 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 09 02 0c 00 00 6a 00 03 00 0c 00 00 00 03 00 00 00"},
      // No data monitor here: 89 answers -99.
      {"ef cd 09 01 00 00 00 01 03 04 00 00 59 00 00 00",
       "dc fe 01 01 00 00 00 09 03 04 00 00 59 00 9d ff"},
  });
  EXPECT_EQ(g_reportTill, 9);
}

}  // namespace
