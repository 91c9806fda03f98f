// The group monitor over a scripted registry list (passes, listeners, queries), and the merge of a
// group's transactions on the master's own registry.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "platform/paths/Paths.h"
#include "till/registry/RegistryTrx.h"
#include "till/tables/TableGrouping.h"
#include "till/tables/TablesHooks.h"
#include "till/tables/tests/TablesTestSupport.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

using GroupEntry = CTableGroupingMonitor::Entry;

// The registry's list as a test sets it: table -> lead, in table order, in batches.
struct FakeList {
  // Held by the source during a call. A test must take it too when it changes the tables while the
  // monitor's thread runs.
  std::mutex lock;
  std::map<int, int> tables;
  bool failing = false;
  int calls = 0;
  // Gives up to count tables from number "from" on, that one included, and sets more if others
  // remain. The function keeps a pointer to this list, so the list is declared before the monitor
  // and outlives it.
  CTableGroupingMonitor::ListSource Source() {
    return [this](int from, int count, std::vector<CTableGroupingMonitor::Record>& out, bool& more) {
      std::lock_guard<std::mutex> hold(lock);
      ++calls;
      if (failing) return false;
      auto it = tables.lower_bound(from);
      for (; it != tables.end() && static_cast<int>(out.size()) < count; ++it) out.push_back({it->first, 1, it->second});
      more = it != tables.end();
      return true;
    };
  }
};

// Writes each change as "table:lead before>lead now", so "4:3>0" means that table 4 left the group
// of table 3.
struct Recorder : CTableGroupingMonitor::EventHandler {
  std::mutex lock;
  std::vector<std::string> seen;
  void OnGroupChange(int table, const GroupEntry& now, const GroupEntry& before) override {
    std::lock_guard<std::mutex> hold(lock);
    seen.push_back(std::to_string(table) + ":" + std::to_string(before.lead) + ">" + std::to_string(now.lead));
  }
};

TEST(TableGroupMonitor, NothingBeforeTheFirstPassThenTheRegistryList) {
  FakeList list;
  list.tables = {{3, 3}, {4, 3}, {5, 0}, {9, 9}, {12, 9}};
  CTableGroupingMonitor m(2000);
  m.SetSource(list.Source());
  // The thread may make a pass before it stops: the failing list keeps it from changing anything.
  list.failing = true;
  // The second argument false means that Start doesn't wait for a first pass. Start is still
  // needed, as it sets the range of tables, here 1 to 20.
  ASSERT_EQ(m.Start(20, false), 1);
  m.Stop();   // no thread: passes run here
  list.failing = false;
  EXPECT_EQ(m.GetLead(4), 0);
  ASSERT_TRUE(m.Pass());
  EXPECT_EQ(m.GetLead(4), 3);
  EXPECT_EQ(m.GetLead(5), 0);
  EXPECT_EQ(m.GetLead(12), 9);
  // Tables 0 and 21 lie outside that range and answer 0 like a table without a group.
  EXPECT_EQ(m.GetLead(0), 0);
  EXPECT_EQ(m.GetLead(21), 0);
  GroupEntry e;
  // Table 5 is in the registry without a group and has status 1, while 6 is not in it and has 0.
  // Both are in range, so both calls succeed; the status tells them apart, as the lead is 0 for
  // each.
  ASSERT_TRUE(m.GetEntry(5, e));
  EXPECT_EQ(e.status, 1);
  ASSERT_TRUE(m.GetEntry(6, e));
  EXPECT_EQ(e.status, 0);
  // The lead counts as a member of its own group: 3 and 4 here, 9 and 12 below.
  EXPECT_EQ(m.GroupMemberCount(3), 2);
  EXPECT_EQ(m.GroupMemberCount(9), 2);
  int position = 0;
  // NextMember searches on from position, so the walk starts at 0 and feeds each result back in.
  std::vector<int> members;
  while (m.NextMember(position, 9)) members.push_back(position);
  EXPECT_EQ(members, (std::vector<int>{9, 12}));
  // Lead 0 is no group. The walk ends at once and sets position back to 0, although table 5 has
  // lead 0.
  position = 4;
  EXPECT_EQ(m.NextMember(position, 0), 0);
  EXPECT_EQ(position, 0);
}

