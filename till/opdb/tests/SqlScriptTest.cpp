// Change scripts of operational rows and tables: literals, line breaks, statements, whole tables that
// bring a table back when executed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Variant.h"
#include "platform/text/Text.h"
#include "till/opdb/SqlScript.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TotTable.h"
#include "till/opdb/tests/opdb_Support.h"

namespace {

using brenlo::sql::Decimal;
using brenlo::sql::Variant;
using opdbtest::OpdbTest;

// Account events keyed on their identity column.
class CScriptEvents : public CTestAccountEvents {
 public:
  // Points the class at another table, with its own key count and identity flag. The tests call it
  // before OpenRS, and the statements then carry this name.
  void Table(const char* name, int keys, int identity) {
    m_TableName = name;
    m_KeyCount = keys;
    m_HasIdentity = identity;
  }
};

// Joins the lines with a bare line feed, so the CR of the file on disk is not visible in the
// result. An unreadable file gives a marker text, which an empty file cannot be confused with.
std::string FileText(const std::string& systemPath) {
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(brenlo::paths::Map(systemPath), lines)) return "<missing>";
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// Executes a script as peers do: batches up to each "--->GO", marker lines skipped.
void RunScript(const std::string& text) {
  brenlo::sql::Connection& c = tilldb::CDBConn::GetConnection(1, 0)->Connection();
  std::string batch;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // A last line without a line feed moves the position to the end of the text, which ends the
    // loop.
    at = end == std::string::npos ? text.size() : end + 1;
    // Without this a CR LF script would never match the exact comparison below, and no batch would
    // run.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The batch marker has three dashes, so the prefix test for the two-dash marker lines does not
    // catch it. A batch runs only when its marker arrives; lines after the last marker are not
    // executed.
    if (line == "--->GO") {
      c.Execute(batch);
      batch.clear();
    } else if (line.rfind("-->", 0) != 0) {
      batch += line + "\n";
    }
  }
}

TEST(SqlScriptLiteral, EveryKindOfValue) {
  const struct {
    Variant value;
    std::string literal;
    // The number of characters the literal takes on its current line: 'O''Neil' is 9 with its
    // quotes and the doubled one, after the trailing blanks are cut. A byte array ends with a line
    // break, so its count is 0.
    int count;
  } cases[] = {
      {Variant::Null(), "NULL", 4},
      {Variant::FromText("O'Neil  "), "'O''Neil'", 9},
      {Variant::FromText(""), "''", 2},
      {Variant::FromI2(-7), "-7", 2},
      {Variant::FromI4(123456), "123456", 6},
      {Variant::FromR8(1.5), "1.500000", 8},
      {Variant::FromR4(-0.25f), "-0.250000", 9},
      {Variant::FromDate(2.0), "0.000000", 8},
      {Variant::FromDate(45000.5), "44998.500000", 12},
      {Variant::FromBool(false), "0", 1},
      {Variant::FromBool(true), "1", 1},
      {Variant::FromDecimal(Decimal{1250, 2}), "12.500000", 9},
      {Variant::FromI8(5), "??20??", 6},
      {Variant::FromUI8(5), "??21??", 6},
      {Variant::FromBytes({}), "NULL", 4},
      {Variant::FromBytes({0x0a, 0xff}), "0x0AFF\n", 0},
  };
  for (const auto& c : cases) {
    // The text starts with a character of its own to show that SqlValueText appends and does not
    // overwrite.
    std::string text = "x";
    EXPECT_EQ(SqlValueText(text, c.value), c.count) << c.literal;
    EXPECT_EQ(text, "x" + c.literal);
  }
}

TEST(SqlScriptLiteral, ByteArraysBreakAfterSeventyCharacters) {
  std::vector<uint8_t> bytes(40);
  // Each byte holds its own index, so the content shows where the line was broken: the second line
  // starts with byte 34, which is 0x22.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  std::string text;
  EXPECT_EQ(SqlValueText(text, Variant::FromBytes(bytes)), 0);
  const size_t firstBreak = text.find('\n');
  ASSERT_NE(firstBreak, std::string::npos);
  EXPECT_EQ(firstBreak, 70u);   // "0x" and 34 pairs
  EXPECT_EQ(text.substr(0, 4), "0x00");
  EXPECT_EQ(text.substr(71), "222324252627\n");   // the 6 pairs left
}

