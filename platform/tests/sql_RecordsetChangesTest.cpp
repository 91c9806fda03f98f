// Rows of an open recordset that something else changes: another recordset of the same connection, a
// statement of the connection, another connection. A changed row shows its new values (also when it no
// longer meets the recordset's filter), a deleted row is gone, a row whose key changed is gone; the
// recordset's own writes show as they did.
#include "platform/sql/Recordset.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/OleDate.h"
#include "platform/tests/sql_TestSupport.h"
#include "platform/text/Text.h"

namespace brenlo::sql::testing {
namespace {

// Tables keyed in each way the server's recordsets find their rows: a key of a text and a number, a
// key of one number (SQLite keeps it as the row number), a key of a time and a number, a unique index
// beside an identity column, and no key at all. Each has a whole number No (1..6 in order) and a Name.
struct KeyedTable {
  const char* name;
  const char* create;
  const char* insert;   // the columns given for row i: No, Name, then the others
};
const KeyedTable kTables[] = {
    {"Totals",
     "CREATE TABLE Totals (TillNo INT NOT NULL, Code CHAR(8) NOT NULL, No INT NOT NULL, Name VARCHAR(20) NOT NULL, "
     "Value MONEY NOT NULL DEFAULT (0), CONSTRAINT TotalsPrimary PRIMARY KEY (TillNo, Code))",
     "INSERT Totals (No, Name, TillNo, Code) VALUES (?, ?, 1, ?)"},
    {"Depts",
     "CREATE TABLE Depts (No INT NOT NULL, Name VARCHAR(20) NOT NULL, CONSTRAINT DeptsPrimary PRIMARY KEY (No))",
     "INSERT Depts (No, Name) VALUES (?, ?)"},
    {"History",
     "CREATE TABLE History (At DATETIME NOT NULL, No INT NOT NULL, Name VARCHAR(20) NOT NULL, "
     "CONSTRAINT HistoryPrimary PRIMARY KEY (At, No))",
     "INSERT History (No, Name, At) VALUES (?, ?, ?)"},
    {"Resources", "CREATE TABLE Resources (ID INT IDENTITY(1,1) NOT NULL, No INT NOT NULL, Name VARCHAR(20) NOT NULL)",
     "INSERT Resources (No, Name) VALUES (?, ?)"},
    {"Notes", "CREATE TABLE Notes (No INT NULL, Name VARCHAR(20) NULL)", "INSERT Notes (No, Name) VALUES (?, ?)"},
};
const size_t kKeyedTables = 4;   // all but the last have a key

class SqlRecordsetChanges : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  }
  void Make(const KeyedTable& t) {
    conn.Execute(t.create);
    if (std::string(t.name) == "Resources") conn.Execute("CREATE UNIQUE INDEX ResourcesID ON Resources (ID)");
    for (int i = 1; i <= 6; ++i) {
      std::vector<Variant> values = {Variant::FromI4(i), Variant::FromText(brenlo::text::Format("Row %d", i))};
      if (std::string(t.name) == "Totals") values.push_back(Variant::FromText(brenlo::text::Format("C%d", i)));
      if (std::string(t.name) == "History") values.push_back(Variant::FromDate(OleDateFromParts(2026, 12, 20, 10, 30, 15.25 + i)));
      conn.ExecuteBound(t.insert, values);
    }
  }
  // The rows a walk meets (those gone passed over), as "No:Name".
  static std::vector<std::string> Walk(Recordset& rs) {
    std::vector<std::string> rows;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
      rows.push_back(rs.GetValue("No").AsText() + ":" + rs.GetValue("Name").AsText());
    return rows;
  }
  // The row a move to a position lands on, "No:Name", with " at <position>" when it is not that one (a
  // row gone is passed over).
  static std::string At(Recordset& rs, long position) {
    rs.MoveToPosition(position);
    if (rs.IsEOF()) return "EOF";
    return rs.GetValue("No").AsText() + ":" + rs.GetValue("Name").AsText() +
           (rs.Position() == position ? "" : " at " + std::to_string(rs.Position()));
  }

