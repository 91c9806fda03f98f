// Find on a recordset: an equality on a keyed or indexed column is looked up through the index, any
// other criterion walks the rows. Both must find the same rows, so every case runs on a table with
// the keys and on the same rows in a table without any.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace brenlo::sql::testing
