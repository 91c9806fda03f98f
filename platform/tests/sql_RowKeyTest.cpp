// A table created with a one-column whole-number primary key keeps its rows in the key's order (the
// key is SQLite's row number), and one whose key was added later keeps it as an index beside the
// table. Both behave alike: every statement here runs on one table of each layout and must give the
// same rows, error numbers and texts.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/sql/Recordset.h"
#include "platform/tests/sql_TestSupport.h"
#include "platform/text/Text.h"

namespace brenlo::sql::testing {
namespace {

// Runs SQL templates on two tables that differ only in how their key is stored, and compares the
// outcomes. The fixture fills both with keys 10, 20 and 30; Run executes a template on one table
// and hides the table's name in the error text, so that RunOnBoth can compare the two results
// directly. Rows reads back the contents and HasKeyIndex looks at the layout in the database file.
// Cases in a list share the same tables without a reset, so later ones depend on what earlier ones
// left behind.
class SqlRowKey : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked for here
    // before conn is used.
    if (IsSkipped()) return;
    conn.Execute("CREATE TABLE Keyed (PLU BIGINT NOT NULL CONSTRAINT PK_Keyed PRIMARY KEY, Descr VARCHAR(20) NULL, "
                 "Price MONEY NULL)");
    // The key comes from a separate ALTER TABLE because that is what gives the index layout;
    // declared here, both tables would have the same layout and the comparisons would prove
    // nothing.
    conn.Execute("CREATE TABLE Indexed (PLU BIGINT NOT NULL, Descr VARCHAR(20) NULL, Price MONEY NULL)");
    conn.Execute("ALTER TABLE Indexed ADD CONSTRAINT PK_Indexed PRIMARY KEY (PLU)");
    for (const char* table : {"Keyed", "Indexed"})
      conn.Execute(brenlo::text::Format("INSERT %s (PLU, Descr, Price) VALUES (10, 'ten', 1.5) "
                                        "INSERT %s (PLU, Descr, Price) VALUES (20, 'twenty', 2.5) "
                                        "INSERT %s (PLU, Descr, Price) VALUES (30, 'thirty', 3.5)",
                                        table, table, table));
  }

  // Runs sql (with %s for the table) on one table; returns the error number and its text written
  // for the table "T" (0 and "" when it ran).
  std::pair<int, std::string> Run(const std::string& sql, const char* table, const std::vector<Variant>& bound = {}) {
    // Errors left by an earlier statement would otherwise be taken for this one's when the front
    // entry is read below.
    conn.ClearErrors();
    // The name is passed three times, so a template may hold up to three %s; a fourth would have
    // no argument.
    const std::string text = brenlo::text::Format(sql.c_str(), table, table, table);
    try {
      if (bound.empty()) conn.Execute(text);
      else conn.ExecuteBound(text, bound);
    } catch (const SqlError&) {
      // No case expects -1, so an exception that lists no error fails the comparison instead of
      // passing as success.
      if (conn.Errors().empty()) return {-1, "no error listed"};
      std::string message = conn.Errors().front().description;
      // Turns "PK_Keyed" into "PK_T" and "Keyed" into "T", so texts from both tables can be equal.
      // The search starts again from the front after each replacement and ends because the
      // replacement does not contain the name sought; a table itself called T would loop for ever.
      for (const std::string& name : {std::string("PK_") + table, std::string(table)})
        for (size_t at = message.find(name); at != std::string::npos; at = message.find(name))
          message.replace(at, name.size(), name[0] == 'P' && name[1] == 'K' ? "PK_T" : "T");
      return {conn.Errors().front().number, message};
    }
    return {0, ""};
  }

  // A statement (with %s for the table) and the error number it gives (0: none).
  struct Case { const char* sql; int native; };
  // Runs the case on both tables: the same error number and text on each.
  void RunOnBoth(const Case& c) {
    // Only the Keyed result is held against the expected number; comparing the whole pairs then
    // carries that number over to Indexed and adds the text.
    const auto keyed = Run(c.sql, "Keyed");
    EXPECT_EQ(keyed.first, c.native) << c.sql << ": " << keyed.second;
    EXPECT_EQ(keyed, Run(c.sql, "Indexed")) << c.sql;
  }

