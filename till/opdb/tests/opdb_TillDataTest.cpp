// Till totals by total type, till, drawer, field and index; till states and their cache; the cash limit.
#include <gtest/gtest.h>

#include <cstring>

#include "till/opdb/TillData.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/tests/opdb_Support.h"

namespace {

using opdbtest::OpdbTest;

// Asks with the create flag, so it also works after a test has closed its connections. The table
// name goes into the statement as it stands.
long TillDataRows(const char* table) {
  return tilldb::CDBConn::GetConnection(1, 0)->Connection().QueryValue(std::string("SELECT COUNT(*) FROM ") + table).AsI4();
}

// The amount has two forms: an integer is cents, a double is whole currency units. Both forms
// answer 1 when amount and count are zero, where a written addition answers 0.
TEST_F(OpdbTest, AZeroTillTotalWritesNoRow) {
  CTillData d;
  EXPECT_EQ(d.TillTotAdd(0, 1, 1, "cash", 0, 0, 0.0), 1);
  EXPECT_EQ(d.TillTotAdd(0, 1, 1, "cash", 0, 0.0, 0.0), 1);
  EXPECT_EQ(d.TotAddField("cash", 0, 0, 0.0), 1);
  EXPECT_EQ(TillDataRows("TillTotals"), 0);
  totrec_def rec;
  // Filled beforehand to show that TotGet clears the record when there is no row, while still
  // answering 0.
  rec.amount = 3;
  EXPECT_EQ(d.TotGet(0, 1, 1, "cash", 0, rec), 0);
  EXPECT_EQ(rec.amount, 0);
}

TEST_F(OpdbTest, TillTotalsAddByTheirWholeKey) {
  CTillData d;
  EXPECT_EQ(d.TillTotAdd(1, 2, 1, "payms", 3, 1050, 1.0), 0);
  EXPECT_EQ(d.TillTotAdd(1, 2, 1, "payms", 3, 2.25, 2.0), 0);
  totrec_def more;
  more.amount = 100;
  more.countExact = 0.5;
  EXPECT_EQ(d.TillTotAdd(1, 2, 1, "payms", 3, more), 0);
  EXPECT_EQ(d.TillTotAdd(1, 2, 2, "payms", 3, 1, 1.0), 0);   // other drawer, own row
  totrec_def rec;
  EXPECT_EQ(d.TotGet(1, 2, 1, "payms", 3, rec), 0);
  // 1050 cents + 2.25 (225 cents) + 100 cents = 1375. The counts 1.0 + 2.0 + 0.5 give 3.5 exactly,
  // and the whole count drops the half.
  EXPECT_EQ(rec.amount, 1375);
  EXPECT_DOUBLE_EQ(rec.countExact, 3.5);
  EXPECT_EQ(rec.count, 3);
  EXPECT_EQ(TillDataRows("TillTotals"), 2);
  EXPECT_EQ(d.TotSet(1, 2, 1, "payms", 3, 5, 1.0), 0);
  // TotGetField takes no type, till or drawer: it uses those the object kept from the calls before
  // it. The 5 shows that TotSet replaces the amount instead of adding to it.
  EXPECT_EQ(d.TotGetField("payms", 3, rec), 0);
  EXPECT_EQ(rec.amount, 5);
}

// One object's additions in both forms, and after its connection was closed (a new one may be made where
// the closed one was): each runs the statement of its own form on the connection open now.
TEST_F(OpdbTest, AnAdditionFollowsItsFormAndTheConnectionOpenNow) {
  CTillData d;
  totrec_def rec;
  EXPECT_EQ(d.TillTotAdd(1, 2, 1, "payms", 3, 0.005, 1.0), 0);   // kept to four places
  EXPECT_EQ(d.TillTotAdd(1, 2, 1, "payms", 3, 100, 1.0), 0);     // cents: added to the amount rounded to two
  ASSERT_EQ(d.TotGet(1, 2, 1, "payms", 3, rec), 0);
  // The cents form first rounds the stored 0.005 to 0.01, then adds 1.00. The double form below
  // adds 0.005 without rounding, which gives 1.015.
  EXPECT_DOUBLE_EQ(rec.amountExact, 1.01);
  EXPECT_EQ(d.TillTotAdd(1, 2, 1, "payms", 3, 0.005, 1.0), 0);
  ASSERT_EQ(d.TotGet(1, 2, 1, "payms", 3, rec), 0);
  EXPECT_DOUBLE_EQ(rec.amountExact, 1.015);
  for (int round = 0; round < 3; ++round) {
    if (round == 1) {
      // Connections are compared by serial because a new one may get the address of the closed
      // one, so equal pointers would prove nothing.
      const uint64_t closed = tilldb::CDBConn::GetConnection(1, 0)->Serial();
      EXPECT_EQ(DBConnClose(0), 1);
      EXPECT_NE(tilldb::CDBConn::GetConnection(1, 0)->Serial(), closed);   // wherever the new one is made
    } else if (round == 2) {
      // Nothing reopens the connection here, unlike round 1, so the next addition has to open it
      // itself.
      DBConnMapClear();
    }
    EXPECT_EQ(d.TillTotAdd(1, 2, 1, "payms", 3, 100, 1.0), 0) << round;
    EXPECT_EQ(d.TillTotAdd(1, 2, 1, "payms", 3, 0.25, 1.0), 0) << round;
  }
  ASSERT_EQ(d.TotGet(1, 2, 1, "payms", 3, rec), 0);
  // The first cents addition rounds 1.015 to 1.02. After that the amount has two places and
  // rounding changes nothing, so each round adds 1.00 + 0.25, ending at 4.77. The count is 3 from
  // before the loop plus 2 for each of 3 rounds.
  EXPECT_DOUBLE_EQ(rec.amountExact, 1.02 + 3 * 1.25);
  EXPECT_DOUBLE_EQ(rec.countExact, 9.0);
  EXPECT_EQ(TillDataRows("TillTotals"), 1);
}

TEST_F(OpdbTest, AnAbsentFieldNamePreparesARunOfFieldAdditions) {
  CTillData d;
  // The amount 1 is dropped, not saved for later: the sums read below contain only what
  // TotAddField added.
  EXPECT_EQ(d.TillTotAdd(0, 4, 2, nullptr, 0, 1, 0.0), 0);   // sets type, till and drawer only
  EXPECT_EQ(TillDataRows("TillTotals"), 0);
  EXPECT_EQ(d.TotAddField("sales", 1, 500, 1.0), 0);
  EXPECT_EQ(d.TotAddField("sales", 2, 2.5, 1.0), 0);
  totrec_def rec;
  EXPECT_EQ(d.TotGet(0, 4, 2, "sales", 1, rec), 0);
  EXPECT_EQ(rec.amount, 500);
  EXPECT_EQ(d.TotGet(0, 4, 2, "sales", 2, rec), 0);
  EXPECT_EQ(rec.amount, 250);
  // Without a field name a read is refused with -2, although the same call form is accepted for an
  // addition.
  EXPECT_EQ(d.TotGet(0, 4, 2, nullptr, 2, rec), -2);
}

TEST_F(OpdbTest, AFieldIsWalkedInIndexOrder) {
  CTillData d;
  // Added out of order, so that the order seen below must come from the walk and not from the
  // insertion.
  for (int index : {5, 1, 3}) ASSERT_EQ(d.TillTotAdd(0, 1, 0, "vat", index, index * 100, 1.0), 0);
  // Same type, till and drawer but another field: the walk must not stop at this row.
  ASSERT_EQ(d.TillTotAdd(0, 1, 0, "cash", 2, 1, 1.0), 0);
  int32_t index = -1;
  totrec_def rec;
  ASSERT_TRUE(d.FirstTot(0, 1, 0, "vat", index, rec));
  std::vector<int> seen = {index};
  EXPECT_EQ(rec.amount, 100);
  while (d.NextTot(index, rec)) {
    seen.push_back(index);
    EXPECT_EQ(rec.amount, index * 100);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 5}));
  // The NextTot that finds no further row also closes the walk, so the caller has nothing to close
  // after a full loop.
  EXPECT_FALSE(d.IsOpen());
  EXPECT_FALSE(d.FirstTot(0, 1, 0, "none", index, rec));
}

