// Rows read ahead for a view's paint: the rows a recordset reads ahead by one statement are those it
// reads one by one, in the same order, whatever was written before, and a write of the connection
// between the read and a row's turn has the row read again. Rows read whole by the SELECT at open are
// those too, as they stood at open, and cannot be changed.
#include "platform/sql/Recordset.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

constexpr int kStockRows = 120;
constexpr long kStockAhead = 16;

class SqlRecordsetReadAhead : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    Fill();
  }
  void Fill() {
    conn.Execute("CREATE TABLE Stock (No INT NOT NULL, Name VARCHAR(20) NULL, Price MONEY NOT NULL, Weight FLOAT NULL, "
                 "Added DATETIME NULL, Active BIT NOT NULL DEFAULT (1), CONSTRAINT StockPrimary PRIMARY KEY (No))");
    conn.BeginTrans();
    for (int i = 1; i <= kStockRows; ++i)
      conn.ExecuteBound("INSERT Stock (No, Name, Price, Weight, Added, Active) VALUES (?, ?, ?, ?, ?, ?)",
                        {Variant::FromI4(i * 10), i % 7 == 0 ? Variant::Null() : Variant::FromText("Cr\xE8me " + std::to_string(kStockRows - i)),
                         Variant::FromText(std::to_string(i % 9) + ".25"),
                         i % 5 == 0 ? Variant::Null() : Variant::FromR8(i * 0.5), i % 4 == 0 ? Variant::Null() : Variant::FromText("2026-12-0" + std::to_string(1 + i % 9)),
                         Variant::FromI4(i % 2)});
    conn.CommitTrans();
  }

  // A row as its fields' kinds and values.
  static std::vector<std::string> Row(Recordset& rs) {
    std::vector<std::string> row;
    for (int k = 0; k < rs.FieldCount(); ++k) {
      const Variant v = rs.GetValue(k);
      row.push_back(std::to_string(static_cast<int>(v.Type())) + ":" + v.AsText());
    }
    return row;
  }
  // Every row forward by position (MoveToPosition from 0, then each next), then backward from the last.
  static std::vector<std::vector<std::string>> Walk(Recordset& rs) {
    std::vector<std::vector<std::string>> rows;
    for (rs.MoveToPosition(0); !rs.IsEOF(); rs.MoveNext()) rows.push_back(Row(rs));
    for (rs.MoveLast(); !rs.IsBOF(); rs.MovePrevious()) rows.push_back(Row(rs));
    return rows;
  }
  // The rows at positions from..to, each moved to by position as a view's paint does, with the
  // position each lands on less `shift`.
  static std::vector<std::vector<std::string>> Positions(Recordset& rs, long from, long to, long shift = 0) {
    std::vector<std::vector<std::string>> rows;
    for (long p = from; p <= to; ++p) {
      rs.MoveToPosition(p);
      rows.push_back(rs.IsDeleted() ? std::vector<std::string>{"deleted"} : Row(rs));
      rows.back().push_back("at " + std::to_string(rs.Position() - shift));
    }
    return rows;
  }
  using Rows = std::vector<std::vector<std::string>>;
  // The first row where two lists of rows differ, for a readable failure.
  static ::testing::AssertionResult Same(const Rows& a, const Rows& b) {
    for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
      if (k < a.size() && k < b.size() && a[k] == b[k]) continue;
      auto show = [&](const Rows& r) {
        std::string t;
        if (k >= r.size()) return std::string("(none)");
        for (const std::string& v : r[k]) t += v + " | ";
        return t;
      };
      return ::testing::AssertionFailure() << "row " << k << " of " << a.size() << "/" << b.size() << ": " << show(a) << " against " << show(b);
    }
    return ::testing::AssertionSuccess();
  }
  void Open(Recordset& rs, const std::string& source, long ahead) {
    rs.Open(conn, source, CursorType::Keyset, source.find(' ') == std::string::npos);
    rs.ReadAhead(ahead);
  }
  static const std::vector<std::string>& Sources() {
    static const std::vector<std::string> sources = {
        "Stock",                                                                // the whole table
        "SELECT * FROM Stock ORDER BY No",
        "SELECT No, Name, Price FROM Stock WHERE Price > 2 AND Active = 1 ORDER BY Name, No",   // a filter
        "SELECT * FROM Stock ORDER BY Weight DESC, No",                         // a sort, NULLs among the keys
        "SELECT No, Price * 2 AS Twice, Name, Added FROM Stock WHERE No % 3 <> 0 ORDER BY No DESC",  // expressions
    };
    return sources;
  }
};
class SqlRecordsetReadAheadEngines : public OnBothEngines<SqlRecordsetReadAhead> {};
BRENLO_ON_BOTH_ENGINES(SqlRecordsetReadAheadEngines);

