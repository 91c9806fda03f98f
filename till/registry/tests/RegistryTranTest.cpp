// The road of a table bill across tills in one process: till 1 is the master, tills 2 and 3 open,
// dispatch and clear through it over loopback (one installation root serves all three here).
#include <gtest/gtest.h>

#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/tests/opdb_Support.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

using namespace brenlo;
using namespace brenlo::registry;

namespace {

class RegistryTranTest : public opdbtest::OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    paths::MakeDirs(root_->Path("DATA/TRN8"));
    const uint16_t port = nettest::FreePort();
    auto options = [port](int till) {
      network::CYQNet::Options o;
      o.till = till;
      o.port = port;
      o.mapEntry = [](int t) { return t >= 1 && t <= 3 ? "127.0.0." + std::to_string(t) : std::string(); };
      return o;
    };
    network::SetMasterTillOverride(1);
    ASSERT_EQ(master_.Start(options(1)), 1);
    ASSERT_EQ(till2_.Start(options(2)), 1);
    ASSERT_EQ(till3_.Start(options(3)), 1);
    Registry().Bind(&master_, 1);
    Registry().SetLocalOverride(1);
    Registry().Reset();
    ASSERT_TRUE(Registry().Init());
    reg2_.Bind(&till2_, 2);
    reg2_.SetLocalOverride(0);
    reg3_.Bind(&till3_, 3);
    reg3_.SetLocalOverride(0);
  }
  void TearDown() override {
    master_.Stop();
    till2_.Stop();
    till3_.Stop();
    Registry().Reset();
    Registry().Bind(nullptr, 0);
    Registry().SetLocalOverride(-1);
    network::SetMasterTillOverride(0);
    g_TillNo = 1;
    OpdbTest::TearDown();
  }
  yqtrx_def MasterEntry(int table, int split) {
    yqtrx_def e;
    EXPECT_TRUE(Registry().GetEntry(table, split, e));
    return e;
  }
  network::CYQNet master_, till2_, till3_;
  CYQRegistryTrx reg2_, reg3_;
};

TEST_F(RegistryTranTest, OpenDispatchClearAndOpenAtAnotherTill) {
  CTransaction t2;
  ASSERT_TRUE(reg2_.TranOpen(t2, 7, 0, 5, false, true, false)) << reg2_.GetLastError();
  EXPECT_FALSE(t2.Started());   // a reserved place: assigned, no file
  EXPECT_TRUE(t2.IsAssigned());
  EXPECT_EQ(MasterEntry(7, 0).TillActive, 2);

  g_TillNo = 2;
  t2.head.TrnNo = 0x02000001;   // the number Begin would take from the counter
  ASSERT_TRUE(t2.Begin(0));
  ASSERT_TRUE(t2.AddProductItem(101, 1, 0, 250, 0, 0, 0, 0));
  ASSERT_TRUE(t2.Save());
  ASSERT_TRUE(reg2_.TranDispatch(t2)) << reg2_.GetLastError();
  yqtrx_def e = MasterEntry(7, 0);
  EXPECT_EQ(e.TrnNo, 0x02000001u);
  EXPECT_EQ(e.TillActive, 2);
  EXPECT_EQ(e.SavedByTill, 2);

  g_TillNo = 3;
  CTransaction t3;
  EXPECT_FALSE(reg3_.TranOpen(t3, 7, 0, 5, false, true, false));
  EXPECT_EQ(reg3_.GetLastError(), kRegInUse);

  g_TillNo = 2;
  ASSERT_TRUE(reg2_.Clear(t2));
  EXPECT_EQ(MasterEntry(7, 0).TillActive, 0);

  g_TillNo = 3;
  ASSERT_TRUE(reg3_.TranOpen(t3, 7, 0, 5, false, true, false)) << reg3_.GetLastError();
  EXPECT_EQ(t3.head.TrnNo, 0x02000001u);
  EXPECT_EQ(t3.head.TillActive, 3);
  EXPECT_EQ(t3.head.nitems, 1);
  EXPECT_EQ(MasterEntry(7, 0).TillActive, 3);
  // By number, from the master's copy.
  CTransaction again;
  ASSERT_TRUE(reg3_.TranOpen(again, 0x02000001));
  EXPECT_EQ(again.head.TblNo, 7);
  EXPECT_FALSE(reg3_.TranOpen(again, 0x02000099));
  EXPECT_EQ(reg3_.GetLastError(), kRegNoNumber);

  // Moved to table 8 by till 3: the master's registry and the file's header follow.
  ASSERT_TRUE(reg3_.TranMove(t3, 8, 0, 5)) << reg3_.GetLastError();
  EXPECT_EQ(MasterEntry(8, 0).TrnNo, 0x02000001u);
  yqtrx_def gone;
  EXPECT_FALSE(Registry().GetEntry(7, 0, gone));
  EXPECT_EQ(t3.head.TblNo, 8);
  // The summary of commands 69 and 73: the header with its total, asked by a slave.
  uint8_t summary[195] = {};
  network::PutU32(summary + 8, 0x02000001);
  ASSERT_TRUE(reg2_.GetTranSummary(summary, true)) << reg2_.GetLastError();
  EXPECT_EQ(network::GetU16(summary + 2), 8);                  // table
  EXPECT_EQ(network::GetU32(summary + 44), 250u);              // the total
  network::PutU32(summary + 8, 0x02000077);
  EXPECT_FALSE(reg2_.GetTranSummary(summary, false));
  EXPECT_EQ(reg2_.GetLastError(), kRegBadSummary);
  CTransaction reloaded;
  ASSERT_TRUE(reloaded.LoadFrom(TrnFilePath(0x02000001)));
  EXPECT_EQ(reloaded.head.TblNo, 8);
}

}  // namespace
