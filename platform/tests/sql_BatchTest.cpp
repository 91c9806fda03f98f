// Batches as the system writes them: no separators, IF EXISTS ... ELSE, IF (SELECT ...) = 'x',
// BEGIN ... END, positional INSERTs, USE, and the error list.
#include <functional>

#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

// Gives each test a Functions table with a primary key and two columns that have defaults. The
// constraint is named because a test looks for that name in an error message.
class SqlBatch : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    // A skip in the base SetUp ends only that function, so this one has to stop by itself before
    // it uses the connection.
    if (IsSkipped()) return;
    conn.Execute("CREATE TABLE Functions (FuncNo INTEGER NOT NULL, Name VARCHAR(40) NOT NULL DEFAULT (''), "
                 "Auth INTEGER NOT NULL DEFAULT (0), CONSTRAINT FunctionsPrimary PRIMARY KEY (FuncNo))");
  }
  // The condition is pasted into the statement as it stands; the default 1=1 matches every row, so
  // Count() is the size of the table.
  int Count(const std::string& where = "1=1") { return Value("SELECT COUNT(*) FROM Functions WHERE " + where).AsI4(); }
};
// The tests that hold on both engines.
class SqlBatchEngines : public OnBothEngines<SqlBatch> {};
BRENLO_ON_BOTH_ENGINES(SqlBatchEngines);

TEST_P(SqlBatchEngines, StatementsWithoutSeparators) {
  // Four statements run together with nothing between them, so the parser must find where each
  // ends by its grammar. The final DELETE matches no row, which is why the call returns 0 although
  // three earlier statements changed rows.
  long rows = conn.Execute("INSERT Functions VALUES (1, 'SRVNO', 1) INSERT INTO Functions (FuncNo, Name) VALUES (2, 'TBLNO')"
                           " UPDATE Functions SET [Name]='Table No' WHERE [FuncNo]=2 DELETE FROM Functions WHERE FuncNo=99");
  EXPECT_EQ(rows, 0);  // the rows of the last data statement
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Value("SELECT Name FROM Functions WHERE FuncNo=2").AsText(), "Table No");
  EXPECT_EQ(conn.Execute("UPDATE Functions SET Auth=5"), 2);
}

TEST_P(SqlBatchEngines, ExistenceTestFormUpdatesOrInserts) {
  const std::string script =
      " IF EXISTS (SELECT [FuncNo] FROM Functions WHERE [FuncNo]=7)"
      " UPDATE Functions"
      " SET [Name]='BILL', [Auth]=3"
      " WHERE FuncNo=7"
      " ELSE"
      " INSERT Functions"
      "([FuncNo],[Name],[Auth])"
      " VALUES (7, 'BILL', 1)";
  conn.Execute(script);
  // The two branches write different Auth values, which tells them apart: the first run finds no
  // row and inserts 1, the second finds it and updates to 3.
  EXPECT_EQ(Value("SELECT Auth FROM Functions WHERE FuncNo=7").AsI4(), 1);
  conn.Execute(script);
  EXPECT_EQ(Value("SELECT Auth FROM Functions WHERE FuncNo=7").AsI4(), 3);
  EXPECT_EQ(Count(), 1);
  // BEGIN ... END must hold both INSERTs, and the ELSE must belong to the IF. Row 8 is absent, so
  // 8 and 9 join row 7 and make 3; if the DELETE ran as well, the table would be empty.
  conn.Execute("IF NOT EXISTS (SELECT * FROM Functions WHERE FuncNo=8) BEGIN INSERT Functions (FuncNo) VALUES (8) "
               "INSERT Functions (FuncNo) VALUES (9) END ELSE DELETE FROM Functions");
  EXPECT_EQ(Count(), 3);
}