TEST_P(SqlRecordsetReadAheadEngines, RowsReadAheadAreTheRowsReadOneByOne) {
  for (const std::string& source : Sources()) {
    Recordset one, ahead;
    Open(one, source, 0);
    Open(ahead, source, kStockAhead);
    const auto rows = Walk(one);
    ASSERT_GT(rows.size(), 2 * kStockAhead) << source;
    EXPECT_TRUE(Same(Walk(ahead), rows)) << source;
    // Jumps forward and back, across the rows read ahead and beyond them.
    EXPECT_TRUE(Same(Positions(ahead, 5, 30), Positions(one, 5, 30))) << source;
    EXPECT_TRUE(Same(Positions(ahead, 2, 9), Positions(one, 2, 9))) << source;
    ahead.ReadAhead(3);
    EXPECT_TRUE(Same(Positions(ahead, 0, 12), Positions(one, 0, 12))) << source;
  }
}

TEST_P(SqlRecordsetReadAheadEngines, RowsReadAheadAfterEditsAndDeletesAreTheRowsReadOneByOne) {
  Connection other;
  other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  // Sources in an order of their own (the server's table order follows its updates); on the server a
  // list with an expression is read whole, not updatable.
  std::vector<std::string> sources(Sources().begin() + 1, Sources().end() - (OnPostgres() ? 1 : 0));
  for (const std::string& source : sources) {
    if (source != sources.front()) {   // the table anew
      conn.Execute("DROP TABLE Stock");
      Fill();
    }
    // Another connection's edits, deletes and a new row, then the recordset's own edit and delete
    // among the rows it read ahead.
    other.Execute("UPDATE Stock SET Name = 'Other ' + CAST(No AS VARCHAR(10)), Price = Price + 1 WHERE No IN (120, 130, 450)");
    other.Execute("DELETE FROM Stock WHERE No IN (140, 460)");
    other.Execute("INSERT Stock (No, Name, Price) VALUES (5, 'Added', 8)");
    Recordset ahead;
    Open(ahead, source, kStockAhead);
    // The edit keeps the row's place among the names.
    for (ahead.MoveToPosition(4); ahead.GetValue("Name").IsNull();) ahead.MoveNext();
    ahead.PutValue("Name", Variant::FromText(ahead.GetValue("Name").AsText() + " edited"));
    ahead.Update();
    ahead.MoveToPosition(6);
    ahead.Delete();
    ASSERT_TRUE(ahead.IsDeleted());
    Recordset one;
    Open(one, source, 0);
    const auto rows = Walk(one);
    EXPECT_TRUE(Same(Walk(ahead), rows)) << source;
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::vector<std::string>& r) {
                return std::any_of(r.begin(), r.end(), [](const std::string& v) { return v.find(" edited") != std::string::npos; });
              }),
              2)
        << source;   // once each way
    ahead.ReadAhead(kStockAhead);
    EXPECT_TRUE(Same(Positions(ahead, 7, 40, 1), Positions(one, 6, 39))) << source;   // one has no row for the one deleted
  }
}

// A row read ahead is the database's at that read, another connection's later commit notwithstanding,
// until it has served once or ReadAhead drops the rows not served; a row read by itself is read anew.
TEST_F(SqlRecordsetReadAhead, ARowReadAheadIsTheDatabasesAtTheReadAndServesOnce) {
  Connection other;
  other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  Recordset one, ahead;
  Open(one, "SELECT No, Name FROM Stock ORDER BY No", 0);
  Open(ahead, "SELECT No, Name FROM Stock ORDER BY No", 10);
  ahead.MoveToPosition(0);   // rows 0 to 9 read
  one.MoveToPosition(0);
  other.Execute("UPDATE Stock SET Name = 'Later' WHERE No IN (30, 40, 50)");
  ahead.MoveToPosition(2);
  EXPECT_EQ(ahead.GetValue("Name").AsText(), "Cr\xE8me 117");
  one.MoveToPosition(2);
  EXPECT_EQ(one.GetValue("Name").AsText(), "Later");
  ahead.MoveToPosition(2);   // served once: read again, with the rows after it
  EXPECT_EQ(ahead.GetValue("Name").AsText(), "Later");
  ahead.MoveToPosition(3);
  EXPECT_EQ(ahead.GetValue("Name").AsText(), "Later");
  ahead.MoveToPosition(0);   // rows 0 to 9 read again
  other.Execute("UPDATE Stock SET Name = 'Dropped' WHERE No = 50");
  ahead.ReadAhead(0);
  ahead.MoveToPosition(4);
  EXPECT_EQ(ahead.GetValue("Name").AsText(), "Dropped");
}

