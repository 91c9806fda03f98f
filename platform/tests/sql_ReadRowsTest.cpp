// Rows of a SELECT handed to a reader as the statement steps onto them: the same rows, kinds and values
// as a recordset of the SELECT gives, on SQLite as they stood when the read began while other
// connections write, and failures reported as the connection reports them.
#include "platform/sql/ReadRows.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/ServerError.h"
#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr char kOther[] = "Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret";

class SqlReadRows : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    conn.Execute("CREATE TABLE Stock (No INT NOT NULL, Name VARCHAR(20) NULL, Code CHAR(4) NOT NULL DEFAULT ('X'), "
                 "Price MONEY NOT NULL, Weight FLOAT NULL, Added DATETIME NULL, Active BIT NOT NULL DEFAULT (1), "
                 "Big BIGINT NULL, CONSTRAINT StockPrimary PRIMARY KEY (No))");
    conn.BeginTrans();
    for (int i = 1; i <= 40; ++i)
      conn.ExecuteBound("INSERT Stock (No, Name, Code, Price, Weight, Added, Active, Big) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        {Variant::FromI4(i * 10),
                         i % 7 == 0 ? Variant::Null() : Variant::FromText((i % 2 ? "Cr\xE8me " : "Plain ") + std::to_string(40 - i)),
                         Variant::FromText(std::to_string(i % 3)), Variant::FromText(std::to_string(i % 9) + ".25"),
                         i % 5 == 0 ? Variant::Null() : Variant::FromR8(i * 0.5),
                         i % 4 == 0 ? Variant::Null() : Variant::FromText("2026-12-0" + std::to_string(1 + i % 9)),
                         Variant::FromI4(i % 2), i % 6 == 0 ? Variant::Null() : Variant::FromI8(100000000000000LL + i)});
    conn.CommitTrans();
  }

  static std::vector<std::string> Shown(const std::vector<Variant>& row) {
    std::vector<std::string> shown;
    for (const Variant& v : row) shown.push_back(std::to_string(static_cast<int>(v.Type())) + ":" + v.AsText());
    return shown;
  }
  Rows Read(const std::string& select) {
    Rows rows;
    ReadRows(conn, select, [&](const std::vector<Variant>& row) { rows.push_back(Shown(row)); });
    return rows;
  }
  Rows ReadByRecordset(const std::string& select) {
    Recordset rs;
    rs.Open(conn, select, CursorType::Keyset, false);
    Rows rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::vector<Variant> row;
      for (int k = 0; k < rs.FieldCount(); ++k) row.push_back(rs.GetValue(k));
      rows.push_back(Shown(row));
    }
    return rows;
  }
};
class SqlReadRowsEngines : public OnBothEngines<SqlReadRows> {};
BRENLO_ON_BOTH_ENGINES(SqlReadRowsEngines);

TEST_P(SqlReadRowsEngines, RowsAreTheRecordsetsRowsWithTheirKinds) {
  const char* const selects[] = {
      "SELECT * FROM Stock",
      "SELECT No, Name, Price FROM Stock WHERE Price > 2 AND Active = 1 ORDER BY Name, No",   // a filter
      "SELECT * FROM Stock ORDER BY Weight DESC, No",                                         // NULLs among the keys
      "SELECT TOP(7) Code, Big, Added FROM Stock WHERE No > 100 ORDER BY Active DESC, No DESC",
      "SELECT No, Price * 2 AS Twice, Name + '!' AS Called, Added FROM Stock WHERE No % 3 <> 0 ORDER BY No DESC",
      "SELECT * FROM Stock WHERE No < 0",                                                     // no rows
  };
  for (const char* select : selects) {
    const Rows expected = ReadByRecordset(select);
    EXPECT_EQ(Read(select), expected) << select;
    if (std::string(select).find("No < 0") == std::string::npos) {
      EXPECT_GT(expected.size(), 2u) << select;
    }
  }
  // The same query again (its translation kept) reads the same.
  EXPECT_EQ(Read(selects[1]), ReadByRecordset(selects[1]));
}