  // The writers other than the recordset: each runs an UPDATE's SET on the rows of a condition, or
  // deletes them.
  struct Writer {
    const char* name;
    std::function<void(SqlRecordsetChanges&, const std::string& table, const std::string& column, const Variant& value,
                       const std::string& where)>
        set;
    std::function<void(SqlRecordsetChanges&, const std::string& table, const std::string& where)> remove;
  };
  static const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"another recordset of the connection",
         [](SqlRecordsetChanges& f, const std::string& table, const std::string& column, const Variant& value, const std::string& where) {
           Recordset rs;
           rs.Open(f.conn, "SELECT * FROM " + table + " WHERE " + where, CursorType::Keyset, false);
           ASSERT_FALSE(rs.IsEOF()) << where;
           rs.PutValue(column, value);
           rs.Update();
         },
         [](SqlRecordsetChanges& f, const std::string& table, const std::string& where) {
           Recordset rs;
           rs.Open(f.conn, "SELECT * FROM " + table + " WHERE " + where, CursorType::Keyset, false);
           ASSERT_FALSE(rs.IsEOF()) << where;
           rs.Delete();
         }},
        {"a statement of the connection",
         [](SqlRecordsetChanges& f, const std::string& table, const std::string& column, const Variant& value, const std::string& where) {
           f.conn.ExecuteBound("UPDATE " + table + " SET " + column + " = ? WHERE " + where, {value});
         },
         [](SqlRecordsetChanges& f, const std::string& table, const std::string& where) {
           f.conn.Execute("DELETE FROM " + table + " WHERE " + where);
         }},
        {"another connection",
         [](SqlRecordsetChanges& f, const std::string& table, const std::string& column, const Variant& value, const std::string& where) {
           f.other.ExecuteBound("UPDATE " + table + " SET " + column + " = ? WHERE " + where, {value});
         },
         [](SqlRecordsetChanges& f, const std::string& table, const std::string& where) {
           f.other.Execute("DELETE FROM " + table + " WHERE " + where);
         }},
    };
    return writers;
  }

  // For each writer: table t made anew, a recordset on it by No with every row read once (on the server
  // a page of rows is read ahead and each serves once as it was at that read, as read-ahead rows do; their
  // next reads are anew), then body.
  void ForEachWriter(const KeyedTable& t, const std::function<void(const Writer&, Recordset&)>& body) {
    for (const Writer& w : Writers()) {
      SCOPED_TRACE(w.name);
      Make(t);
      Recordset rs;
      rs.Open(conn, "SELECT * FROM " + std::string(t.name) + " ORDER BY No", CursorType::Keyset, false);
      ASSERT_EQ(Walk(rs).size(), 6u);
      body(w, rs);
      rs.Close();
      conn.Execute("DROP TABLE " + std::string(t.name));
    }
  }

  Connection other;
};
class SqlRecordsetChangesEngines : public OnBothEngines<SqlRecordsetChanges> {};
BRENLO_ON_BOTH_ENGINES(SqlRecordsetChangesEngines);

TEST_P(SqlRecordsetChangesEngines, ARowChangedElsewhereShowsItsNewValuesAndADeletedOneIsGone) {
  for (size_t t = 0; t < kKeyedTables; ++t) {
    for (const Writer& w : Writers()) {
      SCOPED_TRACE(std::string(kTables[t].name) + ", " + w.name);
      Make(kTables[t]);
      Recordset rs, filtered;
      rs.Open(conn, "SELECT * FROM " + std::string(kTables[t].name) + " ORDER BY No", CursorType::Keyset, false);
      filtered.Open(conn, "SELECT No, Name FROM " + std::string(kTables[t].name) + " WHERE Name LIKE 'Row%' ORDER BY No DESC",
                    CursorType::Keyset, false);
      // Every row read once (on the server a page of them is read ahead and each row of it serves once
      // as it was at that read, as read-ahead rows do; the rows' next reads are anew).
      ASSERT_EQ(Walk(rs).size(), 6u);
      ASSERT_EQ(Walk(filtered).size(), 6u);
      w.set(*this, kTables[t].name, "Name", Variant::FromText("Changed"), "No = 3");
      w.set(*this, kTables[t].name, "Name", Variant::FromText("Twice"), "No = 4");
      w.set(*this, kTables[t].name, "Name", Variant::FromText("Twice again"), "No = 4");
      w.remove(*this, kTables[t].name, "No = 5");
      EXPECT_EQ(At(rs, 2), "3:Changed");
      EXPECT_EQ(At(rs, 4), "6:Row 6 at 5");
      EXPECT_EQ(Walk(rs), (std::vector<std::string>{"1:Row 1", "2:Row 2", "3:Changed", "4:Twice again", "6:Row 6"}));
      EXPECT_EQ(rs.RecordCount(), 6);
      // The changed rows no longer meet the filter: they stay the recordset's rows, as changed.
      EXPECT_EQ(Walk(filtered), (std::vector<std::string>{"6:Row 6", "4:Twice again", "3:Changed", "2:Row 2", "1:Row 1"}));
      // Read anew later, and changed once more after that.
      w.set(*this, kTables[t].name, "Name", Variant::FromText("Third"), "No = 3");
      EXPECT_EQ(At(rs, 2), "3:Third");
      rs.Close();
      filtered.Close();
      conn.Execute("DROP TABLE " + std::string(kTables[t].name));
    }
  }
}

