// The record-table base: rounding, keyed totals, navigation, typed columns and their NULL rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sql/SqlError.h"
#include "platform/text/Text.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TotTable.h"
#include "till/opdb/tests/opdb_Support.h"

namespace {

using opdbtest::OpdbTest;

// Department totals: a table with a Day column for the base's ZeroTotals.
class CTestDeptSales : public CKWTotTable {
 public:
  CTestDeptSales() { m_TableName = "DeptSales"; }
  // The results of the single reads are ignored, so a query that lacks some of these columns, such
  // as "SELECT DptNo, TillNo", still counts as read and leaves the other members as they were.
  // TotType and Day are members of the base.
  int GetFields() override {
    GetField("TotType", TotType);
    GetField("TillNo", TillNo);
    GetField("Day", Day);
    GetField("DptNo", DptNo);
    return 1;
  }
  // Writes the key columns only; value and quantity are set apart from it, as
  // RowsAddedUpdatedAndDeleted does with SetFieldCents and SetField.
  int PutFields() override {
    SetField("TotType", TotType);
    SetField("TillNo", TillNo);
    SetField("Day", Day);
    SetField("DptNo", DptNo);
    return 1;
  }
  // A negative department means there is no key: the 0 returned here is what TotGet and TotAdd
  // report as -2. The table name is taken from the member at each call, so SetTableName also
  // redirects the key query.
  int BuildKey() override {
    m_KeyQuery = brenlo::text::Format("SELECT * FROM %s WHERE TotType=%d AND TillNo=%d AND Day=%d AND DptNo=%d",
                                      m_TableName.c_str(), TotType, TillNo, Day, DptNo);
    return DptNo >= 0;
  }
  void SetDefaultTill() override { m_Till = 0; }
  void Key(int type, int till, int day, int dept) {
    TotType = type;
    TillNo = till;
    Day = day;
    DptNo = dept;
  }
  void SetTableName(const char* name) { m_TableName = name; }
  int32_t TillNo = 0, DptNo = 0;
};

// A table of nullable columns for the reader rules.
class CTestNulls : public CKWTotTable {
 public:
  CTestNulls() { m_TableName = "OpdbNulls"; }
  // With N NULL the second read throws SqlError out of this method, after K has been read.
  // MoveFirst catches it, which NullColumnsFollowEachReadersRule relies on.
  int GetFields() override {
    GetField("K", key);
    GetField("N", number);   // throws on NULL
    return 1;
  }
  int PutFields() override { return SetField("K", key); }
  // This class has no key, so it serves for navigation and column access, not for keyed totals.
  int BuildKey() override { return 0; }
  void SetDefaultTill() override { m_Till = 0; }
  int32_t key = 0, number = 0;
};

// Further totals: one row per till, key query with an ordering.
class CTestMoreTotals : public CKWTotTable {
 public:
  CTestMoreTotals() { m_TableName = "MoreTotals"; }
  // Reads back TillNo alone; the other key members keep what the test put in them.
  int GetFields() override { return GetField("TillNo", TillNo); }
  int PutFields() override {
    SetField("TotType", TotType);
    SetField("Day", Day);
    SetField("FieldName", FieldName);
    SetField("FieldIndex", FieldIndex);
    return SetField("TillNo", TillNo);
  }
  // The ORDER BY is there on purpose: an addition has to find its one row even when the key query
  // carries an ordering. SqlLiteral must supply the quotes around the name, as the text before it
  // ends at the equals sign.
  int BuildKey() override {
    m_KeyQuery = brenlo::text::Format("SELECT * FROM MoreTotals WHERE TotType=%d AND [day]=%d  AND TillNo=%d  AND FieldName=",
                                      TotType, Day, TillNo) +
                 SqlLiteral(FieldName) + brenlo::text::Format("  AND FieldIndex=%d ORDER BY TotType, [day]", FieldIndex);
    return 1;
  }
  void SetDefaultTill() override { m_Till = 0; }
  int32_t TillNo = 0;
};

// Reads one number straight from the database of till 0, past the table classes, so a test can
// compare what is stored with what TotGet reports. The connection must exist, as it is not
// checked.
double Sql1(const std::string& select) {
  return tilldb::CDBConn::GetConnection(1, 0)->Connection().QueryValue(select).AsR8();
}

// Cents round half away from zero: 0.125 gives 13 and -0.005 gives -1. Counts follow another rule:
// 2.5 and even 2.50001 give 2, while 2.6 gives 3, so an ordinary round() cannot stand in for
// RoundCount.
TEST(OpdbRounding, CentsAndCounts) {
  const struct {
    double in;
    int32_t cents, count;
  } cases[] = {{0.125, 13, 0}, {-0.125, -13, 0}, {0, 0, 0}, {2.5, 250, 2}, {-2.5, -250, -2},
               {2.50001, 250, 2}, {2.6, 260, 3}, {12.34, 1234, 12}, {-0.005, -1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundCents(c.in), c.cents) << c.in;
    EXPECT_EQ(RoundCount(c.in), c.count) << c.in;
  }
}

TEST_F(OpdbTest, TotAddCreatesTheRowThenAddsInPlace) {
  CTestDeptSales t;
  t.Key(1, 2, 3, 4);
  // The type of the first argument picks the form: an int is cents, a double is an amount. 1250
  // and -50 cents make 12.00, and the amount 0.255 makes 12.255, which is 1226 in whole cents. The
  // quantities 1.5, 1.0 and 0.5 make 3.
  EXPECT_EQ(t.TotAdd(1250, 1.5), 0);
  EXPECT_EQ(Sql1("SELECT TotValue FROM DeptSales WHERE TotType=1 AND TillNo=2 AND Day=3 AND DptNo=4"), 12.5);
  EXPECT_EQ(t.TotAdd(-50, 1.0), 0);
  EXPECT_EQ(t.TotAdd(0.255, 0.5), 0);
  totrec_def rec;
  EXPECT_EQ(t.TotGet(rec), 0);
  EXPECT_DOUBLE_EQ(rec.amountExact, 12.255);
  EXPECT_EQ(rec.amount, 1226);
  EXPECT_DOUBLE_EQ(rec.countExact, 3.0);
  EXPECT_EQ(rec.count, 3);
  // TotGet leaves no recordset open behind it.
  EXPECT_FALSE(t.IsOpen());
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM DeptSales"), 1);
}

// The key's values are bound into the addition: texts with quotes, texts that differ only in case or
// trailing blanks (one row, as the key compares), negative numbers and numbers beyond 32 bits.
TEST_F(OpdbTest, EveryKindOfKeyValueAddsToItsOwnRow) {
  CTillData till;
  struct TextCase { const char* name; int index; int32_t cents; };
  // Six additions make four rows: the two spellings of O'Brien share one (100 + 20 cents), and so
  // do the two of payms (4000 + 500).
  const TextCase texts[] = {{"O'Brien", 1, 100}, {"o'brien  ", 1, 20}, {"it''s", 1, 3}, {"payms", -1, 4000}, {"PAYMS", -1, 500},
                            {"", 0, 6}};
  for (const TextCase& c : texts) ASSERT_EQ(till.TillTotAdd(0, 1, 1, c.name, c.index, c.cents, 1.0), 0) << c.name;
  struct TextRow { const char* name; int index; int32_t cents; double count; };
  // The name it''s holds two quote characters and is stored that way. The name it's, with one, is
  // a different key: it reads as zero, and the count below shows that the reading added no row.
  const TextRow textRows[] = {{"O'BRIEN", 1, 120, 2}, {"it''s", 1, 3, 1}, {"it's", 1, 0, 0}, {"payms", -1, 4500, 2}, {"", 0, 6, 1}};
  for (const TextRow& r : textRows) {
    totrec_def rec;
    ASSERT_EQ(till.TotGet(0, 1, 1, r.name, r.index, rec), 0) << r.name;
    EXPECT_EQ(rec.amount, r.cents) << r.name;
    EXPECT_DOUBLE_EQ(rec.countExact, r.count) << r.name;
  }
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM TillTotals"), 4);

  CProdSales prod;
  // Cut to 32 bits, the second number would become 5 and its 250 cents would land in the first
  // row. The 5 at the end is a repeat, so that row holds 500.
  const uint64_t plus[] = {5, (uint64_t{1} << 32) + 5, 9876543210123ULL, 5};
  for (uint64_t plu : plus) ASSERT_EQ(prod.TotAdd(1, 0, 2, plu, 1, 250, 1.0), 0) << plu;
  // The same product with another band is a row of its own, and a negative band is a valid key
  // value.
  ASSERT_EQ(prod.TotAdd(1, 0, 2, 5, -3, 1, 1.0), 0);
  struct ProdRow { uint64_t plu; int band; int32_t cents; };
  const ProdRow prodRows[] = {{5, 1, 500}, {(uint64_t{1} << 32) + 5, 1, 250}, {9876543210123ULL, 1, 250}, {5, -3, 1}, {6, 1, 0}};
  for (const ProdRow& r : prodRows) {
    totrec_def rec;
    ASSERT_EQ(prod.TotGet(1, 0, 2, r.plu, r.band, rec), 0) << r.plu;
    EXPECT_EQ(rec.amount, r.cents) << r.plu << " band " << r.band;
  }
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM ProdSales"), 4);
}

// One object's additions write each key's values over the last key's: a long name after a short one and
// a short one after a long one each add to their own row, and so does every table's own key.
TEST_F(OpdbTest, EachAdditionBindsItsOwnKeyOverTheLastOnes) {
  CTillData till;
  CMoreTotals more;
  CDeptSales dept;
  CGrpSales grp;
  const std::string longName = "GrandTotalsAllTills";   // beyond a short text's room, within the column
  struct Add { const char* name; int index; int32_t cents; };
  // The names alternate between short, long and empty, so a length or text left over from the
  // addition before would send an amount to the wrong row. The pointers into longName stay valid
  // because the string outlives the array.
  const Add adds[] = {{"x", 1, 1}, {longName.c_str(), 1, 20}, {"x", 1, 300}, {"x", 2, 4000}, {longName.c_str(), 1, 50000},
                      {"", 1, 7}, {"y", 1, 80}};
  for (const Add& a : adds) {
    // Four objects take turns on each pass and all live through the whole loop, so each one has to
    // keep its own key values between calls.
    ASSERT_EQ(till.TillTotAdd(0, 1, 1, a.name, a.index, a.cents, 1.0), 0) << a.name;
    ASSERT_EQ(more.TotAdd(1, 0, 3, a.name, a.index, a.cents, 1.0), 0) << a.name;
    ASSERT_EQ(dept.TotAdd(1, 0, 3, a.index, a.cents, 1.0), 0) << a.index;
    // The index is shifted by 10 and the quantity is 2, so a group row cannot be mistaken for a
    // department row; the counts below are therefore doubled.
    ASSERT_EQ(grp.TotAdd(1, 0, 3, a.index + 10, a.cents, 2.0), 0) << a.index;
  }
  struct Row { const char* name; int index; int32_t cents; double count; };
  const Row rows[] = {{"x", 1, 301, 2}, {longName.c_str(), 1, 50020, 2}, {"x", 2, 4000, 1}, {"", 1, 7, 1}, {"y", 1, 80, 1}};
  for (const Row& r : rows) {
    totrec_def rec;
    ASSERT_EQ(till.TotGet(0, 1, 1, r.name, r.index, rec), 0) << r.name;
    EXPECT_EQ(rec.amount, r.cents) << "till " << r.name << " " << r.index;
    EXPECT_DOUBLE_EQ(rec.countExact, r.count) << "till " << r.name << " " << r.index;
    ASSERT_EQ(more.TotGet(1, 0, 3, r.name, r.index, rec), 0) << r.name;
    EXPECT_EQ(rec.amount, r.cents) << "more " << r.name << " " << r.index;
  }
  struct KeyRow { int key; int32_t cents; double count; };
  // The department key has no name, so all additions with index 1 fall together: 1 + 20 + 300 +
  // 50000 + 7 + 80 = 50408 cents in six additions. Index 2 got the single 4000.
  const KeyRow keyRows[] = {{1, 50408, 6}, {2, 4000, 1}};
  for (const KeyRow& r : keyRows) {
    totrec_def rec;
    ASSERT_EQ(dept.TotGet(1, 0, 3, r.key, rec), 0);
    EXPECT_EQ(rec.amount, r.cents) << "department " << r.key;
    EXPECT_DOUBLE_EQ(rec.countExact, r.count) << "department " << r.key;
    ASSERT_EQ(grp.TotGet(1, 0, 3, r.key + 10, rec), 0);
    EXPECT_EQ(rec.amount, r.cents) << "group " << r.key + 10;
    EXPECT_DOUBLE_EQ(rec.countExact, 2 * r.count) << "group " << r.key + 10;
  }
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM TillTotals"), 5);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM MoreTotals"), 5);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM DeptSales"), 2);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM GrpSales"), 2);
}