TEST_P(SqlBatchEngines, ExistenceTestFormOfAnIdentityTable) {
  conn.Execute("CREATE TABLE Customers (ID INT IDENTITY(1,1) NOT NULL, LastName VARCHAR(30) NOT NULL DEFAULT (''), "
               "[V$DIRTY] BIT NOT NULL DEFAULT (0), CONSTRAINT CustomersPrimary PRIMARY KEY (ID))");
  // Builds the script for an identity table. An explicit ID is only accepted while IDENTITY_INSERT
  // is on, so the ELSE branch turns it on and off around its INSERT, and BEGIN ... END keeps the
  // three statements in that branch.
  auto script = [](const char* name) {
    return std::string(" IF EXISTS (SELECT [ID] FROM Customers WHERE [ID]=40)") + " UPDATE Customers" +
           " SET [LastName]='" + name + "'" + " WHERE ID=40" + " ELSE" + " BEGIN" +
           " SET IDENTITY_INSERT Customers ON" + " INSERT Customers" + "([ID],[LastName],[V$DIRTY])" +
           " VALUES (40, '" + name + "', 1)" + " SET IDENTITY_INSERT Customers OFF" + " END";
  };
  conn.Execute(script("Jones"));
  conn.Execute(script("Smith"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Customers").AsI4(), 1);
  EXPECT_EQ(Value("SELECT LastName FROM Customers WHERE ID=40").AsText(), "Smith");
  // A BIT of 1 reads as -1 through AsI4. It is still set after the second run because the UPDATE
  // branch does not mention the column.
  EXPECT_EQ(Value("SELECT [V$DIRTY] FROM Customers").AsI4(), -1);
  // The explicit key moved the sequence on; IDENTITY_INSERT is off again.
  conn.Execute("INSERT Customers (LastName) VALUES ('Next')");
  EXPECT_EQ(Value("SELECT ID FROM Customers WHERE LastName='Next'").AsI4(), 41);
}

TEST_P(SqlBatchEngines, InsertFromASelectTakesDefaultsAndIdentity) {
  conn.Execute("INSERT Functions VALUES (1, 'A', 2), (2, 'B', 3)");
  conn.Execute("CREATE TABLE Copies (Seq INT IDENTITY(100,10) NOT NULL, FuncNo INT NOT NULL, "
               "Note VARCHAR(10) NOT NULL DEFAULT ('copied'))");
  // Auth 2 and 3 both pass the filter, and ORDER BY decides who gets which number: function 1
  // draws the seed 100, function 2 draws 100 + 10 = 110. Note is not listed, so it takes its
  // default.
  conn.Execute("INSERT INTO Copies (FuncNo) SELECT FuncNo FROM Functions WHERE Auth > 1 ORDER BY FuncNo");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Copies WHERE Note='copied'").AsI4(), 2);
  EXPECT_EQ(Value("SELECT MAX(Seq) FROM Copies").AsI4(), 110);
  EXPECT_EQ(Value("SELECT Seq FROM Copies WHERE FuncNo=1").AsI4(), 100);
}

TEST_P(SqlBatchEngines, ABatchThatCannotCompileRunsNothing) {
  // An existence-test script of a row that has only keys: its UPDATE has no assignment.
  ExpectFailure(" IF EXISTS (SELECT [FuncNo] FROM Functions WHERE [FuncNo]=3) UPDATE Functions SET  WHERE FuncNo=3"
                " ELSE INSERT Functions([FuncNo]) VALUES (3)", 102);
  // A value the script writer could not write ("??%d??").
  ExpectFailure("INSERT Functions (FuncNo) VALUES (4) INSERT Functions (FuncNo, Name) VALUES (5, ?" "?9?" "?)", 102);
  EXPECT_EQ(Count(), 0);
}

TEST_P(SqlBatchEngines, ConditionOnAScalarSubquery) {
  conn.Execute("INSERT Functions VALUES (135, 'Set Room', 0) INSERT Functions VALUES (40, 'MANAGER', 6) "
               "INSERT Functions VALUES (47, 'SYSTEM', 0)");
  // Written so that it can run twice. After the first run the subquery finds no row and gives
  // NULL, and NULL = 'Set Room' is not true, so the second run deletes nothing and raises no
  // error.
  const char* removal = "USE BRENLODB81 IF (SELECT [Name] FROM Functions WHERE FuncNo=135) = 'Set Room' BEGIN"
                        " DELETE FROM Functions WHERE [FuncNo]=135 END";
  conn.Execute(removal);
  EXPECT_EQ(Count("FuncNo=135"), 0);
  conn.Execute(removal);  // no row: the condition is false
  // The stored name is SYSTEM, so the condition holds only if text is compared without regard to
  // case. The subquery in SET then copies Auth 6 from row 40.
  conn.Execute("USE BRENLODB81 IF (SELECT [Name] FROM Functions WHERE FuncNo=47) = 'system' BEGIN"
               " UPDATE Functions SET [Auth]=(SELECT [Auth] FROM Functions WHERE FuncNo=40) WHERE FuncNo=47 END");
  EXPECT_EQ(Value("SELECT Auth FROM Functions WHERE FuncNo=47").AsI4(), 6);
}

TEST_P(SqlBatchEngines, PositionalInsertsFollowCreationOrder) {
  conn.Execute("ALTER TABLE Functions ADD Password INTEGER NOT NULL DEFAULT (0), Audit BIT NOT NULL DEFAULT (0)");
  // The two added columns come after the first three, so the values go to FuncNo, Name, Auth,
  // Password and Audit in that order.
  conn.Execute("INSERT Functions VALUES (1, 'SRVNO', 1, 4, 1)");
  EXPECT_EQ(Value("SELECT Password FROM Functions").AsI4(), 4);
  EXPECT_EQ(Value("SELECT Audit FROM Functions").AsI4(), -1);
  // Without a column list the number of values must match the table's five columns: three and six
  // both give 213. With a list, a count that differs from the list gives 109, and an unknown
  // column gives 207.
  ExpectFailure("INSERT Functions VALUES (2, 'TBLNO', 1)", 213);   // too few values
  ExpectFailure("INSERT Functions VALUES (2, 'TBLNO', 1, 4, 1, 9)", 213);
  ExpectFailure("INSERT Functions (FuncNo, Name) VALUES (2)", 109);
  ExpectFailure("INSERT Functions (FuncNo, Nope) VALUES (2, 3)", 207);
  EXPECT_EQ(Count(), 1);
}

TEST_P(SqlBatchEngines, StatementErrorsLetTheBatchGoOn) {
  conn.Execute("INSERT Functions VALUES (1, 'A', 0)");
  conn.ClearErrors();
  try {
    // The duplicate key fails its own statement only. Row 2 is still inserted, and the exception
    // reaches the caller after that, so a caught SqlError does not mean that the batch changed
    // nothing.
    conn.Execute("INSERT Functions VALUES (1, 'dup', 0) INSERT Functions VALUES (2, 'B', 0)");
    FAIL() << "the duplicate must be reported";
  } catch (const SqlError& e) {
    // The exception carries a general code; the server's own number, 2627, has to be taken from
    // the connection's error list.
    EXPECT_EQ(e.Code(), kErrFail);
    EXPECT_NE(std::string(e.what()).find("PRIMARY KEY constraint 'FunctionsPrimary'"), std::string::npos);
  }
  EXPECT_EQ(Count(), 2);
  ASSERT_EQ(conn.Errors().size(), 1u);
  EXPECT_EQ(conn.Errors()[0].number, 2627);
  // A missing table ends the batch.
  ExpectFailure("INSERT Nowhere VALUES (1) INSERT Functions VALUES (3, 'C', 0)", 208);
  EXPECT_EQ(Count(), 2);
  ExpectFailure("SELEKT * FROM Functions", 50000);
  ExpectFailure("INSERT Functions VALUES (4, 'unclosed, 0)", 105);
}

TEST_P(SqlBatchEngines, BrokenStatementsFailWithoutHarm) {
  conn.Execute("INSERT Functions VALUES (1, 'A', 0)");
  // Most of these are statements cut off partway. The BEGIN without its END matters most: the
  // INSERT inside it is complete, and running it before noticing the missing END would add row 2
  // and break the count below.
  const char* broken[] = {
      "ALTER TABLE Functions ADD",  "ALTER TABLE Functions DROP", "ALTER TABLE Functions ALTER COLUMN",
      "CREATE TABLE X (A INT IDENTITY(", "CREATE TABLE X (A", "CREATE UNIQUE INDEX", "CREATE INDEX I ON",
      "INSERT Functions VALUES (", "INSERT", "UPDATE Functions SET", "IF EXISTS (SELECT * FROM Functions",
      "BEGIN INSERT Functions VALUES (2, 'B', 0)", "SET IDENTITY_INSERT", "EXEC sp_rename 'Functions.Name'",
      "SELECT * FROM Functions WHERE Name = 'x", "DROP INDEX", "ELSE", "SELECT TOP", "0x", "INSERT Functions VALUES (?, ?, ?)",
  };
  for (const char* sql : broken) {
    // Emptied on each pass, so an error left by the statement before cannot satisfy the check for
    // this one.
    conn.ClearErrors();
    EXPECT_THROW(conn.Execute(sql), SqlError) << sql;
    EXPECT_FALSE(conn.Errors().empty()) << sql;
  }
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Value("SELECT Name FROM Functions").AsText(), "A");
}

// A '?' with no value: 8178 when values are bound but too few, in every place a '?' stands; a batch
// run without values, whose '?' is no statement of SQL Server's, is a fault of its syntax (102).
TEST_P(SqlBatchEngines, MissingBoundValuesFailAsSqlServerDoes) {
  conn.Execute("INSERT Functions VALUES (1, 'A', 0)");
  // Turns a run into one number: 0 when nothing was thrown, -1 when something was thrown but the
  // connection lists no error, otherwise the number of the first listed error.
  const auto failure = [&](const std::function<void()>& run) {
    conn.ClearErrors();
    try {
      run();
    } catch (const SqlError&) {
      return conn.Errors().empty() ? -1 : conn.Errors().front().number;
    }
    return 0;
  };
  const Variant one = Variant::FromI4(1);
  EXPECT_EQ(failure([&] { conn.QueryValue("SELECT Name FROM Functions WHERE FuncNo = ?"); }), 8178);
  EXPECT_EQ(failure([&] { conn.QueryValue("SELECT Name FROM Functions WHERE FuncNo = ? AND Auth = ?", {one}); }), 8178);
  EXPECT_EQ(failure([&] { conn.QueryValue("SELECT TOP 1 Auth + ? FROM Functions", {}); }), 8178);
  EXPECT_EQ(failure([&] { conn.ExecuteBound("UPDATE Functions SET Auth = ? WHERE FuncNo = ?", {one}); }), 8178);
  EXPECT_EQ(failure([&] { conn.ExecuteBound("INSERT Functions VALUES (?, ?, ?)", {Variant::FromI4(2), Variant::FromText("B")}); }), 8178);
  EXPECT_EQ(failure([&] { conn.Execute("UPDATE Functions SET Auth = ? WHERE FuncNo = 1"); }), 102);
  // The INSERT with two of its three values must not have added row 2 with a NULL or a default in
  // the gap.
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Value("SELECT Auth FROM Functions").AsI4(), 0);
  // All values given: the same statements run.
  EXPECT_EQ(failure([&] { conn.ExecuteBound("UPDATE Functions SET Auth = ? WHERE FuncNo = ?", {Variant::FromI4(4), one}); }), 0);
  EXPECT_EQ(Value("SELECT Auth FROM Functions").AsI4(), 4);
}