// A key of one whole number: SQLite keeps it as the row number, so both engines find the row by it.
TEST_P(SqlRecordsetChangesEngines, ARowWhoseKeyWasChangedElsewhereIsGone) {
  ForEachWriter(kTables[1], [&](const Writer& w, Recordset& rs) {
    w.set(*this, "Depts", "No", Variant::FromI4(30), "No = 3");
    EXPECT_EQ(At(rs, 2), "4:Row 4 at 3");
    EXPECT_EQ(Walk(rs), (std::vector<std::string>{"1:Row 1", "2:Row 2", "4:Row 4", "5:Row 5", "6:Row 6"}));
  });
}

// A key of a text and a number, changed elsewhere in its case and trailing blanks only: still the row's
// key (both engines compare texts without regard to them), so the row shows.
TEST_P(SqlRecordsetChangesEngines, AKeyTextChangedOnlyInCaseStaysTheRowsKey) {
  ForEachWriter(kTables[0], [&](const Writer& w, Recordset& rs) {
    w.set(*this, "Totals", "Code", Variant::FromText("c3  "), "No = 3");
    w.set(*this, "Totals", "Name", Variant::FromText("Lower"), "No = 3");
    EXPECT_EQ(At(rs, 2), "3:Lower");
    EXPECT_EQ(rs.GetValue("Code").AsText(), "c3      ");
    // Read again by the key as it now is.
    w.set(*this, "Totals", "Name", Variant::FromText("Again"), "No = 3");
    EXPECT_EQ(At(rs, 2), "3:Again");
  });
}

// The recordset's own update (a key column too), delete and new row show in it, in every kind of table,
// also after the rows are read anew; another recordset opened later sees the same rows.
TEST_P(SqlRecordsetChangesEngines, TheRecordsetsOwnWritesShow) {
  for (const KeyedTable& t : kTables) {
    SCOPED_TRACE(t.name);
    Make(t);
    const std::string table = t.name;
    Recordset rs;
    rs.Open(conn, "SELECT * FROM " + table + " WHERE Name LIKE 'Row%' ORDER BY No", CursorType::Keyset, false);
    rs.MoveToPosition(1);
    rs.PutValue("Name", Variant::FromText("Own"));   // out of the filter: still the recordset's row
    rs.Update();
    EXPECT_EQ(At(rs, 1), "2:Own");
    rs.MoveToPosition(2);
    rs.PutValue("No", Variant::FromI4(33));          // the key of Depts
    if (table == "Totals") rs.PutValue("Code", Variant::FromText("K33"));
    rs.Update();
    EXPECT_EQ(At(rs, 2), "33:Row 3");
    rs.MoveToPosition(3);
    rs.Delete();
    EXPECT_TRUE(rs.IsDeleted());
    rs.AddNew();   // on the row just deleted; cancelled, that row is current again
    rs.PutValue("Name", Variant::FromText("Cancelled"));
    rs.CancelUpdate();
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_EQ(rs.Position(), 3);
    rs.AddNew();
    rs.PutValue("No", Variant::FromI4(7));
    rs.PutValue("Name", Variant::FromText("New"));
    if (table == "Totals") {
      rs.PutValue("TillNo", Variant::FromI4(2));
      rs.PutValue("Code", Variant::FromText("C7"));
    }
    if (table == "History") rs.PutValue("At", Variant::FromDate(OleDateFromParts(2026, 12, 21, 9, 0, 0.5)));
    rs.Update();
    EXPECT_EQ(rs.GetValue("Name").AsText(), "New");
    const std::vector<std::string> expected = {"1:Row 1", "2:Own", "33:Row 3", "5:Row 5", "6:Row 6", "7:New"};
    EXPECT_EQ(Walk(rs), expected);
    // A statement of the connection (of no row): every row is read anew, by its key as it now is.
    conn.Execute("UPDATE " + table + " SET Name = 'None' WHERE No = 99");
    EXPECT_EQ(Walk(rs), expected);
    rs.MoveToPosition(2);
    rs.PutValue("Name", Variant::FromText("Again"));   // written by its changed key
    rs.Update();
    EXPECT_EQ(At(rs, 2), "33:Again");
    std::unique_ptr<Recordset> clone = rs.Clone();
    EXPECT_EQ(Walk(*clone), (std::vector<std::string>{"1:Row 1", "2:Own", "33:Again", "5:Row 5", "6:Row 6", "7:New"}));
    Recordset later;
    later.Open(conn, "SELECT * FROM " + table + " ORDER BY No", CursorType::Keyset, false);
    EXPECT_EQ(Walk(later), (std::vector<std::string>{"1:Row 1", "2:Own", "5:Row 5", "6:Row 6", "7:New", "33:Again"}));
    clone.reset();
    rs.Close();
    later.Close();
    conn.Execute("DROP TABLE " + table);
  }
}

