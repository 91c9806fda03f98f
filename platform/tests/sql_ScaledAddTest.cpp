// brenlo_scaled_add, the one call an UPDATE's addition to a stored exact value is translated into, gives
// what the calls it stands for give (brenlo_scaled of the column's value, rounded or not, plus the value
// added): the same stored integer, the same NULL and the same failure, for every kind of value SQLite may
// hand it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/sql/ColumnType.h"
#include "platform/sql/SqlNumeric.h"
#include "platform/text/Text.h"

namespace brenlo::sql {
namespace {

// A query's one value as text ("int 12", "null", "real 1.5", "error <message>").
std::string Outcome(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return "prepare " + std::string(sqlite3_errmsg(db));
  std::string out;
  if (sqlite3_step(stmt) != SQLITE_ROW) {
    out = "error " + std::string(sqlite3_errmsg(db));
  } else {
    switch (sqlite3_column_type(stmt, 0)) {
      case SQLITE_NULL: out = "null"; break;
      case SQLITE_INTEGER: out = "int " + std::to_string(sqlite3_column_int64(stmt, 0)); break;
      default: out = "other " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
  }
  sqlite3_finalize(stmt);
  return out;
}

class SqlScaledAdd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    RegisterNumericFunctions(db_);
  }
  void TearDown() override { sqlite3_close(db_); }
  sqlite3* db_ = nullptr;
};

TEST_F(SqlScaledAdd, GivesWhatTheComposedCallsGive) {
  // Stored values: whole units as the columns keep them, halves at every decimal, the ends of the
  // range, and what SQLite may also hold in a column (floats, texts, bytes).
  const char* const stored[] = {
      "NULL", "0", "1", "-1", "5", "-5", "50", "-50", "125", "-125", "1250", "-1250", "5000", "-5000", "12345",
      "-12345", "26750", "-26750", "99995", "-99995", "250000", "9223372036854775807", "-9223372036854775808",
      "922337203685477", "99999999999999", "0.5", "-0.0", "2.675", "1e300", "-1e300", "1e999", "'abc'", "'123'",
      "'12.5e3'", "' -7 '", "''", "X'3132'", "X''"};
  // Values added: bound numbers of every kind, halves, values that overflow, infinities and texts.
  const char* const added[] = {"NULL",   "0",          "1",     "-3",      "0.01",       "-0.01",
                               "0.005",  "-0.005",     "2.5",   "-2.5",    "0.125",      "1e15",
                               "-1e15",  "9e14",       "1e18",  "9.3e14",  "214748.3647", "-214748.3648",
                               "1e999",  "-1e999",     "'1.5'", "'abc'",   "' 2 '",      "X'31'",
                               "9223372036854775807", "123456789.123456789"};
  // Types as brenlo_scaled names them: MONEY, SMALLMONEY, DECIMAL(10,3), DECIMAL(5,2), DECIMAL(18,0),
  // DECIMAL(19,4).
  const char* const types[] = {"MONEY", "SMALLMONEY", "DECIMAL(10,3)", "DECIMAL(5,2)", "DECIMAL(18,0)", "DECIMAL(19,4)"};
  const char* const rounds[] = {nullptr, "2", "0", "-1", "3", "4"};
  int compared = 0, differentOutcomes = 0;
  for (const char* typeText : types) {
    ColumnType type;
    ASSERT_TRUE(ParseColumnType(typeText, type)) << typeText;
    const std::string tail = ScaledCallTail(type);          // ",4,0)"
    const std::string args = tail.substr(0, tail.size() - 1);  // ",4,0"
    for (const char* round : rounds) {
      for (const char* c : stored) {
        for (const char* y : added) {
          const std::string from = text::Format(" FROM (SELECT %s AS c, %s AS y)", c, y);
          const std::string value = "(c" + ScaledDivisor(type) + ")";
          const std::string composed =
              "SELECT brenlo_scaled(" + (round ? "brenlo_round(" + value + ", " + round + ")" : value) + " + y" + tail + from;
          const std::string fused =
              "SELECT brenlo_scaled_add(c, y" + args + (round ? std::string(",") + round : std::string()) + ")" + from;
          const std::string expected = Outcome(db_, composed);
          EXPECT_EQ(Outcome(db_, fused), expected) << typeText << " round " << (round ? round : "none") << ": " << c << " + " << y;
          ++compared;
          if (expected.rfind("int ", 0) != 0) ++differentOutcomes;
        }
      }
    }
  }
  // The table reaches NULLs and failures as well as stored values.
  EXPECT_GT(differentOutcomes, 0);
  EXPECT_LT(differentOutcomes, compared);
}

TEST_F(SqlScaledAdd, OverflowFailsAsTheScaledConversionFails) {
  EXPECT_EQ(Outcome(db_, "SELECT brenlo_scaled_add(0, 1e18, 4, 0, 2)"),
            Outcome(db_, "SELECT brenlo_scaled(brenlo_round((0/10000.0), 2) + 1e18,4,0)"));
  EXPECT_NE(Outcome(db_, "SELECT brenlo_scaled_add(0, 1e18, 4, 0, 2)").find("8115"), std::string::npos);
  EXPECT_EQ(Outcome(db_, "SELECT brenlo_scaled_add(0, 1e999, 3, 10)"),
            Outcome(db_, "SELECT brenlo_scaled((0/1000.0) + 1e999,3,10)"));
  EXPECT_EQ(Outcome(db_, "SELECT brenlo_scaled_add(1e999, -1e999, 4, 0)"), "null");
}

TEST(SqlScaledAdditionCall, OnlyTheAdditionsToAStoredValueBecomeOneCall) {
  ColumnType money, qty;
  ASSERT_TRUE(ParseColumnType("MONEY", money));
  ASSERT_TRUE(ParseColumnType("DECIMAL(10,3)", qty));
  struct Case {
    const ColumnType* type;
    const char* value;
    const char* call;  // "" : stays as it is
  };
  const Case cases[] = {
      {&money, "brenlo_round ((\"TotValue\"/10000.0), 2) + ?1", "brenlo_scaled_add(\"TotValue\",?1,4,0,2)"},
      {&money, "brenlo_round((\"TotValue\"/10000.0), -1) + ?12", "brenlo_scaled_add(\"TotValue\",?12,4,0,-1)"},
      {&money, "(\"TotValue\"/10000.0) + ?3", "brenlo_scaled_add(\"TotValue\",?3,4,0)"},
      {&qty, "(\"TotQty\"/1000.0) + ?2", "brenlo_scaled_add(\"TotQty\",?2,3,10)"},
      {&qty, "(\"t\".\"TotQty\"/1000.0) + ?2", "brenlo_scaled_add(\"t\".\"TotQty\",?2,3,10)"},
      // another column's divisor, another operator or operand, more than the addition: as written
      {&money, "(\"TotQty\"/1000.0) + ?2", ""},
      {&money, "(\"TotValue\"/10000.0) - ?1", ""},
      {&money, "(\"TotValue\"/10000.0) + 5", ""},
      {&money, "?1 + (\"TotValue\"/10000.0)", ""},
      {&money, "(\"TotValue\"/10000.0) + ?1 + ?2", ""},
      {&money, "(\"TotValue\"/10000.0) * ?1", ""},
      {&money, "brenlo_round ((\"TotValue\"/10000.0), 2, 1) + ?1", ""},
      {&money, "brenlo_round ((\"TotValue\"/10000.0), ?2) + ?1", ""},
      {&money, "brenlo_round ((\"TotValue\"/10000.0) + ?1, 2)", ""},
      {&money, "(\"Tot\"\"Value\"/10000.0) + ?1", ""},
      {&money, "(\"\"/10000.0) + ?1", ""},
      {&money, "(TotValue/10000.0) + ?1", ""},
      {&money, "(\"TotValue\"/10000.0) + ?", ""},
      {&money, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaledAdditionCall(c.value, *c.type), c.call) << c.value;
}

}  // namespace
}  // namespace brenlo::sql