TEST_F(OpdbTest, ZeroingByTypeAndTillAndDrawerTotals) {
  CTillData d;
  ASSERT_EQ(d.TillTotAdd(0, 1, 1, "cash", 0, 100, 1.0), 0);
  ASSERT_EQ(d.TillTotAdd(0, 2, 1, "cash", 0, 200, 1.0), 0);
  ASSERT_EQ(d.TillTotAdd(1, 1, 1, "cash", 0, 300, 1.0), 0);
  // The arguments are till, type, drawer, whereas TillTotAdd takes the type before the till. Here
  // that is the 100 added for type 0, till 1.
  EXPECT_TRUE(d.DrawerHasTotals(1, 0, 1));
  EXPECT_FALSE(d.DrawerHasTotals(1, 0, 2));
  EXPECT_EQ(d.ZeroTotals(0, 1), 1);
  EXPECT_FALSE(d.DrawerHasTotals(1, 0, 1));
  EXPECT_TRUE(d.DrawerHasTotals(2, 0, 1));
  EXPECT_TRUE(d.DrawerHasTotals(1, 1, 1));
  // Without a till, the type is zeroed for every till: till 2 loses its 200, while the 300 of type
  // 1 stays.
  EXPECT_EQ(d.ZeroTotals(0), 1);
  EXPECT_FALSE(d.DrawerHasTotals(2, 0, 1));
  EXPECT_TRUE(d.DrawerHasTotals(1, 1, 1));
  EXPECT_EQ(TillDataRows("TillTotals"), 3);   // zeroed, not deleted
}

