// Creation and upgrade statements: every object that exists already fails with SQL Server's number,
// so that a pass over an up-to-date database changes nothing; upgrade steps keep the data.
#include <sqlite3.h>

#include <functional>

#include "platform/sql/Catalogue.h"
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/Recordset.h"
#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

class SqlDdl : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    conn.Execute(kCreate);
    conn.Execute("ALTER TABLE CfgTills ADD ConsolPrt INTEGER NOT NULL CONSTRAINT CfgTillsConsolPrt DEFAULT (0)");
    conn.Execute("ALTER TABLE CfgTills ADD CONSTRAINT CfgTillsPrimary PRIMARY KEY CLUSTERED (TillNo)");
    conn.Execute("CREATE UNIQUE INDEX CfgTillsIX1 ON CfgTills (Name, TillNo)");
    conn.Execute("INSERT CfgTills (TillNo, Name) VALUES (1, 'Till 1') INSERT CfgTills (TillNo, Name) VALUES (2, 'Till 2')");
  }
  static constexpr const char* kCreate =
      "CREATE TABLE CfgTills (TillNo INTEGER NOT NULL, Name VARCHAR(20) NOT NULL DEFAULT ('Till'), "
      "KPAggregate1 BIT NOT NULL DEFAULT (0), Rate MONEY NOT NULL DEFAULT (1.5))";
};
// The tests that hold on both engines.
class SqlDdlEngines : public OnBothEngines<SqlDdl> {};
BRENLO_ON_BOTH_ENGINES(SqlDdlEngines);

TEST_P(SqlDdlEngines, RecreatingAnExistingObjectFails) {
  struct Case { const char* sql; int native; };
  const Case cases[] = {
      {kCreate, 2714},
      {"ALTER TABLE CfgTills ADD Name VARCHAR(20) NULL", 2705},
      {"ALTER TABLE CfgTills ADD CONSTRAINT CfgTillsPrimary PRIMARY KEY (Name)", 2714},
      {"ALTER TABLE CfgTills ADD CONSTRAINT Other PRIMARY KEY (Name)", 1779},
      {"ALTER TABLE CfgTills ADD CONSTRAINT CfgTillsConsolPrt DEFAULT 1 FOR Rate", 2714},
      {"ALTER TABLE CfgTills ADD CONSTRAINT NewDefault DEFAULT 1 FOR ConsolPrt", 1781},
      {"CREATE UNIQUE INDEX CfgTillsIX1 ON CfgTills (Name)", 1913},
      {"CREATE TABLE Other (A INT NOT NULL CONSTRAINT CfgTillsPrimary PRIMARY KEY)", 2714},
      {"ALTER TABLE Missing ADD X INT NULL", 4902},
      {"DROP TABLE Missing", 3701},
      {"ALTER TABLE CfgTills DROP CONSTRAINT Nothing", 3728},
  };
  for (const Case& c : cases) ExpectFailure(c.sql, c.native);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM CfgTills").AsI4(), 2);
  EXPECT_FALSE(conn.Errors().empty());
}

TEST_P(SqlDdlEngines, AddStepAddsAllColumnsOrNone) {
  ExpectFailure("ALTER TABLE CfgTills ADD ReceiptType INTEGER NOT NULL DEFAULT (1), ConsolPrt INTEGER NOT NULL DEFAULT (0)", 2705);
  ExpectFailure("SELECT ReceiptType FROM CfgTills", 207);
  conn.Execute("ALTER TABLE CfgTills ADD ReceiptType INTEGER NOT NULL DEFAULT (1), BillType INTEGER NOT NULL DEFAULT (3), "
               "Notes VARCHAR(10) NULL DEFAULT ('n')");
  // Existing rows take the defaults of NOT NULL columns; a nullable column stays NULL.
  EXPECT_EQ(Value("SELECT BillType FROM CfgTills WHERE TillNo=2").AsI4(), 3);
  EXPECT_TRUE(Value("SELECT Notes FROM CfgTills WHERE TillNo=2").IsNull());
  conn.Execute("INSERT CfgTills (TillNo) VALUES (3)");
  EXPECT_EQ(Value("SELECT Notes FROM CfgTills WHERE TillNo=3").AsText(), "n");
  EXPECT_EQ(Value("SELECT Rate FROM CfgTills WHERE TillNo=3").AsCurrency(), 15000);
  ExpectFailure("ALTER TABLE CfgTills ADD Must INTEGER NOT NULL", 4901);  // rows but no default
}

