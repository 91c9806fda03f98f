// The start-of-day restamp of the open registered transactions' files.
#include <gtest/gtest.h>

#include "platform/paths/Paths.h"
#include "till/network/MasterState.h"
#include "till/opdb/tests/opdb_Support.h"
#include "till/registry/RegistryTrx.h"
#include "till/opdb/DayState.h"
#include "till/transaction/Transaction.h"

using namespace brenlo::registry;

namespace {

// The registry is a member, so each test gets a fresh one; with the local override at 1 it works
// on its own entries without a network.
class RegistryRestampTest : public opdbtest::OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    brenlo::paths::MakeDirs(root_->Path("DATA/TRN8"));
    reg_.SetLocalOverride(1);
  }
  // A registered transaction at table `table` made by till `till`, owned by `owner`.
  void Registered(uint32_t number, int table, int till, uint32_t owner, uint16_t flags = 0) {
    // The file is saved before the entry is added, because the restamp works on both. A failed
    // save ends only this helper: no entry is added and the test itself goes on.
    CTransaction t;
    t.head.TrnNo = number;
    t.head.TblNo = static_cast<uint16_t>(table);
    t.head.SrvNo = 5;
    t.head.StateFlags = flags;
    t.head.Till = static_cast<uint16_t>(till);
    t.head.OwnerTill = owner;
    t.head.DateTimeEnd = 1111;
    t.head.TradingDate = 2222;
    t.head.UpdateID = 77;
    t.SetFileName(CTransaction::TrnFileName(number));
    t.SetStarted(1);
    ASSERT_TRUE(t.Save(1));
    reg_.Add(EntryOfTransaction(t), 1);
  }
  // Reads the header back from disk, not from the registry, so a restamp that changed only the
  // entry would show.
  trnhead_def Head(uint32_t number) {
    CTransaction t;
    EXPECT_TRUE(t.LoadFrom(TrnFilePath(number)));
    return t.head;
  }
  CYQRegistryTrx reg_;
};

// The filter is held against the owner first; the creating till counts only when the owner is 0.
// With filter 4 the first bill matches by its owner although till 2 made it, the third by its
// maker, and the second not at all.
TEST_F(RegistryRestampTest, OpenFilesTakeTheTradingDateAsTheFilterSays) {
  struct Case {
    const char* name;
    uint32_t filter;
    bool first, second, third;   // restamped: owner 4 made at 2; made at 3, no owner; made at 4, no owner
  } cases[] = {
      {"no filter restamps every open file", 0, true, true, true},
      {"the owner decides when there is one", 4, true, false, true},
      {"else the creating till", 3, false, true, false},
      {"a till that owns nothing", 9, false, false, false},
  };
  for (const Case& c : cases) {
    // Each case starts over: Reset drops the entries and Registered writes the files again with
    // date 2222 and UpdateID 77, so the case before cannot show through.
    reg_.Reset();
    Registered(0x02000001, 1, 2, 4);
    Registered(0x03000002, 2, 3, 0);
    Registered(0x04000003, 3, 4, 0);
    Registered(0x02000004, 4, 2, 0, regflags::kClosed);   // closed: never restamped
    const uint32_t from = TradingDateGet32();   // no day is started here: the date is now
    const int expected = (c.first ? 1 : 0) + (c.second ? 1 : 0) + (c.third ? 1 : 0);
    EXPECT_EQ(reg_.RestampOpen(123, c.filter), expected) << c.name;
    // The clock may move on during the restamp, so the new date has to lie between a reading
    // before it and one after.
    const uint32_t to = TradingDateGet32();
    const bool done[] = {c.first, c.second, c.third};
    const uint32_t numbers[] = {0x02000001, 0x03000002, 0x04000003};
    for (int i = 0; i < 3; ++i) {
      const trnhead_def h = Head(numbers[i]);
      if (done[i]) {
        EXPECT_GE(h.TradingDate, from) << c.name << " " << i;
        EXPECT_LE(h.TradingDate, to) << c.name << " " << i;
      } else {
        EXPECT_EQ(h.TradingDate, 2222u) << c.name << " " << i;
      }
      EXPECT_EQ(h.UpdateID, done[i] ? 0u : 77u) << c.name << " " << i;
      EXPECT_EQ(h.DateTimeEnd, 1111u) << c.name << " " << i;   // the settle time is never touched
    }
    EXPECT_EQ(Head(0x02000004).TradingDate, 2222u) << c.name;
  }
}

TEST_F(RegistryRestampTest, TheEntryTakesTheNewSaveMarkSoTheSaverFetchesAgain) {
  Registered(0x02000001, 1, 2, 0);
  yqtrx_def* e = reg_.FindTrnno(0x02000001);
  ASSERT_NE(e, nullptr);
  // Known marks go in so that a change shows; afterwards the entry must carry the same till and
  // time as the file's header.
  e->SavedByTill = 2;
  e->SavedTime = 5;
  ASSERT_EQ(reg_.RestampOpen(0, 0), 1);
  const trnhead_def h = Head(0x02000001);
  e = reg_.FindTrnno(0x02000001);
  EXPECT_EQ(e->SavedByTill, h.SavedByTill);
  EXPECT_NE(e->SavedByTill, 2);
  EXPECT_EQ(e->SavedTime, h.SavedTime);
}

}  // namespace