TEST(SqlScriptLiteral, DateTimes) {
  SYSTEMTIME st{};
  st.wYear = 2026;
  st.wMonth = 3;
  st.wDay = 4;
  st.wHour = 5;
  st.wMinute = 6;
  st.wSecond = 7;
  EXPECT_EQ(SqlDateTime(st), "2026-03-04 05:06:07");
  struct tm parts {};
  // The fields of tm count years from 1900 and months from 0, so 126 and 11 mean December 2026,
  // while the SYSTEMTIME above holds the plain year and month.
  parts.tm_year = 126;
  parts.tm_mon = 11;
  parts.tm_mday = 31;
  parts.tm_hour = 23;
  parts.tm_min = 59;
  parts.tm_sec = 58;
  // Lets mktime decide on daylight saving time. The value is built from local time, so the text
  // must be local time too for the hour to match in any time zone.
  parts.tm_isdst = -1;
  EXPECT_EQ(SqlDateTime(mktime(&parts)), "2026-12-31 23:59:58");
}

TEST_F(OpdbTest, StatementsOfAnAccountEventRow) {
  ASSERT_EQ(TillDBExec("INSERT AccountEvents (AccountType, AccountID, BalanceAfter) VALUES (1, 77, 12.5)"), 0);
  CScriptEvents t;
  ASSERT_EQ(t.OpenRS("SELECT * FROM AccountEvents"), 1);
  std::string update;
  EXPECT_EQ(t.ScriptUpdate(update), 1);
  EXPECT_EQ(update.rfind("UPDATE AccountEvents\n SET [AccountType]=1, [AccountID]=77, ", 0), 0u) << update;
  // SQL Server does not allow an identity column to be updated, so the ID may stand only in the
  // WHERE clause.
  EXPECT_EQ(update.find("[ID]="), std::string::npos);
  EXPECT_NE(update.find("\n WHERE ID=1\n--->GO\n"), std::string::npos) << update;

  std::string del;
  EXPECT_EQ(t.ScriptDelete(del), 1);
  EXPECT_EQ(del, "DELETE FROM AccountEvents WHERE [ID]=1\n--->GO\n");
  std::string delId;
  // Takes the ID from its argument and not from the open row, which has ID 1.
  t.ScriptDeleteId(delId, 42);
  EXPECT_EQ(delId, "DELETE FROM AccountEvents WHERE [ID]=42\n--->GO\n");

  std::string insert;
  // The second argument asks for the identity lines. SQL Server accepts an explicit ID only while
  // IDENTITY_INSERT is ON, and a session may have it ON for one table at a time, so the script
  // must end with OFF.
  EXPECT_EQ(t.ScriptInsert(insert, 1), 1);
  EXPECT_EQ(insert.rfind("SET IDENTITY_INSERT AccountEvents ON\n--->GO\nINSERT AccountEvents\n([ID],[AccountType]", 0), 0u)
      << insert;
  EXPECT_NE(insert.find(")\n VALUES (1, 1, 77, 0, NULL, "), std::string::npos) << insert;
  const std::string tail = ")\n--->GO\nSET IDENTITY_INSERT AccountEvents OFF\n--->GO\n";
  ASSERT_GT(insert.size(), tail.size());
  EXPECT_EQ(insert.substr(insert.size() - tail.size()), tail);
  t.CloseRS();
  std::string none;
  // With the record set closed there is no row to write: the result is 0 and the text stays empty,
  // without even the identity lines.
  EXPECT_EQ(t.ScriptInsert(none, 1), 0);
  EXPECT_TRUE(none.empty());
}

TEST_F(OpdbTest, LongColumnListsContinueOnALineOfTheirOwn) {
  ASSERT_EQ(TillDBExec("CREATE TABLE ScriptWide (ColumnNumberOne INT, ColumnNumberTwo INT, ColumnNumberThree INT, "
                       "ColumnNumberFour INT, Blob VARBINARY(100), Tail INT)"),
            0);
  // The blob is NULL on purpose. NULL is written without a line break, so the value after it stays
  // on the same line, unlike in the next test.
  ASSERT_EQ(TillDBExec("INSERT ScriptWide VALUES (1, 2, 3, 4, NULL, 6)"), 0);
  CScriptEvents t;
  t.Table("ScriptWide", 0, 0);
  ASSERT_EQ(t.OpenRS("SELECT * FROM ScriptWide"), 1);
  std::string text;
  ASSERT_EQ(t.ScriptInsert(text, 1), 1);
  // No identity column: no identity lines even when asked. The counter starts with the INSERT line's
  // 18 characters, so the fourth name no longer fits.
  EXPECT_EQ(text,
            "INSERT ScriptWide\n([ColumnNumberOne],[ColumnNumberTwo],[ColumnNumberThree]\n"
            " ,[ColumnNumberFour],[Blob],[Tail])\n VALUES (1, 2, 3, 4, NULL, 6)\n--->GO\n");
}

