// Record-table changes with their change scripts, identity, copies, CSV import and whole-table scripts.
#include <gtest/gtest.h>

#include <thread>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/tests/core_Support.h"
#include "platform/text/Text.h"

namespace {

using kwdbtest::CItem;
using kwdbtest::CountLogLines;

// These tests run on SQLite and PostgreSQL and check that changes made through a record table
// reach both the database and a replayable SQL script. Each test starts with a fresh Items table,
// attaches a script file to a CItem, changes rows through the recordset, then detaches the file
// and compares its text. Rows are counted by separate queries, so a wrong script and a wrong row
// show up apart. The script must be detached or closed before it is read. Some tests run the
// script again to prove that it rebuilds the same data.
class CoreTableChange : public kwdbtest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    // A skip raised in the base SetUp returns only from that function, so without this check the
    // table creation would still run.
    if (IsSkipped()) return;
    ASSERT_EQ(DBExec(kwdbtest::kCreateItems), 1);
  }
  // Counts through the calling thread's connection, not through a CItem, so the result does not
  // depend on an open recordset. The condition is appended as it stands and needs its leading
  // blank, as in " WHERE ID = 3".
  int Rows(const char* where = "") {
    return KWDBApp().GetConnection(0)->Connection().QueryValue(std::string("SELECT COUNT(*) FROM Items") + where).AsI4();
  }
  // Attaches a fresh script file of the test root to the table.
  void Attach(CItem& t, const std::string& name) {
    auto file = std::make_unique<ScriptFile>();
    ASSERT_TRUE(file->Open(Path(name), true));
    // The table takes ownership of the file here. The "-->TABLE:" line is in the script even if no
    // change follows, as failed.sql shows below.
    t.AAScriptAuto(std::move(file));
  }
};
class CoreTableChangeEngines : public brenlo::testkit::OnBothEngines<CoreTableChange> {};
BRENLO_ON_BOTH_ENGINES(CoreTableChangeEngines);

TEST_P(CoreTableChangeEngines, AddUpdateScriptsInsertsUntilReopened) {
  CItem t;
  Attach(t, "auto.sql");
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 5"), 0);   // a key look-up that found nothing
  ASSERT_EQ(t.AddNew(), 1);
  t.m_Rec = {};
  t.m_Rec.id = 5;
  std::snprintf(t.m_Rec.name, sizeof t.m_Rec.name, "Tea");
  t.m_Rec.price = 250;
  ASSERT_EQ(t.Update(0), 1);
  // The row is still in its added state because nothing has reopened the table. The second save
  // therefore scripts the same INSERT again, while the database keeps a single row.
  ASSERT_EQ(t.Update(0), 1);   // still scripted as an insert
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 5"), 1);
  std::snprintf(t.m_Rec.name, sizeof t.m_Rec.name, "Tea's");
  ASSERT_EQ(t.Update(0), 1);
  t.AAScriptAuto(std::unique_ptr<ScriptFile>());   // ends auto-scripting and closes the file
  EXPECT_EQ(Rows(), 1);
  // Only the four columns held by ItemRec are named, although Items has more. The price is kept in
  // hundredths, so 250 is scripted as 2.5.
  const std::string insert = " INSERT Items\r\n([ID],[Name],[Price],[Qty])\r\n VALUES (5, 'Tea', 2.5, 0)\r\n--->GO\r\n";
  // After the reopening the save becomes an UPDATE: the key moves from the values to the WHERE
  // clause, and the quote in Tea's is doubled.
  EXPECT_EQ(ReadFile("auto.sql"), "-->TABLE: Items\r\n" + insert + insert +
                                      " UPDATE Items\r\n SET [Name]='Tea''s', [Price]=2.5, [Qty]=0\r\n WHERE ID=5\r\n--->GO\r\n");
}

TEST_P(CoreTableChangeEngines, CancelDeleteAndFailedSave) {
  CItem t;
  EXPECT_EQ(t.OpenTable(), 1);
  EXPECT_EQ(t.CancelUpdate(), 0);   // no new row
  ASSERT_EQ(t.AddNew(), 1);
  EXPECT_EQ(t.CancelUpdate(), 1);
  EXPECT_EQ(Rows(), 0);

  ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name) VALUES (1, 'a')"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name) VALUES (2, 'b')"), 1);
  Attach(t, "delete.sql");
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 2"), 1);
  EXPECT_EQ(t.Delete(), 1);
  EXPECT_EQ(Rows(), 1);
  t.AAScriptAuto(std::unique_ptr<ScriptFile>());
  EXPECT_EQ(ReadFile("delete.sql"), "-->TABLE: Items\r\nDELETE FROM Items WHERE ID=2\r\n--->GO\r\n");

  // A save the server refuses is reported, leaves nothing pending and scripts nothing.
  Attach(t, "failed.sql");
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 1"), 1);
  ASSERT_EQ(t.AddNew(), 1);
  t.m_Rec.id = 1;   // the key exists
  EXPECT_EQ(t.Update(0), 0);
  // The blank after the number keeps the text from also matching a longer one, such as "Error at
  // 120".
  EXPECT_EQ(CountLogLines("Error at 12 "), 1);
  EXPECT_EQ(Rows(), 1);
  t.AAScriptAuto(std::unique_ptr<ScriptFile>());
  EXPECT_EQ(ReadFile("failed.sql"), "-->TABLE: Items\r\n");
}

