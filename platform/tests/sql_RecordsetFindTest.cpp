// Find on a recordset: an equality on a keyed or indexed column is looked up through the index, any
// other criterion walks the rows. Both must find the same rows, so every case runs on a table with
// the keys and on the same rows in a table without any.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sql/Recordset.h"
#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

class SqlRecordsetFind : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    conn.Execute("CREATE TABLE Keyed (PLU BIGINT NOT NULL PRIMARY KEY, Barcode VARCHAR(20) NULL, Dept INT NULL, "
                 "CONSTRAINT KeyedBarcode UNIQUE (Barcode))");
    conn.Execute("CREATE INDEX KeyedDept ON Keyed (Dept)");
    conn.Execute("CREATE TABLE Plain (PLU BIGINT NOT NULL, Barcode VARCHAR(20) NULL, Dept INT NULL)");
    // Texts in Windows-1252: "Crème", "Ã©" (not "é" read the wrong way) and "é".
    const struct { int plu; const char* barcode; int dept; } rows[] = {
        {10, "ABC", 1}, {20, "Cr\xE8me", 2}, {30, "\xC3\xA9", 1}, {40, nullptr, 2}, {50, "\xE9", 1}, {60, "x1", 3},
    };
    for (const char* table : {"Keyed", "Plain"})
      for (const auto& r : rows)
        conn.ExecuteBound(std::string("INSERT ") + table + " (PLU, Barcode, Dept) VALUES (?, ?, ?)",
                          {Variant::FromI8(r.plu), r.barcode ? Variant::FromText(r.barcode) : Variant::Null(),
                           Variant::FromI4(r.dept)});
  }

  // The PLU found, 0 when the search ended at EOF (forward) or BOF (backward), -1 when it ended wrong.
  static long Found(Recordset& rs, const std::string& criteria, long start, int direction) {
    rs.MoveToPosition(start);
    if (rs.Find(criteria, direction)) return rs.GetValue("PLU").AsI4();
    return (direction > 0 ? rs.IsEOF() : rs.IsBOF()) ? 0 : -1;
  }
};
// The tests that hold on both engines.
class SqlRecordsetFindEngines : public OnBothEngines<SqlRecordsetFind> {};
BRENLO_ON_BOTH_ENGINES(SqlRecordsetFindEngines);

TEST_P(SqlRecordsetFindEngines, KeyedAndPlainTablesFindTheSameRows) {
  struct Case { const char* criteria; long start; int direction; long plu; };
  const Case all[] = {
      {"PLU = 30", 0, 1, 30},           {"PLU = 30", 3, 1, 0},              {"PLU = 30", 5, -1, 30},
      {"PLU = 30", 2, 1, 30},           {"PLU = 30.0", 0, 1, 30},           {"PLU = 30.5", 0, 1, 0},
      {"PLU = '030'", 0, 1, 0},         {"PLU = '30'", 0, 1, 30},           {"PLU = 99", 0, 1, 0},
      {"Barcode = 'abc  '", 0, 1, 10},  {"Barcode = 'CR\xC8ME'", 0, 1, 20}, {"Barcode = '\xC9'", 0, 1, 50},
      {"Barcode = '\xC3\xA9'", 5, -1, 30}, {"Barcode = NULL", 0, 1, 40},  {"Barcode = 'ABCDEFGHIJKLMNOPQRSTU'", 0, 1, 0},
      {"Barcode LIKE 'a*'", 0, 1, 10},  {"Barcode = 'x1'", 5, -1, 60},      {"Barcode = 'x1'", 4, -1, 0},
      {"Dept = 1", 1, 1, 30},           {"Dept = 1", 3, 1, 50},             {"Dept = 1", 5, 1, 0},
      {"Dept = 1", 4, -1, 50},          {"Dept = 1", 3, -1, 30},            {"Dept = 3", 0, 1, 60},
      {"Dept = 1.5", 0, 1, 0},          {"Dept = '1'", 1, 1, 30},           {"Dept > 1", 0, 1, 20},
  };
  for (const char* table : {"Keyed", "Plain"}) {
    Recordset rs;
    rs.Open(conn, std::string("SELECT * FROM ") + table + " ORDER BY PLU", CursorType::Keyset, false);
    for (const Case& c : all)
      EXPECT_EQ(Found(rs, c.criteria, c.start, c.direction), c.plu) << table << ": " << c.criteria << " from " << c.start;
  }
  // Rows of the table outside the recordset are not found; the recordset's order holds.
  const Case some[] = {
      {"Dept = 3", 0, 1, 0}, {"Dept = 1", 0, 1, 50}, {"Dept = 1", 1, 1, 30}, {"Dept = 1", 3, -1, 30},
      {"PLU = 60", 0, 1, 0}, {"PLU = 10", 0, 1, 10}, {"Barcode = 'abc'", 3, -1, 0}, {"Barcode = 'abc'", 3, 1, 10},
  };
  for (const char* table : {"Keyed", "Plain"}) {
    Recordset rs;
    rs.Open(conn, std::string("SELECT * FROM ") + table + " WHERE Dept <> 3 ORDER BY PLU DESC", CursorType::Keyset, false);
    for (const Case& c : some)
      EXPECT_EQ(Found(rs, c.criteria, c.start, c.direction), c.plu) << table << ": " << c.criteria << " from " << c.start;
  }
}