TEST_F(OpdbTest, TillStatesAreSavedAndRead) {
  CTillData d;
  tillstate_def state;
  // 1 means that no row exists, and the record is left empty; 66, in the test without a
  // connection, means the table could not be reached.
  EXPECT_EQ(d.GetTillState(3, state), 1);   // no row
  EXPECT_EQ(state.State, 0);
  EXPECT_STREQ(state.DTOpen, "");

  tillstate_def open;
  open.State = 1;
  open.SessionID = 12;
  std::strcpy(open.DTOpen, "01.03.24 08:00:00");
  ASSERT_EQ(d.SaveTillState(3, open), 0);
  ASSERT_EQ(d.GetTillState(3, state), 0);
  EXPECT_EQ(state.State, 1);
  EXPECT_EQ(state.SessionID, 12);
  EXPECT_STREQ(state.DTOpen, "01.03.24 08:00:00");
  EXPECT_STREQ(state.DTClose, "00.00.00 00:00:00");   // the column's default, blanks removed

  tillstate_def close;
  close.SessionID = 12;
  std::strcpy(close.DTClose, "01.03.24 17:00:00");
  ASSERT_EQ(d.SaveTillState(3, close), 0);
  tillstate_def reopen;
  reopen.State = 1;
  reopen.SessionID = 13;
  // The numbers are written even so: the session goes from 12 to 13 while both times stay.
  ASSERT_EQ(d.SaveTillState(3, reopen), 0);   // empty texts leave the row's texts
  ASSERT_EQ(d.GetTillState(3, state), 0);
  EXPECT_EQ(state.SessionID, 13);
  EXPECT_STREQ(state.DTOpen, "01.03.24 08:00:00");
  EXPECT_STREQ(state.DTClose, "01.03.24 17:00:00");

  tillstate_def day;
  std::strcpy(day.DTSOD2, "20240301080000");
  // Till 0 has a state row of its own, apart from till 3's.
  ASSERT_EQ(d.SaveTillState(0, day), 0);
  ASSERT_EQ(d.GetTillState(0, state), 0);
  EXPECT_STREQ(state.DTSOD2, "20240301080000");

  EXPECT_EQ(d.DeleteStates(), 1);
  EXPECT_EQ(TillDataRows("TillStates"), 0);
}

