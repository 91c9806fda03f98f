// The master's table of connected tills: ageing on a clock the test turns by hand, command 96 over
// loopback, and the per-till values of the status exchange.
#include <cstring>
#include <vector>

#include "till/base/Config.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/TillStatus.h"
#include "till/network/tests/NetTestSupport.h"

namespace {

using namespace nettest;

std::vector<std::pair<int, int>> g_connectedCalls;

class TillStatusTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    SetMasterTillOverride(1);
    CTillStatus::Reset();
    g_connectedCalls.clear();
    NetHooks().setConnected = [](int till, int connected) { g_connectedCalls.push_back({till, connected}); };
  }
  void TearDown() override {
    NetHooks().setConnected = nullptr;
    CTillStatus::Reset();
    SetMasterTillOverride(0);
    g_OfflineFromMaster = 0;
    NetFixture::TearDown();
  }
};

TEST_F(TillStatusTest, ATillSilentFor15SecondsIsLoggedGoneOnceAndBackOnce) {
  EXPECT_EQ(TillStatusGet(3), 0);
  TillMarkConnected(3);
  TillMarkConnected(3);
  EXPECT_EQ(TillStatusGet(3), 1);
  TillStatusAge(14000);
  TillMarkConnected(3);   // a packet restarts the 15 seconds
  TillStatusAge(14999);
  EXPECT_EQ(TillStatusGet(3), 1);
  TillStatusAge(1000);
  EXPECT_EQ(TillStatusGet(3), 0);
  TillStatusAge(1000);
  TillStatusAge(20000);
  TillMarkConnected(3);
  EXPECT_EQ(TillStatusGet(3), 1);
  EXPECT_EQ(CountInLog("Till 3 status connected"), 2);
  EXPECT_EQ(CountInLog("Till 3 status disconnected (t=-999)"), 1);
  EXPECT_EQ(CountInLog("status disconnected"), 1);
  // The master's own record is marked by the ageing and never drops.
  EXPECT_EQ(TillStatusGet(1), 1);
  const std::vector<std::pair<int, int>> expected{{3, 1}, {1, 1}, {3, 0}, {3, 1}};
  EXPECT_EQ(g_connectedCalls, expected);
}

TEST_F(TillStatusTest, NumbersOutOfRangeOffLineAndSlaveWithoutNetwork) {
  for (int till : {0, -1, 256}) EXPECT_EQ(TillStatusGet(till), -1) << till;
  TillMarkConnected(0);
  TillMarkConnected(256);
  EXPECT_EQ(CountInLog("status connected"), 0);
  g_TillNo = 2;   // a slave: the master's table is not kept here
  TillMarkConnected(3);
  EXPECT_EQ(CountInLog("status connected"), 0);
  g_OfflineFromMaster = 1;
  EXPECT_EQ(TillStatusGet(1), 0);
  EXPECT_EQ(TillStatusGet(3), 0);
  EXPECT_EQ(TillStatusGet(2), 1);
  g_OfflineFromMaster = 0;
  EXPECT_EQ(TillStatusGet(3), -1);   // the master cannot be asked: no network here
}

TEST_F(TillStatusTest, Command96AnswersFromTheTableThatItsOwnPacketsKeep) {
  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1, false)), 1);
  ASSERT_EQ(till1.RegisterHandler(YQCMD_TILLSTATUS, &TillStatusHandler), YQCMD_TILLSTATUS);
  RawTill till9(9, port_);
  ASSERT_TRUE(till9.open);
  // Till 9 asks about itself (its own request marks it) and then about till 3.
  ExpectReplies(till9, 1, port_, {
      {"ef cd 09 01 00 00 00 01 00 0a 00 00 60 00 09 00 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 09 00 0a 00 00 00 00 00 00 00 00 01 00 00 00"},
      {"ef cd 09 01 00 00 00 01 01 0a 00 00 60 00 03 00 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 09 01 0a 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"ef cd 09 01 00 00 00 01 02 0a 00 00 60 00 00 01 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 09 02 0a 00 00 00 00 00 00 00 00 ff ff ff ff"},
  });
  EXPECT_EQ(CountInLog("Till 9 status connected"), 1);
  // A till that is not the master answers with an empty reply.
  SetMasterTillOverride(2);
  ASSERT_TRUE(till9.Send(Hex("ef cd 09 01 00 00 00 01 03 0a 00 00 60 00 09 00 00 00 00 00 00 00"), 1, port_));
  EXPECT_EQ(HexOf(till9.Receive(3000)), "dc fe 01 01 00 00 00 09 03 00 00 00");
}

TEST_F(TillStatusTest, NextNumbersPriceBandsAndFlags) {
  CTillStatus::SetNextTrnno(3, 0x03000010);
  CTillStatus::SetNextTrnno(3, 0x04000001);   // another till's number: logged, kept out
  EXPECT_EQ(TillNextTrnno(3), 0x03000010u);
  EXPECT_EQ(CountInLog("CTillStatus::SetNextTrnno bad trnno 04000001 from till 3"), 1);
  EXPECT_EQ(TillNextTrnno(0), 0u);
  NetHooks().trnnoPeek = [] { return uint32_t{0x01000042}; };
  EXPECT_EQ(TillNextTrnno(1), 0x01000042u);
  NetHooks().trnnoPeek = nullptr;

  // Tills 2, 3 and 4 of a site of five are connected: a band set on 4 waits for 2 and 3 only.
  const int low = TillLow;
  const uint16_t tills = CachedCfgSys.Tills;
  TillLow = 1;
  CachedCfgSys.Tills = 5;
  for (int till : {2, 3, 4}) TillMarkConnected(till);
  TillPriceBandBroadcast(3, 4);
  EXPECT_EQ((std::vector<int>{TillPriceBandGet(1), TillPriceBandGet(2), TillPriceBandGet(3), TillPriceBandGet(4),
                              TillPriceBandGet(5)}),
            (std::vector<int>{0, 3, 3, 0, 0}));
  TillLow = low;
  CachedCfgSys.Tills = tills;
  TillFlagSet(7, 1);
  EXPECT_EQ(TillFlagGet(7), 1);
  TillFlagSet(300, 1);
  EXPECT_EQ(TillFlagGet(300), 0);
  EXPECT_EQ(TillPriceBandGet(0), 0);
}

}  // namespace