// The named totals of the server, the server per drawer and the further totals: a name in any case or
// with trailing blanks is one row, a name with a quote is its own, each till keeps its own row.
TEST_F(OpdbTest, NamedTotalsAddToTheRowOfTheirTillAndName) {
  CSrvrSales server;
  CServerSalesPlus drawer;
  CMoreTotals more;
  struct Add { int till; const char* name; int32_t cents; };
  // Till 2 uses names that till 1 uses too, so a key that left out the till would add 7 cents to
  // the 120 of O'Brien and 1 cent to the 4500 of payms.
  const Add adds[] = {{1, "O'Brien", 100}, {1, "o'brien  ", 20}, {2, "O'BRIEN", 7}, {1, "it''s", 3}, {1, "payms", 4000},
                      {1, "PAYMS", 500}, {2, "payms", 1}};
  for (const Add& a : adds) {
    ASSERT_EQ(server.TotAdd(a.till, 1, 9, a.name, 2, a.cents, 1.0), 0) << a.name;
    ASSERT_EQ(drawer.TotAdd(a.till, 1, 3, 9, a.name, 2, a.cents, 1.0), 0) << a.name;
    ASSERT_EQ(more.TotAdd(a.till, 1, 4, a.name, 2, a.cents, 1.0), 0) << a.name;
  }
  struct Row { int till; const char* name; int32_t cents; double count; };
  const Row rows[] = {{1, "O'BRIEN", 120, 2}, {2, "o'brien", 7, 1}, {1, "it''s", 3, 1}, {1, "it's", 0, 0}, {1, "payms", 4500, 2},
                      {2, "payms", 1, 1}};
  for (const Row& r : rows) {
    totrec_def rec;
    ASSERT_EQ(server.TotGet(r.till, 1, 9, r.name, 2, rec), 0) << r.name;
    EXPECT_EQ(rec.amount, r.cents) << "server " << r.till << " " << r.name;
    EXPECT_DOUBLE_EQ(rec.countExact, r.count) << "server " << r.till << " " << r.name;
    ASSERT_EQ(drawer.TotGet(r.till, 1, 3, 9, r.name, 2, rec), 0) << r.name;
    EXPECT_EQ(rec.amount, r.cents) << "drawer " << r.till << " " << r.name;
    EXPECT_DOUBLE_EQ(rec.countExact, r.count) << "drawer " << r.till << " " << r.name;
  }
  // Keys whose numbers are each other's in another order are rows of their own.
  ASSERT_EQ(server.TotAdd(5, 6, 7, "x", 8, 10, 1.0), 0);
  // Till and server number change places here. The first key is then added to again, so its row
  // must hold 10 + 10 = 20 cents; a key matched without regard to which number is which would make
  // it 21.
  ASSERT_EQ(server.TotAdd(7, 6, 5, "x", 8, 1, 1.0), 0);
  ASSERT_EQ(server.TotAdd(5, 6, 7, "x", 8, 10, 1.0), 0);
  ASSERT_EQ(drawer.TotAdd(5, 6, 7, 8, "x", 9, 10, 1.0), 0);
  ASSERT_EQ(drawer.TotAdd(8, 6, 5, 7, "x", 9, 1, 1.0), 0);
  ASSERT_EQ(drawer.TotAdd(5, 6, 7, 8, "x", 9, 10, 1.0), 0);
  ASSERT_EQ(more.TotAdd(5, 6, 7, "x", 8, 10, 1.0), 0);
  ASSERT_EQ(more.TotAdd(7, 6, 5, "x", 8, 1, 1.0), 0);
  ASSERT_EQ(more.TotAdd(5, 6, 7, "x", 8, 10, 1.0), 0);
  // Each condition names its columns, so this also shows that every number was stored in the
  // column it belongs to, not merely that the rows differ.
  EXPECT_EQ(Sql1("SELECT TotValue * 100 FROM SrvrSales WHERE TillNo=5 AND TotType=6 AND SrvrNo=7"), 20);
  EXPECT_EQ(Sql1("SELECT TotValue * 100 FROM SrvrSalesPlus WHERE TillNo=5 AND TotType=6 AND Drawer=7 AND SrvrNo=8"), 20);
  EXPECT_EQ(Sql1("SELECT TotValue * 100 FROM MoreTotals WHERE TillNo=5 AND TotType=6 AND [day]=7"), 20);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM MoreTotals WHERE FieldName='x'"), 2);
  totrec_def all;
  ASSERT_EQ(more.TotGet(1, 4, "o'brien", 2, all), 0);   // the sum over the tills
  // 120 cents from till 1 and 7 from till 2.
  EXPECT_EQ(all.amount, 127);
  // For this table till 0 asks for the sum over the tills: 4500 + 1 = 4501.
  ASSERT_EQ(server.TotGet(0, 1, 9, "PAYMS", 2, all), 0);
  EXPECT_EQ(all.amount, 4501);
  // Five rows come from the list of names and two from the swapped keys.
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM SrvrSales"), 7);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM SrvrSalesPlus"), 7);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM MoreTotals"), 7);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM MoreTotals WHERE TillNo=2"), 2);
}