TEST(TableGroupMonitor, ListenersHearOnlyTheTablesThatChanged) {
  FakeList list;
  list.tables = {{3, 3}, {4, 3}};
  // A thousand tables without a group. Their lead is 0 before and after the first pass, but they
  // still count as changed because they come in, which gives 1002 events with tables 3 and 4.
  for (int t = 5; t < 1005; ++t) list.tables[t] = 0;
  CTableGroupingMonitor m(2000);
  m.SetSource(list.Source());
  list.failing = true;   // as above: no pass of the thread counts
  m.Start(1200, false);
  m.Stop();
  list.failing = false;
  Recorder r;
  ASSERT_TRUE(m.RegisterHandler(&r));
  EXPECT_FALSE(m.RegisterHandler(&r));   // once only
  m.Pass();
  ASSERT_EQ(r.seen.size(), 1002u);   // every table that came in
  EXPECT_EQ(r.seen[0], "3:0>3");
  EXPECT_EQ(r.seen[1], "4:0>3");
  r.seen.clear();
  m.Pass();
  EXPECT_TRUE(r.seen.empty());
  // Table 4 leaves the registry; table 1100 comes in a third batch of 500.
  list.tables.erase(4);
  list.tables[1100] = 3;
  // The list again has 1002 tables, as one left and one came. Batches of 500, 500 and 2 make three
  // calls.
  const int before = list.calls;
  m.Pass();
  EXPECT_EQ(list.calls - before, 3);
  // A table missing from a complete pass falls back to lead 0, and the events come in table order.
  EXPECT_EQ(r.seen, (std::vector<std::string>{"4:3>0", "1100:0>3"}));
  EXPECT_EQ(m.GroupMemberCount(3), 2);
  // A registry error leaves the entries as they were.
  list.failing = true;
  // Emptied as well, so that a pass which took the failure for an empty list would clear table
  // 1100.
  list.tables.clear();
  EXPECT_FALSE(m.Pass());
  EXPECT_EQ(m.GetLead(1100), 3);
  // The monitor keeps only the pointer, and the recorder is destroyed before it.
  m.UnregisterHandler(&r);
}

TEST(TableGroupMonitor, ANinthListenerIsRefused) {
  CTableGroupingMonitor m(2000);
  Recorder r[9];
  // Eight listeners fit. Removing one frees its place for the ninth.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(m.RegisterHandler(&r[i]));
  EXPECT_FALSE(m.RegisterHandler(&r[8]));
  m.UnregisterHandler(&r[0]);
  EXPECT_TRUE(m.RegisterHandler(&r[8]));
}

TEST(TableGroupMonitor, NoThreadOutsideItsTableRange) {
  CTableGroupingMonitor m(2000);
  // Just below and just above the range of 1 to 10000. After a refused Start, a lookup must still
  // answer 0.
  EXPECT_EQ(m.Start(0, true), 0);
  EXPECT_EQ(m.Start(10001, true), 0);
  EXPECT_EQ(m.GetLead(1), 0);
}

TEST(TableGroupMonitor, TheThreadPassesAtOnceWhenAskedAndStops) {
  FakeList list;
  list.tables = {{7, 7}};
  CTableGroupingMonitor m(60000);   // without a wake, the second pass would be a minute away
  m.SetSource(list.Source());
  // With true, Start returns after the first pass, so the lead can be read at once.
  ASSERT_EQ(m.Start(50, true), 1);
  EXPECT_EQ(m.GetLead(7), 7);
  {
    std::lock_guard<std::mutex> hold(list.lock);
    list.tables[8] = 7;
  }
  // Wakes the thread and returns when its pass is done. Reading without it could still show the
  // old list.
  ASSERT_TRUE(m.RefreshAndWait());
  EXPECT_EQ(m.GetLead(8), 7);
  m.Stop();
}

// Tables 3 (lead), 4 and 5 in a group on the master's registry, each with one line.
class GroupMergeTest : public tablestest::TablesSite {
 protected:
  // The registry is made local and emptied first, since it is shared by all tests of the process.
  // Each table joins the group, gets one saved line and is then released with Clear, as a table
  // left open could not be opened by the tests. The monitor starts last and waits for its first
  // pass, so it knows all three members.
  void SetUp() override {
    TablesSite::SetUp();
    if (HasFatalFailure()) return;
    brenlo::paths::MakeDirs(root_->Path("DATA/TRN8"));
    brenlo::transaction::TranHooks().trnnoGet = [] {
      // Numbers have to differ between the transactions. The counter is atomic and goes on across
      // the tests.
      static std::atomic<uint32_t> next{0x01000100};
      return next++;
    };
    auto& reg = brenlo::registry::Registry();
    reg.SetLocalOverride(1);
    reg.Reset();
    ASSERT_TRUE(reg.Init());
    for (int table : {3, 4, 5}) {
      ASSERT_TRUE(reg.TranSetGroup(table, 3, 5)) << reg.GetLastError();
      CTransaction t;
      ASSERT_TRUE(reg.TranOpen(t, table, 0, 5, false, true, false));
      ASSERT_TRUE(t.AddProductItem(100 + table, 1, 0, 100 * table, 0, 0, 0, 0));
      ASSERT_TRUE(t.Save());
      ASSERT_TRUE(reg.Clear(t));
    }
    TableGroupMonitorStart(true);
    ASSERT_EQ(TableGroupMonitorGet().GroupMemberCount(3), 3);
  }
  // The monitor stops first because its passes read the registry that is reset below.
  void TearDown() override {
    TableGroupMonitorStop();
    brenlo::tables::TabHooks() = brenlo::tables::TablesHooks{};
    brenlo::transaction::TranHooks().trnnoGet = nullptr;
    auto& reg = brenlo::registry::Registry();
    reg.Reset();
    reg.SetLocalOverride(-1);
    TablesSite::TearDown();
  }
  static bool OpenLead(CTransaction& t) {
    return brenlo::registry::Registry().TranOpen(t, 3, 0, 5, false, false, false);
  }
  // Counts a table's saved lines by opening and releasing it. A table that cannot be opened gives
  // -1, so a reservation left behind is not taken for an empty table.
  static int Items(int table) {
    CTransaction t;
    auto& reg = brenlo::registry::Registry();
    if (!reg.TranOpen(t, table, 0, 5, false, false, false)) return -1;
    const int n = t.ItemCount();
    reg.Clear(t);
    return n;
  }
};

