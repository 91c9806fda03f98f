/*
 * Checks the event lines that registry changes put into the table manager's file. Entries added to
 * or updated in the registry queue events by themselves, and the queue is written out only by a
 * flush on the master till. The fixture therefore makes till 1 the master, and each test loads its
 * settings before it touches the registry or the queue.
 */
#include <gtest/gtest.h>

#include "till/base/Settings.h"
#include "till/network/MasterState.h"
#include "till/opdb/tests/opdb_Support.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/TableManager.h"

using namespace brenlo::registry;

namespace {

yqtrx_def TblEntry(int table, int split, uint32_t number, uint16_t flags = 0) {
  yqtrx_def e;
  e.TblNo = static_cast<uint16_t>(table);
  e.Split = static_cast<uint16_t>(split);
  e.SrvNo = 5;
  e.TrnNo = number;
  e.StateFlags = flags;
  return e;
}

TEST(TableManagerLineTest, NameEtbTableAndSplit) {
  // Each expected line is two literals, because a hex escape takes in all hex digits after it and
  // would swallow the table number. Split 0 is left out of the name, and an event number without a
  // word gives question marks.
  struct Case {
    int table, split, event;
    const char* line;
  } cases[] = {
      {12, 0, kTblOrdered, "ORDERED\x17" "12"},
      {12, 3, kTblPrinted, "PRINTED\x17" "12.3"},
      {5, 1, kTblPaid, "PAID\x17" "5.1"},
      {5, 0, kTblCleared, "CLEARED\x17" "5"},
      {7, 0, 4, "??????\x17" "7"},
      {7, 2, -1, "??????\x17" "7.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(TblMgrLine(c.table, c.split, c.event), c.line) << c.line;
}

class TableManagerTest : public opdbtest::OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    brenlo::network::SetMasterTillOverride(1);
  }
  void TearDown() override {
    // The table manager's state outlives a test, so it is freed before the settings path and the
    // master override go back.
    TblMgrFree();
    SetTillSettingsPath("");
    brenlo::network::SetMasterTillOverride(0);
    OpdbTest::TearDown();
  }
  void Settings(const std::string& lines) {
    ASSERT_TRUE(root_->Write("Orvant.INI", "[KWNET]\r\n" + lines));
    SetTillSettingsPath(root_->Path("Orvant.INI"));
    // Init comes last because it has to find the file name in the settings just written.
    TblMgrInit();
  }
  // Goes through the stored entry, as Update needs both the old and the new state to tell which
  // events are due.
  void Change(int table, int split, uint32_t number, uint16_t flags) {
    yqtrx_def* stored = reg_.FindEntry(table, split);
    ASSERT_NE(stored, nullptr);
    reg_.Update(stored, TblEntry(table, split, number, flags));
  }
  CYQRegistryTrx reg_;
};

TEST_F(TableManagerTest, MasterWritesOrderedPrintedPaidAndClearedInOrder) {
  Settings("TABLEMGRFILE=C:\\Tpro\\DATA\\TBLMGR.TXT\r\n");
  ASSERT_TRUE(root_->Write("DATA/TBLMGR.TXT", "EARLIER\r\n"));
  reg_.Add(TblEntry(12, 1, 0x01000001), 0);
  reg_.Add(TblEntry(12, 2, 0x01000002), 0);
  reg_.Add(TblEntry(0, 0, 0x01000003), 0);                      // a bar sale has no table
  reg_.Add(TblEntry(14, 0, 0x01000004, regflags::kExcluded), 0);  // kept out of the counts
  Change(12, 1, 0x01000001, regflags::kBillPrinted);
  Change(12, 1, 0x01000001, regflags::kBillPrinted | regflags::kClosed);   // 12.2 still open
  Change(12, 2, 0x01000002, regflags::kBillPrinted | regflags::kClosed);
  // Two ORDERED, two PRINTED, two PAID and one CLEARED. The last change sets both flags on 12.2 at
  // once and so gives three events, CLEARED among them because 12.1 was already closed.
  EXPECT_EQ(TblMgrQueued(), 7);

  brenlo::network::SetMasterTillOverride(2);   // no longer the master: the events wait
  TblMgrFlush();
  EXPECT_EQ(TblMgrQueued(), 7);
  brenlo::network::SetMasterTillOverride(1);
  TblMgrFlush();
  EXPECT_EQ(TblMgrQueued(), 0);
  // The flush appends: the line that was in the file stays first.
  EXPECT_EQ(root_->Read("DATA/TBLMGR.TXT"),
            "EARLIER\r\n"
            "ORDERED\x17" "12.1\r\n"
            "ORDERED\x17" "12.2\r\n"
            "PRINTED\x17" "12.1\r\n"
            "PAID\x17" "12.1\r\n"
            "PRINTED\x17" "12.2\r\n"
            "PAID\x17" "12.2\r\n"
            "CLEARED\x17" "12\r\n");
}

TEST_F(TableManagerTest, NoFileNameNoEvents) {
  Settings("");
  EXPECT_FALSE(TblMgrEnabled());
  reg_.Add(TblEntry(12, 1, 0x01000001), 0);
  EXPECT_EQ(TblMgrQueued(), 0);
}

TEST_F(TableManagerTest, FullQueueIsDroppedWithTheNewEvent) {
  Settings("TABLEMGRFILE=C:\\Tpro\\DATA\\TBLMGR.TXT\r\n");
  // Tables 1 to 50 come round twenty times, so repeated events are queued again and not merged.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(TblMgrAdd(1 + i % 50, 0, kTblOrdered), 0) << i;
  EXPECT_EQ(TblMgrQueued(), 1000);
  // Event 1001 finds the queue full: the 1000 waiting ones and the new one are lost, and 2 reports
  // it.
  EXPECT_EQ(TblMgrAdd(51, 0, kTblOrdered), 2);
  EXPECT_EQ(TblMgrQueued(), 0);
  EXPECT_EQ(LogCount("TblMgrAdd: Event Queue overflow"), 1);
  EXPECT_EQ(TblMgrAdd(52, 0, kTblOrdered), 0);
  EXPECT_EQ(TblMgrQueued(), 1);
}

}  // namespace