TEST_P(SqlRecordsetFindEngines, LookUpsFollowNewDeletedAndChangedRows) {
  for (const char* table : {"Keyed", "Plain"}) {
    SCOPED_TRACE(table);
    Recordset rs;
    rs.Open(conn, std::string("SELECT * FROM ") + table + " ORDER BY PLU", CursorType::Keyset, false);
    auto clone = rs.Clone();
    ASSERT_TRUE(rs.Find("PLU = 30", 1));  // the first look-up
    // A row added after it is found, by this recordset and by its clone.
    rs.AddNew();
    rs.PutValue("PLU", Variant::FromI8(70));
    rs.PutValue("Barcode", Variant::FromText("NEW"));
    rs.PutValue("Dept", Variant::FromI4(1));
    rs.MoveFirst();
    EXPECT_TRUE(rs.Find("Barcode = 'new'", 1));
    EXPECT_EQ(rs.Position(), 6);
    EXPECT_TRUE(clone->Find("PLU = 70", 1));
    EXPECT_EQ(clone->Position(), 6);
    // A pending change of the key is written before the search and the row is found by its new key.
    rs.MoveToPosition(2);
    rs.PutValue("PLU", Variant::FromI8(35));
    EXPECT_TRUE(rs.Find("PLU = 35", 1));
    EXPECT_EQ(rs.Position(), 2);
    rs.MoveFirst();
    EXPECT_FALSE(rs.Find("PLU = 30", 1));
    // A deleted row is passed over.
    rs.MoveToPosition(2);
    rs.Delete();
    rs.MoveFirst();
    EXPECT_TRUE(rs.Find("Dept = 1", 1));
    EXPECT_EQ(rs.GetValue("PLU").AsI4(), 10);
    rs.MoveNext();
    EXPECT_TRUE(rs.Find("Dept = 1", 1));
    EXPECT_EQ(rs.GetValue("PLU").AsI4(), 50);
    rs.MoveFirst();
    EXPECT_FALSE(rs.Find("PLU = 35", 1));
    EXPECT_TRUE(rs.IsEOF());
  }
}