TEST_P(SqlBatchEngines, DatabasesOfTheServer) {
  EXPECT_EQ(conn.CurrentDatabase(), "BRENLODB81");
  ExpectFailure("CREATE DATABASE BRENLODB81", 1801);
  ExpectFailure("USE BRENLODB99", 911);
  // USE Master is accepted, but the connection stays on the database it had.
  conn.Execute("USE Master");
  EXPECT_EQ(conn.CurrentDatabase(), "BRENLODB81");
  conn.Execute("CREATE DATABASE BRENLODBWRK");
  EXPECT_TRUE(conn.DatabaseExists("brenlodbwrk"));
  // USE takes effect within its own batch, so the table is created in the new database although
  // one of the same name exists in BRENLODB81. The INSERT that follows is a separate call and
  // shows that the switch lasts beyond the batch.
  conn.Execute("USE BRENLODBWRK CREATE TABLE Functions (FuncNo INT NOT NULL, Name VARCHAR(40) NULL)");
  conn.Execute("INSERT Functions VALUES (5, 'work')");
  // Three-part names reach another database of the same server.
  conn.Execute("INSERT BRENLODB81..Functions (FuncNo, Name) SELECT FuncNo, Name FROM BRENLODBWRK..Functions");
  // Switching back matters for the next check: an unqualified Functions would otherwise still mean
  // the table in BRENLODBWRK.
  conn.Execute("USE BRENLODB81");
  EXPECT_EQ(Value("SELECT Name FROM Functions WHERE FuncNo=5").AsText(), "work");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM BRENLODBWRK.dbo.Functions").AsI4(), 1);
}