TEST_P(SqlDdlEngines, RetypeRenameAndDropKeepTheData) {
  conn.Execute("ALTER TABLE CfgTills ALTER COLUMN KPAggregate1 INTEGER NOT NULL");
  EXPECT_EQ(Value("SELECT KPAggregate1 FROM CfgTills WHERE TillNo=1").Type(), VarType::I4);
  conn.Execute("UPDATE CfgTills SET KPAggregate1=7 WHERE TillNo=1");
  conn.Execute("EXEC sp_rename 'CfgTills.KPAggregate1', 'KPLayout1', 'COLUMN'");
  EXPECT_EQ(Value("SELECT KPLayout1 FROM CfgTills WHERE TillNo=1").AsI4(), 7);
  conn.Execute("ALTER TABLE CfgTills ALTER COLUMN Rate DECIMAL(9,3) NOT NULL");
  EXPECT_EQ(Value("SELECT Rate FROM CfgTills WHERE TillNo=1").AsDecimal().ToString(), "1.500");
  conn.Execute("ALTER TABLE CfgTills ALTER COLUMN Name VARCHAR(40) NOT NULL");
  conn.Execute("UPDATE CfgTills SET Name='A name that is longer than twenty' WHERE TillNo=2");
  ExpectFailure("ALTER TABLE CfgTills ALTER COLUMN Name VARCHAR(10) NOT NULL", 8152);
  EXPECT_EQ(Value("SELECT Name FROM CfgTills WHERE TillNo=2").AsText(), "A name that is longer than twenty");
  // The keys survive the rebuilds.
  ExpectFailure("INSERT CfgTills (TillNo) VALUES (1)", 2627);
  // Dropping a column drops its default; its constraint name is free again.
  conn.Execute("ALTER TABLE CfgTills DROP COLUMN ConsolPrt");
  ExpectFailure("SELECT ConsolPrt FROM CfgTills", 207);
  conn.Execute("ALTER TABLE CfgTills ADD ConsolPrt INTEGER NOT NULL CONSTRAINT CfgTillsConsolPrt DEFAULT (2)");
  EXPECT_EQ(Value("SELECT ConsolPrt FROM CfgTills WHERE TillNo=1").AsI4(), 2);
  ExpectFailure("ALTER TABLE CfgTills DROP COLUMN TillNo", 5074);  // the key stands on it
}

TEST_P(SqlDdlEngines, DefaultsAndKeysCanBeDroppedAndAdded) {
  conn.Execute("ALTER TABLE CfgTills DROP CONSTRAINT CfgTillsConsolPrt");
  ExpectFailure("INSERT CfgTills (TillNo) VALUES (5)", 515);  // no default any more
  conn.Execute("ALTER TABLE CfgTills ADD CONSTRAINT CfgTillsConsolPrt DEFAULT 4 FOR ConsolPrt");
  conn.Execute("INSERT CfgTills (TillNo) VALUES (5)");
  EXPECT_EQ(Value("SELECT ConsolPrt FROM CfgTills WHERE TillNo=5").AsI4(), 4);
  conn.Execute("ALTER TABLE CfgTills DROP CONSTRAINT CfgTillsPrimary");
  conn.Execute("DROP INDEX CfgTills.CfgTillsIX1");
  conn.Execute("INSERT CfgTills (TillNo) VALUES (5)");  // no key now
  ExpectFailure("ALTER TABLE CfgTills ADD CONSTRAINT CfgTillsPrimary PRIMARY KEY (TillNo)", 1505);
}

TEST_P(SqlDdlEngines, CatalogueLastsAndOtherConnectionsSeeChanges) {
  Connection other;
  other.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
  EXPECT_EQ(other.QueryValue("SELECT Rate FROM CfgTills WHERE TillNo=1").Type(), VarType::Currency);
  conn.Execute("ALTER TABLE CfgTills ADD Extra CHAR(3) NOT NULL DEFAULT ('x')");
  other.Execute("INSERT CfgTills (TillNo) VALUES (9)");
  EXPECT_EQ(other.QueryValue("SELECT Extra FROM CfgTills WHERE TillNo=9").AsText(), "x  ");
  // A column retyped by one connection reads in its new type on the other.
  EXPECT_EQ(other.QueryValue("SELECT KPAggregate1 FROM CfgTills WHERE TillNo=9").Type(), VarType::Bool);
  conn.Execute("ALTER TABLE CfgTills ALTER COLUMN KPAggregate1 INT NOT NULL");
  EXPECT_EQ(other.QueryValue("SELECT KPAggregate1 FROM CfgTills WHERE TillNo=9").Type(), VarType::I4);
  conn.Execute("DROP TABLE CfgTills");
  EXPECT_THROW(other.Execute("INSERT CfgTills (TillNo) VALUES (10)"), SqlError);
  conn.Execute(kCreate);  // a dropped table can be made again
}