TEST_F(OpdbTest, TotSetReplacesAndCreates) {
  CTestDeptSales t;
  t.Key(0, 1, 1, 7);
  // The first call creates the row; the later ones overwrite both value and quantity, so only the
  // last pair, -1.50 and 0.25, is left. TotSet has the same two forms as TotAdd, cents and amount.
  EXPECT_EQ(t.TotSet(500, 2.0), 0);
  EXPECT_EQ(t.TotSet(125, 1.0), 0);
  EXPECT_EQ(t.TotSet(-1.5, 0.25), 0);
  totrec_def rec;
  EXPECT_EQ(t.TotGet(rec), 0);
  EXPECT_EQ(rec.amount, -150);
  EXPECT_DOUBLE_EQ(rec.countExact, 0.25);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM DeptSales"), 1);
}

TEST_F(OpdbTest, AZeroAdditionNeedsNoConnectionAndWritesNothing) {
  DBConnMapClear();
  DBConnInit("Provider=SQLOLEDB;Server=NOWHERE\\BRENLOSQL");
  CTestDeptSales t;
  t.Key(1, 1, 1, 1);
  // With neither value nor quantity there is nothing to write, so both forms answer 0 before a
  // connection is looked for. The log is counted before the calls that do need one.
  EXPECT_EQ(t.TotAdd(0, 0.0), 0);
  EXPECT_EQ(t.TotAdd(0.0, 0.0), 0);
  EXPECT_EQ(LogCount("Connect fail"), 1);   // from DBConnInit only
  EXPECT_EQ(t.TotAdd(1, 0.0), -1);
  totrec_def rec;
  EXPECT_EQ(t.TotGet(rec), -1);
  // Setting to zero is not skipped as adding zero is: it would have to replace whatever the row
  // holds, so the lack of a connection shows as -1.
  EXPECT_EQ(t.TotSet(0, 0.0), -1);
}