// A save on rows that cannot be written fails: each refused put is reported, the row stays as it was
// and nothing is scripted. Rows read whole are written on the server (they come in pages there).
TEST_P(CoreTableChangeEngines, SaveOnRowsThatCannotBeWrittenFails) {
  // One way of opening row 3: whole selects OpenRSRead instead of OpenRS, and saves is the result
  // expected of Update.
  struct Case {
    const char* what;
    const char* sql;
    bool whole;
    bool saves;
  };
  const Case cases[] = {
      {"writable", "SELECT * FROM Items WHERE ID = 3", false, true},
      {"read-only", "SELECT i.ID, i.Name, i.Price, i.Qty FROM Items i JOIN Items j ON j.ID = i.ID WHERE i.ID = 3",
       false, false},
      {"read whole", "SELECT * FROM Items WHERE ID = 3", true, OnPostgres()},
      {"expressions", "SELECT ID + 0 AS ID, Name + '' AS Name, Price * 1 AS Price, Qty + 0 AS Qty FROM Items WHERE ID = 3",
       false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = "save" + std::to_string(++n) + ".sql";
    // The same row is put back for each case and the log emptied afterwards, so a case sees only
    // its own errors. Its script has its own name too, save1.sql to save4.sql.
    ASSERT_EQ(DBExec("DELETE FROM Items"), 1);
    ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name, Price, Qty) VALUES (3, 'c', 19.99, 7)"), 1);
    kwdbtest::ClearLog();
    CItem t;
    Attach(t, script);
    ASSERT_EQ(c.whole ? t.OpenRSRead(c.sql) : t.OpenRS(c.sql), 1);
    ASSERT_EQ(t.MoveFirst(nullptr), 1);
    ASSERT_EQ(t.m_Rec.qty, 7);
    t.m_Rec.qty = 70;
    EXPECT_EQ(t.Update(0), c.saves ? 1 : 0);
    // Only the presence of errors is compared, not their number, because one save can have several
    // puts refused.
    EXPECT_EQ(CountLogLines("Table [Items] error") > 0, !c.saves);   // the refused puts
    // The two counts together show that the row holds either the new quantity 70 or the old 7, as
    // the return value says.
    EXPECT_EQ(Rows(" WHERE ID = 3 AND Qty = 70"), c.saves ? 1 : 0);
    EXPECT_EQ(Rows(" WHERE ID = 3 AND Qty = 7"), c.saves ? 0 : 1);
    t.AAScriptAuto(std::unique_ptr<ScriptFile>());
    EXPECT_EQ(ReadFile(script).find("UPDATE Items") != std::string::npos, c.saves);
  }
}

TEST_P(CoreTableChangeEngines, ExecAndDeleteAllGoIntoTheScript) {
  ASSERT_EQ(DBExec("INSERT INTO Items (ID) VALUES (1)"), 1);
  CItem t;
  Attach(t, "exec.sql");
  EXPECT_EQ(t.Exec("UPDATE NoSuchTable SET X = 1"), 0);   // written even though it fails
  EXPECT_EQ(CountLogLines("Error at 21 "), 1);
  // DeleteAll also closes the table, hence the IsOpen check that follows.
  EXPECT_EQ(t.DeleteAll(), 1);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(t.IsOpen(), 0);
  t.AAScriptAuto(std::unique_ptr<ScriptFile>());
  EXPECT_EQ(ReadFile("exec.sql"),
            "-->TABLE: Items\r\nUPDATE NoSuchTable SET X = 1\r\n--->GO\r\nDELETE FROM Items\r\n--->GO\r\n");
}