TEST_F(OpdbTest, TheStateCacheRetriesATillItCouldNotRead) {
  EXPECT_EQ(TillStateCached(5), 0);   // no row: nothing cached
  // Had the failed read above been cached as 0, this new row would not be seen by the next call.
  ASSERT_EQ(TillDBExec("INSERT TillStates (TillNo, State) VALUES (5, 1)"), 0);
  EXPECT_EQ(TillStateCached(5), 1);
  // A direct statement goes past the cache, so the old state is still given until
  // SetTillStateCached changes it.
  ASSERT_EQ(TillDBExec("UPDATE TillStates SET State=0 WHERE TillNo=5"), 0);
  EXPECT_EQ(TillStateCached(5), 1);   // cached
  SetTillStateCached(5, 0);
  EXPECT_EQ(TillStateCached(5), 0);
  CTillData d;
  tillstate_def open;
  open.State = 1;
  ASSERT_EQ(d.SaveTillState(6, open), 0);
  EXPECT_EQ(TillStateCached(6), 1);
}

TEST_F(OpdbTest, StatesWithoutAConnection) {
  // A connection already cached would go on serving the calls below, whatever string is kept, so
  // it is closed first.
  DBConnMapClear();
  DBConnInit("Provider=SQLOLEDB;Server=NOWHERE\\BRENLOSQL");
  CTillData d;
  tillstate_def state;
  EXPECT_EQ(d.GetTillState(1, state), 66);
  EXPECT_EQ(d.SaveTillState(1, state), 66);
  // The cache has no error result: a till that cannot be read looks the same as one with state 0.
  EXPECT_EQ(TillStateCached(1), 0);
}

TEST_F(OpdbTest, CashLimitOfTheDrawers) {
  // The limit is in whole currency units but the additions are in cents: 600 + 500 cents is 11.00,
  // compared over both drawers together.
  CashLimitSetDrawer(0);
  CashLimitAdd(600, 1);
  CashLimitAdd(500, 2);
  EXPECT_FALSE(CashLimitReached());   // no limit set, whatever the drawers hold
  CashLimitSetDrawer(10);
  EXPECT_TRUE(CashLimitReached());    // 11.00 at or above 10.00
  CashLimitSetDrawer(12);
  EXPECT_FALSE(CashLimitReached());
  // Brings the sum to 700 + 500 = 1200 cents, which is just the limit of 12.
  CashLimitAdd(100, 1);
  EXPECT_TRUE(CashLimitReached());    // exactly at the limit
  totrec_def rec;
  CTillData d;
  // Each addition is kept as the total "cashlimit" of type 0 for this till and its drawer, counted
  // once per call: drawer 1 has 600 + 100 in two.
  ASSERT_EQ(d.TotGet(0, 1, 1, "cashlimit", 0, rec), 0);
  EXPECT_EQ(rec.amount, 700);
  EXPECT_EQ(rec.count, 2);
  // a change made elsewhere is seen once the sum is marked stale
  ASSERT_EQ(d.TotSet(0, 1, 1, "cashlimit", 0, 0, 0.0), 0);
  // Still answered from the remembered sum of 12.00, though drawer 1 now holds nothing.
  EXPECT_TRUE(CashLimitReached());
  CashLimitMarkStale();
  // Read anew, only drawer 2's 5.00 is left, below 12.00.
  EXPECT_FALSE(CashLimitReached());
  // The limit belongs to no object of this test, so it is switched off again for the tests that
  // follow.
  CashLimitSetDrawer(0);
}

}  // namespace
