// Keyed recordsets whose row ids are read in steps: the rows and their order are those of a recordset
// that read every id at open, whatever this or another connection writes before the last id is read.
#include "platform/sql/Recordset.h"

#include <algorithm>

#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

constexpr int kRows = 300;

class SqlRecordsetSteps : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    conn.Execute("CREATE TABLE Items (No INT NOT NULL, Kind INT NOT NULL, Name VARCHAR(20) NOT NULL, "
                 "CONSTRAINT ItemsPrimary PRIMARY KEY (No))");
    conn.BeginTrans();
    for (int i = 1; i <= kRows; ++i)
      conn.ExecuteBound("INSERT Items (No, Kind, Name) VALUES (?, ?, ?)",
                        {Variant::FromI4(i * 10), Variant::FromI4(i % 3), Variant::FromText("Item " + std::to_string(i))});
    conn.CommitTrans();
  }
  // Opens the query with 16 ids read at open, or all of them.
  void OpenList(Recordset& rs, bool steps) {
    if (steps) rs.ReadKeysInSteps(16);
    rs.Open(conn, "SELECT No, Kind, Name FROM Items WHERE Kind <> 1 ORDER BY No", CursorType::Static, false);
  }
  static std::vector<int> Walk(Recordset& rs) {
    std::vector<int> seen;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) seen.push_back(rs.GetValue("No").AsI4());
    return seen;
  }
};

TEST_F(SqlRecordsetSteps, ReadsTheFirstIdsAtOpenAndTheOthersAsTheyAreReached) {
  Recordset all, steps;
  OpenList(all, false);
  OpenList(steps, true);
  EXPECT_TRUE(all.KeysComplete());
  EXPECT_EQ(steps.KeysRead(), 16);
  EXPECT_FALSE(steps.KeysComplete());
  EXPECT_EQ(steps.GetValue("No").AsI4(), 20);
  steps.MoveToPosition(100);   // beyond the first ids
  all.MoveToPosition(100);
  EXPECT_EQ(steps.GetValue("No").AsI4(), all.GetValue("No").AsI4());
  EXPECT_GE(steps.KeysRead(), 101);
  EXPECT_EQ(steps.RecordCount(), all.RecordCount());
  EXPECT_TRUE(steps.KeysComplete());
  EXPECT_EQ(Walk(steps), Walk(all));
  EXPECT_EQ(static_cast<int>(Walk(steps).size()), kRows * 2 / 3);
  Recordset some;
  OpenList(some, true);
  some.ReadKeys(10);
  EXPECT_EQ(some.KeysRead(), 26);
  some.ReadKeys(1000);
  EXPECT_TRUE(some.KeysComplete());
  EXPECT_EQ(Walk(some), Walk(all));
  // Moves past the end and back, and MoveLast, read the rest as the whole set does.
  Recordset last;
  OpenList(last, true);
  last.MoveLast();
  EXPECT_EQ(last.GetValue("No").AsI4(), kRows * 10);
  Recordset beyond;
  OpenList(beyond, true);
  beyond.Move(1000);
  EXPECT_TRUE(beyond.IsEOF());
  EXPECT_EQ(beyond.Position(), kRows * 2 / 3);
  EXPECT_THROW(beyond.MoveToPosition(kRows), SqlError);
}

TEST_F(SqlRecordsetSteps, RowsWrittenByAnotherConnectionAfterOpenDoNotJoinOrMove) {
  Recordset all, steps;
  OpenList(all, false);
  OpenList(steps, true);
  ASSERT_FALSE(steps.KeysComplete());
  Connection other;
  other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  // Beyond the ids read at open: a new row, a deleted row, and a row whose key moves to the front.
  other.Execute("INSERT Items (No, Kind, Name) VALUES (2005, 0, 'New')");
  other.Execute("DELETE FROM Items WHERE No=2000");
  other.Execute("UPDATE Items SET No=5 WHERE No=2100");
  const std::vector<int> expected = Walk(all);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), 2005), 0);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), 2000), 0);   // deleted: skipped by the walk
  EXPECT_LE(std::count(expected.begin(), expected.end(), 5), 1);      // the moved row, never twice
  EXPECT_EQ(Walk(steps), expected);
  EXPECT_EQ(steps.RecordCount(), all.RecordCount());
}

