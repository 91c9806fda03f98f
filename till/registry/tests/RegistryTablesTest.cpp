/*
 * Checks the registry of open tables called directly, through the byte form of its requests and
 * replies, and over loopback between tills. The direct tests fill a registry of their own and read
 * back entries and error codes. The loopback tests put entries into the process-wide Registry(),
 * which answers as till 1, and ask for them through registries bound to other tills. That shared
 * registry has to be bound and initialised before the first request and is released again after
 * each test.
 */
#include <gtest/gtest.h>

#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/tests/opdb_Support.h"
#include "till/registry/RegRequest.h"
#include "till/registry/RegistryTrx.h"

using namespace brenlo;
using namespace brenlo::registry;

namespace {

// Fields not set here keep the defaults of yqtrx_def, so an entry made this way starts without a
// till of its own choosing.
yqtrx_def Place(int table, int split, int server, uint32_t number = 0, uint16_t flags = 0) {
  yqtrx_def e;
  e.TblNo = static_cast<uint16_t>(table);
  e.Split = static_cast<uint16_t>(split);
  e.SrvNo = static_cast<uint16_t>(server);
  e.TrnNo = number;
  e.StateFlags = flags;
  return e;
}

class RegistryTablesTest : public opdbtest::OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    reg_.SetLocalOverride(1);
  }
  CYQRegistryTrx reg_;
};

// The cases run in order on one entry, and each builds on the state the last one left: the forced
// open moves the table from till 4 to till 3, and the later cases rely on till 3 having it.
TEST_F(RegistryTablesTest, TableOpenRefusesAndTakesOverAsTheCasesSay) {
  ASSERT_NE(reg_.TableOpen(7, 2, 5, 4, false, true, false), nullptr);   // till 4 has it
  struct Case {
    const char* name;
    int server, till;
    bool force, exclusive;
    int error;
    int inUse, owner;
  } cases[] = {
      {"in use at another till", 5, 3, false, false, kRegInUse, 4, 5},
      {"forced", 5, 3, true, false, 0, 3, 5},
      {"exclusive on itself", 5, 3, false, true, kRegInUse, 3, 5},
      {"another server", 6, 3, false, false, kRegOtherServer, 3, 5},
      {"server 0 keeps 5", 0, 3, false, false, 0, 3, 5},
  };
  for (const Case& c : cases) {
    yqtrx_def* e = reg_.TableOpen(7, 2, c.server, c.till, c.force, false, c.exclusive);
    EXPECT_EQ(e == nullptr, c.error != 0) << c.name;
    EXPECT_EQ(reg_.GetLastError(), c.error) << c.name;
    // The entry is read back after refusals too, to show that a refused open changes neither the
    // active till nor the server.
    yqtrx_def now;
    ASSERT_TRUE(reg_.GetEntry(7, 2, now));
    EXPECT_EQ(now.TillActive, c.inUse) << c.name;
    EXPECT_EQ(now.SrvNo, c.owner) << c.name;
  }
  EXPECT_EQ(reg_.TableOpen(8, 0, 5, 3, false, false, false), nullptr);   // without create
  // On table 0 the server tells the tabs apart. The second open names the same server, so it meets
  // the tab till 3 has and is refused; the create flag does not make another one.
  yqtrx_def* tab = reg_.TableOpen(0, 0, 9, 3, false, true, false);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->SrvNo, 9);
  EXPECT_EQ(reg_.TableOpen(0, 0, 9, 4, false, true, false), nullptr);
  EXPECT_EQ(reg_.GetLastError(), kRegInUse);
}

TEST_F(RegistryTablesTest, NextFreeSplitFillsTheFirstGap) {
  for (int s : {0, 1, 3}) reg_.Add(Place(7, s, 5), 0);
  EXPECT_EQ(reg_.NextFreeSplit(7), 2);
  EXPECT_EQ(reg_.NextFreeSplit(8), 0);
  // Split 0x8000 stands for no fixed split: the registry picks the first free one, here 2 because
  // 0, 1 and 3 are taken.
  yqtrx_def* e = reg_.TableOpen(7, 0x8000, 5, 1, false, true, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Split, 2);
  // A table has 16 splits, 0 to 15. With all of them taken the open fails with kRegNoSplit, while
  // NextSplit returns that code but leaves kRegNoSplitRemote as the last error.
  for (int s = 0; s < 16; ++s) reg_.Add(Place(9, s, 5), 0);
  EXPECT_EQ(reg_.NextFreeSplit(9), kRegNoSplit);
  EXPECT_EQ(reg_.TableOpen(9, 0x8000, 5, 1, false, true, false), nullptr);
  EXPECT_EQ(reg_.GetLastError(), kRegNoSplit);
  EXPECT_EQ(reg_.NextSplit(9), kRegNoSplit);
  EXPECT_EQ(reg_.GetLastError(), kRegNoSplitRemote);
}

