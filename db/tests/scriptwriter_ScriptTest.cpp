// Change scripts written through the Script functions: the open/close states and their codes, row
// statements by table number with text keys quoted, whole tables, and scripts executed on a second
// database giving the same rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "db/KWDB8.h"
#include "db/flat/FlatRecords.h"
#include "db/scriptwriter/Scripter.h"
#include "db/setup/SetupDB.h"
#include "db/tests/core_Support.h"
#include "db/tests/records_Support.h"
#include "db/tests/setup_Support.h"
#include "platform/paths/Paths.h"

using recordstest::Rows;
using recordstest::Sql;

namespace {

// A key is a number that may carry the address of a text. The text must stay alive until the call
// it is passed to returns.
ScriptKey Text(const char* text) { return reinterpret_cast<ScriptKey>(text); }

class ScriptWriter : public recordstest::RecordsDbTest {
 protected:
  // A test that stops at a failed ASSERT can leave a script or table handles open. They are closed
  // here while the connection still exists, because the base TearDown ends it.
  void TearDown() override {
    ScriptStop();
    for (int h = 0; h < 4; ++h) ProdClose(h), BarcClose(h), DeptClose(h);
    recordstest::RecordsDbTest::TearDown();
  }
  std::string Script() const { return root_->Read("change.sql"); }
  // Runs the script on a new database BRENLOCOPY of the same server; the connection stays there.
  void RunOnCopy(const char* script) {
    // A failed ASSERT leaves this helper but not the calling test, which goes on with whatever
    // connection is current.
    ASSERT_EQ(DBConnect(kwdbtest::kBase, "", "", "BRENLOCOPY"), 1);
    ASSERT_EQ(SetupDB1(), 1);
    ASSERT_EQ(DBSetDefaultDB("BRENLOCOPY"), 1);
    ASSERT_EQ(DBExecSQLFile(script), 1);
  }
  void ExpectSameRows(const char* table) {
    // The original rows are read first, and the switch that follows leaves the connection on
    // BRENLOCOPY for the next call.
    ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
    const auto original = setuptest::RowsText(table);
    ASSERT_EQ(DBSetDefaultDB("BRENLOCOPY"), 1);
    EXPECT_EQ(setuptest::RowsText(table), original) << table;
    // Without this check two empty tables would compare as equal and prove nothing.
    EXPECT_FALSE(original.empty()) << table;
  }
};

// Four codes are told apart: 0 is success, 1 is a failed operation, 501 means no script is started
// and 555 means one is started already.
TEST_F(ScriptWriter, CodesOfTheOpenAndClosedStates) {
  char name[16];
  EXPECT_EQ(ScriptStop(), 501);
  EXPECT_EQ(ScriptPrint("x"), 501);
  EXPECT_EQ(ScriptWrite(13, 1, 1, 0, 0), 501);
  EXPECT_EQ(ScriptCopyAll(13), 501);
  EXPECT_EQ(ScriptGetName(13, name, sizeof name), 501);

  ASSERT_EQ(ScriptStart("change.sql"), 0);
  EXPECT_EQ(ScriptStart("other.sql"), 555);
  EXPECT_EQ(ScriptPrint("-->SRC: test"), 0);
  EXPECT_EQ(ScriptStop(), 0);
  EXPECT_EQ(Script(), "-->SRC: test\r\n");
  EXPECT_EQ(root_->Read("other.sql"), "") << "the second start opened nothing";

  // A start whose file cannot be opened still makes the writer current.
  EXPECT_EQ(ScriptStart("NOFOLDER\\SUB\\change.sql"), 1);
  // After a failed start the writer still counts as started, so a new start is refused until
  // ScriptStop is called. Writing returns 1 for lack of a file, while ScriptGetName needs no file
  // and works.
  EXPECT_EQ(ScriptStart("change.sql"), 555);
  EXPECT_EQ(ScriptPrint("x"), 1);
  EXPECT_EQ(ScriptWrite(13, -2, 0, 0, 0), 1);
  EXPECT_EQ(ScriptCopyAll(13), 1);
  EXPECT_EQ(ScriptGetName(13, name, sizeof name), 0);
  EXPECT_STREQ(name, "Depts");
  EXPECT_EQ(ScriptStop(), 0);
  EXPECT_EQ(ScriptStop(), 501);
}

TEST_F(ScriptWriter, TableNamesByNumber) {
  ASSERT_EQ(ScriptStart("change.sql"), 0);
  const struct {
    int table;
    const char* name;
  } cases[] = {{1, "Products"}, {2, "CfgTills"}, {3, "CfgSys"}, {9, "TimePlanEntrys"}, {23, "ListItems"},
               {25, "SysValues"}, {33, "Customers"}, {37, "Allergies"}};
  char buffer[32];
  // The buffer is filled with x first, so a zero in its last byte can only come from the call.
  for (const auto& c : cases) {
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(ScriptGetName(c.table, buffer, sizeof buffer), 0) << c.table;
    EXPECT_STREQ(buffer, c.name);
    EXPECT_EQ(buffer[sizeof buffer - 1], 0) << "the rest of the buffer is zero-filled";
  }
  // Table numbers run from 1 to 37, so the values just outside, 0 and 38, are refused.
  for (int bad : {0, 38, -1, 40}) EXPECT_EQ(ScriptGetName(bad, buffer, sizeof buffer), 1) << bad;
  std::memset(buffer, 'x', sizeof buffer);
  // With a size of 4 the call writes "Prod" and stops. The string is built with a fixed length of
  // 5 because the buffer holds no terminator, and the x after the name shows that nothing was
  // written past the size.
  ASSERT_EQ(ScriptGetName(1, buffer, 4), 0);
  EXPECT_EQ(std::string(buffer, 5), "Prodx") << "a short buffer is filled without a terminator";
  EXPECT_EQ(ScriptGetName(1, nullptr, 4), 1);
}

// The operations are 1 for an insert, -1 for a delete of one row and -2 for a delete of the whole
// table. An insert needs the row to exist, because its values are read from it.
TEST_F(ScriptWriter, RowStatementsAndTheirFailures) {
  ASSERT_TRUE(Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 1, 'Food')"));
  ASSERT_EQ(ScriptStart("change.sql"), 0);
  EXPECT_EQ(ScriptWrite(0, 1, 4, 0, 0), 1);
  EXPECT_EQ(ScriptWrite(38, 1, 4, 0, 0), 1);
  EXPECT_EQ(ScriptWrite(13, 1, 5, 0, 0), 1) << "no such row";
  EXPECT_EQ(ScriptWrite(13, 7, 4, 0, 0), 1) << "no such operation";
  // None of the refused calls may leave part of a statement in the file.
  EXPECT_EQ(Script(), "");
  EXPECT_EQ(ScriptWrite(13, -1, 5, 0, 0), 0) << "a delete is written whether or not the row is there";
  EXPECT_EQ(ScriptWrite(13, -2, 0, 0, 0), 0);
  EXPECT_EQ(ScriptWrite(13, 1, 4, 0, 0), 0);
  ASSERT_EQ(ScriptStop(), 0);
  const std::string script = Script();
  // Searching backwards from position 0 can match just at the start, so this tests how the script
  // begins.
  EXPECT_EQ(script.rfind("DELETE FROM Depts WHERE DptNo=5\r\n--->GO\r\nDELETE FROM Depts\r\n--->GO\r\n INSERT", 0), 0u)
      << script;
  EXPECT_NE(script.find("'Food'"), std::string::npos);
}

// Text keys are put in quotes with inner quotes doubled. Keys of number columns that arrive as
// text are written without quotes, so they must consist of a number and nothing else.
TEST_F(ScriptWriter, TextKeysAreQuotedAndNumberTextsChecked) {
  ASSERT_TRUE(Sql("INSERT INTO Barcodes (Barcode, PLU) VALUES ('12''34', 7)"));
  ASSERT_TRUE(Sql("INSERT INTO Barcodes (Barcode, PLU) VALUES ('5555', 8)"));
  ASSERT_EQ(ScriptStart("change.sql"), 0);
  EXPECT_EQ(ScriptWrite(4, 1, Text("12'34"), 0, 0), 0) << "the row of a key with a quote is found";
  EXPECT_EQ(ScriptWrite(4, -1, Text("x' OR '1'='1"), 0, 0), 0);
  EXPECT_EQ(ScriptWrite(4, -1, 0, 0, 0), 1) << "no text";
  EXPECT_EQ(ScriptWrite(1, -1, Text("1 OR 1=1"), 0, 0), 1) << "a PLU text must be a number";
  // 5000000000 is larger than 32 bits can hold, so the number has to be written from the text or a
  // wider type without being cut.
  EXPECT_EQ(ScriptWrite(1, -1, Text("5000000000"), 0, 0), 0);
  EXPECT_EQ(ScriptWrite(28, -1, 2, 3, Text("-12")), 0);
  EXPECT_EQ(ScriptWrite(28, -1, 2, 3, Text("12; DROP TABLE Products")), 1);
  EXPECT_EQ(ScriptWrite(25, -1, Text("Colour'"), 4, 0), 0);
  ASSERT_EQ(ScriptStop(), 0);
  const std::string script = Script();
  EXPECT_NE(script.find("DELETE FROM Barcodes WHERE Barcode='x'' OR ''1''=''1'\r\n--->GO\r\n"), std::string::npos)
      << script;
  EXPECT_NE(script.find("DELETE FROM Products WHERE PLU=5000000000\r\n"), std::string::npos);
  EXPECT_NE(script.find("DELETE FROM OfferGroupEntries WHERE OfferGroupID=2 AND OfferGroupType=3 AND ID=-12\r\n"),
            std::string::npos);
  EXPECT_NE(script.find("DELETE FROM SysValues WHERE FieldName='Colour''' AND FieldIndex=4\r\n"), std::string::npos);
  EXPECT_EQ(script.find("DROP TABLE"), std::string::npos);

  // Executed, the quoted delete removes no other row.
  ASSERT_EQ(DBExecSQLFile("change.sql"), 1);
  // The delete compares the barcode with the whole odd text, which no row holds, so both rows
  // remain.
  EXPECT_EQ(Rows("SELECT * FROM Barcodes"), 2);
}

// An empty table still gets its heading and its delete, so running the script empties the table on
// the other side as well.
TEST_F(ScriptWriter, CopyAllWritesTheTableBlock) {
  ASSERT_TRUE(Sql("DELETE FROM Groups"));
  ASSERT_EQ(ScriptStart("change.sql"), 0);
  EXPECT_EQ(ScriptCopyAll(14), 0);
  ASSERT_EQ(ScriptStop(), 0);
  EXPECT_EQ(Script(), "-->TABLE: Groups\r\nDELETE FROM Groups\r\n--->GO\r\n\r\n");
}

// The whole-table writer, which works the columns out once, writes each row as the row writer does.
TEST_F(ScriptWriter, CopyAllWritesEachRowAsTheRowWriterDoes) {
  // The descriptions cover text that needs care: a quote, trailing spaces, an empty value, a line
  // break and a long name.
  const struct {
    uint64_t plu;
    const char* description;
  } rows[] = {{21, "O'Brien's ale  "}, {22, ""}, {23, "two\r\nlines"}, {24, "a long name that wraps the list"}};
  for (const auto& r : rows) {
    prod_def p{};
    p.PLU = r.plu;
    std::snprintf(p.Description, sizeof p.Description, "%s", r.description);
    p.Dept = static_cast<uint16_t>(r.plu % 3);
    ASSERT_EQ(ProdAdd(0, &p, 0), 0);
  }
  ASSERT_TRUE(Sql("UPDATE Products SET Price1=1.25 WHERE PLU=21"));
  // Eighty A digits make 40 bytes of binary data, and the tied number is beyond 32 bits, so these
  // column kinds are compared too.
  ASSERT_TRUE(Sql("UPDATE Products SET KPImage=0x" + std::string(80, 'A') + ", TiedPLU1=9000000000 WHERE PLU=22"));
  ASSERT_EQ(ScriptStart("change.sql"), 0);
  // The temporary string lives until the end of the full expression, so its text is still valid
  // while ScriptWrite runs.
  for (const auto& r : rows) ASSERT_EQ(ScriptWrite(1, 1, Text(std::to_string(r.plu).c_str()), 0, 0), 0);
  ASSERT_EQ(ScriptStop(), 0);
  const std::string single = Script();
  // Without removing the file, the second run would be added after the first and the comparison
  // below would fail.
  std::remove(root_->Path("change.sql").c_str());   // the writer appends
  ASSERT_EQ(ScriptStart("change.sql"), 0);
  ASSERT_EQ(ScriptCopyAll(1), 0);
  ASSERT_EQ(ScriptStop(), 0);
  const std::string head = "-->TABLE: Products\r\nDELETE FROM Products\r\n--->GO\r\n\r\n";
  // The whole-table text must equal the heading followed by the single statements, byte for byte
  // and in the same row order.
  EXPECT_EQ(Script(), head + single);
  // Trailing spaces are dropped and the quote is doubled; in the next check the line break
  // disappears, joining "two" and "lines".
  EXPECT_NE(single.find("'O''Brien''s ale'"), std::string::npos) << single;
  EXPECT_NE(single.find("'twolines'"), std::string::npos) << single;
}

// The script mixes single rows, a whole table and a later update, with quotes in keys and values.
// It is then run on a second database, so the statements are judged by the rows they produce and
// not by their wording.
TEST_F(ScriptWriter, ScriptExecutedOnASecondDatabaseGivesTheSameRows) {
  for (uint64_t plu : {11ull, 12ull}) {
    prod_def p{};
    p.PLU = plu;
    std::strcpy(p.Description, plu == 11 ? "O'Brien's ale" : "Cider");
    p.Dept = 3;
    ASSERT_EQ(ProdAdd(0, &p, 0), 0);
  }
  barc_def b{};
  std::strcpy(b.Barcode, "50'1");
  b.PLU = 11;
  ASSERT_EQ(BarcAdd(0, &b), 0);
  for (int d : {1, 2, 3}) {
    dept_def dept{};
    dept.DptNo = uint16_t(d);
    dept.GrpNo = 1;
    std::snprintf(dept.Name, sizeof dept.Name, "Dept '%d'", d);
    ASSERT_EQ(DeptAdd(0, &dept), 0);
  }
  ASSERT_TRUE(Sql("DELETE FROM SysValues"));
  ASSERT_TRUE(Sql("INSERT INTO SysValues (FieldName, FieldIndex, iValue, sValue) VALUES ('It''s', 1, 5, 'a''b')"));

  ASSERT_EQ(ScriptStart("change.sql"), 0);
  ASSERT_EQ(ScriptPrint("-->SRC: manager"), 0);
  ASSERT_EQ(ScriptWrite(1, 1, Text("11"), 0, 0), 0);
  ASSERT_EQ(ScriptWrite(1, 1, Text("12"), 0, 0), 0);
  ASSERT_EQ(ScriptWrite(4, 1, Text("50'1"), 0, 0), 0);
  ASSERT_EQ(ScriptCopyAll(13), 0);
  ASSERT_EQ(ScriptWrite(25, 1, Text("It's"), 1, 0), 0);
  // A later change of a row goes out as an update.
  ASSERT_TRUE(Sql("UPDATE Products SET Dept=9 WHERE PLU=12"));
  // Operation 0 writes an update. The insert already in the script carries department 3, so the
  // order of statements matters: run in sequence, they leave 9.
  ASSERT_EQ(ScriptWrite(1, 0, Text("12"), 0, 0), 0);
  ASSERT_EQ(ScriptStop(), 0);
  // ScriptAll is given its own database, connection and file names and works without ScriptStart.
  // It returns 1 on success, where the other script functions return 0.
  ASSERT_EQ(ScriptAll("BRENLODB81", kwdbtest::kBase, "Groups", "whole.sql", 0), 1);

  RunOnCopy("change.sql");
  ASSERT_EQ(DBExecSQLFile("whole.sql"), 1);
  for (const char* table : {"Products", "Barcodes", "Depts", "SysValues"}) ExpectSameRows(table);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
  // Groups is compared by hand because ExpectSameRows would also demand that the table has rows.
  const auto groups = setuptest::RowsText("Groups");
  ASSERT_EQ(DBSetDefaultDB("BRENLOCOPY"), 1);
  EXPECT_EQ(setuptest::RowsText("Groups"), groups);
  EXPECT_EQ(recordstest::IntValue("SELECT * FROM Products WHERE PLU=12", "Dept"), 9);
}

// The last argument 1 wraps the inserts in SET IDENTITY_INSERT ON and OFF, which SQL Server
// requires before it accepts explicit values for an identity column.
TEST_F(ScriptWriter, WholeTableOfAnyDatabaseWithIdentityBlock) {
  ASSERT_TRUE(Sql("DELETE FROM Groups"));
  ASSERT_TRUE(Sql("INSERT INTO Groups (GrpNo, Name) VALUES (2, 'Drinks')"));
  ASSERT_EQ(ScriptAll("BRENLODB81", kwdbtest::kBase, "Groups", "whole.sql", 1), 1);
  const std::string script = root_->Read("whole.sql");
  EXPECT_EQ(script.rfind("-->TABLE: Groups\r\nDELETE FROM Groups\r\n--->GO\r\nSET IDENTITY_INSERT Groups ON\r\n--->GO\r\n"
                         " INSERT",
                         0),
            0u)
      << script;
  const std::string tail = "SET IDENTITY_INSERT Groups OFF\r\n--->GO\r\n";
  EXPECT_EQ(script.substr(script.size() - tail.size()), tail);
  EXPECT_NE(script.find("'Drinks'"), std::string::npos);

  // The table name must be that of an existing table, so a name with a second statement behind it
  // is refused, as are an unknown name, a path that cannot be opened and a null name.
  EXPECT_EQ(ScriptAll("BRENLODB81", kwdbtest::kBase, "Groups; DROP TABLE Products", "bad.sql", 0), 0);
  EXPECT_EQ(ScriptAll("BRENLODB81", kwdbtest::kBase, "NoSuchTable", "bad.sql", 0), 0);
  EXPECT_EQ(ScriptAll("BRENLODB81", kwdbtest::kBase, "Groups", "NOFOLDER\\X\\bad.sql", 0), 0);
  EXPECT_EQ(ScriptAll("BRENLODB81", kwdbtest::kBase, nullptr, "bad.sql", 0), 0);
  EXPECT_EQ(root_->Read("bad.sql"), "");
  // Rows returns -1 when a select cannot be opened, so 0 shows that Products still exists and is
  // merely empty.
  EXPECT_EQ(Rows("SELECT * FROM Products"), 0);
}

}  // namespace