// MoveFirst stands on the first row that exists: a look-up straight after it starts there, and with
// no row left it fails as on a recordset with no current row.
TEST_F(SqlRecordsetFind, ALookUpAfterMoveFirstStartsAtTheFirstRowThatExists) {
  for (const char* table : {"Keyed", "Plain"}) {
    SCOPED_TRACE(table);
    Recordset rs;
    rs.Open(conn, std::string("SELECT * FROM ") + table + " ORDER BY PLU", CursorType::Keyset, false);
    conn.Execute(std::string("DELETE FROM ") + table + " WHERE PLU IN (10, 20)");   // not through the list
    struct Case { const char* criteria; int dir; long position; long plu; };
    const Case cases[] = {
        {"PLU = 50", 1, 4, 50},   {"Barcode = 'x1'", 1, 5, 60}, {"PLU = 30", 1, 2, 30},  {"PLU = 30", -1, 2, 30},
        {"PLU = 40", -1, -1, 0},  {"PLU = 10", 1, 6, 0},        {"PLU = 99", 1, 6, 0},   {"Barcode = 'abc'", 1, 6, 0},
        {"Dept = 1", 1, 2, 30},   {"Dept = 2", 1, 3, 40},       {"Barcode = NULL", 1, 3, 40},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.criteria) + (c.dir > 0 ? " forward" : " back"));
      rs.MoveFirst();
      EXPECT_EQ(rs.Find(c.criteria, c.dir), c.plu != 0);
      EXPECT_EQ(rs.Position(), c.position);
      if (c.plu) {
        EXPECT_EQ(rs.GetValue("PLU").AsI4(), c.plu);
        rs.MoveNext();
        EXPECT_EQ(rs.IsEOF(), c.position == 5);
      } else {
        EXPECT_TRUE(c.dir > 0 ? rs.IsEOF() : rs.IsBOF());
      }
    }
    // Where MoveFirst stands, by every way of asking.
    rs.MoveFirst();
    EXPECT_EQ(rs.Position(), 2);
    rs.MoveFirst();
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_FALSE(rs.IsEOF());
    EXPECT_FALSE(rs.IsDeleted());
    rs.MoveFirst();
    EXPECT_EQ(rs.GetValue("PLU").AsI4(), 30);
    rs.MoveFirst();
    ASSERT_NE(rs.RowAsRead(), nullptr);
    EXPECT_EQ((*rs.RowAsRead())[0].AsI4(), 30);
    rs.MoveFirst();
    rs.MoveNext();
    EXPECT_EQ(rs.GetValue("PLU").AsI4(), 40);
    rs.MoveFirst();
    rs.Move(1);
    EXPECT_EQ(rs.GetValue("PLU").AsI4(), 40);
    rs.MoveFirst();
    rs.PutValue("Dept", Variant::FromI4(7));
    rs.Update();
    EXPECT_EQ(conn.QueryValue(std::string("SELECT Dept FROM ") + table + " WHERE PLU = 30").AsI4(), 7);
    rs.MoveFirst();
    EXPECT_EQ(rs.Clone()->GetValue("PLU").AsI4(), 30);
    // With no row left, the recordset stands at its end and a look-up has no current row.
    conn.Execute(std::string("DELETE FROM ") + table);
    for (const char* criteria : {"PLU = 30", "PLU = 99", "Dept = 1", "Barcode = 'x1'"}) {
      SCOPED_TRACE(criteria);
      rs.MoveFirst();
      EXPECT_THROW(rs.Find(criteria, 1), SqlError);
      rs.MoveFirst();
      EXPECT_TRUE(rs.IsEOF());
      EXPECT_EQ(rs.Position(), 6);
    }
  }
}

// The rows of a list in its order, as a walk reads them.
struct ListRow {
  long plu;
  std::string barcode;  // "" for NULL
  long dept;
};
std::string BarcodeOf(const Recordset& rs) {
  const Variant barcode = rs.GetValue("Barcode");
  return barcode.IsNull() ? std::string() : barcode.AsText();
}
std::vector<ListRow> ReadList(Recordset& rs) {
  std::vector<ListRow> rows;
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) rows.push_back({rs.GetValue("PLU").AsI4(), BarcodeOf(rs), rs.GetValue("Dept").AsI4()});
  return rows;
}

