// SQL Server's semantics on SQLite: collation, exact money, bits, text lengths, dates, bytes, identity.
#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

// Checks one rule of SQL Server's behaviour per test by storing values, reading a single one back
// and comparing both its Variant type and its content, or by expecting a given error number. SetUp
// creates Depts with columns of many types, and each test fills it with the rows it needs. Within
// a test the statements build on each other, so a changed row is the input of the next check. The
// range tests at the end use a small table of their own.
class SqlSemantics : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    // A skip in the base SetUp does not end this function, and the CREATE TABLE needs a working
    // connection.
    if (IsSkipped()) return;
    // Each column apart from DptNo has a default or allows NULL, so a test can insert a row by
    // naming only the columns it is about.
    conn.Execute("CREATE TABLE Depts (DptNo INTEGER NOT NULL, Name VARCHAR(10) NOT NULL DEFAULT ('Dept'), "
                 "Code CHAR(4) NOT NULL DEFAULT (''), Price MONEY NOT NULL DEFAULT (0), Rate DECIMAL(5,2) NULL, "
                 "Flag BIT NOT NULL DEFAULT (0), Weight FLOAT(24) NULL, Stamp DATETIME NULL, Pic IMAGE NULL, "
                 "CONSTRAINT DeptsPrimary PRIMARY KEY (DptNo))");
  }
};
// The tests that hold on both engines.
class SqlSemanticsEngines : public OnBothEngines<SqlSemantics> {};
BRENLO_ON_BOTH_ENGINES(SqlSemanticsEngines);