TEST_P(SqlBatchEngines, LoginStatementsAreAccepted) {
  // The only demand here is that the batch runs without an error. The unknown procedure afterwards
  // shows that EXEC does not simply accept any name.
  conn.Execute("CREATE LOGIN PexonRead WITH PASSWORD='x' EXEC sp_grantdbaccess 'PexonRead' "
               "GRANT SELECT ON Functions TO PexonRead EXEC sp_addrolemember 'db_datareader', 'PexonRead' SET NOCOUNT ON");
  ExpectFailure("EXEC NoSuchProcedure", 2812);
}

TEST_P(SqlBatchEngines, TransactionsRollBack) {
  conn.BeginTrans();
  conn.Execute("INSERT Functions VALUES (1, 'A', 0)");
  conn.RollbackTrans();
  EXPECT_EQ(Count(), 0);
  // The same key is inserted again, which would fail as a duplicate if the rollback had left the
  // row behind.
  conn.BeginTrans();
  conn.Execute("INSERT Functions VALUES (1, 'A', 0)");
  conn.CommitTrans();
  EXPECT_EQ(Count(), 1);
  // The transaction is already closed, so a second commit has nothing to end and must throw.
  EXPECT_THROW(conn.CommitTrans(), SqlError);
}

}  // namespace
}  // namespace brenlo::sql::testing

