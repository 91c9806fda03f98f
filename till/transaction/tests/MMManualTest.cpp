// Manual offer activation on all tills: command 101 between another till and the master on loopback
// (a change told to the master, the master's table fetched when its counter moved, at most 177
// records), the master's own handler, and a fetch that fails keeping the table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "db/KWDB8.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/ToolSite.h"
#include "till/transaction/MixMatch.h"

namespace {

using brenlo::network::CYQNet;
namespace net = brenlo::network;

// The master's table and counter, served by the master till's network in this process.
std::map<int, int> g_manualMasterTable;
int g_manualMasterVersion = 0;

uint16_t ManualMaster(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  return CMixMatchControl::ServeManual(g_manualMasterTable, g_manualMasterVersion, request, reply, replyLength);
}

class MMManual : public nettest::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    root_ = std::make_unique<brenlo::paths::TempRoot>();
    ASSERT_TRUE(ToolOpenSite("MMManualTest", 2));
    ASSERT_EQ(DBExec("UPDATE [CfgSys] SET [Master]=1, [Tills]=2"), 1);
    CfgSysCacheLoad();
    net::SetMasterTillOverride(1);
    CMixMatchControl::ResetAll();
    g_manualMasterTable.clear();
    g_manualMasterVersion = 0;
  }
  void TearDown() override {
    if (master_) master_->Stop();
    net::TheYQNet().Stop();
    CMixMatchControl::ResetAll();
    net::SetMasterTillOverride(0);
    g_IsMaster = 0;
    ToolCloseSite();
    root_.reset();
    NetFixture::TearDown();
  }
  // Master till 1 on loopback (answering command 101 when `serve`); this process is till 2.
  void MasterUp(bool serve) {
    master_ = std::make_unique<CYQNet>();
    ASSERT_EQ(master_->Start(TillOptions(1)), 1);
    if (serve) master_->RegisterHandler(net::YQCMD_MANUALMM, &ManualMaster);
    g_TillNo = 2;
    g_IsMaster = 0;
    ASSERT_EQ(net::TheYQNet().Start(TillOptions(2)), 1);
    net::TheYQNet().SetRetries(1);
  }
  std::unique_ptr<brenlo::paths::TempRoot> root_;
  std::unique_ptr<CYQNet> master_;
};

TEST_F(MMManual, Command101BetweenAnotherTillAndTheMaster) {
  MasterUp(true);
  g_manualMasterTable = {{5, 1}};
  g_manualMasterVersion = 1;
  CMixMatchControl::SetManual(7, 1);
  EXPECT_EQ((std::map<int, int>{{7, 1}}), CMixMatchControl::ManualTable());
  EXPECT_EQ((std::map<int, int>{{5, 1}, {7, 1}}), g_manualMasterTable);   // the master counted the change
  EXPECT_EQ(2, g_manualMasterVersion);
  EXPECT_EQ(0, CMixMatchControl::ManualVersion());                  // only the master counts

  CMixMatchControl::CheckManualVersion(2);
  EXPECT_EQ(g_manualMasterTable, CMixMatchControl::ManualTable());
  // The same counter again fetches nothing; -1 means the master has no counter to give.
  g_manualMasterTable[9] = 1;
  CMixMatchControl::CheckManualVersion(2);
  CMixMatchControl::CheckManualVersion(-1);
  EXPECT_EQ(0u, CMixMatchControl::ManualTable().count(9));
  CMixMatchControl::CheckManualVersion(3);
  EXPECT_EQ(1u, CMixMatchControl::ManualTable().count(9));

  // A fetch carries at most 177 records.
  for (int offer = 100; offer < 300; ++offer) g_manualMasterTable[offer] = 1;
  CMixMatchControl::CheckManualVersion(4);
  EXPECT_EQ(177u, CMixMatchControl::ManualTable().size());
}

TEST_F(MMManual, AFailedFetchKeepsTheTableAndIsTriedAgain) {
  MasterUp(false);   // till 1 does not answer command 101
  CMixMatchControl::SetManual(7, 1);
  EXPECT_FALSE(CMixMatchControl::MMManGlobFetch());
  CMixMatchControl::CheckManualVersion(4);
  EXPECT_EQ((std::map<int, int>{{7, 1}}), CMixMatchControl::ManualTable());
  master_->RegisterHandler(net::YQCMD_MANUALMM, &ManualMaster);
  CMixMatchControl::CheckManualVersion(4);   // not taken as fetched the first time
  EXPECT_TRUE(CMixMatchControl::ManualTable().empty());
}

TEST_F(MMManual, TheMastersHandlerCountsEachChangeAndAnswersOnlyOnTheMaster) {
  g_TillNo = 1;
  g_IsMaster = 1;
  uint8_t request[22] = {}, reply[14 + 8 * 177];
  uint16_t length = 0;
  net::PutU16(request, net::YQCMD_MANUALMM);
  net::PutU32(request + 2, 1);
  net::PutU32(request + 14, 4);
  net::PutU32(request + 18, 2);
  EXPECT_EQ(0, CMixMatchControl::OnManualRequest(2, request, reply, &length));
  EXPECT_EQ(1, CMixMatchControl::ManualVersion());
  EXPECT_EQ(0, CMixMatchControl::OnManualRequest(2, request, reply, &length));   // already on: no change
  EXPECT_EQ(1, CMixMatchControl::ManualVersion());
  net::PutU32(request + 2, 0);
  EXPECT_EQ(0, CMixMatchControl::OnManualRequest(2, request, reply, &length));
  EXPECT_EQ(14 + 8, length);
  EXPECT_EQ(1u, net::GetU32(reply + 6));
  EXPECT_EQ(4u, net::GetU32(reply + 14));
  EXPECT_EQ(2u, net::GetU32(reply + 18));
  net::SetMasterTillOverride(2);   // the role went to another till
  EXPECT_TRUE(net::IsNotMasterStatus(CMixMatchControl::OnManualRequest(2, request, reply, &length)));
}

}  // namespace