TEST_F(GroupMergeTest, ShowingTheGroupLeavesTheMembersAsTheyWere) {
  CTransaction lead;
  ASSERT_TRUE(OpenLead(lead));
  int error = 0;
  // Without the second argument the merge is for showing only: the lead in memory has its own line
  // and those of 4 and 5, while the saved members keep theirs.
  ASSERT_EQ(CTableGrouping::Finalize(lead, false, false, &error), 1) << error;
  EXPECT_EQ(lead.ItemCount(), 3);
  // Gives the lead's table back without saving the merged lines.
  brenlo::registry::Registry().TableUnlock(lead);
  EXPECT_EQ(Items(4), 1);
  EXPECT_EQ(Items(5), 1);
  EXPECT_EQ(TableGroupMonitorGet().GetLead(4), 3);
}

TEST_F(GroupMergeTest, MergingForGoodEmptiesTheMembersAndTakesThemOutOfTheGroup) {
  CTransaction lead;
  ASSERT_TRUE(OpenLead(lead));
  int error = 0;
  ASSERT_EQ(CTableGrouping::Finalize(lead, true, false, &error), 1) << error;
  EXPECT_EQ(lead.ItemCount(), 3);
  EXPECT_EQ(Items(4), 0);
  EXPECT_EQ(Items(5), 0);
  // The test asks for no pass itself, so the monitor has to show the change once Finalize returns.
  // The lead stays in its group, now alone.
  EXPECT_EQ(TableGroupMonitorGet().GetLead(4), 0);
  EXPECT_EQ(TableGroupMonitorGet().GetLead(3), 3);
  // Nothing stays reserved: another open of a member works.
  CTransaction member;
  EXPECT_TRUE(brenlo::registry::Registry().TranOpen(member, 5, 0, 5, false, false, true));
}

TEST_F(GroupMergeTest, AMemberOpenHereStopsTheMergeAndReleasesWhatItReserved) {
  static uint32_t live = 0;
  CTransaction five;
  // Opened only to learn the number of table 5's transaction, then released. The hook reports that
  // number as the one this till has open, which the merge must refuse with error 1002.
  ASSERT_TRUE(brenlo::registry::Registry().TranOpen(five, 5, 0, 5, false, false, false));
  live = five.head.TrnNo;
  brenlo::registry::Registry().Clear(five);
  brenlo::tables::TabHooks().currentTranNumber = [] { return live; };
  CTransaction lead;
  ASSERT_TRUE(OpenLead(lead));
  int error = 0;
  EXPECT_EQ(CTableGrouping::Finalize(lead, true, false, &error), 0);
  EXPECT_EQ(error, 1002);
  CTransaction four;
  // Table 4 was a member as well and must be free again after the refusal, with its line still in
  // place.
  EXPECT_TRUE(brenlo::registry::Registry().TranOpen(four, 4, 0, 5, false, false, true));   // released
  EXPECT_EQ(four.ItemCount(), 1);
}

TEST_F(GroupMergeTest, ANotBegunTransactionAndAGroupOfOne) {
  CTransaction empty;
  int error = 0;
  EXPECT_EQ(CTableGrouping::Finalize(empty, false, false, &error), 0);
  // A transaction that was never begun has no table to merge for and is refused with an error of
  // its own.
  EXPECT_EQ(error, 7000);
  // Table 6 leads a group of its own only.
  auto& reg = brenlo::registry::Registry();
  ASSERT_TRUE(reg.TranSetGroup(6, 6, 5));
  // The group was made after the monitor's first pass, so the monitor has to read the list again
  // before the merge.
  TableGroupMonitorGet().RefreshAndWait();
  CTransaction six;
  ASSERT_TRUE(reg.TranOpen(six, 6, 0, 5, false, false, false));
  error = 0;
  // A group without other members is a success with nothing to merge, not an error.
  EXPECT_EQ(CTableGrouping::Finalize(six, true, false, &error), 1);
  // Out of its group, the empty table leaves the registry.
  reg.Clear(six);
  ASSERT_TRUE(reg.TranSetGroup(6, 0, 5));
  brenlo::registry::yqtrx_def e;
  EXPECT_FALSE(reg.GetEntry(6, 0, e));
}

}  // namespace