// A column retyped by one connection reads in its new type, length and padding on another that has read
// the table before, also where the server keeps one type for both (texts, MONEY and DECIMAL(19,4)).
TEST_P(SqlDdlEngines, RetypesByAnotherConnectionAreSeen) {
  Connection other;
  other.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
  const std::string thirty = "Thirty characters of a name..!";
  struct Case { const char* alter; const char* select; VarType type; std::string text; };
  const Case cases[] = {
      {"ALTER TABLE CfgTills ALTER COLUMN Name CHAR(25) NOT NULL", "SELECT Name FROM CfgTills WHERE TillNo=1", VarType::Text,
       "Till 1" + std::string(19, ' ')},
      {"ALTER TABLE CfgTills ALTER COLUMN Name CHAR(8) NOT NULL", "SELECT Name FROM CfgTills WHERE TillNo=1", VarType::Text, "Till 1  "},
      {"ALTER TABLE CfgTills ALTER COLUMN Name VARCHAR(40) NOT NULL", "SELECT Name FROM CfgTills WHERE TillNo=1", VarType::Text, "Till 1"},
      {"ALTER TABLE CfgTills ALTER COLUMN Rate DECIMAL(19,4) NOT NULL", "SELECT Rate FROM CfgTills WHERE TillNo=1", VarType::Decimal, ""},
      {"ALTER TABLE CfgTills ALTER COLUMN Rate MONEY NOT NULL", "SELECT Rate FROM CfgTills WHERE TillNo=1", VarType::Currency, ""},
      {"ALTER TABLE CfgTills ALTER COLUMN Rate DECIMAL(19,4) NOT NULL", "SELECT SUM(Rate) FROM CfgTills", VarType::Decimal, ""},
  };
  for (const Case& c : cases) {
    const Variant before = other.QueryValue(c.select);  // the other connection has read the table as it was
    ASSERT_FALSE(before.IsEmpty()) << c.select;
    conn.Execute(c.alter);
    const Variant after = other.QueryValue(c.select);
    EXPECT_EQ(after.Type(), c.type) << c.alter;
    if (c.type == VarType::Text) { EXPECT_EQ(after.AsText(), c.text) << c.alter; }
    Recordset rs;
    rs.Open(other, c.select, CursorType::Static, false);
    ASSERT_FALSE(rs.IsEOF()) << c.alter;
    EXPECT_EQ(rs.GetValue(0).Type(), c.type) << "recordset: " << c.alter;
    if (c.type == VarType::Text) { EXPECT_EQ(rs.GetValue(0).AsText(), c.text) << "recordset: " << c.alter; }
    rs.Close();
  }
  // The longer VARCHAR holds a longer text for the other connection, read back whole; the length check
  // goes with the type.
  other.ExecuteBound("UPDATE CfgTills SET Name=? WHERE TillNo=2", {Variant::FromText(thirty)});
  EXPECT_EQ(other.QueryValue("SELECT Name FROM CfgTills WHERE TillNo=2").AsText(), thirty);
  other.Execute("UPDATE CfgTills SET Name='Till 2' WHERE TillNo=2");
  conn.Execute("ALTER TABLE CfgTills ALTER COLUMN Name VARCHAR(12) NULL");
  EXPECT_EQ(other.QueryValue("SELECT Name FROM CfgTills WHERE TillNo=1").AsText(), "Till 1");
  other.ClearErrors();
  EXPECT_THROW(other.ExecuteBound("UPDATE CfgTills SET Name=? WHERE TillNo=1", {Variant::FromText("Thirteen char")}), SqlError);
  ASSERT_FALSE(other.Errors().empty());
  EXPECT_EQ(other.Errors().front().number, 8152);
}

// A connection's own change of one table reads that table's description and keys again when next
// used, and keeps every other description; a change made by another connection reads them all again.
TEST_F(SqlDdl, AChangeOfOneTableKeepsTheOtherDescriptions) {
  conn.Execute("CREATE TABLE Other (A INT NOT NULL CONSTRAINT OtherPrimary PRIMARY KEY, B INT NULL)");
  Catalogue& cat = conn.Impl().Current().Cat();
  const TableInfo* other = cat.Table("Other");
  ASSERT_NE(other, nullptr);
  const std::shared_ptr<const TableInfo> held = cat.Shared(*other);   // no new one can take its place
  conn.Execute("CREATE INDEX CfgTillsIX2 ON CfgTills (Rate)");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM CfgTills").AsI4(), 2);
  EXPECT_EQ(cat.Table("Other"), held.get());
  const TableInfo* tills = cat.Table("CfgTills");
  ASSERT_NE(tills, nullptr);
  EXPECT_NE(tills->FindObject("CfgTillsIX2", "IX"), nullptr);
  EXPECT_NE(tills->FindObject("CfgTillsPrimary", "PK"), nullptr);
  EXPECT_NE(tills->FindObject("CfgTillsIX1", "IX"), nullptr);

  Connection second;
  second.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
  second.Execute("ALTER TABLE Other ADD C INT NULL");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Other").AsI4(), 0);
  const TableInfo* again = cat.Table("Other");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, held.get());
  EXPECT_EQ(again->Find("C"), 2);
  EXPECT_NE(again->FindObject("OtherPrimary", "PK"), nullptr);
}