// Rows read ahead (on the server, a page of rows read by id) and then changed or deleted by a statement
// of the same connection are read again at their turn, as rows read one by one are: a changed row shows
// its new values, a deleted one is gone.
TEST_P(SqlRecordsetReadAheadEngines, RowsReadBeforeTheConnectionsOwnStatementsAreReadAgain) {
  const std::string source = "SELECT No, Name, Price FROM Stock WHERE No % 3 <> 0 ORDER BY No DESC";
  Recordset one, ahead;
  Open(one, source, 0);
  Open(ahead, source, kStockAhead);
  ahead.MoveToPosition(0);
  conn.Execute("UPDATE Stock SET Price = Price + 100 WHERE No % 20 = 0");
  conn.Execute("DELETE FROM Stock WHERE No IN (1160, 1130)");
  const Rows read = Positions(ahead, 1, 20);
  EXPECT_TRUE(Same(read, Positions(one, 1, 20)));
  for (const auto& r : read) {
    ASSERT_GE(r.size(), 3u);
    const int no = std::stoi(r[0].substr(r[0].find(':') + 1));
    EXPECT_TRUE(no != 1160 && no != 1130) << no << " was deleted";
    if (no % 20 == 0) {
      EXPECT_EQ(r[2].find(":10"), 1u) << no << ": " << r[2];   // its price raised by 100
    }
  }
}

// Rows read ahead and then written by the connection itself (another statement, another recordset, a
// transaction rolled back) are read again at their turn; the recordset's rows stay those read one by one.
TEST_P(SqlRecordsetReadAheadEngines, TheConnectionsOwnWritesAfterTheReadHaveTheRowsReadAgain) {
  const std::string source = "SELECT No, Name, Price FROM Stock WHERE No % 3 <> 0 ORDER BY No DESC";
  Recordset one, ahead, writer;
  Open(one, source, 0);
  Open(ahead, source, kStockAhead);
  Open(writer, source, 0);
  ahead.MoveToPosition(0);   // rows 0 to 15 read ahead
  conn.Execute("UPDATE Stock SET Name = 'Own' WHERE No % 20 = 0");
  conn.Execute("DELETE FROM Stock WHERE No IN (1160, 1130)");
  EXPECT_TRUE(Same(Positions(ahead, 1, 20), Positions(one, 1, 20)));
  ahead.MoveToPosition(0);
  writer.MoveToPosition(3);
  writer.PutValue("Price", Variant::FromText("99.5"));
  writer.Update();
  ahead.MoveToPosition(3);
  EXPECT_EQ(ahead.GetValue("Price").AsText(), "99.5");
  EXPECT_TRUE(Same(Positions(ahead, 1, 20), Positions(one, 1, 20)));
  // Read ahead inside a transaction, which is then rolled back.
  conn.BeginTrans();
  conn.Execute("UPDATE Stock SET Name = 'Rolled back'");
  ahead.MoveToPosition(0);
  EXPECT_EQ(ahead.GetValue("Name").AsText(), "Rolled back");
  conn.RollbackTrans();
  EXPECT_TRUE(Same(Positions(ahead, 1, 20), Positions(one, 1, 20)));
  EXPECT_EQ(Positions(ahead, 1, 20)[1][1].find("Rolled back"), std::string::npos);
}

// A reader's walk by one statement: the rows read whole at open are the keyed recordset's rows, with
// the same kinds and values, in the same order, by position and by Find, whatever the query (the
// table, a filter, a sort with NULLs, TOP, expressions).
TEST_F(SqlRecordsetReadAhead, RowsReadWholeAreTheRowsReadByTheirIds) {
  std::vector<std::string> sources = Sources();
  sources.push_back("SELECT TOP(17) * FROM Stock WHERE No > 300 ORDER BY Active DESC, No DESC");
  for (const std::string& source : sources) {
    Recordset one, whole;
    Open(one, source, 0);
    whole.ReadWhole(true);
    Open(whole, source, 0);
    ASSERT_EQ(whole.FieldCount(), one.FieldCount()) << source;
    for (int k = 0; k < one.FieldCount(); ++k) {
      EXPECT_EQ(whole.FieldName(k), one.FieldName(k)) << source;
      EXPECT_EQ(whole.FieldType(k), one.FieldType(k)) << source << " field " << k;
      EXPECT_EQ(whole.FieldDefinedSize(k), one.FieldDefinedSize(k)) << source << " field " << k;
    }
    const auto rows = Walk(one);
    ASSERT_GT(rows.size(), 2u) << source;
    EXPECT_TRUE(Same(Walk(whole), rows)) << source;
    EXPECT_TRUE(Same(Positions(whole, 2, 9), Positions(one, 2, 9))) << source;
    whole.MoveFirst();
    one.MoveFirst();
    EXPECT_EQ(whole.Find("No > 200", 1), one.Find("No > 200", 1)) << source;
    if (!one.IsEOF()) {
      EXPECT_TRUE(Same({Row(whole)}, {Row(one)})) << source;
    }
    const std::vector<Variant>* asRead = whole.RowAsRead();
    ASSERT_NE(asRead, nullptr) << source;
    for (int k = 0; k < whole.FieldCount(); ++k) EXPECT_EQ((*asRead)[static_cast<size_t>(k)], whole.GetValue(k)) << source;
  }
}