// A key whose text has a letter outside Windows-1252 (another program wrote it; the system's texts cannot
// hold it, and read it as '?'): the recordset writes that row, not the one whose key is '?'.
TEST_P(SqlRecordsetChangesEngines, AKeyWithALetterOutsideWindows1252FindsItsOwnRow) {
  Make(kTables[0]);
  conn.Execute(std::string("INSERT Totals (TillNo, Code, No, Name) VALUES (1, ") + (OnPostgres() ? "chr(261)" : "char(261)") +
               ", 7, 'Special')");
  conn.Execute("INSERT Totals (TillNo, Code, No, Name) VALUES (1, '?', 8, 'Other')");
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Totals ORDER BY No", CursorType::Keyset, false);
  ASSERT_EQ(Walk(rs).size(), 8u);
  EXPECT_EQ(At(rs, 6), "7:Special");
  rs.PutValue("Name", Variant::FromText("Changed"));
  rs.Update();
  EXPECT_EQ(Value("SELECT Name FROM Totals WHERE No = 7").AsText(), "Changed");
  EXPECT_EQ(Value("SELECT Name FROM Totals WHERE No = 8").AsText(), "Other");
  const std::vector<std::string> rows = Walk(rs);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[6], "7:Changed");
  EXPECT_EQ(rows[7], "8:Other");
  EXPECT_EQ(At(rs, 6), "7:Changed");
  rs.Delete();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Totals WHERE No = 7").AsI4(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Totals WHERE No = 8").AsI4(), 1);
  EXPECT_EQ(At(rs, 7), "8:Other");
}

// On the server only: SQLite finds a row by its row number, which a change of a key that is not that
// number leaves as it was, so the row shows there with its new key.
class SqlRecordsetChangesServer : public OnBothEngines<SqlRecordsetChanges> {};
INSTANTIATE_TEST_SUITE_P(Engines, SqlRecordsetChangesServer, ::testing::Values(Engine::Postgres), brenlo::testkit::EngineName);

TEST_P(SqlRecordsetChangesServer, ARowWhoseKeyOfTextAndNumberWasChangedElsewhereIsGone) {
  ForEachWriter(kTables[0], [&](const Writer& w, Recordset& rs) {
    w.set(*this, "Totals", "Code", Variant::FromText("D3"), "No = 3");
    w.set(*this, "Totals", "TillNo", Variant::FromI4(9), "No = 4");
    EXPECT_EQ(At(rs, 2), "5:Row 5 at 4");
    EXPECT_EQ(Walk(rs), (std::vector<std::string>{"1:Row 1", "2:Row 2", "5:Row 5", "6:Row 6"}));
  });
}

}  // namespace
}  // namespace brenlo::sql::testing