namespace brenlo::sql::testing {
namespace {

// Statements run again (a change script's rows, a total added to again and again) reuse their
// translation: each run must still take its own values, conversions and errors, and a changed table
// or a literal that shapes the SQL text must never be served from before.
TEST_P(SqlBatchEngines, RepeatedStatementsTakeTheirOwnValues) {
  // The rows share one shape but vary the literals: a doubled quote that stands for one, an empty
  // text, a plus sign, and minus signs on a value and on a key. A sign or quote kept from an
  // earlier row would show when the values are read back.
  const struct {
    const char* values;
    int funcNo;
    const char* name;
    int auth;
  } rows[] = {
      {"(1, 'One', 5)", 1, "One", 5},
      {"(2, 'O''Brien', -3)", 2, "O'Brien", -3},
      {"(3, '', +4)", 3, "", 4},
      {"(-4, 'Neg', 0)", -4, "Neg", 0},
  };
  for (const auto& r : rows) conn.Execute(std::string("INSERT INTO Functions (FuncNo, Name, Auth) VALUES ") + r.values);
  for (const auto& r : rows) {
    const std::string where = " FROM Functions WHERE FuncNo=" + std::to_string(r.funcNo);
    EXPECT_EQ(Value("SELECT Name" + where).AsText(), r.name) << r.values;
    EXPECT_EQ(Value("SELECT Auth" + where).AsI4(), r.auth) << r.values;
  }
  // Errors must still be found on a statement seen before: key 1 is taken, and 41 characters are
  // one more than Name holds.
  ExpectFailure("INSERT INTO Functions (FuncNo, Name, Auth) VALUES (1, 'Again', 1)", 2627);
  ExpectFailure("INSERT INTO Functions (FuncNo, Name, Auth) VALUES (9, '" + std::string(41, 'x') + "', 1)", 8152);

  // Bound values of one text, again and again.
  const std::string add = "UPDATE Functions SET Auth=Auth+? WHERE FuncNo=1";
  // Starting from 5, the runs add 1, 2 and 3, which gives the 11 checked next. Reusing the first
  // bound value would give 8.
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(conn.ExecuteBound(add, {Variant::FromI4(k)}), 1);
  EXPECT_EQ(Value("SELECT Auth FROM Functions WHERE FuncNo=1").AsI4(), 11);
  const std::string rename = "UPDATE Functions SET Name=? WHERE FuncNo=2";
  conn.ExecuteBound(rename, {Variant::FromText("Short")});
  EXPECT_THROW(conn.ExecuteBound(rename, {Variant::FromText(std::string(41, 'y'))}), SqlError);
  // The run before this one bound a value to the same text; that value must not fill the gap. Name
  // therefore stays "Short".
  EXPECT_THROW(conn.ExecuteBound(rename, {}), SqlError) << "a value missing is still missed";
  EXPECT_EQ(Value("SELECT Name FROM Functions WHERE FuncNo=2").AsText(), "Short");

  // The table changes under a statement seen before: the new column type rules.
  conn.Execute("DELETE FROM Functions");
  // The rows had to go first, since a stored name such as "Short" does not fit three characters.
  // "Long" fitted the old column, so a length remembered from earlier runs would let it through.
  conn.Execute("ALTER TABLE Functions ALTER COLUMN Name VARCHAR(3) NOT NULL");
  ExpectFailure("INSERT INTO Functions (FuncNo, Name, Auth) VALUES (10, 'Long', 1)", 8152);
  conn.Execute("INSERT INTO Functions (FuncNo, Name, Auth) VALUES (11, 'Abc', 1)");
  EXPECT_EQ(Count("FuncNo=11"), 1);
}

TEST_P(SqlBatchEngines, RepeatedStatementsKeepLiteralsThatShapeTheText) {
  for (int n = 1; n <= 5; ++n) conn.Execute("INSERT INTO Functions (FuncNo) VALUES (" + std::to_string(n) + ")");
  conn.Execute("CREATE TABLE Picked (FuncNo INTEGER NOT NULL)");
  // This statement and the next differ only in the number after TOP. They must add 1 and 3 rows, 4
  // in total; if the first translation served both, there would be 2.
  conn.Execute("INSERT INTO Picked SELECT TOP 1 FuncNo FROM Functions ORDER BY FuncNo");
  conn.Execute("INSERT INTO Picked SELECT TOP 3 FuncNo FROM Functions ORDER BY FuncNo");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Picked").AsI4(), 4);
}

// A change script's rows inside one transaction: rows of one shape with their own values, where a
// failing row is reported with its number and leaves the rows before and after it.
TEST_P(SqlBatchEngines, RowsOfOneShapeInATransactionFailOneByOne) {
  conn.Execute("CREATE TABLE Stock (PLU BIGINT NOT NULL PRIMARY KEY, Descr VARCHAR(8) NOT NULL, Qty INT NULL, "
               "Price MONEY NULL, Sold DATETIME NULL)");
  // A native number of 0 marks a row that must go in; any other is the error it must raise.
  // Failing rows stand between good ones, so a failure that upset the transaction or the reused
  // statement would show in a later row. The price in row 6 is beyond the range of MONEY.
  const struct {
    const char* values;
    int native;
  } rows[] = {
      {"(1, 'One', 5, 1.25, '2024-03-01')", 0},
      {"(1, 'Again', 1, 1.00, '2024-03-02')", 2627},
      {"(2, 'TooLongText', 1, 1.00, '2024-03-03')", 8152},
      {"(3, 'Qty', 'many', 1.00, '2024-03-04')", 245},
      {"(4, 'O''Neil', 12, 0.50, '2024-03-05')", 0},
      {"(5, NULL, 12, 0.50, '2024-03-05')", 515},
      {"(6, 'caf\xe9', 6, 1000000000000000.00, '2024-03-06')", 8115},
      {"(7, 'Seven', 7, 7.0001, '2024-03-07')", 0},
      {"(5000000000, 'Wide', 8, 2.50, '2024-03-08')", 0},   // a key past 32 bits after ones within them
      {"(8, 'Eight', 8, 8.00, '2024-03-08')", 0},
      {"(9, 'Days', 9, 1.00, 2)", 0},                      // numbers of days from 1900
      {"(10, 'Days', 10, 1.00, 3)", 0},
      {"(11, 'Cr\xe8me', 11, 1.00, '2024-03-09')", 0},   // a text beyond ASCII, then a shorter one
      {"(12, 'Ab', 12, 1.00, '2024-03-10')", 0},
  };
  conn.BeginTrans();
  for (const auto& r : rows) {
    const std::string insert = std::string("INSERT INTO Stock (PLU, Descr, Qty, Price, Sold) VALUES ") + r.values;
    if (r.native) ExpectFailure(insert, r.native);
    else EXPECT_NO_THROW(conn.Execute(insert)) << r.values;
  }
  // Statements the server refuses before running them leave the transaction too.
  ExpectFailure("INSERT INTO Stock (PLU, Nope) VALUES (11, 1)", 207);
  // An unknown table is refused here without ending the transaction; the updates that follow still
  // count and are committed.
  ExpectFailure("INSERT INTO Nowhere (PLU) VALUES (11)", 208);
  // Updates and deletes by key, of one shape each.
  for (int plu : {1, 4, 7}) conn.Execute("UPDATE Stock SET Descr = 'New" + std::to_string(plu) + "' WHERE PLU = " + std::to_string(plu));
  ExpectFailure("UPDATE Stock SET Descr = 'TooLongText' WHERE PLU = 8", 8152);
  conn.Execute("DELETE FROM Stock WHERE PLU = 9");
  // There is no such key: deleting nothing is not an error.
  conn.Execute("DELETE FROM Stock WHERE PLU = 404");
  conn.CommitTrans();
  // Nine of the fourteen rows go in, and the DELETE of PLU 9 leaves 8.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Stock").AsI4(), 8);
  EXPECT_EQ(Value("SELECT Descr FROM Stock WHERE PLU = 11").AsText(), "Cr\xe8me");
  EXPECT_EQ(Value("SELECT Descr FROM Stock WHERE PLU = 12").AsText(), "Ab");
  EXPECT_EQ(Value("SELECT Descr FROM Stock WHERE PLU = 8").AsText(), "Eight");
  EXPECT_EQ(Value("SELECT Descr FROM Stock WHERE PLU = 4").AsText(), "New4");
  EXPECT_EQ(Value("SELECT Qty FROM Stock WHERE PLU = 5000000000").AsI4(), 8);
  EXPECT_EQ(Value("SELECT Price FROM Stock WHERE PLU = 7").AsText(), "7.0001");
  // Day 0 is 1900-01-01, so the 3 given for PLU 10 is 1900-01-04. PLU 9, with 2, was the day
  // before and has been deleted.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Stock WHERE Sold = '1900-01-04'").AsI4(), 1);
  // Qty 5 shows that the refused duplicate, which had 1, did not overwrite the row. The match of
  // 'new1' with New1 relies on comparison without regard to case.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Stock WHERE Descr = 'new1' AND Qty = 5").AsI4(), 1);
}

// Rows of one shape go on running their translation after whatever came between them dropped the
// statement it ran last: the statement cache filled past its bound, the table altered, an index made.
TEST_P(SqlBatchEngines, RowsOfOneShapeRunOnAfterTheirStatementWasDropped) {
  // Each case names what happens between two groups of equal-shaped INSERTs. It receives the round
  // number so that the columns and indexes it creates get names of their own.
  const struct {
    const char* what;
    std::function<void(int)> between;
  } cases[] = {
      {"nothing", [](int) {}},
      {"other statements past the cache's bound",
       [&](int) {
         // The alias changes on every pass, so these are 300 different texts and not one statement
         // run 300 times.
         for (int k = 0; k < 300; ++k) Value("SELECT COUNT(*) AS Counted" + std::to_string(k) + " FROM Functions");
       }},
      {"a column added", [&](int round) { conn.Execute("ALTER TABLE Functions ADD Extra" + std::to_string(round) + " INT NULL"); }},
      {"an index made", [&](int round) { conn.Execute("CREATE INDEX ByAuth" + std::to_string(round) + " ON Functions (Auth)"); }},
      {"rows of another shape", [&](int round) { conn.Execute("UPDATE Functions SET Auth = " + std::to_string(round) + " WHERE FuncNo > 0"); }},
  };
  // The key counter runs on through all cases, so no case meets a key used by an earlier one.
  int next = 1, round = 0;
  // Inserts n rows whose name and Auth follow from the key, for example 7, 'Row7', 70, so a value
  // left over from another row can be recognised.
  auto rows = [&](int n) {
    for (int k = 0; k < n; ++k, ++next)
      conn.Execute("INSERT INTO Functions (FuncNo, Name, Auth) VALUES (" + std::to_string(next) + ", 'Row" + std::to_string(next) +
                   "', " + std::to_string(next * 10) + ")");
  };
  for (const auto& c : cases) {
    ++round;
    rows(3);
    c.between(round);
    rows(3);
    const int last = next - 1;
    // Keys start at 1 without gaps, so the last key is also the number of rows. After the first
    // case both are 6.
    EXPECT_EQ(Count(), last) << c.what;
    EXPECT_EQ(Value("SELECT Name FROM Functions WHERE FuncNo = " + std::to_string(last)).AsText(), "Row" + std::to_string(last)) << c.what;
    // In the last case the UPDATE between the groups sets Auth to the round number in the rows
    // that exist by then; the row read here came later and must hold its own value.
    EXPECT_EQ(Value("SELECT Auth FROM Functions WHERE FuncNo = " + std::to_string(last)).AsI4(), last * 10) << c.what;
  }
  ExpectFailure("INSERT INTO Functions (FuncNo, Name, Auth) VALUES (1, 'Again', 1)", 2627);
  // The five cases use keys 1 to 30, so 99 is free and only the length of the text can make this
  // fail.
  ExpectFailure("INSERT INTO Functions (FuncNo, Name, Auth) VALUES (99, '" + std::string(41, 'x') + "', 1)", 8152);
  EXPECT_EQ(Count(), next - 1);
}

TEST_P(SqlBatchEngines, RepeatedInsertsDrawTheirOwnIdentity) {
  conn.Execute("CREATE TABLE Notes (Id INT IDENTITY(1,1) NOT NULL, Text VARCHAR(10) NULL)");
  for (const char* text : {"a", "b", "c"}) conn.Execute(std::string("INSERT INTO Notes (Text) VALUES ('") + text + "')");
  EXPECT_EQ(Value("SELECT Id FROM Notes WHERE Text='c'").AsI4(), 3);
  conn.Execute("SET IDENTITY_INSERT Notes ON");
  conn.Execute("INSERT INTO Notes (Id, Text) VALUES (10, 'd')");
  // Explicit keys move the counter on: after 20 the next drawn number is 21, not the 4 that would
  // follow the three rows above.
  conn.Execute("INSERT INTO Notes (Id, Text) VALUES (20, 'e')");
  conn.Execute("SET IDENTITY_INSERT Notes OFF");
  // With the option off again an explicit key is refused, even though INSERTs of this very shape
  // have just succeeded. The refused 30 must not move the counter either.
  ExpectFailure("INSERT INTO Notes (Id, Text) VALUES (30, 'f')", 544);
  conn.Execute("INSERT INTO Notes (Text) VALUES ('g')");
  EXPECT_EQ(Value("SELECT Id FROM Notes WHERE Text='g'").AsI4(), 21);
  EXPECT_EQ(Value("SELECT @@IDENTITY").AsI4(), 21);
}

}  // namespace
}  // namespace brenlo::sql::testing