// Only the last case may change the registry; the four before it must be refused and leave the
// entries as they are, or the later cases would start from the wrong places.
TEST_F(RegistryTablesTest, MoveCodesAndAClosedEntryAtTheTarget) {
  reg_.Add(Place(7, 0, 5, 0x01000001), 0);
  reg_.Add(Place(7, 1, 5, 0x01000002), 0);
  reg_.Add(Place(8, 0, 5, 0x01000003, regflags::kClosed), 0);
  reg_.Add(Place(0, 0, 6, 0x01000004), 0);
  reg_.Add(Place(0, 0, 7, 0x01000005), 0);
  struct Case {
    const char* name;
    yqtrx_def image;
    int table, split, server;
    int error;
  } cases[] = {
      {"not registered", Place(3, 0, 5, 0x01000099), 4, 0, 5, kRegMoveNotRegistered},
      {"tab of another server", Place(0, 0, 9, 0x01000004), 0, 0, 9, kRegMoveOtherTab},
      {"target server has a tab", Place(0, 0, 6, 0x01000004), 0, 0, 7, kRegMoveTabTaken},
      {"target split is taken", Place(7, 0, 5, 0x01000001), 7, 1, 5, kRegMoveSplitTaken},
      {"closed entry at the target goes", Place(7, 0, 5, 0x01000001), 8, 0, 6, 0},
  };
  for (const Case& c : cases) {
    yqtrx_def* e = reg_.Move(c.image, c.table, c.split, c.server);
    EXPECT_EQ(e == nullptr, c.error != 0) << c.name;
    EXPECT_EQ(reg_.GetLastError(), c.error) << c.name;
  }
  yqtrx_def moved;
  ASSERT_TRUE(reg_.GetEntry(8, 0, moved));
  EXPECT_EQ(moved.TrnNo, 0x01000001u);
  EXPECT_EQ(moved.SrvNo, 6);
  // The old place must be empty and the closed bill gone from the search by number as well, not
  // merely hidden behind the moved entry.
  EXPECT_FALSE(reg_.GetEntry(7, 0, moved));
  EXPECT_EQ(reg_.FindTrnno(0x01000003), nullptr);
  EXPECT_TRUE(reg_.Verify());
}

TEST_F(RegistryTablesTest, SplitsListsAndGroupLocks) {
  EXPECT_TRUE(reg_.Init());   // the group locks of the master (an empty folder recovers nothing)
  reg_.Add(Place(7, 0, 5, 0x01000001), 0);
  reg_.Add(Place(7, 1, 5, 0x01000002, regflags::kClosed), 0);
  reg_.Add(Place(7, 3, 6, 0x01000003), 0);
  uint32_t mask = 0;
  // Each open split sets the bit of its number: splits 0 and 3 give 1 + 8 = 9, and closed split 1
  // adds nothing to mask or count. Asking for server 6 leaves split 3 alone, so 8.
  EXPECT_EQ(reg_.GetTableSplits(0, 7, mask), 2);
  EXPECT_EQ(mask, 0x0009u);
  EXPECT_EQ(reg_.GetTableSplits(6, 7, mask), 1);
  EXPECT_EQ(mask, 0x0008u);

  // A lock is not counted: a second request is refused until the first is released, and then one
  // succeeds again.
  EXPECT_TRUE(reg_.GroupLock(12, true));
  EXPECT_FALSE(reg_.GroupLock(12, true));
  EXPECT_TRUE(reg_.GroupLock(12, false));
  EXPECT_TRUE(reg_.GroupLock(12, true));
  EXPECT_TRUE(reg_.GroupLock(0, true));
  // Beyond the highest table nothing is held, so the same lock is granted twice in a row.
  EXPECT_TRUE(reg_.GroupLock(reg_.TblMax() + 1, true));
  EXPECT_TRUE(reg_.GroupLock(reg_.TblMax() + 1, true));

  yqtrx_def e;
  // The search starts after the given split, so -1 includes split 0; from 0 it passes over closed
  // split 1 and lands on 3.
  EXPECT_TRUE(reg_.FindNextSplit(7, -1, e));
  EXPECT_EQ(e.Split, 0);
  EXPECT_TRUE(reg_.FindNextSplit(7, 0, e));
  EXPECT_EQ(e.Split, 3);
  EXPECT_FALSE(reg_.FindNextSplit(7, 3, e));
}