// Where a search from start in direction dir must end: the nearest row whose column equals the value
// (exact texts and whole numbers), else EOF (the row count) going forward or BOF (-1) going back.
long Expected(const std::vector<ListRow>& rows, char column, long value, const std::string& text, long start, int dir) {
  for (long p = start; p >= 0 && p < static_cast<long>(rows.size()); p += dir) {
    const ListRow& r = rows[static_cast<size_t>(p)];
    if (column == 'P' ? r.plu == value : column == 'D' ? r.dept == value : r.barcode == text) return p;
  }
  return dir > 0 ? static_cast<long>(rows.size()) : -1;
}

// Searches every criterion from every row in both directions and checks where the recordset stands:
// the row found, read whole as a move onto it reads it, or EOF/BOF.
void ExpectLookUps(Recordset& rs, const std::vector<ListRow>& rows, const std::string& what) {
  struct Criterion { char column; long value; const char* text; };
  const Criterion all[] = {
      {'P', 10, ""}, {'P', 30, ""}, {'P', 60, ""}, {'P', 99, ""}, {'B', 0, "ABC"}, {'B', 0, "x1"}, {'B', 0, "none"},
      {'D', 1, ""},  {'D', 2, ""},  {'D', 3, ""},  {'D', 9, ""},
  };
  for (const Criterion& c : all) {
    const std::string criteria = c.column == 'P'   ? "PLU = " + std::to_string(c.value)
                                 : c.column == 'D' ? "Dept = " + std::to_string(c.value)
                                                   : std::string("Barcode = '") + c.text + "'";
    for (long start = 0; start < static_cast<long>(rows.size()); ++start)
      for (int dir : {1, -1}) {
        SCOPED_TRACE(what + ": " + criteria + " from " + std::to_string(start) + (dir > 0 ? " forward" : " back"));
        rs.MoveToPosition(start);
        const long want = Expected(rows, c.column, c.value, c.text, start, dir);
        const bool found = rs.Find(criteria, dir);
        ASSERT_EQ(found, want >= 0 && want < static_cast<long>(rows.size()));
        ASSERT_EQ(rs.Position(), want);
        if (!found) {
          EXPECT_TRUE(dir > 0 ? rs.IsEOF() : rs.IsBOF());
          continue;
        }
        const ListRow& r = rows[static_cast<size_t>(want)];
        EXPECT_EQ(rs.GetValue("PLU").AsI4(), r.plu);
        EXPECT_EQ(rs.GetValue("Dept").AsI4(), r.dept);
        EXPECT_EQ(BarcodeOf(rs), r.barcode);
        // The recordset walks on from the row found.
        rs.MoveNext();
        EXPECT_EQ(rs.IsEOF(), want + 1 == static_cast<long>(rows.size()));
        if (!rs.IsEOF()) {
          EXPECT_EQ(rs.GetValue("PLU").AsI4(), rows[static_cast<size_t>(want + 1)].plu);
        }
      }
  }
}

TEST_P(SqlRecordsetFindEngines, LookUpsHoldInEveryOrderOfTheList) {
  // In the order of the rows' numbers, against it, and in orders of other columns; every id read at
  // open or two at open and the others as they are reached.
  const char* orders[] = {"PLU", "PLU DESC", "Dept, PLU", "Dept DESC, PLU DESC", "Barcode, PLU"};
  for (const char* table : {"Keyed", "Plain"})
    for (const char* order : orders)
      for (long steps : {0L, 2L}) {
        const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY " + order;
        Recordset whole, rs;
        whole.Open(conn, sql, CursorType::Keyset, false);
        const std::vector<ListRow> rows = ReadList(whole);
        ASSERT_EQ(rows.size(), 6u) << sql;
        rs.ReadKeysInSteps(steps);
        rs.Open(conn, sql, CursorType::Keyset, false);
        ExpectLookUps(rs, rows, sql + (steps ? " in steps" : ""));
      }
}