  // The rows of a table in key order, as text.
  std::string Rows(const char* table) {
    Recordset rs;
    // The explicit ORDER BY keeps the comparison independent of the order in which each layout
    // would deliver its rows.
    rs.Open(conn, brenlo::text::Format("SELECT PLU, Descr, Price FROM %s ORDER BY PLU", table), CursorType::Static, false);
    std::string out;
    for (; !rs.IsEOF(); rs.MoveNext())
      out += rs.GetValue(0).AsText() + " " + rs.GetValue(1).AsText() + " " + rs.GetValue(2).AsText() + ";";
    return out;
  }

  // Whether SQLite keeps an index for the table's key (the layout, seen from outside the layer).
  bool HasKeyIndex(const std::string& table) {
    sqlite3* db = nullptr;
    // Opens a second, read-only connection to the database file. EXPECT is used since ASSERT
    // cannot stand in a function that returns a value.
    EXPECT_EQ(sqlite3_open_v2((root + "/SQLDATA/BRENLODB81.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // A key that is the row number has no entry of type index here, while other keys get an
    // automatic one. The count takes in every index of the table, which is why the UNIQUE column
    // of A10 below counts as well.
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND tbl_name=?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
    // The statement must be finalized first, as sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return found;
  }
};
// Tests that call HasKeyIndex need the SQLite file and stay on the plain fixture; those declared
// on this class check only what the connection and recordsets return.
class SqlRowKeyEngines : public OnBothEngines<SqlRowKey> {};
BRENLO_ON_BOTH_ENGINES(SqlRowKeyEngines);

TEST_F(SqlRowKey, OnlyAOneColumnWholeNumberKeyMadeWithTheTableIsTheRowNumber) {
  // Hides the fixture's Case, because a layout is expected here and not an error number.
  struct Case { const char* create; bool rowKey; };
  const Case cases[] = {
      {"CREATE TABLE A1 (K BIGINT NOT NULL PRIMARY KEY, V INT NULL)", true},
      {"CREATE TABLE A2 (K INT NOT NULL, V INT NULL, CONSTRAINT PK_A2 PRIMARY KEY CLUSTERED (K))", true},
      {"CREATE TABLE A3 (K SMALLINT PRIMARY KEY, V INT NULL)", true},
      {"CREATE TABLE A4 (K INT IDENTITY(1,1) NOT NULL PRIMARY KEY, V INT NULL)", true},
      {"CREATE TABLE A5 (K TINYINT NOT NULL PRIMARY KEY, V INT NULL)", false},
      {"CREATE TABLE A6 (K VARCHAR(10) NOT NULL PRIMARY KEY, V INT NULL)", false},
      {"CREATE TABLE A7 (K DECIMAL(9,0) NOT NULL PRIMARY KEY, V INT NULL)", false},
      {"CREATE TABLE A8 (K INT NOT NULL, V INT NOT NULL, PRIMARY KEY (K, V))", false},
      {"CREATE TABLE A9 (K INT NULL, V INT NULL, PRIMARY KEY (K))", false},   // a key column left nullable
      {"CREATE TABLE A10 (K INT NOT NULL UNIQUE, V INT NULL)", false},
  };
  for (const Case& c : cases) {
    conn.Execute(c.create);
    // "CREATE TABLE " is 13 characters long, so the name runs from index 13 to the next blank: for
    // A10 the blank is at 16, which gives 3 characters.
    const std::string table = std::string(c.create).substr(13, std::string(c.create).find(' ', 13) - 13);
    EXPECT_EQ(HasKeyIndex(table), !c.rowKey) << c.create;
  }
  // Confirms the premise of the other tests, that the fixture's two tables really have different
  // layouts.
  EXPECT_FALSE(HasKeyIndex("Keyed"));
  EXPECT_TRUE(HasKeyIndex("Indexed"));
}

TEST_P(SqlRowKeyEngines, StatementsGiveTheSameRowsAndErrorsOnBothLayouts) {
  // The order matters. The key 31 is made from row 30 before that row is deleted and inserted
  // again, and row 20 must still have its key when the duplicate cases meet it. The CASE statement
  // yields one NULL key among valid ones and must be refused as a whole.
  const Case cases[] = {
      {"INSERT %s (PLU, Descr) VALUES (NULL, 'null')", 515},
      {"INSERT %s (Descr) VALUES ('no key')", 515},
      {"INSERT %s VALUES (NULL, 'null', 1)", 515},
      {"INSERT %s DEFAULT VALUES", 515},
      {"INSERT %s (PLU, Descr) SELECT NULL, 'null'", 515},
      {"INSERT %s (Descr) SELECT 'no key'", 515},
      {"INSERT %s (PLU, Descr) SELECT PLU + 1, NULL FROM %s WHERE PLU = 30", 0},
      {"INSERT %s (PLU, Descr) SELECT CASE WHEN PLU = 10 THEN NULL ELSE PLU + 100 END, Descr FROM %s", 515},
      {"UPDATE %s SET PLU = NULL WHERE PLU = 10", 515},
      {"UPDATE %s SET Descr = 'x', PLU = NULL WHERE PLU = 10", 515},
      {"INSERT %s (PLU, Descr) VALUES (20, 'again')", 2627},
      {"INSERT %s (PLU, Descr) SELECT PLU, Descr FROM %s WHERE PLU = 10", 2627},
      {"UPDATE %s SET PLU = 30 WHERE PLU = 20", 2627},
      {"INSERT %s (PLU, Descr) VALUES ('abc', 'text')", 245},
      {"INSERT %s (PLU, Descr, Price) VALUES (-5, 'minus', 0)", 0},
      {"INSERT %s (PLU, Descr, Price) VALUES (9223372036854775807, 'largest', 0)", 0},
      {"UPDATE %s SET PLU = PLU + 1000, Descr = Descr + '+' WHERE PLU = 10", 0},
      {"UPDATE %s SET PLU = 15 WHERE Descr = 'twenty'", 0},
      {"DELETE FROM %s WHERE PLU = 30", 0},
      {"INSERT %s (PLU, Descr, Price) VALUES (30, 'back', 3)", 0},
  };
  // Comparing the contents after each case names the first statement at which the tables part.
  for (const Case& c : cases) {
    RunOnBoth(c);
    EXPECT_EQ(Rows("Keyed"), Rows("Indexed")) << c.sql;
  }
  // Row 10 has become 1010, 20 has become 15, and 30 is the row inserted again. Key 31 shows two
  // blanks because its Descr and Price are NULL. No key such as 120 appears, so the refused INSERT
  // with the CASE left none of its valid rows.
  EXPECT_EQ(Rows("Keyed"), "-5 minus 0;15 twenty 2.5;30 back 3;31  ;1010 ten+ 1.5;9223372036854775807 largest 0;");
  // A value bound to a '?' is checked as a literal is.
  for (const char* sql : {"INSERT %s (PLU, Descr) VALUES (?, ?)", "UPDATE %s SET PLU = ? WHERE PLU = 15 AND Descr <> ?"}) {
    // The NULL goes to the key in both statements. In the UPDATE the second value makes the
    // condition true for row 15, whose Descr is 'twenty', so the assignment is really reached.
    const std::vector<Variant> bound = {Variant::Null(), Variant::FromText("bound")};
    EXPECT_EQ(Run(sql, "Keyed", bound).first, 515) << sql;
    EXPECT_EQ(Run(sql, "Keyed", bound), Run(sql, "Indexed", bound)) << sql;
  }
  EXPECT_EQ(Rows("Keyed"), Rows("Indexed"));
}

TEST_P(SqlRowKeyEngines, KeysDeliverTheirDeclaredType) {
  // SQLite's row number is a 64-bit integer whatever the column was declared as, so the narrower
  // types expected below have to come from the declaration.
  conn.Execute("CREATE TABLE Small (K SMALLINT NOT NULL PRIMARY KEY, V INT NULL) INSERT Small (K, V) VALUES (7, 1)");
  conn.Execute("CREATE TABLE Whole (K INT NOT NULL PRIMARY KEY, V INT NULL) INSERT Whole (K, V) VALUES (8, 1)");
  EXPECT_EQ(Value("SELECT PLU FROM Keyed WHERE PLU = 10").Type(), VarType::I8);
  EXPECT_EQ(Value("SELECT K FROM Small").Type(), VarType::I2);
  EXPECT_EQ(Value("SELECT K FROM Whole").Type(), VarType::I4);
  // The declared type must also survive a derived table, where the outer column is not directly
  // the table's own.
  EXPECT_EQ(Value("SELECT k.K FROM (SELECT K FROM Whole) AS k").Type(), VarType::I4);
  Recordset rs;
  rs.Open(conn, "Keyed", CursorType::Keyset, true);
  EXPECT_EQ(rs.FieldType(rs.FieldIndex("PLU")), VarType::I8);
  rs.Close();
  rs.Open(conn, "SELECT K, V FROM Small WHERE V = 1", CursorType::Static, false);
  EXPECT_EQ(rs.FieldType(0), VarType::I2);
  EXPECT_EQ(rs.GetValue("K").AsI4(), 7);
}

TEST_P(SqlRowKeyEngines, ARecordsetFollowsARowWhoseKeyItChanged) {
  for (const char* table : {"Keyed", "Indexed"}) {
    SCOPED_TRACE(table);
    Recordset rs;
    rs.Open(conn, table, CursorType::Keyset, true);
    ASSERT_EQ(rs.GetValue("PLU").AsI8(), 10);
    // Cloned before the key changes, so the clone must learn the new key of a row it already
    // holds.
    std::unique_ptr<Recordset> clone = rs.Clone();
    rs.PutValue("PLU", Variant::FromI8(40));
    rs.PutValue("Descr", Variant::FromText("moved"));
    rs.Update();
    EXPECT_EQ(rs.GetValue("PLU").AsI8(), 40);
    EXPECT_EQ(rs.GetValue("Descr").AsText(), "moved");
    // The moved row is still first although 40 sorts after 30: changing a key does not change the
    // row's place in an open keyset.
    clone->MoveFirst();
    EXPECT_EQ(clone->GetValue("PLU").AsI8(), 40);
    // A change of the moved row reaches it, and the walk goes on to the next row.
    rs.PutValue("Price", Variant::FromCurrency(70000));
    rs.Update();
    // 70000 is 7.0000 in ten-thousandths. A separate query reads it, which shows that the second
    // Update found the row under key 40 and not under 10.
    EXPECT_EQ(Value(brenlo::text::Format("SELECT Price FROM %s WHERE PLU = 40", table)).AsCurrency(), 70000);
    rs.MoveNext();
    EXPECT_EQ(rs.GetValue("PLU").AsI8(), 20);
    // A refused key leaves the row where it was.
    rs.PutValue("PLU", Variant::FromI8(30));
    // Key 30 is taken by another row, so the Update must throw; CancelUpdate then drops the
    // pending value and the row reads 20 again.
    EXPECT_THROW(rs.Update(), SqlError);
    rs.CancelUpdate();
    EXPECT_EQ(rs.GetValue("PLU").AsI8(), 20);
    // Goes back to the moved row, so the Delete has to address it by key 40.
    rs.MoveFirst();
    rs.Delete();
    EXPECT_EQ(Value(brenlo::text::Format("SELECT COUNT(*) FROM %s WHERE PLU = 40", table)).AsI4(), 0);
    // A new row is found again by the key it was given.
    rs.MoveNext();
    rs.AddNew();
    rs.PutValue("PLU", Variant::FromI8(5));
    rs.PutValue("Descr", Variant::FromText("five"));
    rs.Update();
    EXPECT_EQ(rs.GetValue("Descr").AsText(), "five");
    rs.PutValue("Descr", Variant::FromText("FIVE"));
    rs.Update();
    EXPECT_EQ(Value(brenlo::text::Format("SELECT Descr FROM %s WHERE PLU = 5", table)).AsText(), "FIVE");
  }
  // Both tables should now hold the keys 5, 20 and 30.
  EXPECT_EQ(Rows("Keyed"), Rows("Indexed"));
}

TEST_F(SqlRowKey, IdentityKeysNumberAsBefore) {
  conn.Execute("CREATE TABLE IdKeyed (ID INT IDENTITY(5,5) NOT NULL PRIMARY KEY, V VARCHAR(5) NULL)");
  conn.Execute("CREATE TABLE IdIndexed (ID INT IDENTITY(5,5) NOT NULL, V VARCHAR(5) NULL)");
  conn.Execute("ALTER TABLE IdIndexed ADD CONSTRAINT PK_IdIndexed PRIMARY KEY (ID)");
  // Without this check the loop could run on two tables of the index layout and compare nothing
  // new.
  EXPECT_FALSE(HasKeyIndex("IdKeyed"));
  for (const char* table : {"IdKeyed", "IdIndexed"}) {
    SCOPED_TRACE(table);
    conn.Execute(brenlo::text::Format("INSERT %s (V) VALUES ('a') INSERT %s (V) VALUES ('b')", table, table));
    // The batch inserts two rows, numbered 5 and 10, and the last number is the one reported.
    EXPECT_EQ(Value("SELECT @@IDENTITY").AsI4(), 10);
    conn.Execute(brenlo::text::Format("INSERT %s (V) SELECT 'c'", table));
    EXPECT_EQ(Value(brenlo::text::Format("SELECT ID FROM %s WHERE V = 'c'", table)).AsI4(), 15);
    // An explicit ID above the counter moves it on: after 50 the next row gets 50 + 5 = 55.
    conn.Execute(brenlo::text::Format("SET IDENTITY_INSERT %s ON INSERT %s (ID, V) VALUES (50, 'd') SET IDENTITY_INSERT %s OFF",
                                      table, table, table));
    conn.Execute(brenlo::text::Format("INSERT %s (V) VALUES ('e')", table));
    EXPECT_EQ(Value(brenlo::text::Format("SELECT ID FROM %s WHERE V = 'e'", table)).AsI4(), 55);
    ExpectFailure(brenlo::text::Format("UPDATE %s SET ID = 1", table), 8102);
    // Refused because IDENTITY_INSERT is off again. It uses up no number, since the row added
    // through the recordset below gets 60.
    ExpectFailure(brenlo::text::Format("INSERT %s (ID, V) VALUES (1, 'f')", table), 544);
    Recordset rs;
    rs.Open(conn, table, CursorType::Keyset, true);
    rs.AddNew();
    rs.PutValue("V", Variant::FromText("g"));
    rs.Update();
    EXPECT_EQ(rs.GetValue("ID").AsI4(), 60);
    // The rows a, b, c, d, e and g; the refused f is not among them.
    EXPECT_EQ(rs.RecordCount(), 6);
  }
}

TEST_F(SqlRowKey, TableChangesKeepTheKey) {
  // The cases build on one another: after the two renames PLU is Code and Descr is Text, and later
  // statements use the new names. The duplicate inserts placed after each change of type or name
  // show that the key is still enforced.
  const Case cases[] = {
      {"ALTER TABLE %s ALTER COLUMN Descr VARCHAR(40) NULL", 0},
      {"INSERT %s (PLU, Descr) VALUES (20, 'after retype')", 2627},
      {"ALTER TABLE %s ADD Seq INT IDENTITY(1,1) NOT NULL", 0},
      {"ALTER TABLE %s ADD Note VARCHAR(5) NOT NULL DEFAULT ('n')", 0},
      {"ALTER TABLE %s DROP COLUMN PLU", 5074},
      {"EXEC sp_rename '%s.Descr', 'Text', 'COLUMN'", 0},
      {"EXEC sp_rename '%s.PLU', 'Code', 'COLUMN'", 0},
      {"INSERT %s (Code, Text) VALUES (10, 'renamed')", 2627},
      {"INSERT %s (Text) VALUES ('renamed')", 515},
      {"INSERT %s (Code, Text) VALUES (40, 'forty')", 0},
      {"ALTER TABLE %s ALTER COLUMN Code INT NOT NULL", 0},
      {"INSERT %s (Code, Text) VALUES (40, 'again')", 2627},
      {"ALTER TABLE %s ADD CONSTRAINT PK_Other PRIMARY KEY (Code)", 1779},
  };
  // Rows cannot be used between these cases, because it selects PLU and Descr by names that are
  // renamed on the way.
  for (const Case& c : cases) RunOnBoth(c);
  auto dump = [&](const char* table) {
    Recordset rs;
    rs.Open(conn, brenlo::text::Format("SELECT Code, Text, Seq, Note FROM %s ORDER BY Code", table), CursorType::Static, false);
    // The text begins with the type of Code, so a retyped key that still delivers its old type
    // shows up as a difference.
    std::string out = brenlo::text::Format("%d;", static_cast<int>(rs.FieldType(0)));
    for (; !rs.IsEOF(); rs.MoveNext())
      out += brenlo::text::Format("%d %s %d %s;", rs.GetValue(0).AsI4(), rs.GetValue(1).AsText().c_str(),
                                  rs.GetValue(2).IsNull() ? -1 : rs.GetValue(2).AsI4(), rs.GetValue(3).AsText().c_str());
    return out;
  };
  EXPECT_EQ(dump("Keyed"), dump("Indexed"));
  // Adding Seq numbers the three existing rows 1 to 3. The two refused inserts that follow use up
  // 4 and 5, so row 40 gets 6.
  EXPECT_EQ(dump("Keyed"), brenlo::text::Format("%d;10 ten 1 n;20 twenty 2 n;30 thirty 3 n;40 forty 6 n;", static_cast<int>(VarType::I4)));
  // Without its key the table takes duplicates, and a key added again is an index beside it.
  for (const char* table : {"Keyed", "Indexed"}) {
    conn.Execute(brenlo::text::Format("ALTER TABLE %s DROP CONSTRAINT PK_%s", table, table));
    conn.Execute(brenlo::text::Format("INSERT %s (Code, Text) VALUES (40, 'twice')", table));
    EXPECT_EQ(Value(brenlo::text::Format("SELECT COUNT(*) FROM %s WHERE Code = 40", table)).AsI4(), 2);
    // The key cannot come back while 40 is there twice; once the second row is deleted, the same
    // statement succeeds.
    ExpectFailure(brenlo::text::Format("ALTER TABLE %s ADD CONSTRAINT PK_%s PRIMARY KEY (Code)", table, table), 1505);
    conn.Execute(brenlo::text::Format("DELETE FROM %s WHERE Text = 'twice'", table));
    conn.Execute(brenlo::text::Format("ALTER TABLE %s ADD CONSTRAINT PK_%s PRIMARY KEY (Code)", table, table));
    EXPECT_TRUE(HasKeyIndex(table));
  }
  EXPECT_EQ(dump("Keyed"), dump("Indexed"));
  // A renamed table keeps its key as its row number.
  conn.Execute("CREATE TABLE Renamed (K INT NOT NULL PRIMARY KEY, V INT NULL) INSERT Renamed (K, V) VALUES (1, 1)");
  conn.Execute("EXEC sp_rename 'Renamed', 'RenamedToo'");
  // The duplicate must still be refused under the new name, and no index may have been made to do
  // it.
  ExpectFailure("INSERT RenamedToo (K, V) VALUES (1, 2)", 2627);
  EXPECT_FALSE(HasKeyIndex("RenamedToo"));
}

}  // namespace
}  // namespace brenlo::sql::testing