TEST(RegRequestTest, EverySubOperationEncodesAndDecodesAgain) {
  for (uint16_t op : {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 120, 130, 132}) {
    RegRequest r;
    r.subOp = op;
    // Both entries are filled and compared for every operation, so the second one has to survive
    // even when the count says 1.
    r.entries = op == kRegDispatch ? 2 : 1;
    r.size = 54;
    r.flags = regreq::kForce | regreq::kExclusive;
    r.custTable = 11;
    r.bookingId = 12;
    r.tableValue = 13;
    r.a = Place(7, 2, 5, 0x01000001);
    r.b = Place(8, 0, 6, 0x01000001, regflags::kClosed);
    uint8_t bytes[80];
    r.Encode(bytes);
    EXPECT_EQ(network::GetU16(bytes), 41);
    const RegRequest back = RegRequest::Decode(bytes);
    EXPECT_EQ(back.subOp, op);
    EXPECT_EQ(back.entries, r.entries);
    EXPECT_EQ(back.size, 54u);
    EXPECT_EQ(back.flags, r.flags);
    EXPECT_EQ(back.tableValue, 13u);
    EXPECT_EQ(back.a, r.a);
    EXPECT_EQ(back.b, r.b);
  }
  uint8_t reply[80] = {};
  EncodeRegReply(reply, 90, 1, regreq::kNoMore);
  // Code, count and flags fit in the 20 bytes given, and the entry comes back equal to a default
  // one.
  const RegReply back = RegReply::Decode(reply, 20);   // short: the rest reads as 0
  EXPECT_EQ(back.code, 90u);
  EXPECT_EQ(back.count, 1);
  EXPECT_EQ(back.flags, regreq::kNoMore);
  EXPECT_EQ(back.Entry(), yqtrx_def{});
}

// The master's registry answers a slave over loopback.
class RegistryProtocolTest : public nettest::NetFixture {
 protected:
  // Both tills are started before the registries are bound to them. The overrides make Registry()
  // answer from its own entries and send slaveReg_ to till 1 over the network.
  void SetUp() override {
    NetFixture::SetUp();
    network::SetMasterTillOverride(1);
    ASSERT_EQ(master_.Start(TillOptions(1)), 1);
    ASSERT_EQ(slave_.Start(TillOptions(2)), 1);
    Registry().Bind(&master_, 1);
    Registry().SetLocalOverride(1);
    Registry().Reset();
    ASSERT_TRUE(Registry().Init());   // the master's handlers and group locks
    slaveReg_.Bind(&slave_, 2);
    slaveReg_.SetLocalOverride(0);
  }
  // Registry() outlives the test but master_ does not, so the binding is dropped here, before the
  // fixture's members are destroyed.
  void TearDown() override {
    Registry().Reset();
    Registry().Bind(nullptr, 0);
    Registry().SetLocalOverride(-1);
    network::SetMasterTillOverride(0);
    NetFixture::TearDown();
  }
  network::CYQNet master_, slave_;
  CYQRegistryTrx slaveReg_;
};