TEST_P(SqlRecordsetFindEngines, LookUpsFollowEditsThatLeaveTheOrderAndARequery) {
  for (const char* table : {"Keyed", "Plain"}) {
    SCOPED_TRACE(table);
    const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY PLU";
    Recordset rs;
    rs.ReadKeysInSteps(2);
    rs.Open(conn, sql, CursorType::Keyset, false);
    ASSERT_TRUE(rs.Find("PLU = 20", 1));   // a first look-up before the edits
    // A key changed out of the list's order: the row stays where it stood, found by its new key.
    rs.PutValue("PLU", Variant::FromI8(65));
    rs.PutValue("Barcode", Variant::FromText("moved"));
    rs.Update();
    // A row added with a key before every other: it comes last in the list.
    rs.AddNew();
    rs.PutValue("PLU", Variant::FromI8(5));
    rs.PutValue("Barcode", Variant::FromText("first"));
    rs.PutValue("Dept", Variant::FromI4(2));
    rs.Update();
    // A row deleted through the list, and one changed by another statement.
    rs.MoveToPosition(2);
    rs.Delete();
    // (On the server a recordset over a table without a key reads a row changed by another writer as
    // deleted: there the change goes through the list.)
    if (OnPostgres() && std::string(table) == "Plain") {
      rs.MoveToPosition(4);
      rs.PutValue("Barcode", Variant::FromText("zz"));
      rs.PutValue("Dept", Variant::FromI4(3));
      rs.Update();
    } else {
      conn.Execute(std::string("UPDATE ") + table + " SET Barcode = 'zz', Dept = 3 WHERE PLU = 50");
    }
    const std::vector<ListRow> edited = {{10, "ABC", 1}, {65, "moved", 2}, {0, "", 0},       {40, "", 2},
                                         {50, "zz", 3},  {60, "x1", 3},    {5, "first", 2}};
    struct Case { const char* criteria; long start; int dir; long position; };
    const Case cases[] = {
        {"PLU = 65", 0, 1, 1},         {"PLU = 20", 0, 1, 7},          {"PLU = 5", 0, 1, 6},
        {"PLU = 5", 6, -1, 6},         {"PLU = 5", 5, -1, -1},         {"PLU = 30", 0, 1, 7},
        {"PLU = 60", 6, -1, 5},        {"Barcode = 'moved'", 6, -1, 1}, {"Barcode = 'zz'", 0, 1, 4},
        {"Barcode = 'first'", 1, 1, 6}, {"Dept = 3", 0, 1, 4},         {"Dept = 3", 5, 1, 5},
        {"Dept = 2", 2, 1, 3},         {"Dept = 2", 6, -1, 6},         {"Dept = 1", 1, 1, 7},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.criteria) + " from " + std::to_string(c.start));
      rs.MoveToPosition(c.start == 2 ? 3 : c.start);   // the deleted row cannot be stood on
      EXPECT_EQ(rs.Find(c.criteria, c.dir), c.position >= 0 && c.position < 7);
      EXPECT_EQ(rs.Position(), c.position);
      if (c.position >= 0 && c.position < 7) {
        const ListRow& r = edited[static_cast<size_t>(c.position)];
        EXPECT_EQ(rs.GetValue("PLU").AsI4(), r.plu);
        EXPECT_EQ(BarcodeOf(rs), r.barcode);
        EXPECT_EQ(rs.GetValue("Dept").AsI4(), r.dept);
      }
    }
    // A clone shares the edited rows.
    auto clone = rs.Clone();
    EXPECT_TRUE(clone->Find("PLU = 5", 1));
    EXPECT_EQ(clone->Position(), 6);
    // A requery lists the rows in their order again and finds them there.
    Recordset again;
    again.ReadKeysInSteps(2);
    again.Open(conn, sql, CursorType::Keyset, false);
    const std::vector<ListRow> rows = ReadList(again);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front().plu, 5);
    EXPECT_EQ(rows.back().plu, 65);
    ExpectLookUps(again, rows, "after the requery");
  }
}

}  // namespace
}  // namespace brenlo::sql::testing