// Rows read whole stand as they were at open, another connection's changes notwithstanding, and the
// recordset takes no change: a put, AddNew and Delete fail as on a SELECT of expressions, the row left.
TEST_F(SqlRecordsetReadAhead, RowsReadWholeStandAsAtOpenAndTakeNoChange) {
  Connection other;
  other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  Recordset whole;
  whole.ReadWhole(true);
  Open(whole, "SELECT No, Name FROM Stock WHERE No <= 50 ORDER BY No", 0);
  other.Execute("UPDATE Stock SET Name = 'Later' WHERE No = 20");
  other.Execute("DELETE FROM Stock WHERE No = 30");
  std::vector<std::string> names;
  for (whole.MoveFirst(); !whole.IsEOF(); whole.MoveNext()) names.push_back(whole.GetValue("Name").AsText());
  // Row 20 as it was, row 30 still there.
  EXPECT_EQ(names, (std::vector<std::string>{"Cr\xE8me 119", "Cr\xE8me 118", "Cr\xE8me 117", "Cr\xE8me 116", "Cr\xE8me 115"}));
  whole.MoveFirst();
  const auto refused = [&](auto change, const char* what) {
    try {
      change();
      ADD_FAILURE() << what << " was taken";
    } catch (const SqlError& e) {
      EXPECT_EQ(e.Code(), static_cast<int32_t>(0x800A0CB3)) << what;   // not updatable
    }
  };
  refused([&] { whole.PutValue("Name", Variant::FromText("Changed")); }, "a put");
  refused([&] { whole.AddNew(); }, "AddNew");
  refused([&] { whole.Delete(); }, "Delete");
  EXPECT_FALSE(whole.HasPendingChanges());
  EXPECT_EQ(whole.GetValue("No").AsI4(), 10);
  EXPECT_EQ(Value("SELECT Name FROM Stock WHERE No = 10").AsText(), "Cr\xE8me 119");
  // The next open of the same object reads by id again unless asked: the option is the caller's.
  whole.ReadWhole(false);
  Open(whole, "SELECT No, Name FROM Stock WHERE No <= 50 ORDER BY No", 0);
  whole.PutValue("Name", Variant::FromText("Changed"));
  whole.Update();
  EXPECT_EQ(Value("SELECT Name FROM Stock WHERE No = 10").AsText(), "Changed");
}

// A query read whole again takes its translation as kept, until the table changes: a column added by
// this connection or another, or the table made anew with other columns, shows at the next open.
TEST_F(SqlRecordsetReadAhead, RowsReadWholeAgainFollowTheTablesChanges) {
  Connection other;
  other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  const std::string query = "SELECT * FROM Stock WHERE No = 10";
  auto fields = [&] {
    Recordset whole;
    whole.ReadWhole(true);
    Open(whole, query, 0);
    std::string names;
    for (int k = 0; k < whole.FieldCount(); ++k) names += whole.FieldName(k) + "=" + whole.GetValue(k).AsText() + ";";
    return names;
  };
  const std::string before = fields();
  EXPECT_EQ(fields(), before);
  conn.Execute("ALTER TABLE Stock ADD Mine INT NOT NULL DEFAULT (4)");
  EXPECT_EQ(fields(), before + "Mine=4;");
  other.Execute("ALTER TABLE Stock ADD Theirs VARCHAR(5) NULL");
  other.Execute("UPDATE Stock SET Theirs = 'x' WHERE No = 10");
  EXPECT_EQ(fields(), before + "Mine=4;Theirs=x;");
  conn.Execute("DROP TABLE Stock");
  conn.Execute("CREATE TABLE Stock (No INT NOT NULL, Label VARCHAR(9) NULL)");
  conn.Execute("INSERT Stock (No, Label) VALUES (10, 'anew')");
  EXPECT_EQ(fields(), "No=10;Label=anew;");
}

}  // namespace
}  // namespace brenlo::sql::testing