TEST_F(OpdbTest, KeyAndQueryFailuresHaveTheirResults) {
  CTestDeptSales t;
  // The results tell the stage that failed: -1 for no connection, -2 for no key, -3 for a query
  // that fails. No query is needed to reach -2.
  t.Key(1, 1, 1, -1);   // no key
  totrec_def rec;
  rec.amount = 9;
  EXPECT_EQ(t.TotGet(rec), -2);
  // The record is cleared even when the read fails, so a caller never sees the 9 left from before.
  EXPECT_EQ(rec.amount, 0);
  EXPECT_EQ(t.TotAdd(5, 1.0), -2);
  t.Key(1, 1, 1, 1);
  t.SetTableName("NoSuchTable");
  EXPECT_EQ(t.TotGet(rec), -3);
  EXPECT_EQ(t.TotAdd(5, 1.0), -3);
}

TEST_F(OpdbTest, AnOrderedKeyQueryStillAddsToItsOneRow) {
  CTestMoreTotals t;
  t.TotType = 1;
  t.Day = 3;
  t.FieldName = "covers";
  for (int till : {1, 2, 3}) {
    t.TillNo = till;
    ASSERT_EQ(t.TotAdd(till * 100, 1.0), 0);
  }
  t.TillNo = 2;
  // A quantity of 0 does not stop the addition, as the cents are not zero. Till 2 goes from 2.00
  // to 2.05 and the other tills keep 1.00 and 3.00, which makes the sum 6.05.
  ASSERT_EQ(t.TotAdd(5, 0.0), 0);
  totrec_def rec;
  ASSERT_EQ(t.TotGet(rec), 0);
  EXPECT_EQ(rec.amount, 205);
  EXPECT_EQ(Sql1("SELECT SUM(TotValue) FROM MoreTotals"), 6.05);
}

TEST_F(OpdbTest, TheIdentityOfTheLastRow) {
  ASSERT_EQ(TillDBExec("INSERT AccountEvents (AccountType) VALUES (1)"), 0);
  ASSERT_EQ(TillDBExec("INSERT AccountEvents (AccountType) VALUES (2)"), 0);
  CTestDeptSales t;
  t.SetTableName("AccountEvents");
  ASSERT_EQ(t.OpenRS("SELECT * FROM AccountEvents"), 1);
  // The argument says whether the recordset stays open: 1 keeps it, 0 closes it after the read.
  EXPECT_EQ(t.GetIdentity(1), 2);
  EXPECT_TRUE(t.IsOpen());
  EXPECT_EQ(t.GetIdentity(0), 2);
  EXPECT_FALSE(t.IsOpen());
}