// A reader that finds its columns by name is given them once, before the first row (also with no row),
// as a recordset of the same SELECT names its fields.
TEST_P(SqlReadRowsEngines, ColumnNamesComeOnceBeforeTheRowsAsTheRecordsetNamesThem) {
  const char* const selects[] = {
      "SELECT * FROM Stock ORDER BY No",
      "SELECT no, NAME, Price * 2 AS Twice, Name + '!' AS called FROM Stock ORDER BY No",
      "SELECT * FROM Stock WHERE No < 0",
  };
  for (const char* select : selects) {
    Recordset rs;
    rs.Open(conn, select, CursorType::Keyset, false);
    std::vector<std::string> expected;
    for (int k = 0; k < rs.FieldCount(); ++k) expected.push_back(rs.FieldName(k));
    std::vector<std::vector<std::string>> given;
    size_t rows = 0, rowsBeforeNames = 0;
    ReadRows(
        conn, select, [&](std::vector<std::string> names) { given.push_back(std::move(names)); },
        [&](const std::vector<Variant>& row) {
          if (given.empty()) ++rowsBeforeNames;
          EXPECT_EQ(row.size(), expected.size()) << select;
          ++rows;
        });
    ASSERT_EQ(given.size(), 1u) << select;
    EXPECT_EQ(given[0], expected) << select;
    EXPECT_EQ(rowsBeforeNames, 0u) << select;
    EXPECT_EQ(rows, Read(select).size()) << select;
  }
}

TEST_P(SqlReadRowsEngines, FailuresAreTheConnectionsAndTheConnectionStaysUsable) {
  const auto fails = [&](const std::string& select, int native) {
    conn.ClearErrors();
    try {
      Read(select);
      ADD_FAILURE() << select << " was read";
    } catch (const ServerError& e) {
      EXPECT_EQ(e.Native(), native) << select << ": " << e.what();
    }
    ASSERT_FALSE(conn.Errors().empty()) << select;
    EXPECT_EQ(conn.Errors().back().number, native) << select;
  };
  fails("SELECT * FROM NoSuchTable", 208);
  fails("SELECT Missing FROM Stock", 207);
  fails("DELETE FROM Stock", 102);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Stock").AsI4(), 40) << "nothing was deleted";
  // A reader's own exception ends the read and passes through; the connection reads and writes on.
  struct Enough {};
  int seen = 0;
  EXPECT_THROW(ReadRows(conn, "SELECT No FROM Stock ORDER BY No", [&](const std::vector<Variant>&) {
                 if (++seen == 3) throw Enough{};
               }),
               Enough);
  EXPECT_EQ(seen, 3);
  conn.Execute("UPDATE Stock SET Name = 'After' WHERE No = 10");
  const Rows after = Read("SELECT Name FROM Stock WHERE No <= 20 ORDER BY No");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].back(), "8:After");
  Connection closed;
  EXPECT_THROW(ReadRows(closed, "SELECT No FROM Stock", [](const std::vector<Variant>&) {}), SqlError);
}

// On SQLite the read is one statement: another connection writes and commits in the middle of it
// without waiting for it, and the rows read are those of the moment the read began; the next read
// shows the change. The query's kept translation follows the table's columns.
// Each declared type gives its own kind, whatever SQLite stored for it: a whole number as text or with
// a fraction reads as the number, CHAR(n) padded, a NULL as Null.
TEST_F(SqlReadRows, ValuesTakeTheirColumnsKindsAsStored) {
  conn.Execute("CREATE TABLE Kinds (No INT NOT NULL PRIMARY KEY, Tiny TINYINT NULL, Short SMALLINT NULL, "
               "Flag BIT NULL, Big BIGINT NULL, Code CHAR(3) NULL, Name VARCHAR(8) NULL)");
  conn.Execute("INSERT Kinds VALUES (1, 0, -5, 1, 9000000000, 'ab', 'x')");
  conn.Execute("INSERT Kinds VALUES (2, 255, 32767, 0, -1, '', '')");
  conn.Execute("INSERT Kinds VALUES (3, NULL, NULL, NULL, NULL, NULL, NULL)");
  conn.Execute("INSERT Kinds VALUES (4, '17', 2.6, 7, 12.4, 'abc', 'Cr\xE8me')");
  const Rows expected = {
      {"3:1", "17:0", "2:-5", "11:-1", "20:9000000000", "8:ab ", "8:x"},
      {"3:2", "17:255", "2:32767", "11:0", "20:-1", "8:   ", "8:"},
      {"3:3", "1:", "1:", "1:", "1:", "1:", "1:"},
      {"3:4", "17:17", "2:3", "11:-1", "20:12", "8:abc", "8:Cr\xE8me"},
  };
  EXPECT_EQ(Read("SELECT * FROM Kinds ORDER BY No"), expected);
  EXPECT_EQ(ReadByRecordset("SELECT * FROM Kinds ORDER BY No"), expected);
}