TEST_P(SqlSemanticsEngines, TextComparisonIgnoresCaseAndTrailingBlanks) {
  conn.Execute("INSERT Depts (DptNo, Name) VALUES (1, 'beta') INSERT Depts (DptNo, Name) VALUES (2, 'Alpha  ') "
               "INSERT Depts (DptNo, Name) VALUES (3, 'GAMMA')");
  struct Case { const char* where; int count; };
  // The rows are 'beta', 'Alpha' with two trailing blanks and 'GAMMA'. LIKE '%A' finds all three,
  // the stored blanks notwithstanding, and > 'ALPHA' finds two because the padded 'Alpha' counts
  // as equal.
  const Case cases[] = {
      {"Name='ALPHA'", 1},         {"Name='alpha   '", 1},     {"Name LIKE 'a%'", 1},     {"Name LIKE '%A'", 3},
      {"Name LIKE '_ETA'", 1},     {"Name LIKE '[ab]%'", 2},   {"Name BETWEEN 'ALPHA' AND 'beta'", 2},
      {"Name IN ('gamma', 'BETA')", 2}, {"Name <> 'beta'", 2}, {"Name > 'ALPHA'", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Value(std::string("SELECT COUNT(*) FROM Depts WHERE ") + c.where).AsI4(), c.count) << c.where;
  EXPECT_EQ(Value("SELECT TOP 1 DptNo FROM Depts ORDER BY Name").AsI4(), 2);
  EXPECT_EQ(Value("SELECT TOP(1) DptNo FROM Depts ORDER BY Name DESC").AsI4(), 3);
  // ORDER BY 2 means the second selected column, DptNo, so the row numbered 3 comes first.
  EXPECT_EQ(Value("SELECT TOP 1 Name, DptNo FROM Depts ORDER BY 2 DESC").AsText(), "GAMMA");
  // A unique key holds texts that differ only in case or trailing blanks as one.
  conn.Execute("CREATE UNIQUE INDEX DeptsName ON Depts (Name)");
  // A unique index reports 2601, while a primary key reports 2627 for the same kind of duplicate.
  ExpectFailure("INSERT Depts (DptNo, Name) VALUES (4, 'BETA ')", 2601);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Depts").AsI4(), 3);
  // Windows-1252 letters keep their bytes through the database and compare without case too.
  conn.Execute("INSERT Depts (DptNo, Name) VALUES (9, 'Caf\xE9 \xA3" "5')");
  // The literal is split before the 5 because a C++ hex escape takes every hex digit that follows
  // it.
  EXPECT_EQ(Value("SELECT Name FROM Depts WHERE DptNo=9").AsText(), "Caf\xE9 \xA3" "5");
  // \xC9 is the capital of \xE9 in Windows-1252, so ignoring case has to reach beyond ASCII.
  EXPECT_EQ(Value("SELECT DptNo FROM Depts WHERE Name='CAF\xC9 \xA3" "5'").AsI4(), 9);
}

TEST_P(SqlSemanticsEngines, MoneyAndDecimalAreExact) {
  conn.Execute("INSERT Depts (DptNo, Price, Rate) VALUES (1, 0.29, 12.345)");
  Variant price = Value("SELECT Price FROM Depts");
  EXPECT_EQ(price.Type(), VarType::Currency);
  // Money counts ten-thousandths, so 0.29 is exactly 2900, although no binary floating-point
  // number equals 0.29.
  EXPECT_EQ(price.AsCurrency(), 2900);
  EXPECT_EQ(static_cast<int64_t>(price.AsDecimal().mantissa / 100), 29);  // read as hundredths
  Variant rate = Value("SELECT Rate FROM Depts");
  EXPECT_EQ(rate.Type(), VarType::Decimal);
  EXPECT_EQ(rate.AsDecimal().ToString(), "12.35");  // scale 2, rounded half away from zero
  // Finds the row only if the literal 0.29 and the stored amount compare as exactly equal;
  // otherwise the next check would read nothing.
  conn.Execute("UPDATE Depts SET Price=1.10 WHERE Price=0.29");
  EXPECT_EQ(Value("SELECT Price FROM Depts WHERE Price > 1.05").AsCurrency(), 11000);
  EXPECT_EQ(Value("SELECT SUM(Price) FROM Depts").Type(), VarType::Currency);
  // The sum carries the name of the column it is made from and must still be delivered as money in
  // the right units.
  EXPECT_EQ(Value("SELECT SUM(Price) AS Price FROM Depts GROUP BY DptNo").AsCurrency(), 11000);
  // The factor 2 is a plain number: 11000 * 2 is 22000. Were it taken as an amount in the column's
  // units, the result would be 10000 times too large.
  EXPECT_EQ(Value("SELECT Price * 2 FROM Depts").AsCurrency(), 22000);
  EXPECT_EQ(Value("SELECT (CAST(Flag AS BIT)) AS Enabled FROM Depts").Type(), VarType::Bool);
  EXPECT_EQ(Value("SELECT CAST(DptNo AS CHAR(3)) FROM Depts").AsText(), "1  ");
  conn.ExecuteBound("UPDATE Depts SET Price=? WHERE DptNo=?", {Variant::FromText("19.99"), Variant::FromI4(1)});
  EXPECT_EQ(Value("SELECT Price FROM Depts").AsCurrency(), 199900);
  // DECIMAL(5,2) has three digits before the point, so 999.99 is its largest value.
  ExpectFailure("UPDATE Depts SET Rate=12345.6", 8115);  // beyond DECIMAL(5,2)
  // Numbers added to an exact column count in its units, bound or written; factors do not.
  conn.ExecuteBound("UPDATE Depts SET Price=Price+?, Rate=Rate-? WHERE DptNo=1",
                    {Variant::FromCurrency(10000), Variant::FromText("0.35")});
  // 19.99 + 1.00 is 20.99, or 199900 + 10000 in the stored units.
  EXPECT_EQ(Value("SELECT Price FROM Depts").AsCurrency(), 209900);
  EXPECT_EQ(Value("SELECT Rate FROM Depts").AsDecimal().ToString(), "12.00");
  // The added 0.5 counts as 5000 units while the 2 stays a factor: 5000 + 209900 * 2 = 424800.
  conn.Execute("UPDATE Depts SET Price=0.5+Price*2, DptNo=DptNo+1");
  EXPECT_EQ(Value("SELECT Price FROM Depts").AsCurrency(), 424800);
  EXPECT_EQ(Value("SELECT DptNo FROM Depts").AsI4(), 2);
}

TEST_P(SqlSemanticsEngines, BitReadsAsTrue) {
  conn.Execute("INSERT Depts (DptNo, Flag) VALUES (1, 1) INSERT Depts (DptNo, Flag) VALUES (2, 0)");
  Variant on = Value("SELECT Flag FROM Depts WHERE DptNo=1");
  EXPECT_EQ(on.Type(), VarType::Bool);
  // True reads as -1 when taken as a number, as a COM Boolean does, yet in SQL the column still
  // compares equal to 1.
  EXPECT_EQ(on.AsI4(), -1);
  EXPECT_EQ(Value("SELECT Flag FROM Depts WHERE DptNo=2").AsI4(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Depts WHERE Flag=1").AsI4(), 1);
}

TEST_P(SqlSemanticsEngines, CharPadsAndLongTextsFail) {
  // The name has exactly ten characters, the column's full length, and the code has two of its
  // four.
  conn.Execute("INSERT Depts (DptNo, Name, Code) VALUES (1, 'Ten chars!', 'AB')");
  EXPECT_EQ(Value("SELECT Code FROM Depts").AsText(), "AB  ");
  EXPECT_EQ(Value("SELECT Name FROM Depts").AsText(), "Ten chars!");
  // Eleven characters are one too many for VARCHAR(10); the text is refused and not cut.
  std::string text = ExpectFailure("INSERT Depts (DptNo, Name) VALUES (2, 'Eleven char')", 8152);
  EXPECT_EQ(text, "String or binary data would be truncated.");
  ExpectFailure("UPDATE Depts SET Code='ABCDE'", 8152);
  // Name holds ten characters here, and only the row's value shows that they do not fit into
  // CHAR(4).
  ExpectFailure("UPDATE Depts SET Code=Name", 8152);  // checked for expressions too
  conn.Execute("UPDATE Depts SET Code='WXYZ   '");     // blanks beyond the length go silently
  EXPECT_EQ(Value("SELECT Code FROM Depts").AsText(), "WXYZ");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Depts WHERE DptNo=2").AsI4(), 0);
}

// A CHAR(n) value joined to a text brings its n characters, a VARCHAR its trailing blanks, as SQL Server
// keeps them ('ab' as CHAR(4) + 'c' is 'ab  c').
TEST_P(SqlSemanticsEngines, ConcatenationsKeepTrailingBlanks) {
  // Name keeps its one typed blank, while Code is padded to four characters.
  conn.Execute("INSERT Depts (DptNo, Name, Code) VALUES (1, 'ab ', 'xy')");
  struct Case { const char* select; const char* text; };
  // The closing bar makes trailing blanks visible and protects them from LEN and from comparisons,
  // which ignore blanks at the end: LEN(Code + '|') is 4 + 1 = 5.
  const Case cases[] = {
      {"SELECT CAST('ab' AS CHAR(4)) + 'c'", "ab  c"},
      {"SELECT 'c' + CAST('ab' AS CHAR(4)) + 'd'", "cab  d"},
      {"SELECT CAST(DptNo AS CHAR(3)) + Name + '|' FROM Depts WHERE DptNo=1", "1  ab |"},
      {"SELECT CAST(Name AS CHAR(5)) + Code + '|' FROM Depts", "ab   xy  |"},
      {"SELECT Code + '|' FROM Depts", "xy  |"},
      {"SELECT '|' + Code + '|' FROM Depts", "|xy  |"},
      {"SELECT Code + Name + '|' FROM Depts", "xy  ab |"},
      {"SELECT Name + '|' FROM Depts", "ab |"},
      {"SELECT d.Code + '|' FROM Depts d", "xy  |"},
      {"SELECT Depts.Code + '|' FROM Depts", "xy  |"},
      {"SELECT CAST(LEN(Code + '|') AS VARCHAR(5)) FROM Depts", "5"},
      {"SELECT CAST(COUNT(*) AS VARCHAR(5)) FROM Depts WHERE Code + '|' = 'xy  |'", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.select).AsText(), c.text) << c.select;
  // NULL joined to a text gives NULL, and the padding must not turn it into blanks.
  EXPECT_TRUE(Value("SELECT CAST('ab' AS CHAR(4)) + NULL").IsNull());
  // Stored through an UPDATE as well.
  conn.Execute("UPDATE Depts SET Name = Code + 'z' WHERE DptNo=1");
  EXPECT_EQ(Value("SELECT Name + '|' FROM Depts").AsText(), "xy  z|");
  // A column of the same name in another statement's table of the batch pads nothing.
  conn.Execute("CREATE TABLE Notes (Id INT NOT NULL, Code VARCHAR(10) NULL, Note VARCHAR(20) NULL)");
  conn.Execute("INSERT Notes (Id, Code) VALUES (1, 'xy')");
  // Code is CHAR(4) in Depts but VARCHAR(10) in Notes. Both tables occur in this one batch, so
  // whether to pad has to be decided by each statement's own table. The DELETE matches no row and
  // only brings Depts in.
  conn.Execute("DELETE FROM Depts WHERE DptNo = 99 UPDATE Notes SET Note = Code + '|' WHERE Id = 1");
  EXPECT_EQ(Value("SELECT Note FROM Notes WHERE Id = 1").AsText(), "xy|");
}

TEST_P(SqlSemanticsEngines, FloatLiteralsIntoDatesCountFrom1900) {
  conn.Execute("INSERT Depts (DptNo, Stamp) VALUES (1, 1.000000) INSERT Depts (DptNo, Stamp) VALUES (2, 45289.500000) "
               "INSERT Depts (DptNo, Stamp) VALUES (3, '2023-12-31 12:00:00')");
  Variant d = Value("SELECT Stamp FROM Depts WHERE DptNo=1");
  EXPECT_EQ(d.Type(), VarType::Date);
  // SQL Server counts days from 1 January 1900 and a Variant date from 30 December 1899, so the
  // number read back is larger by 2.
  EXPECT_DOUBLE_EQ(d.RawDouble(), 3.0);  // 2 January 1900
  // 45289.5 + 2 is 45291.5, noon on 31 December 2023, the same moment that row 3 was given as
  // text.
  EXPECT_DOUBLE_EQ(Value("SELECT Stamp FROM Depts WHERE DptNo=2").RawDouble(), 45291.5);
  // The text is read day first, and it must match both the row stored from a number and the row
  // stored from a text.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Depts WHERE Stamp='31/12/2023 12:00'").AsI4(), 2);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Depts WHERE Stamp < GETDATE()").AsI4(), 3);
  ExpectFailure("UPDATE Depts SET Stamp='not a date'", 241);
}

TEST_P(SqlSemanticsEngines, HexLiteralsAndSinglePrecision) {
  // A change script splits long literals over lines that are joined without a separator.
  conn.Execute(std::string("INSERT Depts (DptNo, Pic, Weight) VALUES (1, 0x00FF10") + "AB7F, 0.1)");
  Variant pic = Value("SELECT Pic FROM Depts");
  ASSERT_EQ(pic.Type(), VarType::Bytes);
  // The digits from both source lines make up one value, and its leading zero byte is kept.
  EXPECT_EQ(pic.RawBytes(), (std::vector<uint8_t>{0x00, 0xFF, 0x10, 0xAB, 0x7F}));
  Variant w = Value("SELECT Weight FROM Depts");
  EXPECT_EQ(w.Type(), VarType::R4);
  // FLOAT(24) is single precision: 0.1 is rounded to the nearest float, and widening that to
  // double does not give back the double 0.1.
  EXPECT_EQ(w.RawDouble(), static_cast<double>(0.1f));
}

TEST_P(SqlSemanticsEngines, IdentityNumbersRowsAndIdentityInsert) {
  conn.Execute("CREATE TABLE Customers (ID INT IDENTITY(1,1) NOT NULL, LastName VARCHAR(30) NOT NULL DEFAULT (''))");
  conn.Execute("INSERT Customers ([LastName]) VALUES ('Default Customer') INSERT Customers (LastName) VALUES ('B')");
  EXPECT_EQ(Value("SELECT ID FROM Customers WHERE LastName='B'").AsI4(), 2);
  // Needs IDENTITY_INSERT to be off. Once it is on, the same column list works and leaving the ID
  // out fails with 545 instead.
  ExpectFailure("INSERT Customers (ID, LastName) VALUES (10, 'C')", 544);
  // IDENTITY_INSERT lasts across batches of the connection.
  conn.Execute("SET IDENTITY_INSERT Customers ON");
  conn.Execute("INSERT Customers ([ID],[LastName]) VALUES (10, 'C')");
  ExpectFailure("INSERT Customers (LastName) VALUES ('D')", 545);
  conn.Execute("SET IDENTITY_INSERT Customers OFF");
  conn.Execute("INSERT Customers (LastName) VALUES ('E')");
  // The explicit 10 moved the counter on, so the next number is 11 and not 3.
  EXPECT_EQ(Value("SELECT ID FROM Customers WHERE LastName='E'").AsI4(), 11);
  EXPECT_EQ(Value("SELECT IDENT_CURRENT('Customers') AS 'LastID'").AsI4(), 11);
  // Depts has no identity column, which gives NULL and not an error.
  EXPECT_TRUE(Value("SELECT IDENT_CURRENT('Depts')").IsNull());
  ExpectFailure("SET IDENTITY_INSERT Depts ON", 8106);
  ExpectFailure("UPDATE Customers SET ID=99 WHERE ID=1", 8102);
  // Deleting rows does not give their numbers again.
  conn.Execute("DELETE FROM Customers WHERE ID >= 10 INSERT Customers (LastName) VALUES ('F')");
  // Rows 10 and 11 are gone, but numbering goes on from the last number given and not from the
  // largest ID left.
  EXPECT_EQ(Value("SELECT ID FROM Customers WHERE LastName='F'").AsI4(), 12);
}

TEST_P(SqlSemanticsEngines, NullsKeysAndBoundValues) {
  conn.Execute("INSERT Depts (DptNo) VALUES (1)");
  ExpectFailure("INSERT Depts (DptNo) VALUES (1)", 2627);
  ExpectFailure("INSERT Depts (DptNo, Name) VALUES (2, NULL)", 515);
  // The apostrophe needs no doubling here, because a bound value is never part of the statement's
  // text.
  conn.ExecuteBound("INSERT Depts (DptNo, Name) VALUES (?, ?)", {Variant::FromI4(5), Variant::FromText("O'Brien")});
  EXPECT_EQ(Value("SELECT Name FROM Depts WHERE DptNo=5").AsText(), "O'Brien");
  EXPECT_EQ(conn.QueryValue("SELECT DptNo FROM Depts WHERE Name=?", {Variant::FromText("o'brien")}).AsI4(), 5);
  // Rate was not given and has no default, so it is NULL and the 7 takes its place.
  EXPECT_EQ(Value("SELECT ISNULL(Rate, 7) FROM Depts WHERE DptNo=5").AsI4(), 7);
  conn.Execute("UPDATE Depts SET Name = Name + '!' WHERE DptNo=5");
  EXPECT_EQ(Value("SELECT 'Dept ' + Name FROM Depts WHERE DptNo=5").AsText(), "Dept O'Brien!");
  EXPECT_EQ(Value("SELECT DptNo + 1 FROM Depts WHERE DptNo=5").AsI4(), 6);
  // List texts of the manager: STR and CAST to CHAR(n) pad as SQL Server does.
  EXPECT_EQ(Value("SELECT STR(DptNo,2) + ' ' + Name AS ListField FROM Depts WHERE DptNo=5").AsText(), " 5 O'Brien!");
  // CHAR(3) pads 5 on the right to three characters, whereas STR above pads it on the left.
  EXPECT_EQ(Value("SELECT (CAST(DptNo AS CHAR(3)) + Name) AS Title FROM Depts WHERE DptNo=5").AsText(), "5  O'Brien!");
  // Six digits do not fit into a width of 3, and STR then fills the width with asterisks.
  EXPECT_EQ(Value("SELECT STR(123456, 3)").AsText(), "***");
  EXPECT_EQ(Value("SELECT CAST(DptNo AS VARCHAR(5)) FROM Depts WHERE DptNo=5").AsText(), "5");
  // A query that finds no row gives an empty Variant, which is distinct from a NULL read from a
  // row.
  EXPECT_TRUE(Value("SELECT Name FROM Depts WHERE DptNo=99").IsEmpty());
  EXPECT_EQ(QuoteLiteral("O'Brien"), "'O''Brien'");
  // Inside brackets only the closing one is doubled, as it alone would end the name.
  EXPECT_EQ(QuoteName("a]b"), "[a]]b]");
}

}  // namespace
}  // namespace brenlo::sql::testing

namespace brenlo::sql::testing {
namespace {

// Adds nothing to SqlTest, since its test creates the table it needs.
class SqlRanges : public SqlTest {};
class SqlRangesEngines : public OnBothEngines<SqlRanges> {};
BRENLO_ON_BOTH_ENGINES(SqlRangesEngines);

// Whole numbers and money beyond their column's type fail with 8115 and store nothing.
TEST_P(SqlRangesEngines, ValuesBeyondTheirTypeFail) {
  conn.Execute("CREATE TABLE R (N INT NOT NULL, B TINYINT NULL, S SMALLINT NULL, SM SMALLMONEY NULL)");
  struct Case { const char* values; int native; };
  // The first number labels the row. Row 1 holds the largest value of each type and row 6 the
  // smallest SMALLMONEY; rows 2 to 5 each go just past one limit, so a failure points to a single
  // column.
  const Case cases[] = {{"(1, 255, 32767, 214748.3647)", 0}, {"(2, 256, 0, 0)", 8115}, {"(3, -1, 0, 0)", 8115},
                        {"(4, 0, 32768, 0)", 8115}, {"(5, 0, 0, 214748.3648)", 8115}, {"(6, 0, 0, -214748.3648)", 0}};
  for (const Case& c : cases) {
    const std::string insert = std::string("INSERT R (N, B, S, SM) VALUES ") + c.values;
    if (c.native) ExpectFailure(insert, c.native);
    else conn.Execute(insert);
  }
  // Rows 1 and 6 are left: a row with one value out of range is not stored in part.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM R").AsI4(), 2);
  EXPECT_EQ(Value("SELECT B FROM R WHERE N = 1").AsI4(), 255);
  // -214748.3648 in ten-thousandths is -2147483648, the smallest 32-bit integer, so the lower
  // limit is itself a valid value.
  EXPECT_EQ(Value("SELECT SM FROM R WHERE N = 6").AsCurrency(), -2147483648LL);
}

}  // namespace
}  // namespace brenlo::sql::testing