TEST_F(OpdbTest, TotGetOfAMissingRowIsZero) {
  CTestDeptSales t;
  t.Key(1, 1, 1, 99);
  totrec_def rec;
  // Values left in the record must be overwritten with zeros. The result is 0, as for a row that
  // was found, so a caller cannot tell a missing row from one that holds zero.
  rec.amount = 4;
  rec.countExact = 4;
  EXPECT_EQ(t.TotGet(rec), 0);
  EXPECT_EQ(rec.amount, 0);
  EXPECT_EQ(rec.countExact, 0);
}

// Additions and settings on a row that holds parts of a cent (or no row): an addition of cents adds to
// the stored value counted in whole cents, half away from zero; an addition of an amount adds exactly.
TEST_F(OpdbTest, TotAddAndTotSetRoundAsTheirFormsSay) {
  enum Op { kAddCents, kAddAmount, kSetCents, kSetAmount };
  // In cents, a stored 1.125 counts as 113, and 100 more make 2.13; -0.125 counts as -13, and 100
  // more make 0.87. As an amount, 1.125 + 1.0 stays 2.125 and only the reading rounds it, to 213.
  // The last case shows the column's own limit of four decimals: 1.23456 is stored as 1.2346.
  const struct {
    const char* old;   // stored TotValue; null: no row
    Op op;
    int32_t cents;
    double amount, qty, stored;
    int32_t read;      // TotGet's amount afterwards
  } cases[] = {
      {"1.125", kAddCents, 100, 0, 1, 2.13, 213},
      {"0.125", kAddCents, 100, 0, 1, 1.13, 113},
      {"-0.125", kAddCents, 0, 0, 1, -0.13, -13},   // a quantity alone still counts the value in cents
      {"-0.125", kAddCents, 100, 0, 1, 0.87, 87},
      {"2.675", kAddCents, 1, 0, 1, 2.69, 269},
      {"0.125", kAddCents, 0, 0, 0, 0.125, 13},      // nothing added: the row is not touched
      {nullptr, kAddCents, 250, 0, 1, 2.5, 250},
      {"1.125", kAddAmount, 0, 1.0, 1, 2.125, 213},
      {"0.125", kAddAmount, 0, -0.25, 1, -0.125, -13},
      {nullptr, kAddAmount, 0, 0.005, 1, 0.005, 1},
      {"1.125", kSetCents, 1234, 0, 1, 12.34, 1234},
      {"1.125", kSetAmount, 0, 0.125, 1, 0.125, 13},
      {nullptr, kSetAmount, 0, 1.23456, 1, 1.2346, 123},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.old ? c.old : "no row") + " op " + std::to_string(c.op));
    // The table is emptied for each case, so the SELECT below needs no condition to find the
    // case's one row.
    ASSERT_EQ(TillDBExec("DELETE FROM DeptSales"), 0);
    // The old value goes into the statement as text, so the column gets exactly the decimals
    // written in the list.
    if (c.old) { ASSERT_EQ(TillDBExec((std::string("INSERT DeptSales VALUES (1, 1, 1, 1, ") + c.old + ", 1)").c_str()), 0); }
    CTestDeptSales t;
    t.Key(1, 1, 1, 1);
    // The cents cases pass an int32_t and the amount cases a double; that type alone selects the
    // overload under test.
    switch (c.op) {
      case kAddCents: EXPECT_EQ(t.TotAdd(c.cents, c.qty), 0); break;
      case kAddAmount: EXPECT_EQ(t.TotAdd(c.amount, c.qty), 0); break;
      case kSetCents: EXPECT_EQ(t.TotSet(c.cents, c.qty), 0); break;
      case kSetAmount: EXPECT_EQ(t.TotSet(c.amount, c.qty), 0); break;
    }
    EXPECT_DOUBLE_EQ(Sql1("SELECT TotValue FROM DeptSales"), c.stored);
    totrec_def rec;
    ASSERT_EQ(t.TotGet(rec), 0);
    EXPECT_EQ(rec.amount, c.read);
  }
}

// Several threads add to the same rows at once, some of them inside database transactions: no
// addition is lost and none fails.
TEST_F(OpdbTest, ConcurrentAdditionsSumExactly) {
  constexpr int kThreads = 4, kRows = 5, kAdds = 100;
  std::vector<std::thread> threads;
  // One counter per thread, so the threads share no element and need no lock.
  std::vector<int> failures(kThreads, 0);
  for (int n = 0; n < kThreads; ++n) {
    threads.emplace_back([n, &failures] {
      CTestDeptSales t;
      for (int i = 0; i < kAdds; ++i) {
        // Threads 1 and 3 open a transaction on every tenth addition. Those values of i are
        // multiples of 5 too, so all the transactions fall on department 0, where the threads
        // without one are adding as well.
        const bool inTransaction = n % 2 == 1 && i % 10 == 0;
        try {
          if (inTransaction) TillDBBeginTrans(0);
          // The rows do not exist at the start, so the threads also compete to create them, not
          // only to add to them.
          t.Key(1, 1, 1, i % kRows);
          if (t.TotAdd(n + 1, 1.0) != 0) ++failures[n];
          if (inTransaction) TillDBCommitTrans();
        } catch (const brenlo::sql::SqlError&) {
          // An exception that left the thread's function would end the whole process, so it is
          // counted as a failure instead.
          ++failures[n];
        }
      }
      // Called on the worker thread itself, once its additions are done.
      DBConnClose(0);
    });
  }
  for (std::thread& t : threads) t.join();
  for (int n = 0; n < kThreads; ++n) EXPECT_EQ(failures[n], 0) << "thread " << n;
  // each row gets kAdds / kRows additions of (n + 1) cents from every thread
  const double perRow = (kAdds / kRows) * (1 + 2 + 3 + 4) / 100.0;
  // Each thread visits a row 100 / 5 = 20 times with 1, 2, 3 or 4 cents: 20 * 10 = 200 cents, so
  // 2.00, with a quantity of 4 * 20 = 80.
  for (int row = 0; row < kRows; ++row) {
    const std::string where = brenlo::text::Format(" FROM DeptSales WHERE DptNo=%d", row);
    EXPECT_DOUBLE_EQ(Sql1("SELECT TotValue" + where), perRow) << row;
    EXPECT_DOUBLE_EQ(Sql1("SELECT TotQty" + where), kThreads * kAdds / kRows) << row;
  }
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM DeptSales"), kRows);
}