// Inside a write transaction the schema is looked at once; once it ends, however it ends, the next
// statement sees what another connection changed since.
TEST_F(SqlDdl, AnotherConnectionsChangeIsSeenAfterEachEndOfATransaction) {
  conn.Execute("CREATE TABLE Other (A INT NOT NULL CONSTRAINT OtherPrimary PRIMARY KEY, B INT NULL)");
  Connection second;
  second.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
  const struct {
    const char* end;
    std::function<void()> close;
    int kept;
  } ends[] = {
      {"committed", [&] { conn.CommitTrans(); }, 3},
      {"rolled back", [&] { conn.RollbackTrans(); }, 0},
      {"committed in a batch", [&] { conn.Execute("COMMIT TRANSACTION"); }, 3},
      {"rolled back in a batch", [&] { conn.Execute("ROLLBACK"); }, 0},
  };
  int added = 0, rows = 0;
  for (const auto& e : ends) {
    conn.BeginTrans();
    for (int k = 1; k <= 3; ++k) conn.Execute("INSERT INTO Other (A, B) VALUES (" + std::to_string(added * 10 + k) + ", 1)");
    EXPECT_GE(Value("SELECT COUNT(*) FROM Other").AsI4(), 3) << e.end;
    e.close();
    const std::string column = "C" + std::to_string(++added);
    second.Execute("ALTER TABLE Other ADD " + column + " INT NULL");
    rows += e.kept;
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Other").AsI4(), rows) << e.end;
    const TableInfo* seen = conn.Impl().Current().Cat().Table("Other");
    ASSERT_NE(seen, nullptr) << e.end;
    EXPECT_GE(seen->Find(column), 0) << e.end;
  }
}

// A description as text: its columns, keys and indexes, identity and row-number key.
std::string DescriptionText(const TableInfo* t) {
  if (!t) return "missing";
  std::string text = t->name + " identity " + std::to_string(t->identity) + " rowKey " + std::to_string(t->rowKey) + "\n";
  for (const ColumnInfo& c : t->columns)
    text += c.name + " " + c.type.ToSql() + " " + std::to_string(c.notNull) + " [" + c.defaultSql + "] " +
            c.defaultName + " " + std::to_string(c.identity) + "\n";
  for (const ObjectInfo& o : t->objects) {
    text += o.kind + " " + o.name + " " + std::to_string(o.unique);
    for (const std::string& column : o.columns) text += " " + column;
    text += "\n";
  }
  return text;
}

// Every table read in one pass is described as when it is read on its own, and kept; a table whose
// entry is damaged is left out of the pass, so that reading it still reports the damage.
TEST_F(SqlDdl, AllTablesReadInOnePassAsOneByOne) {
  conn.Execute("CREATE TABLE Keyed (ID INT IDENTITY NOT NULL, Code SMALLINT NOT NULL, Note VARCHAR(10) NULL, "
               "CONSTRAINT KeyedPrimary PRIMARY KEY (Code))");
  conn.Execute("CREATE TABLE Plain (A INT NULL)");
  Connection single, whole;
  single.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
  whole.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
  whole.Impl().Current().Cat().ReadAllTables();
  for (const char* table : {"CfgTills", "Keyed", "PLAIN", "Missing"}) {
    const TableInfo* read = whole.Impl().Current().Cat().Table(table);
    EXPECT_EQ(DescriptionText(read), DescriptionText(single.Impl().Current().Cat().Table(table))) << table;
  }

  sqlite3* db = whole.Impl().Current().Db();
  ASSERT_EQ(sqlite3_exec(db, "UPDATE \"brenlo$columns\" SET type='NOSUCHTYPE' WHERE tbl='Plain'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_NE(whole.Impl().Current().Cat().Table("Plain"), nullptr) << "read in the pass, before the damage";
  Connection fresh;
  fresh.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
  fresh.Impl().Current().Cat().ReadAllTables();
  EXPECT_NE(fresh.Impl().Current().Cat().Table("Keyed"), nullptr);
  EXPECT_THROW(fresh.Impl().Current().Cat().Table("Plain"), SqlError);
}

}  // namespace
}  // namespace brenlo::sql::testing