TEST_F(SqlRecordsetSteps, OwnWritesBeforeTheLastIdIsReadNeitherRepeatNorDropARow) {
  Recordset all, steps;
  OpenList(all, false);
  OpenList(steps, true);
  ASSERT_FALSE(steps.KeysComplete());
  // Each row's key moves behind all the others as the walk reaches it, as the ordering key's change
  // of a walk that updates every row.
  std::vector<int> seen;
  for (; !steps.IsEOF(); steps.MoveNext()) {
    const int no = steps.GetValue("No").AsI4();
    seen.push_back(no);
    steps.PutValue("No", Variant::FromI4(no + 100000));
    steps.Update();
  }
  std::vector<int> expected;
  for (int i = 1; i <= kRows; ++i)
    if (i % 3 != 1) expected.push_back(i * 10);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Items WHERE No > 100000").AsI4(), kRows * 2 / 3);
  // A row added while ids remain comes after all of them.
  Recordset adding;
  OpenList(adding, true);
  adding.AddNew();
  adding.PutValue("No", Variant::FromI4(1));
  adding.PutValue("Kind", Variant::FromI4(0));
  adding.PutValue("Name", Variant::FromText("First"));
  adding.Update();
  EXPECT_EQ(adding.Position(), kRows * 2 / 3);
  adding.MoveLast();
  EXPECT_EQ(adding.GetValue("No").AsI4(), 1);
  EXPECT_TRUE(adding.KeysComplete());
}

TEST_F(SqlRecordsetSteps, FindAndClonesSeeEveryRow) {
  Recordset steps;
  OpenList(steps, true);
  auto clone = steps.Clone();
  EXPECT_TRUE(steps.Find("No = 2990", 1));   // by the key's index: every id read first
  EXPECT_EQ(steps.Position(), kRows * 2 / 3 - 2);
  Recordset walk;
  OpenList(walk, true);
  EXPECT_TRUE(walk.Find("Name = 'Item 290'", 1));   // walking: ids read as the walk goes
  EXPECT_EQ(walk.GetValue("No").AsI4(), 2900);
  EXPECT_FALSE(walk.Find("Name = 'Item 1'", 1));
  EXPECT_TRUE(walk.IsEOF());
  clone->MoveLast();
  EXPECT_EQ(clone->GetValue("No").AsI4(), kRows * 10);
}

// A stream's connection serves the next list once the stream has read its last id or gone: that list
// sees the rows as they are when it opens, and a list opened while another still streams its own.
TEST_F(SqlRecordsetSteps, EachListSeesTheRowsAsTheyAreWhenItOpens) {
  Connection other;
  other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  auto fresh = [&] {
    Recordset all;
    OpenList(all, false);
    return Walk(all);
  };
  {
    Recordset done;
    OpenList(done, true);
    done.MoveLast();
    ASSERT_TRUE(done.KeysComplete());
    other.Execute("INSERT Items (No, Kind, Name) VALUES (2005, 0, 'After the first')");
    Recordset next;
    OpenList(next, true);
    ASSERT_FALSE(next.KeysComplete());
    EXPECT_EQ(Walk(next), fresh());
  }
  {
    Recordset left;
    OpenList(left, true);
    ASSERT_FALSE(left.KeysComplete());
  }
  other.Execute("INSERT Items (No, Kind, Name) VALUES (2995, 0, 'After the one left')");
  Recordset streaming, second;
  OpenList(streaming, true);
  const std::vector<int> before = fresh();
  other.Execute("INSERT Items (No, Kind, Name) VALUES (3005, 0, 'While streaming')");
  OpenList(second, true);
  ASSERT_FALSE(streaming.KeysComplete());
  ASSERT_FALSE(second.KeysComplete());
  EXPECT_EQ(Walk(second), fresh());
  EXPECT_EQ(Walk(streaming), before);
  EXPECT_EQ(streaming.RecordCount(), static_cast<long>(before.size()));
  EXPECT_EQ(std::count(before.begin(), before.end(), 2995), 1);
  EXPECT_EQ(std::count(before.begin(), before.end(), 3005), 0);
  EXPECT_EQ(Walk(second).back(), 3005);
}

TEST_F(SqlRecordsetSteps, WithinATransactionEveryIdIsReadAtOpen) {
  conn.BeginTrans();
  conn.Execute("INSERT Items (No, Kind, Name) VALUES (99999, 0, 'Uncommitted')");
  Recordset steps;
  OpenList(steps, true);
  EXPECT_TRUE(steps.KeysComplete());
  steps.MoveLast();
  EXPECT_EQ(steps.GetValue("No").AsI4(), 99999);
  conn.RollbackTrans();
  // A short list is read whole at open.
  Recordset few;
  few.ReadKeysInSteps(16);
  few.Open(conn, "SELECT No FROM Items WHERE No <= 100", CursorType::Static, false);
  EXPECT_TRUE(few.KeysComplete());
  EXPECT_EQ(few.RecordCount(), 10);
}

}  // namespace
}  // namespace brenlo::sql::testing