TEST_F(OpdbTest, NavigationReadsEachRowAndClosesWhenAsked) {
  for (int dept = 1; dept <= 3; ++dept) ASSERT_EQ(TillDBExec(brenlo::text::Format("INSERT DeptSales VALUES (1, 1, 1, %d, 1, 1)", dept).c_str()), 0);
  CTestDeptSales t;
  ASSERT_EQ(t.MoveFirst("SELECT * FROM DeptSales ORDER BY DptNo"), 1);
  EXPECT_EQ(t.DptNo, 1);
  EXPECT_EQ(t.MoveNext(0), 1);
  EXPECT_EQ(t.DptNo, 2);
  EXPECT_EQ(t.MoveNext(0), 1);
  EXPECT_EQ(t.DptNo, 3);
  // Running off the end answers 0, but the argument 0 keeps the recordset open, which is what lets
  // MovePrevious come back. With 1, as further down, the same step closes it.
  EXPECT_EQ(t.MoveNext(0), 0);
  EXPECT_TRUE(t.IsOpen());
  EXPECT_EQ(t.MovePrevious(0), 1);   // from past the end back to the last row
  EXPECT_EQ(t.DptNo, 3);
  EXPECT_EQ(t.MovePrevious(0), 1);
  EXPECT_EQ(t.DptNo, 2);
  EXPECT_EQ(t.MoveToLast(), 1);
  EXPECT_EQ(t.DptNo, 3);
  // Two back from row 3 is row 1. One more back leaves the rows and answers 0, and MoveToFirst
  // still works from there.
  EXPECT_EQ(t.Move(-2), 1);
  EXPECT_EQ(t.DptNo, 1);
  EXPECT_EQ(t.Move(-1), 0);
  EXPECT_EQ(t.MoveToFirst(), 1);
  EXPECT_EQ(t.Find("DptNo = 3", 1), 1);
  EXPECT_EQ(t.DptNo, 3);
  EXPECT_EQ(t.MoveNext(1), 0);
  EXPECT_FALSE(t.IsOpen());
  EXPECT_EQ(t.MoveNext(1), 0);   // closed: nothing to do

  // A query without rows closes the recordset again, so no CloseRS is needed after a 0 from
  // MoveFirst.
  EXPECT_EQ(t.MoveFirst("SELECT * FROM DeptSales WHERE DptNo=9"), 0);
  EXPECT_FALSE(t.IsOpen());
  // Nothing is open at this point and no query is given, yet all three rows are there: the object
  // opens its own table.
  EXPECT_EQ(t.MoveLast(0), 1);
  EXPECT_EQ(t.RecordCount(), 3);
  int32_t index = 0;
  totrec_def rec;
  ASSERT_EQ(t.MoveFirst(0), 1);
  // NextTot takes the total of the row the object stands on: the stored 1 is 100 cents.
  EXPECT_TRUE(t.NextTot(index, rec));
  EXPECT_EQ(rec.amount, 100);
}