TEST_P(CoreTableChangeEngines, IdentityOfTheLastRow) {
  ASSERT_EQ(DBExec("CREATE TABLE Customers (Numb INT IDENTITY(1,1) NOT NULL, Name VARCHAR(10) NULL)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Customers (Name) VALUES ('a')"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Customers (Name) VALUES ('b')"), 1);
  CItem customers;
  // The name is returned by reference, so this assignment points the record object at another
  // table.
  customers.get_Name() = "Customers";
  // The rows were inserted by DBExec and not through this object; IDENTITY(1,1) numbered them 1
  // and 2.
  EXPECT_EQ(customers.GetIdentity(), 2);

  CItem items;   // no identity column: reported
  EXPECT_EQ(items.GetIdentity(), 0);
  EXPECT_EQ(CountLogLines("Table [Items] error"), 1);

  kwdbtest::ClearLog();
  // Connections belong to threads, so the main thread's one does not serve here. GetIdentity then
  // answers 0 without logging, and the join makes sure the thread has finished before the log is
  // read.
  std::thread([&] {
    CItem fresh;   // a thread without a connection yet
    fresh.get_Name() = "Customers";
    EXPECT_EQ(fresh.GetIdentity(), 0);
  }).join();
  EXPECT_TRUE(kwdbtest::LogLines().empty());
}

TEST_P(CoreTableChangeEngines, CopyFromSkipsNullsCloneCopiesThem) {
  ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name, Price, Qty) VALUES (1, 'src', NULL, 4)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name, Price, Qty) VALUES (2, 'dst', 3.5, 9)"), 1);
  CItem source;
  ASSERT_EQ(source.OpenGet("SELECT * FROM Items WHERE ID = 1"), 1);
  CItem target;
  ASSERT_EQ(target.OpenGet("SELECT ID, Name, Price, Qty FROM Items WHERE ID = 2"), 1);
  ASSERT_EQ(target.CopyFrom(source), 1);
  EXPECT_EQ(target.m_Rec.id, 1);
  EXPECT_STREQ(target.m_Rec.name, "src");
  EXPECT_EQ(target.m_Rec.price, 350);   // NULL in the source: kept
  EXPECT_EQ(target.m_Rec.qty, 4);

  CItem cloned;
  ASSERT_EQ(cloned.OpenGet("SELECT * FROM Items WHERE ID = 1"), 1);
  // The order matters: the clone is taken while row 1 is current, and AddNew then gives the empty
  // row that CopyFromClone fills. ID is then set to 3 in place of the copied key 1.
  ASSERT_EQ(cloned.Clone(), 1);
  ASSERT_EQ(cloned.AddNew(), 1);
  ASSERT_EQ(cloned.CopyFromClone(), 1);
  ASSERT_EQ(cloned.SetField("ID", 3), 1);
  EXPECT_EQ(cloned.IsNull("Price"), 1);   // the clone's NULL is copied
  EXPECT_EQ(cloned.IsNull("Name"), 0);
}

TEST_P(CoreTableChangeEngines, ImportCsvScriptsEveryRow) {
  CItem t;
  // The import fails, but the script file has already been created with its table line.
  EXPECT_EQ(t.ImportCSV(Path("missing.csv").c_str(), Path("import.sql").c_str(), 0), 0);
  EXPECT_EQ(ReadFile("import.sql"), "-->TABLE: Items\r\n");

  // The lines mix quoting styles and line ends. "broken" lacks the fields of a row and is passed
  // over, so four lines give three rows and the import still answers 1.
  ASSERT_TRUE(root_->Write("DATA/ITEMS.CSV", "1,'Tea',250\r\n2,\"Coffee\",300\nbroken\n3,Cake,125\n"));
  EXPECT_EQ(t.ImportCSV("C:\\Tpro\\Data\\items.csv", Path("import.sql").c_str(), 1), 1);
  EXPECT_EQ(Rows(), 3);
  const std::string script = ReadFile("import.sql");
  EXPECT_NE(script.find("-->TABLE: Items\r\nDELETE FROM Items\r\n--->GO\r\n INSERT Items\r\n"), std::string::npos);
  // 125 hundredths become 1.25, and Qty is 0 because the CSV lines carry no quantity.
  EXPECT_NE(script.find("VALUES (3, 'Cake', 1.25, 0)\r\n--->GO\r\n"), std::string::npos);
  // No script file stays attached: a later save writes nothing.
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 1"), 1);
  ASSERT_EQ(t.Update(0), 1);
  EXPECT_EQ(ReadFile("import.sql"), script);
}