TEST_F(SqlReadRows, RowsStandAsWhenTheReadBeganWhileAnotherConnectionWrites) {
  Connection other;
  other.Open(kOther);
  const Rows before = Read("SELECT No, Name FROM Stock ORDER BY No");
  Rows during;
  ReadRows(conn, "SELECT No, Name FROM Stock ORDER BY No", [&](const std::vector<Variant>& row) {
    if (during.empty()) {
      other.BeginTrans();
      other.Execute("UPDATE Stock SET Name = 'Later' WHERE No = 200");
      other.Execute("DELETE FROM Stock WHERE No = 300");
      other.Execute("INSERT Stock (No, Name, Price) VALUES (405, 'Added', 1)");
      other.CommitTrans();
    }
    during.push_back(Shown(row));
  });
  EXPECT_EQ(during, before);
  const Rows now = Read("SELECT No, Name FROM Stock ORDER BY No");
  ASSERT_EQ(now.size(), before.size());
  EXPECT_EQ(now[19], (std::vector<std::string>{"3:200", "8:Later"}));
  EXPECT_EQ(now.back(), (std::vector<std::string>{"3:405", "8:Added"}));
  const std::string query = "SELECT * FROM Stock WHERE No = 10";
  const size_t columns = Read(query).at(0).size();
  other.Execute("ALTER TABLE Stock ADD Theirs VARCHAR(5) NULL");
  other.Execute("UPDATE Stock SET Theirs = 'x' WHERE No = 10");
  const Rows widened = Read(query);
  ASSERT_EQ(widened.at(0).size(), columns + 1);
  EXPECT_EQ(widened[0].back(), "8:x");
}

// The schema's look and the rows are read in one transaction of the engine, which ends with the read
// however the read ends: a connection left reading would keep every other one from ever emptying the
// database's log. The connection then reads on as before.
TEST_F(SqlReadRows, TheReadsTransactionEndsWithTheReadHoweverItEnds) {
  sqlite3* db = conn.Impl().Current().Db();
  struct Enough {};
  const struct {
    const char* what;
    std::function<void()> read;
    bool throws;
  } cases[] = {
      {"walked whole", [&] { EXPECT_EQ(Read("SELECT No FROM Stock ORDER BY No").size(), 40u); }, false},
      {"no row", [&] { EXPECT_TRUE(Read("SELECT No FROM Stock WHERE No < 0").empty()); }, false},
      {"ended by its reader", [&] {
         ReadRows(conn, "SELECT No FROM Stock", [](const std::vector<Variant>&) { throw Enough{}; });
       }, true},
      {"a column that is not there", [&] { Read("SELECT Missing FROM Stock"); }, true},
      {"a read inside a read", [&] {
         size_t inner = 0;
         ReadRows(conn, "SELECT No FROM Stock WHERE No <= 30", [&](const std::vector<Variant>&) {
           EXPECT_EQ(sqlite3_txn_state(db, nullptr), SQLITE_TXN_READ);
           inner += Read("SELECT Name FROM Stock WHERE No > 380").size();
         });
         EXPECT_EQ(inner, 6u);
       }, false},
  };
  for (const auto& c : cases) {
    bool threw = false;
    try {
      c.read();
    } catch (...) {
      threw = true;
    }
    EXPECT_EQ(threw, c.throws) << c.what;
    EXPECT_EQ(sqlite3_txn_state(db, nullptr), SQLITE_TXN_NONE) << c.what;
  }
  // Another connection's schema change after those reads is seen by the next one.
  Connection other;
  other.Open(kOther);
  other.Execute("ALTER TABLE Stock ADD Theirs VARCHAR(5) NULL");
  EXPECT_EQ(Read("SELECT * FROM Stock WHERE No = 10").at(0).size(), 9u);
  EXPECT_EQ(sqlite3_txn_state(db, nullptr), SQLITE_TXN_NONE);
}

}  // namespace
}  // namespace brenlo::sql::testing