// Rows read as the statement steps (ReadEach) read into the members as a walk does, in the query's
// order, until each() answers 0; an open recordset is closed first; the rows take no put (logged); a
// failing SELECT is logged and reads nothing.
TEST_F(OpdbTest, ReadEachReadsTheRowsOfAWalkUntilEnough) {
  // Departments 1 and 3 go to till 1, 2 and 4 to till 0. The first query therefore gives four
  // rows, the second two although it allows three, and the last none.
  for (int dept = 1; dept <= 4; ++dept)
    ASSERT_EQ(TillDBExec(brenlo::text::Format("INSERT DeptSales VALUES (1, %d, 1, %d, 1, 1)", dept % 2, dept).c_str()), 0);
  const char* queries[] = {"SELECT * FROM DeptSales ORDER BY DptNo DESC", "SELECT TOP(3) * FROM DeptSales WHERE TillNo = 1 ORDER BY DptNo",
                           "SELECT DptNo, TillNo FROM DeptSales WHERE DptNo > 9"};
  for (const char* sql : queries) {
    SCOPED_TRACE(sql);
    CTestDeptSales walk, each;
    std::vector<std::string> expected, read;
    for (int more = walk.MoveFirst(sql); more; more = walk.MoveNext(0))
      expected.push_back(std::to_string(walk.TillNo) + "/" + std::to_string(walk.DptNo));
    // Opened only so that ReadEach has a recordset to close; the check after the read shows that
    // it did.
    ASSERT_EQ(each.OpenRS("SELECT * FROM DeptSales"), 1);
    ASSERT_EQ(each.ReadEach(sql, [&] {
      read.push_back(std::to_string(each.TillNo) + "/" + std::to_string(each.DptNo));
      return 1;
    }), 1);
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(each.IsOpen());
    int seen = 0;
    // The second row answers 0 and ends the read. The result is still 1, for stopping early as
    // well as for a query without rows.
    ASSERT_EQ(each.ReadEach(sql, [&] { return ++seen < 2 ? 1 : 0; }), 1);
    EXPECT_EQ(seen, std::min<int>(2, static_cast<int>(expected.size())));
  }
  CTestDeptSales t;
  // The start value -1 tells a refused write, which answers 0, from a callback that never ran.
  int refused = -1;
  ASSERT_EQ(t.ReadEach("SELECT * FROM DeptSales WHERE DptNo = 2", [&] {
    refused = t.SetFieldValue("DptNo", brenlo::sql::Variant::FromI4(5));
    return 1;
  }), 1);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(t.DptNo, 2);
  CTestDeptSales after;
  EXPECT_EQ(after.MoveFirst("SELECT * FROM DeptSales WHERE DptNo = 5"), 0);
  int calls = 0;
  // Here 0 means that the SELECT failed. An empty result answers 1, so a caller can tell the two
  // apart.
  EXPECT_EQ(t.ReadEach("SELECT * FROM NoSuchTable", [&] { return ++calls; }), 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(OpdbTest, RowsAddedUpdatedAndDeleted) {
  CTestDeptSales t;
  ASSERT_EQ(t.OpenRS("SELECT * FROM DeptSales"), 1);
  // The key is filled in after AddNew and still reaches the row, so the members have to be right
  // by the time of Update, not before AddNew.
  ASSERT_EQ(t.AddNew(0), 1);
  t.Key(1, 1, 2, 8);
  t.SetFieldCents("TotValue", 299);
  t.SetField("TotQty", 1.0);
  ASSERT_EQ(t.Update(), 1);
  EXPECT_EQ(Sql1("SELECT TotValue FROM DeptSales WHERE DptNo=8"), 2.99);
  ASSERT_EQ(t.OpenGet("SELECT * FROM DeptSales WHERE DptNo=8"), 1);
  EXPECT_EQ(t.Day, 2);
  ASSERT_EQ(t.Delete(), 1);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM DeptSales"), 0);
  EXPECT_EQ(t.CloseRS(), 1);
  // Without an open recordset both calls answer 0 rather than throw.
  EXPECT_EQ(t.AddNew(0), 0);   // not open
  EXPECT_EQ(t.Update(), 0);
}

TEST_F(OpdbTest, ZeroTotalsTakesOnlyTheLowBitsOfTheTillAsACondition) {
  ASSERT_EQ(TillDBExec("INSERT DeptSales VALUES (1, 1, 5, 1, 1, 1)"), 0);
  ASSERT_EQ(TillDBExec("INSERT DeptSales VALUES (1, 2, 5, 1, 1, 1)"), 0);
  CTestDeptSales t;
  // The arguments are type, day and till. Only the row of till 2 is zeroed, so the sum falls from
  // 2 to 1; the rows themselves stay.
  EXPECT_EQ(t.ZeroTotals(1, 5, 2), 1);
  EXPECT_EQ(Sql1("SELECT SUM(TotValue) FROM DeptSales"), 1);
  // The low 16 bits of 0x10000 are 0, and a till of 0 sets no condition, so the row of till 1 is
  // zeroed too.
  EXPECT_EQ(t.ZeroTotals(1, 5, 0x10000), 1);   // no till condition
  EXPECT_EQ(Sql1("SELECT SUM(TotValue) FROM DeptSales"), 0);
}

TEST_F(OpdbTest, DeleteAllNeedsATableName) {
  ASSERT_EQ(TillDBExec("INSERT DeptSales VALUES (1, 1, 5, 1, 1, 1)"), 0);
  CTestDeptSales t;
  // With an empty name the call is refused with 0 and no row is touched; the same object works
  // once it has a name again.
  t.SetTableName("");
  EXPECT_EQ(t.DeleteAll(), 0);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM DeptSales"), 1);
  t.SetTableName("DeptSales");
  EXPECT_EQ(t.DeleteAll(), 1);
  EXPECT_EQ(Sql1("SELECT COUNT(*) FROM DeptSales"), 0);
}

TEST_F(OpdbTest, FixedWidthTextIntoACharacterBuffer) {
  ASSERT_EQ(TillDBExec("INSERT TillTotals VALUES (1, 1, 0, 'AB', 0, 0, 0)"), 0);
  ASSERT_EQ(TillDBExec("INSERT TillTotals VALUES (1, 1, 0, 'ABCDEFGH', 1, 0, 0)"), 0);
  CTestDeptSales t;
  t.SetTableName("TillTotals");
  ASSERT_EQ(t.OpenRS("SELECT * FROM TillTotals ORDER BY FieldIndex"), 1);
  char six[6];
  // The fill shows which bytes the reader writes: the blanks of the column are dropped and the
  // rest of the buffer is set to zero, right to its end.
  std::memset(six, 'x', sizeof six);
  ASSERT_EQ(t.GetField("FieldName", six, 6), 1);   // "AB" padded by the CHAR(20) column
  // The length is given on both sides so that the zero bytes are compared too. A text that fills
  // the buffer leaves no room for a terminator, so a caller must go by the size and not treat the
  // buffer as a C string.
  EXPECT_EQ(std::string(six, 6), std::string("AB\0\0\0\0", 6));
  char wide[20];
  std::memset(wide, 'x', sizeof wide);
  ASSERT_EQ(t.GetField("FieldName", wide, 20), 1);
  EXPECT_EQ(std::string(wide, 20), std::string("AB") + std::string(18, '\0'));
  ASSERT_EQ(t.MoveNext(0), 1);
  ASSERT_EQ(t.GetField("FieldName", six, 6), 1);
  EXPECT_EQ(std::string(six, 6), "ABCDEF");   // filled, not terminated
}

TEST_F(OpdbTest, NullColumnsFollowEachReadersRule) {
  ASSERT_EQ(TillDBExec("CREATE TABLE OpdbNulls (K INTEGER NOT NULL, N INTEGER NULL, T VARCHAR(10) NULL, "
                       "D DATETIME NULL, B VARBINARY(8) NULL)"),
            0);
  ASSERT_EQ(TillDBExec("INSERT OpdbNulls (K) VALUES (1)"), 0);
  CTestNulls t;
  ASSERT_EQ(t.OpenRS("SELECT * FROM OpdbNulls"), 1);
  int32_t n = 5;
  // The readers differ on NULL: a number or a character buffer throws, GetFieldNull0 and
  // GetFieldInt give 0, and a std::string becomes empty with result 1. A date answers 0 and keeps
  // its old value, while a byte buffer answers 0 and is zeroed. Changing one reader to match
  // another would break callers that count on its rule.
  EXPECT_THROW(t.GetField("N", n), brenlo::sql::SqlError);
  EXPECT_EQ(t.GetFieldNull0("N", n), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(t.GetFieldInt("N"), 0);
  std::string text = "preset";
  EXPECT_EQ(t.GetField("T", text), 1);
  EXPECT_EQ(text, "");
  char buf[4];
  EXPECT_THROW(t.GetField("T", buf, 4), brenlo::sql::SqlError);
  SYSTEMTIME st{};
  st.wYear = 1999;
  EXPECT_EQ(t.GetField("D", st), 0);
  EXPECT_EQ(st.wYear, 1999);
  uint8_t bytes[3] = {1, 2, 3};
  EXPECT_EQ(t.GetField("B", bytes, 3), 0);
  EXPECT_EQ(bytes[0] + bytes[1] + bytes[2], 0);
  EXPECT_EQ(t.IsFieldNull("N"), 1);
  EXPECT_EQ(t.IsFieldNull("K"), 0);
  // a column that does not exist: 0, output untouched, logged with the reader's code
  n = 7;
  EXPECT_EQ(t.GetField("Nope", n), 0);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(LogCount("[0] Error at 7 "), 1);
  // a NULL met inside a move is caught there and logged with the move's code
  t.CloseRS();
  // The throw comes from the read of N in GetFields. It does not reach the caller, who sees the
  // same 0 as for a query without rows; only the log tells them apart.
  EXPECT_EQ(t.MoveFirst("SELECT * FROM OpdbNulls"), 0);
  EXPECT_EQ(LogCount("[0] 2 Thread"), 2);
}

TEST_F(OpdbTest, TypedWritersStoreWhatTheReadersGiveBack) {
  ASSERT_EQ(TillDBExec("CREATE TABLE OpdbTyped (K INTEGER NOT NULL, B BIT NULL, D DATETIME NULL, "
                       "M MONEY NULL, P BIGINT NULL, V VARBINARY(8) NULL, T VARCHAR(10) NULL)"),
            0);
  CTestNulls t;
  // PutFields writes this member to K, which is NOT NULL in the table, so the new row needs it.
  t.key = 1;
  ASSERT_EQ(t.OpenRS("SELECT * FROM OpdbTyped"), 1);
  ASSERT_EQ(t.AddNew(0), 1);
  // SYSTEMTIME puts the day of the week before the day: this is Friday (5), 1 March 2024,
  // 12:30:15.
  SYSTEMTIME when{2024, 3, 5, 1, 12, 30, 15, 0};
  // The zero byte in front shows that the length passed to SetField counts, not a terminator.
  const uint8_t blob[3] = {0, 0xFF, 7};
  EXPECT_EQ(t.SetField("B", true), 1);
  EXPECT_EQ(t.SetField("D", when), 1);
  EXPECT_EQ(t.SetFieldCents("M", -1234), 1);
  EXPECT_EQ(t.SetField("P", uint64_t{100000000000042}), 1);
  EXPECT_EQ(t.SetField("V", blob, 3), 1);
  EXPECT_EQ(t.SetField("T", "text"), 1);
  ASSERT_EQ(t.Update(), 1);
  // Opened again so that the readers get what the database stored, not what was left in the
  // recordset.
  ASSERT_EQ(t.OpenRS("SELECT * FROM OpdbTyped"), 1);
  int32_t bit = 0, cents = 0;
  EXPECT_EQ(t.GetField("B", bit), 1);
  // A true BIT read as a number is -1, not 1, so callers should test it against zero.
  EXPECT_EQ(bit, -1);
  uint32_t flags = 0x10;
  EXPECT_EQ(t.GetFieldFlag("B", 0x4, flags), 1);
  // The flag is added to the bits already there: 0x10 with 0x4 makes 0x14.
  EXPECT_EQ(flags, 0x14u);
  SYSTEMTIME back{};
  EXPECT_EQ(t.GetField("D", back), 1);
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wDay, 1);
  EXPECT_EQ(back.wMinute, 30);
  EXPECT_EQ(t.GetFieldCents("M", cents), 1);
  EXPECT_EQ(cents, -1234);
  uint64_t plu = 0;
  EXPECT_EQ(t.GetField("P", plu), 1);
  EXPECT_EQ(plu, 100000000000042u);
  uint8_t got[4] = {9, 9, 9, 9};
  EXPECT_EQ(t.GetField("V", got, 4), 1);
  // Three bytes were stored and the buffer has four: the last is set to zero, so the 9 does not
  // survive.
  EXPECT_EQ(std::vector<uint8_t>(got, got + 4), (std::vector<uint8_t>{0, 0xFF, 7, 0}));
  int16_t low = 0;
  EXPECT_EQ(t.GetField("K", low), 1);
  EXPECT_EQ(low, 1);
}

}  // namespace