TEST_F(OpdbTest, AValueAfterABlobStartsItsOwnLine) {
  ASSERT_EQ(TillDBExec("CREATE TABLE ScriptBlob (B VARBINARY(100), N INT)"), 0);
  // A byte array literal ends with a line break, so the comma and the 9 open the next line of the
  // VALUES list.
  ASSERT_EQ(TillDBExec("INSERT ScriptBlob VALUES (0x0102, 9)"), 0);
  CScriptEvents t;
  t.Table("ScriptBlob", 0, 0);
  ASSERT_EQ(t.OpenRS("SELECT * FROM ScriptBlob"), 1);
  std::string text;
  ASSERT_EQ(t.ScriptInsert(text, 0), 1);
  EXPECT_EQ(text, "INSERT ScriptBlob\n([B],[N])\n VALUES (0x0102\n, 9)\n--->GO\n");
}

TEST_F(OpdbTest, AWholeTableScriptBringsTheTableBack) {
  ASSERT_EQ(TillDBExec("INSERT AccountEvents (AccountType, AccountID, BalanceAfter) VALUES (1, 5, 1.25)"), 0);
  ASSERT_EQ(TillDBExec("INSERT AccountEvents (AccountType, AccountID, BalanceAfter) VALUES (2, 6, -3.5)"), 0);
  // Deleting the first row leaves IDs 2 and 3. The gap shows later whether the script restores the
  // original IDs or lets the table number its rows afresh.
  ASSERT_EQ(TillDBExec("DELETE FROM AccountEvents WHERE AccountID=5"), 0);
  ASSERT_EQ(TillDBExec("INSERT AccountEvents (AccountType, AccountID, BalanceAfter) VALUES (3, 7, 0)"), 0);
  ASSERT_EQ(ScriptTableToFile("C:\\Tpro\\DATA\\whole.SQL", "AccountEvents", 1), 1);
  CScriptEvents t;
  // The class must write the same file as the function that takes a table name, so the two are
  // compared in full.
  ASSERT_EQ(t.ScriptAll("C:\\Tpro\\DATA\\byclass.SQL"), 1);
  const std::string script = FileText("C:\\Tpro\\DATA\\whole.SQL");
  EXPECT_EQ(script, FileText("C:\\Tpro\\DATA\\byclass.SQL"));
  EXPECT_EQ(script.rfind("-->TABLE: AccountEvents\nDELETE FROM AccountEvents\n--->GO\n"
                         "SET IDENTITY_INSERT AccountEvents ON\n--->GO\nINSERT AccountEvents\n",
                         0),
            0u)
      << script;
  // The first ON line starts at character 57: 24 for the table line, 26 for the DELETE and 7 for
  // the marker. Searching from 60 passes it, so a hit would mean that the line is repeated for
  // each row.
  EXPECT_EQ(script.find("SET IDENTITY_INSERT AccountEvents ON", 60), std::string::npos);

  // Lines end CR LF on disk.
  std::vector<std::string> raw;
  std::string bytes;
  {
    // Opened in binary mode so that the CR is seen. The header has 24 characters with its line
    // feed, and the CR makes it 25.
    FILE* f = fopen(brenlo::paths::Map("C:\\Tpro\\DATA\\whole.SQL").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[4096];
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    bytes.assign(buf, n);
  }
  EXPECT_EQ(bytes.substr(0, 25), "-->TABLE: AccountEvents\r\n");

  // Spoils every row and adds another, so the table can match again only if the script empties it
  // and writes both rows back.
  ASSERT_EQ(TillDBExec("UPDATE AccountEvents SET AccountID=99"), 0);
  ASSERT_EQ(TillDBExec("INSERT AccountEvents (AccountType) VALUES (9)"), 0);
  RunScript(script);
  brenlo::sql::Connection& c = tilldb::CDBConn::GetConnection(1, 0)->Connection();
  EXPECT_EQ(c.QueryValue("SELECT COUNT(*) FROM AccountEvents").AsI4(), 2);
  EXPECT_EQ(c.QueryValue("SELECT AccountID FROM AccountEvents WHERE ID=2").AsI4(), 6);
  EXPECT_EQ(c.QueryValue("SELECT AccountID FROM AccountEvents WHERE ID=3").AsI4(), 7);
  EXPECT_EQ(c.QueryValue("SELECT BalanceAfter FROM AccountEvents WHERE ID=2").AsR8(), -3.5);
}

TEST_F(OpdbTest, AWholeTableScriptRefusesWhatItCannotWrite) {
  // A name that is more than a table name is refused before the file is created, so no script file
  // is left behind.
  EXPECT_EQ(ScriptTableToFile("C:\\Tpro\\DATA\\x.SQL", "AccountEvents; DROP TABLE Till", 1), 0);
  EXPECT_EQ(FileText("C:\\Tpro\\DATA\\x.SQL"), "<missing>");
  EXPECT_EQ(ScriptTableToFile("C:\\Tpro\\NoSuchFolder\\x.SQL", "AccountEvents", 1), 0);
  // A table that does not exist: the header is written, the result says not to use it.
  EXPECT_EQ(ScriptTableToFile("C:\\Tpro\\DATA\\y.SQL", "NoSuchTable", 0), 0);
}

}  // namespace