TEST_F(RegistryProtocolTest, SlaveOpensListsAndIsRefused) {
  yqtrx_def e;
  // The till is not an argument: it comes from Bind, which is why the entry shows till 2.
  ASSERT_TRUE(slaveReg_.OpenPlace(7, 0, 5, false, true, false, e));
  EXPECT_EQ(e.TillActive, 2);
  EXPECT_EQ(e.SavedByTill, 2);
  // Till 3 of the same site is refused while till 2 has it.
  network::CYQNet till3;
  ASSERT_EQ(till3.Start(TillOptions(3)), 1);
  CYQRegistryTrx reg3;
  reg3.Bind(&till3, 3);
  reg3.SetLocalOverride(0);
  EXPECT_FALSE(reg3.OpenPlace(7, 0, 5, false, true, false, e));
  EXPECT_EQ(reg3.GetLastError(), kRegInUse);
  ASSERT_TRUE(reg3.OpenPlace(7, 0, 5, true, true, false, e));
  EXPECT_EQ(e.TillActive, 3);

  for (int s = 0; s < 16; ++s) Registry().Add(Place(9, s, 5, 0x01000100u + s), 0);
  EXPECT_LT(slaveReg_.NextSplit(9), 0);
  EXPECT_EQ(slaveReg_.GetLastError(), kRegNoSplitRemote);

  Registry().Add(Place(4, 0, 5, 0x01000201), 0);
  Registry().Add(Place(4, 1, 5, 0x01000202, regflags::kClosed), 0);
  Registry().Add(Place(4, 3, 5, 0x01000203), 0);
  uint32_t mask = 0;
  EXPECT_EQ(slaveReg_.GetTableSplits(0, 4, mask), 2);
  EXPECT_EQ(mask, 0x0009u);

  ASSERT_TRUE(slaveReg_.FindTable(4, 3, e));
  EXPECT_EQ(e.TrnNo, 0x01000203u);
  // A split that is not there comes back over the network as kRegNotFound, not as a lost reply.
  EXPECT_FALSE(slaveReg_.FindTable(4, 2, e));
  EXPECT_EQ(slaveReg_.GetLastError(), kRegNotFound);
  EXPECT_TRUE(slaveReg_.GroupLock(5, true));
  EXPECT_FALSE(slaveReg_.GroupLock(5, true));
}

TEST_F(RegistryProtocolTest, ListsComeInPagesOf53) {
  for (int t = 1; t <= 100; ++t) Registry().Add(Place(t, 0, 5, 0x01000000u + t), 0);
  bool more = false;
  // 54 entries are asked for but a page holds 53, so the first ends at table 53 and more is set.
  // The last place seen is passed back and is not repeated: tables 54 to 100 make the other 47.
  std::vector<yqtrx_def> page = slaveReg_.TableList(0, 0, 0, 54, more, false);
  ASSERT_EQ(page.size(), 53u);
  EXPECT_TRUE(more);
  std::vector<yqtrx_def> rest = slaveReg_.TableList(0, page.back().TblNo, page.back().Split, 54, more, false);
  EXPECT_EQ(rest.size(), 47u);
  EXPECT_FALSE(more);
  EXPECT_EQ(rest.front().TblNo, 54);
}

TEST_F(RegistryProtocolTest, UnknownNumberAndUnknownSubOperationFromARawTill) {
  // The packets are built by hand, a 12-byte header and 80 bytes of request, so the master can be
  // sent a sub-operation that no registry call would make.
  nettest::RawTill till9(9, port_);
  std::vector<uint8_t> packet(12 + 80, 0);
  network::EncodeHeader({network::kMagicRequest, 9, 5, 1, 0, 80, 0}, packet.data());
  RegRequest r;
  r.subOp = kRegByNumber;
  r.a.TrnNo = 0x09000001;
  r.Encode(packet.data() + 12);
  ASSERT_TRUE(till9.Send(packet, 1, port_));
  std::vector<uint8_t> reply = till9.Receive(3000);
  ASSERT_EQ(reply.size(), 12u + 28u);
  // An unknown number still gets a full reply. Its body opens with 41 (0x29), the value a request
  // also starts with, then 55 (0x37), low byte first.
  EXPECT_EQ(nettest::HexOf(std::vector<uint8_t>(reply.begin() + 12, reply.begin() + 18)), "29 00 37 00 00 00");
  network::EncodeHeader({network::kMagicRequest, 9, 5, 1, 1, 80, 0}, packet.data());
  // Only the sub-operation at offset 6 of the request is overwritten; 199 is not one the master
  // handles, so the reply is a bare header without a body.
  network::PutU16(packet.data() + 12 + 6, 199);
  ASSERT_TRUE(till9.Send(packet, 1, port_));
  reply = till9.Receive(3000);
  ASSERT_EQ(reply.size(), 12u);
  EXPECT_EQ(reply[11], 0);
}

}  // namespace
