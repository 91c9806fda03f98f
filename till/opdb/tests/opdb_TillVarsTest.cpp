// Till variables: set, read, missing (the caller's preset stays), deletes, names that carry quotes.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/tests/opdb_Support.h"

namespace {

using opdbtest::OpdbTest;

// The condition is pasted straight after the table name, so it must start with a blank, as " WHERE
// FieldName='SpoolNo'" does; an empty string counts the whole table. The count goes through the
// connection itself rather than through CTillVars, and that connection is used unchecked, so a
// caller needs one that works.
long TillVarsRows(const char* where) {
  std::string sql = std::string("SELECT COUNT(*) FROM TillVars") + where;
  return tilldb::CDBConn::GetConnection(1, 0)->Connection().QueryValue(sql).AsI4();
}

// Value() answers 0 for a missing row just as for a stored 0; only the result of GetValue and
// GetText tells them apart. The final count shows that reading creates no row.
TEST_F(OpdbTest, AMissingVariableLeavesThePresetValue) {
  CTillVars v;
  EXPECT_EQ(v.Value("Never", 0), 0);
  int32_t value = 42;
  EXPECT_EQ(v.GetValue("Never", 0, value), 0);
  EXPECT_EQ(value, 42);
  char text[8] = "preset";
  EXPECT_EQ(v.GetText("Never", 0, text, sizeof text), 0);
  EXPECT_STREQ(text, "preset");
  EXPECT_EQ(TillVarsRows(""), 0);
}

TEST_F(OpdbTest, ValuesAndTextsKeepEachOther) {
  CTillVars v;
  ASSERT_EQ(v.Set("SODDate", 0, 7, "20240301"), 1);   // new row with both
  std::string text;
  int32_t value = 0;
  ASSERT_EQ(v.GetText("SODDate", 0, text, value), 1);
  EXPECT_EQ(text, "20240301");
  EXPECT_EQ(value, 7);
  ASSERT_EQ(v.SetValue("SODDate", 0, 8), 1);          // the text stays
  ASSERT_EQ(v.GetText("SODDate", 0, text, value), 1);
  EXPECT_EQ(text, "20240301");
  EXPECT_EQ(value, 8);
  ASSERT_EQ(v.Set("SODDate", 0, "20240302"), 1);      // the number stays
  EXPECT_EQ(v.Value("SODDate", 0), 8);
  ASSERT_EQ(v.Set("OnlyText", 3, "abc"), 1);          // a new text row has Value 0
  EXPECT_EQ(v.Value("OnlyText", 3), 0);
  ASSERT_EQ(v.SetValue("OnlyValue", 0, -5), 1);       // a new value row has an empty text
  ASSERT_EQ(v.GetText("OnlyValue", 0, text, value), 1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(value, -5);
}

// Name and index together are the key. "Other" shares index 1 with a TrnnoNext row, so it would
// vanish if DeleteName went by index. DeleteName removes the two rows left and still answers 1:
// the result means success, not a number of rows.
TEST_F(OpdbTest, IndexesAreSeparateVariables) {
  CTillVars v;
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(v.SetValue("TrnnoNext", i, i * 10), 1);
  ASSERT_EQ(v.SetValue("Other", 1, 1), 1);
  EXPECT_EQ(v.Value("TrnnoNext", 2), 20);
  EXPECT_EQ(v.Delete("TrnnoNext", 2), 1);
  EXPECT_EQ(v.Value("TrnnoNext", 2), 0);
  EXPECT_EQ(v.Value("TrnnoNext", 3), 30);
  EXPECT_EQ(v.DeleteName("TrnnoNext"), 1);
  EXPECT_EQ(TillVarsRows(" WHERE FieldName='TrnnoNext'"), 0);
  EXPECT_EQ(v.Value("Other", 1), 1);
}

TEST_F(OpdbTest, ATextLongerThanTheBufferIsCut) {
  CTillVars v;
  ASSERT_EQ(v.Set("DBLoadPath", 0, "C:\\Tpro\\Data\\Load"), 1);
  char small[8];
  // The buffer is filled first so that a missing terminator would show. Eight bytes take the seven
  // characters of "C:\Tpro" and the terminator, and the cut still counts as a successful read.
  std::memset(small, 'x', sizeof small);
  int32_t value = -1;
  EXPECT_EQ(v.Get("DBLoadPath", 0, small, sizeof small, &value), 1);
  EXPECT_STREQ(small, "C:\\Tpro");
  EXPECT_EQ(value, 0);
}

// Names formed at run time ("%s_MANENTRY", "LOYHOT.%s") may carry anything: they stay names.
TEST_F(OpdbTest, QuotesInANameStayPartOfTheName) {
  CTillVars v;
  ASSERT_EQ(v.SetValue("Keep", 0, 1), 1);
  const char* odd = "O'Brien_MANENTRY";
  // Pasted between quotes, this name would turn the condition into FieldName='x' OR FieldName<>''
  // and match other rows.
  const char* attack = "x' OR FieldName<>'";
  ASSERT_EQ(v.SetValue(odd, 0, 5), 1);
  ASSERT_EQ(v.Set(attack, 0, 6, "t"), 1);
  EXPECT_EQ(v.Value(odd, 0), 5);
  EXPECT_EQ(v.Value(attack, 0), 6);
  EXPECT_EQ(v.Value("x", 0), 0);
  // No row has this name, yet the delete answers 1: nothing to delete is no failure.
  EXPECT_EQ(v.DeleteName("x' OR '1'='1"), 1);
  EXPECT_EQ(v.Delete(attack, 1), 1);
  // Keep, the O'Brien name and the quoted name at index 0 remain; the delete above asked for index
  // 1.
  EXPECT_EQ(TillVarsRows(""), 3);
  EXPECT_EQ(v.DeleteName(attack), 1);
  EXPECT_EQ(TillVarsRows(""), 2);
}

TEST_F(OpdbTest, ANameLongerThanItsColumnFailsAndIsLogged) {
  CTillVars v;
  const std::string name(41, 'n');
  EXPECT_EQ(v.SetValue(name.c_str(), 0, 1), 0);
  EXPECT_EQ(LogCount("Table [TillVars] error"), 1);
  EXPECT_EQ(TillVarsRows(""), 0);
}

TEST_F(OpdbTest, ThreadsSettingOneNewVariableAllSucceed) {
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  // Each thread writes its own element, so no lock is needed; they are read after the joins. Whose
  // number stays in the row depends on timing and is not checked.
  std::vector<int> results(kThreads, -1);
  for (int n = 0; n < kThreads; ++n) {
    threads.emplace_back([n, &results] {
      CTillVars v;
      results[n] = v.Set("SpoolNo", 0, n + 1, "x");
      DBConnClose(0);
    });
  }
  for (std::thread& t : threads) t.join();
  for (int n = 0; n < kThreads; ++n) EXPECT_EQ(results[n], 1) << n;
  EXPECT_EQ(TillVarsRows(" WHERE FieldName='SpoolNo'"), 1);
}

TEST_F(OpdbTest, VariablesOfAnotherTill) {
  opdbtest::OtherTillRoot till2("TILL2");
  CTillVars remote;
  ASSERT_NE(remote.SetTill(2), 0);
  ASSERT_EQ(remote.SetValue("LastClose", 0, 99), 1);
  CTillVars local;
  EXPECT_EQ(local.Value("LastClose", 0), 0);
  EXPECT_EQ(remote.Value("LastClose", 0), 99);
}

TEST_F(OpdbTest, WithoutAConnectionEveryCallFails) {
  // The connections at hand are dropped before the new settings are given, so that no call can go
  // on using one that works.
  DBConnMapClear();
  DBConnInit("Provider=SQLOLEDB;Server=NOWHERE\\BRENLOSQL");
  CTillVars v;
  EXPECT_EQ(v.SetValue("A", 0, 1), 0);
  int32_t value = 3;
  EXPECT_EQ(v.GetValue("A", 0, value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(v.Value("A", 0), 0);
  EXPECT_EQ(v.DeleteName("A"), 0);
}

// A number alone is read by its own query: the row as the key finds it (case and trailing blanks of
// the name do not count), a row written by plain SQL, and the caller's transaction's writes as they stand.
TEST_F(OpdbTest, ANumberReadsTheRowItsKeyFinds) {
  CTillVars v;
  ASSERT_EQ(v.SetValue("DayOfWeek", 0, 3), 1);
  EXPECT_EQ(v.Value("dayofweek  ", 0), 3);
  EXPECT_EQ(v.Value("DayOfWeek", 1), 0);
  ASSERT_EQ(TillDBExec("INSERT INTO TillVars (FieldName, FieldIndex, Value, SValue) VALUES ('Direct', 2, -9, 't')"), 0);
  int32_t value = 42;
  EXPECT_EQ(v.GetValue("Direct", 2, value), 1);
  EXPECT_EQ(value, -9);
  // Inside the transaction the reads see 5 and the new row. The rollback brings back 3 and removes
  // Period2Enable, so GetValue leaves the preset 7.
  TillDBBeginTrans(0);
  ASSERT_EQ(v.SetValue("DayOfWeek", 0, 5), 1);
  ASSERT_EQ(v.SetValue("Period2Enable", 0, 1), 1);
  EXPECT_EQ(v.Value("DayOfWeek", 0), 5);
  EXPECT_EQ(v.Value("Period2Enable", 0), 1);
  TillDBRollbackTrans();
  EXPECT_EQ(v.Value("DayOfWeek", 0), 3);
  value = 7;
  EXPECT_EQ(v.GetValue("Period2Enable", 0, value), 0);
  EXPECT_EQ(value, 7);
  std::string text;
  ASSERT_EQ(v.GetText("Direct", 2, text, value), 1);
  EXPECT_EQ(text, "t");
  EXPECT_EQ(value, -9);
}

}  // namespace