TEST_P(CoreTableChangeEngines, WholeTableScriptRebuildsTheRows) {
  // The values exercise what a script must preserve: an embedded quote, a binary value starting
  // with a zero byte, fractions, and an integer beyond 32 bits.
  ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name, Price, Qty, Flag, Ratio, Img, Stamp, Big) VALUES "
                   "(1, 'O''Brien', 12.34, 3, 1, 0.5, 0x00FF10, 45000.25, 9000000000)"),
            1);
  ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name) VALUES (2, 'two  ')"), 1);
  // Builds a 100-byte literal, 0x000102 up to 63, to test a longer binary value.
  std::string blob = "0x";
  for (int i = 0; i < 100; ++i) blob += brenlo::text::Format("%02X", i);
  ASSERT_EQ(DBExec(("INSERT INTO Items (ID, Img) VALUES (3, " + blob + ")").c_str()), 1);

  CItem t;
  ASSERT_EQ(t.AAScriptAll(Path("all.sql").c_str()), 1);
  EXPECT_EQ(t.IsOpen(), 1);
  const std::string script = ReadFile("all.sql");
  EXPECT_EQ(script.rfind("-->TABLE: Items\r\nDELETE FROM Items\r\n--->GO\r\n", 0), 0u);

  brenlo::sql::Connection& c = KWDBApp().GetConnection(0)->Connection();
  const double stamp = c.QueryValue("SELECT Stamp FROM Items WHERE ID = 1").AsR8();
  const std::string before = c.QueryValue("SELECT COUNT(*) FROM Items WHERE ID = 1 AND Name = 'O''Brien' AND "
                                          "Price = 12.34 AND Flag = 1 AND Big = 9000000000").AsText();
  // Proves that the row matched before the change; otherwise the check after the replay could fail
  // for another reason.
  ASSERT_EQ(before, "1");
  // Damages all the rows, so the checks below pass only if the script really restores them. It
  // deletes before inserting, which is why three rows remain and not six.
  ASSERT_EQ(DBExec("UPDATE Items SET Name = 'changed', Img = NULL"), 1);
  ASSERT_EQ(DBExecSQLFile(Path("all.sql").c_str()), 1);
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(c.QueryValue("SELECT COUNT(*) FROM Items WHERE ID = 1 AND Name = 'O''Brien' AND Price = 12.34 AND "
                         "Qty = 3 AND Flag = 1 AND Ratio = 0.5 AND Big = 9000000000").AsI4(), 1);
  EXPECT_EQ(c.QueryValue("SELECT Img FROM Items WHERE ID = 1").RawBytes(), (std::vector<uint8_t>{0, 255, 16}));
  EXPECT_NEAR(c.QueryValue("SELECT Stamp FROM Items WHERE ID = 1").AsR8(), stamp, 1e-6);
  EXPECT_EQ(c.QueryValue("SELECT Img FROM Items WHERE ID = 3").RawBytes().size(), 100u);
  // The trailing blanks of 'two  ' do not survive the trip through the script.
  EXPECT_EQ(c.QueryValue("SELECT Name FROM Items WHERE ID = 2").AsText(), "two");
}

TEST_P(CoreTableChangeEngines, ExistenceFormUpdatesOrInserts) {
  ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name, Qty) VALUES (7, 'seven', 1)"), 1);
  CItem t;
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 7"), 1);
  ScriptFile file;
  ASSERT_TRUE(file.Open(Path("exists.sql"), false));
  EXPECT_EQ(t.AAScriptRecord(&file), 1);
  EXPECT_EQ(t.AAScriptRecord(&file, 3, 1), 0);   // not an operation code
  ASSERT_EQ(t.Delete(), 1);
  // The call succeeds although it writes nothing, so the file keeps just the statement from the
  // first call.
  EXPECT_EQ(t.AAScriptRecord(&file), 1);         // a deleted row: nothing written
  file.Close();
  const std::string script = ReadFile("exists.sql");
  EXPECT_EQ(script.rfind(" IF EXISTS (SELECT [ID] FROM Items WHERE [ID]=7)\r\n UPDATE Items\r\n", 0), 0u);
  // The first IF EXISTS starts at position 0, so a search from 1 finds only a second one.
  EXPECT_EQ(script.find(" IF EXISTS", 1), std::string::npos);

  // The row is missing at this point, so the script takes its insert branch; the later run finds
  // row 7 and takes the update branch.
  ASSERT_EQ(DBExecSQLFile(Path("exists.sql").c_str()), 1);   // inserts the deleted row again
  EXPECT_EQ(Rows(" WHERE ID = 7 AND Name = 'seven'"), 1);
  ASSERT_EQ(DBExec("UPDATE Items SET Name = 'other' WHERE ID = 7"), 1);
  ASSERT_EQ(DBExecSQLFile(Path("exists.sql").c_str()), 1);   // updates the existing row
  EXPECT_EQ(Rows(" WHERE ID = 7 AND Name = 'seven'"), 1);
  EXPECT_EQ(Rows(), 1);
}

}  // namespace
