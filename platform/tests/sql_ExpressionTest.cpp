// Expressions over exact DECIMAL and MONEY columns: aggregates, arithmetic, comparisons, ordering,
// ROUND and CASE give the columns' real values in single values, in recordsets and in the values
// that UPDATEs store.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/sql/Recordset.h"
#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

// A number as plain decimal text without trailing zeros ("2.25", "-3", "0").
std::string ExprNumberText(const Variant& v) {
  if (v.IsEmpty()) return "(empty)";
  if (v.IsNull()) return "(null)";
  std::string s = v.AsDecimal().ToString();
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

class SqlExpression : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    conn.Execute("CREATE TABLE Tots (Id INT NOT NULL, TotValue MONEY NULL, Price DECIMAL(10,3) NULL, "
                 "Small DECIMAL(5,2) NULL, Qty FLOAT NULL, Cnt INT NULL, Name VARCHAR(10) NULL, "
                 "CONSTRAINT TotsPrimary PRIMARY KEY (Id))");
    FillRows();
  }
  void FillRows() {
    conn.Execute("DELETE FROM Tots "
                 "INSERT Tots (Id, TotValue, Price, Small, Qty, Cnt, Name) VALUES (1, 2.25, 1.1, 99.5, 3, 2, 'one') "
                 "INSERT Tots (Id, TotValue, Price, Small, Qty, Cnt, Name) VALUES (2, 0.29, 2.675, 0.5, 0.5, 5, 'two')");
  }
  // The first value of the first row as a read-only recordset delivers it.
  Variant RecordsetValue(const std::string& select) {
    Recordset rs;
    rs.Open(conn, select, CursorType::Static, false);
    Variant v = rs.IsEOF() ? Variant() : rs.GetValue(0);
    rs.Close();
    return v;
  }
};
// The tests that hold on both engines.
class SqlExpressionEngines : public OnBothEngines<SqlExpression> {};
BRENLO_ON_BOTH_ENGINES(SqlExpressionEngines);

TEST_P(SqlExpressionEngines, ScaledColumnsGiveTheirValueInExpressions) {
  struct Case { const char* select; const char* value; };
  const Case cases[] = {
      {"SELECT SUM(TotValue) FROM Tots WHERE Id > 0", "2.54"},
      {"SELECT SUM(TotValue) AS Total FROM Tots WHERE Cnt=2", "2.25"},
      {"SELECT MIN(TotValue) FROM Tots", "0.29"},
      {"SELECT MAX(Price) FROM Tots", "2.675"},
      {"SELECT AVG(TotValue) FROM Tots", "1.27"},
      {"SELECT SUM(Price) FROM Tots", "3.775"},
      {"SELECT ISNULL(SUM(TotValue), 0) FROM Tots WHERE Id=99", "0"},
      {"SELECT ISNULL(SUM(TotValue), 0) FROM Tots", "2.54"},
      {"SELECT SUM(TotValue * Cnt) FROM Tots", "5.95"},
      {"SELECT TotValue * 2 FROM Tots WHERE Id=1", "4.5"},
      {"SELECT 2 * TotValue FROM Tots WHERE Id=1", "4.5"},
      {"SELECT TotValue + 1 FROM Tots WHERE Id=1", "3.25"},
      {"SELECT TotValue + Price FROM Tots WHERE Id=1", "3.35"},
      {"SELECT TotValue - Price FROM Tots WHERE Id=2", "-2.385"},
      {"SELECT TotValue * Price FROM Tots WHERE Id=1", "2.475"},
      {"SELECT TotValue * Qty FROM Tots WHERE Id=1", "6.75"},
      {"SELECT Price / 2 FROM Tots WHERE Id=2", "1.3375"},
      {"SELECT -TotValue FROM Tots WHERE Id=1", "-2.25"},
      {"SELECT ROUND(Price, 2) FROM Tots WHERE Id=2", "2.68"},
      {"SELECT ROUND(-Price, 2) FROM Tots WHERE Id=2", "-2.68"},
      {"SELECT ROUND(TotValue, 1) FROM Tots WHERE Id=1", "2.3"},
      {"SELECT ROUND(TotValue, 0) FROM Tots WHERE Id=1", "2"},
      {"SELECT ROUND(Price, 2, 1) FROM Tots WHERE Id=2", "2.67"},
      {"SELECT ROUND(TotValue, 2) + 1 FROM Tots WHERE Id=1", "3.25"},
      {"SELECT ISNULL(TotValue, 1.5) FROM Tots WHERE Id=1", "2.25"},
      {"SELECT CASE WHEN Cnt=2 THEN TotValue ELSE 1 END FROM Tots WHERE Id=2", "1"},
      {"SELECT CASE WHEN Cnt=2 THEN TotValue ELSE 1 END FROM Tots WHERE Id=1", "2.25"},
      {"SELECT CAST(TotValue AS DECIMAL(10,1)) FROM Tots WHERE Id=1", "2.3"},
      {"SELECT COUNT(*) FROM Tots WHERE TotValue * 2 > 4", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE TotValue > Price", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE TotValue + 0.01 = 0.3", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE TotValue - 0.09 = 0.2", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE Price * 3 = 3.3 AND (TotValue - 0.2 >= 2.05 OR Id = 9)", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE TotValue + Price = 3.35", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE TotValue * 2 = '4.5'", "1"},
      {"SELECT CASE WHEN TotValue * 2 = 4.5 THEN 1 ELSE 0 END FROM Tots WHERE Id=1", "1"},
      {"SELECT CASE WHEN TotValue > 1 THEN 1 ELSE 0 END FROM Tots WHERE Id=1", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE Qty = CASE WHEN TotValue > 1 THEN TotValue + 0.75 ELSE 0 END", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE ROUND(Price, 2) = 2.68", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE 1 < TotValue", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE TotValue BETWEEN 0.2 AND 0.3", "1"},
      {"SELECT COUNT(*) FROM Tots WHERE TotValue IN (0.29, 7)", "1"},
      {"SELECT Id FROM Tots WHERE TotValue = (SELECT MAX(TotValue) FROM Tots)", "1"},
      {"SELECT TOP 1 Id FROM Tots ORDER BY TotValue + Price * 10 DESC", "2"},
      {"SELECT TOP 1 Id FROM Tots ORDER BY TotValue DESC", "1"},
      {"SELECT Cnt FROM Tots GROUP BY Cnt HAVING SUM(TotValue) < 1", "5"},
      {"SELECT ROUND(2.345, 2)", "2.35"},
      {"SELECT ROUND(-2.345, 2)", "-2.35"},
      {"SELECT ROUND(125, -1)", "130"},
      {"SELECT ROUND(2.349, 2, 1)", "2.34"},
      {"SELECT ROUND(-0.5, 0)", "-1"},
      {"SELECT ROUND(Qty, 0) FROM Tots WHERE Id=2", "1"},
      {"SELECT ROUND(Cnt * 1.25, 1) FROM Tots WHERE Id=1", "2.5"},
      {"SELECT ROUND(NULL, 2)", "(null)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExprNumberText(Value(c.select)), c.value) << "value: " << c.select;
    EXPECT_EQ(ExprNumberText(RecordsetValue(c.select)), c.value) << "recordset: " << c.select;
  }
}

TEST_P(SqlExpressionEngines, ResultsOfMoneyExpressionsAreCurrency) {
  struct Case { const char* select; VarType type; };
  const Case cases[] = {
      {"SELECT SUM(TotValue) FROM Tots", VarType::Currency},
      {"SELECT ROUND(TotValue, 2) + 1 FROM Tots", VarType::Currency},
      {"SELECT TotValue * 2 FROM Tots", VarType::Currency},
      {"SELECT Price * 2 FROM Tots", VarType::Decimal},
      {"SELECT TotValue * Qty FROM Tots", VarType::R8},
      {"SELECT CAST(TotValue AS DECIMAL(10,1)) FROM Tots", VarType::Decimal},
      {"SELECT COUNT(TotValue) FROM Tots", VarType::I4},
      {"SELECT STR(TotValue, 6, 2) FROM Tots", VarType::Text},
      {"SELECT LEN(TotValue) FROM Tots", VarType::I4},
      {"SELECT CASE WHEN TotValue * 2 = 4.5 THEN 1 ELSE 0 END FROM Tots", VarType::I4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Value(c.select).Type(), c.type) << c.select;
    EXPECT_EQ(RecordsetValue(c.select).Type(), c.type) << c.select;
  }
  EXPECT_EQ(Value("SELECT STR(TotValue, 6, 2) FROM Tots WHERE Id=1").AsText(), "  2.25");
  EXPECT_EQ(Value("SELECT COUNT(TotValue) FROM Tots").AsI4(), 2);
  // Items after a '*' are read as their value (columns behind the '*' are not known in advance).
  EXPECT_EQ(ExprNumberText(RecordsetValue("SELECT TotValue * 2, * FROM Tots WHERE Id=1")), "4.5");
  // 0.29 read as hundredths stays 29 through a sum.
  EXPECT_EQ(RecordsetValue("SELECT SUM(TotValue) FROM Tots WHERE Id=2").AsCurrency(), 2900);
}

// LEN of a number counts the text SQL Server writes for it: an exact value with the decimals of its type
// (a DECIMAL's scale, two for MONEY, also after arithmetic, which keeps or widens the type), a FLOAT or
// REAL with six significant digits and no trailing zeros.
TEST_P(SqlExpressionEngines, LenCountsTheTextOfANumbersType) {
  struct Case { const char* select; int length; };
  const Case cases[] = {
      {"SELECT LEN(TotValue) FROM Tots WHERE Id=1", 4},                 // 2.25
      {"SELECT LEN(TotValue * 10) FROM Tots WHERE Id=1", 5},            // 22.50
      {"SELECT LEN(TotValue * Cnt) FROM Tots WHERE Id=1", 4},           // 4.50
      {"SELECT LEN(SUM(TotValue * 10)) FROM Tots", 5},                  // 25.40
      {"SELECT LEN(Price) FROM Tots WHERE Id=1", 5},                    // 1.100
      {"SELECT LEN(Small) FROM Tots WHERE Id=1", 5},                    // 99.50
      {"SELECT LEN(-Small) FROM Tots WHERE Id=2", 5},                   // -0.50
      {"SELECT LEN(ISNULL(Small, 0)) FROM Tots WHERE Id=2", 4},         // 0.50
      {"SELECT LEN(SUM(Small)) FROM Tots", 6},                          // 100.00
      {"SELECT LEN(Price * 2) FROM Tots WHERE Id=1", 5},                // 2.200
      {"SELECT LEN(Price + Small) FROM Tots WHERE Id=1", 7},            // 100.600
      {"SELECT LEN(Price * Small) FROM Tots WHERE Id=1", 9},            // 109.45000
      {"SELECT LEN(CAST(1.50 AS DECIMAL(9,2)))", 4},                    // 1.50
      {"SELECT LEN(CAST(1.5 AS DECIMAL(9,2)))", 4},
      {"SELECT LEN(CAST(2 AS DECIMAL(9,3)))", 5},                       // 2.000
      {"SELECT LEN(CAST(TotValue AS DECIMAL(10,1))) FROM Tots WHERE Id=1", 3},  // 2.3
      {"SELECT LEN(CAST(22.5 AS MONEY))", 5},                           // 22.50
      {"SELECT LEN(CAST(22.5 AS MONEY) + 1)", 5},                       // 23.50: a CAST to MONEY stays MONEY
      {"SELECT LEN(CAST(22.5 AS SMALLMONEY) - 20)", 4},                 // 2.50
      {"SELECT LEN(CAST(Cnt AS MONEY) * 2) FROM Tots WHERE Id=1", 4},   // 4.00
      {"SELECT LEN(SUM(CAST(Cnt AS MONEY))) FROM Tots", 4},             // 7.00
      {"SELECT LEN(ISNULL(CAST(Cnt AS MONEY), 0)) FROM Tots WHERE Id=2", 4},  // 5.00
      {"SELECT LEN(Cnt * 10) FROM Tots WHERE Id=1", 2},                 // 20
      {"SELECT LEN(Qty) FROM Tots WHERE Id=1", 1},                      // 3
      {"SELECT LEN(Qty) FROM Tots WHERE Id=2", 3},                      // 0.5
      {"SELECT LEN(CAST(3.0 AS FLOAT))", 1},
      {"SELECT LEN(CAST(3.0 AS REAL))", 1},
      {"SELECT LEN(CAST(0.1 AS REAL))", 3},                             // not the real's 0.100000001490116
      {"SELECT LEN(Qty * 2) FROM Tots WHERE Id=2", 1},                  // 1
      {"SELECT LEN(Qty * 1.5) FROM Tots WHERE Id=1", 3},                // 4.5
      {"SELECT LEN(TotValue * Qty) FROM Tots WHERE Id=1", 4},           // 6.75: MONEY times FLOAT is a FLOAT
      {"SELECT LEN(Cnt + Qty) FROM Tots WHERE Id=1", 1},                // 5
      {"SELECT LEN(SUM(Qty)) FROM Tots", 3},                            // 3.5
      {"SELECT LEN(AVG(Qty)) FROM Tots", 4},                            // 1.75
      {"SELECT LEN(ISNULL(Qty, 0)) FROM Tots WHERE Id=2", 3},
      {"SELECT LEN(Qty / 3) FROM Tots WHERE Id=1", 1},                  // 1
      {"SELECT LEN(Qty / 7) FROM Tots WHERE Id=1", 8},                  // 0.428571
      {"SELECT LEN(ROUND(Qty / 7, 2)) FROM Tots WHERE Id=1", 4},        // 0.43
      {"SELECT LEN(CAST(1234567.5 AS FLOAT))", 12},                     // 1.23457e+006
      {"SELECT LEN(CAST(123456.7 AS FLOAT))", 6},                       // 123457
      {"SELECT LEN(CAST(0.00001 AS FLOAT))", 6},                        // 1e-005
      {"SELECT LEN(CAST(-0.000123456789 AS FLOAT))", 12},               // -0.000123457
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Value(c.select).AsI4(), c.length) << c.select;
    EXPECT_EQ(RecordsetValue(c.select).AsI4(), c.length) << "recordset: " << c.select;
  }
  EXPECT_TRUE(Value("SELECT LEN(CAST(NULL AS DECIMAL(9,2)))").IsNull());
  EXPECT_TRUE(Value("SELECT LEN(CAST(NULL AS FLOAT))").IsNull());
  EXPECT_EQ(Value("SELECT LEN(CAST(3.0 AS FLOAT))").Type(), VarType::I4);
}

// A FLOAT or REAL turns into text as SQL Server writes it: six significant digits, rounded half away from
// zero from the decimal it prints as (as ROUND takes it), no trailing zeros, an exponent of three digits
// below 1e-4 and from 1e6 on. CAST to a text type, a join with '+' and LEN all see that one text.
TEST_P(SqlExpressionEngines, FloatsTurnIntoTextWithSixDigits) {
  conn.Execute("CREATE TABLE Reals (Id INT NOT NULL, R REAL NULL, CONSTRAINT RealsPrimary PRIMARY KEY (Id)) "
               "INSERT Reals (Id, R) VALUES (1, 0.1) INSERT Reals (Id, R) VALUES (2, 1234567.5)");
  struct Case { const char* expression; const char* from; const char* text; };
  const Case cases[] = {
      {"Qty", "Tots WHERE Id=1", "3"},
      {"Qty", "Tots WHERE Id=2", "0.5"},
      {"Qty * TotValue", "Tots WHERE Id=1", "6.75"},
      {"Qty / 7", "Tots WHERE Id=1", "0.428571"},
      {"R", "Reals WHERE Id=1", "0.1"},
      {"R", "Reals WHERE Id=2", "1.23457e+006"},
      {"CAST(1234567.5 AS FLOAT)", "Tots WHERE Id=1", "1.23457e+006"},
      {"CAST(123456.7 AS FLOAT)", "Tots WHERE Id=1", "123457"},
      {"CAST(999999.5 AS FLOAT)", "Tots WHERE Id=1", "1e+006"},
      {"CAST(0.0001 AS FLOAT)", "Tots WHERE Id=1", "0.0001"},
      {"CAST(0.00001 AS FLOAT)", "Tots WHERE Id=1", "1e-005"},
      {"CAST(1.5e-7 AS FLOAT)", "Tots WHERE Id=1", "1.5e-007"},
      {"CAST(-2.5 AS FLOAT)", "Tots WHERE Id=1", "-2.5"},
      {"CAST(0 AS FLOAT)", "Tots WHERE Id=1", "0"},
      {"CAST(1e15 AS FLOAT)", "Tots WHERE Id=1", "1e+015"},
      {"CAST(1e300 AS FLOAT)", "Tots WHERE Id=1", "1e+300"},
      {"CAST(123.4565 AS FLOAT)", "Tots WHERE Id=1", "123.457"},  // the double is a little below the half
      {"CAST(0.1 AS FLOAT) + CAST(0.2 AS FLOAT)", "Tots WHERE Id=1", "0.3"},
      {"CAST(0.1 AS REAL)", "Tots WHERE Id=1", "0.1"},
  };
  for (const Case& c : cases) {
    const std::string e = c.expression, from = std::string(" FROM ") + c.from, text = c.text;
    EXPECT_EQ(Value("SELECT CAST(" + e + " AS VARCHAR(30))" + from).AsText(), text) << e << from;
    EXPECT_EQ(RecordsetValue("SELECT CAST(" + e + " AS VARCHAR(30))" + from).AsText(), text) << "recordset: " << e << from;
    EXPECT_EQ(Value("SELECT 'x' + CAST(" + e + " AS VARCHAR(30))" + from).AsText(), "x" + text) << e << from;
    EXPECT_EQ(Value("SELECT CAST(" + e + " AS CHAR(14)) + '|'" + from).AsText(), text + std::string(14 - text.size(), ' ') + "|")
        << e << from;
    EXPECT_EQ(Value("SELECT LEN(" + e + ")" + from).AsI4(), static_cast<int>(text.size())) << e << from;
  }
  EXPECT_TRUE(Value("SELECT CAST(CAST(NULL AS FLOAT) AS VARCHAR(30))").IsNull());
  // The same text is stored.
  conn.Execute("UPDATE Tots SET Name = CAST(Qty / 7 AS VARCHAR(10)) WHERE Id=1");
  EXPECT_EQ(Value("SELECT Name FROM Tots WHERE Id=1").AsText(), "0.428571");
  conn.Execute("INSERT Tots (Id, Name) SELECT 3, CAST(Qty * 2 / 7 AS VARCHAR(10)) FROM Tots WHERE Id=1");
  EXPECT_EQ(Value("SELECT Name FROM Tots WHERE Id=3").AsText(), "0.857143");
  // Exact values keep their own text.
  EXPECT_EQ(Value("SELECT CAST(Cnt * 1000000 AS VARCHAR(30)) FROM Tots WHERE Id=1").AsText(), "2000000");
}

TEST_P(SqlExpressionEngines, UpdatesStoreTheValueTheyCompute) {
  struct Case { const char* update; std::vector<Variant> params; const char* column; const char* value; };
  const Case cases[] = {
      {"UPDATE Tots SET TotValue=TotValue+? WHERE Id=1", {Variant::FromCurrency(100)}, "TotValue", "2.26"},
      {"UPDATE Tots SET TotValue=ROUND(TotValue,2)+? WHERE Id=1", {Variant::FromR8(0.01)}, "TotValue", "2.26"},
      {"UPDATE Tots SET TotValue=ROUND(TotValue,2)+? WHERE Id=1", {Variant::FromDecimal({15, 1})}, "TotValue", "3.75"},
      {"UPDATE Tots SET TotValue=ROUND(TotValue,1) WHERE Id=1", {}, "TotValue", "2.3"},
      {"UPDATE Tots SET TotValue=TotValue*2 WHERE Id=1", {}, "TotValue", "4.5"},
      {"UPDATE Tots SET TotValue=? * TotValue WHERE Id=1", {Variant::FromI4(3)}, "TotValue", "6.75"},
      {"UPDATE Tots SET Price=TotValue WHERE Id=1", {}, "Price", "2.25"},
      {"UPDATE Tots SET Price=Price+TotValue WHERE Id=1", {}, "Price", "3.35"},
      {"UPDATE Tots SET TotValue=TotValue+Qty*0.5 WHERE Id=1", {}, "TotValue", "3.75"},
      {"UPDATE Tots SET Small=ROUND(Price,2) WHERE Id=1", {}, "Small", "1.1"},
      {"UPDATE Tots SET Small=Price WHERE Id=1", {}, "Small", "1.1"},
      {"UPDATE Tots SET TotValue=ISNULL(TotValue,0)+1 WHERE Id=1", {}, "TotValue", "3.25"},
      {"UPDATE Tots SET TotValue=CASE WHEN Cnt=2 THEN TotValue+1 ELSE 0 END WHERE Id=1", {}, "TotValue", "3.25"},
      {"UPDATE Tots SET Qty=TotValue*2 WHERE Id=1", {}, "Qty", "4.5"},
      {"UPDATE Tots SET Cnt=TotValue*4 WHERE Id=1", {}, "Cnt", "9"},
      {"UPDATE Tots SET TotValue=NULL WHERE Id=1", {}, "TotValue", "(null)"},
      {"UPDATE Tots SET TotValue=TotValue+? WHERE TotValue+? > 2", {Variant::FromI4(1), Variant::FromI4(0)}, "TotValue", "3.25"},
  };
  for (const Case& c : cases) {
    FillRows();  // a fresh pair of rows for each statement
    conn.ExecuteBound(c.update, c.params);
    EXPECT_EQ(ExprNumberText(Value(std::string("SELECT ") + c.column + " FROM Tots WHERE Id=1")), c.value) << c.update;
  }
}

TEST_F(SqlExpression, UpdatesThatCannotStoreTheirValueFail) {
  struct Case { const char* update; int native; };
  const Case cases[] = {
      {"UPDATE Tots SET Small=Small*100 WHERE Id=1", 8115},  // 9950.00 is beyond DECIMAL(5,2)
      {"UPDATE Tots SET Small=Small+Price*1000 WHERE Id=1", 8115},
      {"UPDATE Tots SET TotValue=0 WHERE TotValue * 2 = 'abc'", 8114},  // not a number to compare with
  };
  for (const Case& c : cases) {
    ExpectFailure(c.update, c.native);
    EXPECT_EQ(ExprNumberText(Value("SELECT Small FROM Tots WHERE Id=1")), "99.5") << c.update;
    EXPECT_EQ(ExprNumberText(Value("SELECT TotValue FROM Tots WHERE Id=1")), "2.25") << c.update;
  }
}

// ROUND(x, n) of a float as the decimal that printf's "%.15g" gives for it, rounded half away from zero
// (only for values printed without an exponent).
double ExprRoundAsPrinted(double x, int n) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", x);
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  int64_t mantissa = 0;
  int scale = 0;
  for (bool point = false; *p; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    mantissa = mantissa * 10 + (*p - '0');
    if (point) ++scale;
  }
  if (scale <= n) return x;
  int64_t unit = 1;
  for (int k = 0; k < scale - n; ++k) unit *= 10;
  int64_t kept = mantissa / unit;
  if (mantissa % unit * 2 >= unit) ++kept;
  int64_t power = 1;
  for (int k = 0; k < n; ++k) power *= 10;
  const double magnitude = static_cast<double>(kept) / static_cast<double>(power);
  return negative ? -magnitude : magnitude;
}

TEST_F(SqlExpression, RoundOfAFloatRoundsTheDecimalItPrintsAs) {
  std::vector<double> values = {2.675,   1.005,    0.285,   -2.345,   0.0001,  -0.00015, 0.000105, 12345678.125,
                                1.5e14,  99999999999999.5, 123456789012.345, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e-3 * 7,
                                5.55,    -5.55,    1234.5678, 0.125,  8.345e5, 1.23456789, 0.123456789012};
  std::mt19937_64 random(76);
  for (int k = 0; k <= 10; ++k) {
    const double unit = std::pow(10.0, k);
    for (int i = 0; i < 150; ++i) {
      const int64_t units = static_cast<int64_t>(random() % 2000000001) - 1000000000;
      values.push_back(static_cast<double>(units) / unit);
      values.push_back(static_cast<double>(units) / unit * 1000.0);
    }
  }
  for (int i = 0; i < 300; ++i) values.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 40)));
  int compared = 0;
  for (const double x : values) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", x);
    if (std::strchr(text, 'e')) continue;
    for (const int n : {0, 1, 2, 3, 4}) {
      conn.ExecuteBound("UPDATE Tots SET Qty=ROUND(?, " + std::to_string(n) + ") WHERE Id=1", {Variant::FromR8(x)});
      EXPECT_EQ(Value("SELECT Qty FROM Tots WHERE Id=1").AsR8(), ExprRoundAsPrinted(x, n)) << text << " to " << n;
      ++compared;
    }
  }
  EXPECT_GT(compared, 10000);
}

// A bound number in arithmetic reads as the same number written out: a whole number as an integer
// whatever table its text was first run on, a decimal one as a decimal (not cut to the column's type
// nor refused), and a statement kept from a run with one kind of number runs with another kind.
TEST_P(SqlExpressionEngines, BoundNumbersInArithmeticReadAsWrittenOut) {
  const auto text = [&](const std::string& sql, const std::vector<Variant>& values) {
    const Variant v = conn.QueryValue(sql, values);
    return std::to_string(static_cast<int>(v.Type())) + ":" + DisplayText(v);
  };
  struct Case {
    const char* expression;  // with one '?'
    Variant value;
    const char* written;     // the value written out (a double as a FLOAT)
    const char* both;        // what both engines give; nullptr: each engine as for the value written out
  };
  const Case cases[] = {
      {"Cnt + ?", Variant::FromI4(5), "5", "3:7"},
      {"? + Cnt", Variant::FromI4(5), "5", "3:7"},
      {"-? + Cnt", Variant::FromI4(5), "5", "3:-3"},
      {"(Cnt + ?) / 2", Variant::FromI4(5), "5", "3:3"},
      {"? * 2", Variant::FromI4(5), "5", "3:10"},
      {"TotValue + ?", Variant::FromI4(5), "5", "6:7.2500"},
      {"Price + ?", Variant::FromI4(5), "5", "14:6.100"},
      {"Qty + ?", Variant::FromI4(5), "5", "5:8"},
      {"TotValue + ?", Variant::FromR8(0.125), "CAST(0.125 AS FLOAT)", "5:2.375"},
      {"Price - ?", Variant::FromR8(0.125), "CAST(0.125 AS FLOAT)", "5:0.975"},
      {"Qty * ?", Variant::FromR8(0.5), "CAST(0.5 AS FLOAT)", "5:1.5"},
      {"Price + ?", Variant::FromDecimal({125, 2}), "1.25", "14:2.350"},
      {"Cnt + ?", Variant::FromR8(0.125), "CAST(0.125 AS FLOAT)", "5:2.125"},
      {"Cnt * ?", Variant::FromDecimal({125, 2}), "1.25", nullptr},
      {"-? + Cnt", Variant::FromR8(0.5), "CAST(0.5 AS FLOAT)", "5:1.5"},
      {"? * 2", Variant::FromR8(0.5), "CAST(0.5 AS FLOAT)", "5:1"},
  };
  for (const Case& c : cases) {
    std::string bound = std::string("SELECT ") + c.expression + " FROM Tots WHERE Id=1", written = bound;
    written.replace(written.find('?'), 1, c.written);
    const std::string want = c.both ? c.both : text(written, {});
    EXPECT_EQ(text(bound, {c.value}), want) << c.expression << " with " << c.written;
    if (c.both) {
      EXPECT_EQ(text(written, {}), want) << written;
    }
  }
  // A '+' with a text joins the number's text.
  EXPECT_EQ(text("SELECT Name + ? FROM Tots WHERE Id=1", {Variant::FromI4(5)}), "8:one5");
  // One statement again and again with numbers of other kinds.
  struct Step { Variant value; const char* price; };
  const Step steps[] = {{Variant::FromI4(1), "2.1"}, {Variant::FromR8(0.125), "2.225"}, {Variant::FromDecimal({5, 1}), "2.725"},
                        {Variant::FromI4(2), "4.725"}, {Variant::FromI8(3), "7.725"}};
  for (const Step& s : steps) {
    conn.ExecuteBound("UPDATE Tots SET Price = Price + ? WHERE Id = 1", {s.value});
    EXPECT_EQ(ExprNumberText(Value("SELECT Price FROM Tots WHERE Id=1")), s.price);
  }
  // The same after a first run with NULL, which is no number.
  const Step quantities[] = {{Variant::Null(), "(null)"}, {Variant::FromR8(0.25), "0.5"}, {Variant::FromI4(3), "6"}};
  for (const Step& s : quantities) {
    conn.ExecuteBound("UPDATE Tots SET Qty = ? * 2 WHERE Id = 2", {s.value});
    EXPECT_EQ(ExprNumberText(Value("SELECT Qty FROM Tots WHERE Id=2")), s.price);
  }
}

// Arithmetic of a whole-number column with a number takes the type of higher precedence, as SQL Server
// does: numeric over bigint over int over smallint over tinyint over bit; a whole number written out is
// an int (a bigint beyond int), one with a point a numeric. A column alone, a CAST, an aggregate of a
// column and a text joined with '+' keep their own type.
TEST_P(SqlExpressionEngines, ArithmeticTakesTheTypeOfHigherPrecedence) {
  conn.Execute("CREATE TABLE Ranks (Id INT NOT NULL, IntCol INT NULL, SmallCol SMALLINT NULL, TinyCol TINYINT NULL, "
               "BitCol BIT NULL, BigCol BIGINT NULL, Name VARCHAR(10) NULL, CONSTRAINT RanksPrimary PRIMARY KEY (Id))");
  conn.Execute("INSERT Ranks (Id, IntCol, SmallCol, TinyCol, BitCol, BigCol, Name) VALUES (1, 7, 30000, 200, 1, 9, 'n')");
  struct Case { const char* expression; VarType type; const char* value; };
  const Case cases[] = {
      {"IntCol + 0.125", VarType::Decimal, "7.125"},
      {"0.125 + IntCol", VarType::Decimal, "7.125"},
      {"IntCol * 1.5", VarType::Decimal, "10.5"},
      {"IntCol - 0.5", VarType::Decimal, "6.5"},
      {"IntCol + 5000000000", VarType::I8, "5000000007"},
      {"IntCol + 2", VarType::I4, "9"},
      {"TinyCol * 2", VarType::I4, "400"},
      {"BitCol + 2", VarType::I4, "3"},
      {"SmallCol + 30000", VarType::I4, "60000"},
      {"SmallCol + 2", VarType::I4, "30002"},
      {"BigCol + 0.5", VarType::Decimal, "9.5"},
      {"IntCol", VarType::I4, "7"},
      {"SmallCol", VarType::I2, "30000"},
      {"TinyCol", VarType::UI1, "200"},
      {"SUM(IntCol)", VarType::I4, "7"},
      {"MAX(SmallCol)", VarType::I2, "30000"},
      {"CAST(IntCol AS SMALLINT)", VarType::I2, "7"},
      {"CAST(IntCol * 2 AS SMALLINT)", VarType::I2, "14"},
      {"SUM(IntCol * 0.5)", VarType::Decimal, "3.5"},
  };
  for (const Case& c : cases) {
    const std::string select = std::string("SELECT ") + c.expression + " FROM Ranks WHERE Id=1";
    const Variant v = Value(select), r = RecordsetValue(select);
    EXPECT_EQ(v.Type(), c.type) << "value: " << c.expression;
    EXPECT_EQ(ExprNumberText(v), c.value) << "value: " << c.expression;
    EXPECT_EQ(r.Type(), c.type) << "recordset: " << c.expression;
    EXPECT_EQ(ExprNumberText(r), c.value) << "recordset: " << c.expression;
  }
  // Bound numbers rank as written out (a double as a FLOAT), also when the statement ran before with another kind.
  struct Bound { Variant value; VarType type; const char* text; };
  const Bound bound[] = {{Variant::FromI4(2), VarType::I4, "9"}, {Variant::FromR8(0.125), VarType::R8, "7.125"},
                         {Variant::FromI8(5000000000), VarType::I8, "5000000007"}, {Variant::FromI4(3), VarType::I4, "10"},
                         {Variant::FromDecimal({5, 1}), VarType::Decimal, "7.5"}};
  for (const Bound& b : bound) {
    const Variant v = conn.QueryValue("SELECT IntCol + ? FROM Ranks WHERE Id=1", {b.value});
    EXPECT_EQ(v.Type(), b.type) << b.text;
    EXPECT_EQ(ExprNumberText(v), b.text);
  }
  EXPECT_EQ(Value("SELECT Name + '5' FROM Ranks WHERE Id=1").AsText(), "n5");
}

// Items computed from bound values, literals and columns read as SQL Server types them, on both engines:
// two bound numbers add as numbers (two texts join), a bound whole number added to a group or a function,
// a literal-only item that holds a decimal number is numeric, a bigint column's arithmetic stays bigint, a
// bound Currency makes money.
TEST_P(SqlExpressionEngines, ItemsOfBoundValuesTakeSqlServersType) {
  conn.Execute("CREATE TABLE Kinds (Id INT NOT NULL, IntCol INT NULL, BigCol BIGINT NULL, Name VARCHAR(10) NULL, "
               "CONSTRAINT KindsPrimary PRIMARY KEY (Id))");
  conn.Execute("INSERT Kinds (Id, IntCol, BigCol, Name) VALUES (1, 7, 9, 'n')");
  struct Case { const char* expression; std::vector<Variant> values; VarType type; const char* value; };
  const Case cases[] = {
      {"? + ?", {Variant::FromI4(2), Variant::FromI4(3)}, VarType::I4, "5"},
      {"? - ?", {Variant::FromI4(2), Variant::FromI4(3)}, VarType::I4, "-1"},
      {"? + ? + IntCol", {Variant::FromI4(2), Variant::FromI4(3)}, VarType::I4, "12"},
      {"? + ?", {Variant::FromI4(2), Variant::FromI8(5000000000)}, VarType::I8, "5000000002"},
      {"? + ?", {Variant::FromText("a"), Variant::FromText("b")}, VarType::Text, "ab"},
      {"? + (IntCol * 2)", {Variant::FromI4(1)}, VarType::I4, "15"},
      {"(IntCol * 2) + ?", {Variant::FromI4(1)}, VarType::I4, "15"},
      {"? + ABS(IntCol)", {Variant::FromI4(1)}, VarType::I4, "8"},
      {"ABS(IntCol) - ?", {Variant::FromI4(1)}, VarType::I4, "6"},
      {"? + (? * 2)", {Variant::FromI4(1), Variant::FromI4(4)}, VarType::I4, "9"},
      {"? + LTRIM(Name)", {Variant::FromText("m")}, VarType::Text, "mn"},
      {"RTRIM(Name) + ?", {Variant::FromText("m")}, VarType::Text, "nm"},
      {"? + CAST(IntCol AS VARCHAR(5))", {Variant::FromText("m")}, VarType::Text, "m7"},
      {"? + (IntCol * 2)", {Variant::FromDecimal({5, 1})}, VarType::Decimal, "14.5"},
      {"? + ? + IntCol", {Variant::FromDecimal({5, 1}), Variant::FromI4(1)}, VarType::Decimal, "8.5"},
      {"IntCol + ?", {Variant::FromText("5")}, VarType::I4, "12"},
      {"IntCol + ?", {Variant::FromCurrency(25000)}, VarType::Currency, "9.5"},
      {"? * 2", {Variant::FromI4(3)}, VarType::I4, "6"},
      {"? * 2", {Variant::FromCurrency(25000)}, VarType::Currency, "5"},
      {"? * IntCol", {Variant::FromCurrency(25000)}, VarType::Currency, "17.5"},
      {"0.5 * 2", {}, VarType::Decimal, "1"},
      {"0.5 + 2", {}, VarType::Decimal, "2.5"},
      {"1.25 * 1.5 - 1", {}, VarType::Decimal, "0.875"},
      {"ROUND(2.5 / 2, 1)", {}, VarType::Decimal, "1.3"},
      {"2 + 3", {}, VarType::I4, "5"},
      {"5000000000 + 1", {}, VarType::I8, "5000000001"},
      {"? + ?", {Variant::FromDecimal({5, 1}), Variant::FromI4(2)}, VarType::Decimal, "2.5"},
      {"? * 2", {Variant::FromDecimal({5, 1})}, VarType::Decimal, "1"},
      {"? * 2", {Variant::FromR8(3)}, VarType::R8, "6"},
      {"IntCol + CAST(0.125 AS FLOAT)", {}, VarType::R8, "7.125"},
      {"CAST(0.5 AS FLOAT) * 2", {}, VarType::R8, "1"},
      {"BigCol * CAST(2 AS FLOAT)", {}, VarType::R8, "18"},
      {"IntCol + ?", {Variant::FromR8(3)}, VarType::R8, "10"},
      {"IntCol + ?", {Variant::FromR8(0.125)}, VarType::R8, "7.125"},
      {"? + ?", {Variant::FromR8(0.5), Variant::FromI4(2)}, VarType::R8, "2.5"},
      {"BigCol * ?", {Variant::FromR8(2)}, VarType::R8, "18"},
      {"CAST(IntCol + ? AS INT)", {Variant::FromR8(0.5)}, VarType::I4, "7"},
      {"CAST(? AS INT)", {Variant::FromR8(7.5)}, VarType::I4, "7"},
      {"CAST(? AS SMALLINT)", {Variant::FromDecimal({-75, 1})}, VarType::I2, "-7"},
      {"CAST(IntCol * 1.5 AS INT)", {}, VarType::I4, "10"},
      {"CAST(-7.5 AS INT)", {}, VarType::I4, "-7"},
      {"CAST(? AS BIGINT)", {Variant::FromCurrency(99999)}, VarType::I8, "9"},
      {"CAST(IntCol AS BIGINT) + 1", {}, VarType::I8, "8"},
      {"CAST(IntCol / 2 AS INT)", {}, VarType::I4, "3"},
      {"CAST('12' AS INT)", {}, VarType::I4, "12"},
      {"CAST(? AS INT)", {Variant::FromText("12")}, VarType::I4, "12"},
      {"?", {Variant::FromI4(5)}, VarType::I4, "5"},
      {"?", {Variant::FromI2(5)}, VarType::I2, "5"},
      {"?", {Variant::FromI8(5)}, VarType::I8, "5"},
      {"? AS Amount", {Variant::FromR8(0.5)}, VarType::R8, "0.5"},
      {"?", {Variant::FromCurrency(25000)}, VarType::Currency, "2.5"},
      {"?", {Variant::FromDecimal({5, 1})}, VarType::Decimal, "0.5"},
      {"?", {Variant::FromText("t")}, VarType::Text, "t"},
      {"IntCol, ?", {Variant::FromI4(5)}, VarType::I4, "7"},
      {"ABS(?)", {Variant::FromI4(-5)}, VarType::I4, "5"},
      {"ABS(IntCol) - ?", {Variant::FromDecimal({5, 1})}, VarType::Decimal, "6.5"},
      {"ABS(IntCol) - 1", {}, VarType::I4, "6"},
      {"SUM(BigCol)", {}, VarType::I8, "9"},
      {"SUM(BigCol * 2)", {}, VarType::I8, "18"},
      {"SUM(BigCol * 0.5)", {}, VarType::Decimal, "4.5"},
      {"FLOOR(IntCol)", {}, VarType::I4, "7"},
      {"CEILING(BigCol)", {}, VarType::I8, "9"},
      {"FLOOR(?)", {Variant::FromI4(3)}, VarType::I4, "3"},
      {"FLOOR(IntCol) - 1", {}, VarType::I4, "6"},
      {"FLOOR(IntCol * 2)", {}, VarType::I4, "14"},
      {"CEILING(IntCol / 2)", {}, VarType::I4, "3"},
      {"FLOOR(-IntCol % 4)", {}, VarType::I4, "-3"},
      {"CEILING((IntCol + 1) * ?)", {Variant::FromI4(2)}, VarType::I4, "16"},
      {"FLOOR(BigCol - IntCol)", {}, VarType::I8, "2"},
      {"FLOOR(IntCol * 0.5)", {}, VarType::Decimal, "3"},
      {"CEILING(IntCol * ?)", {Variant::FromR8(0.5)}, VarType::R8, "4"},
      {"0.5", {}, VarType::Decimal, "0.5"},
      {"ROUND(1.25, 1)", {}, VarType::Decimal, "1.3"},
      {"ROUND(?, 1)", {Variant::FromDecimal({-125, 2})}, VarType::Decimal, "-1.3"},
      {"ROUND(?, 1)", {Variant::FromCurrency(22500)}, VarType::Currency, "2.3"},
      {"BigCol + 2", {}, VarType::I8, "11"},
      {"BigCol * IntCol", {}, VarType::I8, "63"},
      {"BigCol + ?", {Variant::FromI4(2)}, VarType::I8, "11"},
      {"ABS(BigCol - 20)", {}, VarType::I8, "11"},
      {"BigCol", {}, VarType::I8, "9"},
      {"ABS(BigCol)", {}, VarType::I8, "9"},
      {"MAX(BigCol)", {}, VarType::I8, "9"},
      {"CAST(BigCol AS INT) + 1", {}, VarType::I4, "10"},
      {"BigCol + 0.5", {}, VarType::Decimal, "9.5"},
      {"COUNT(BigCol)", {}, VarType::I4, "1"},
      {"COUNT(*) + 1", {}, VarType::I4, "2"},
      {"SUM(IntCol)", {}, VarType::I4, "7"},
  };
  for (const Case& c : cases) {
    const std::string select = std::string("SELECT ") + c.expression + " FROM Kinds WHERE Id=1";
    Variant v;
    try {
      v = conn.QueryValue(select, c.values);
    } catch (const SqlError& e) {
      ADD_FAILURE() << c.expression << ": " << e.what();
      continue;
    }
    const std::string text = v.Type() == VarType::Text ? v.AsText() : ExprNumberText(v);
    EXPECT_EQ(v.Type(), c.type) << c.expression << " gives " << text;
    EXPECT_EQ(text, c.value) << c.expression;
    if (c.values.empty()) {
      const Variant r = RecordsetValue(select);
      EXPECT_EQ(r.Type(), c.type) << "recordset: " << c.expression;
      EXPECT_EQ(ExprNumberText(r), c.value) << "recordset: " << c.expression;
    }
  }
  // Texts joined by || are texts, whatever the columns joined are.
  const std::pair<const char*, const char*> joined[] = {{"Name || ':' || BigCol", "n:9"}, {"BigCol || ':' || IntCol", "9:7"}};
  for (const auto& [expression, text] : joined) {
    const std::string select = std::string("SELECT ") + expression + " FROM Kinds WHERE Id=1";
    for (const Variant& v : {Value(select), RecordsetValue(select)}) {
      EXPECT_EQ(v.Type(), VarType::Text) << expression;
      EXPECT_EQ(v.IsNull() ? "NULL" : v.AsText(), text) << expression;
    }
  }
  // The same without a table.
  EXPECT_EQ(Value("SELECT 0.5 * 2").Type(), VarType::Decimal);
  EXPECT_EQ(ExprNumberText(Value("SELECT 0.5 * 2")), "1");
}

// Conditions of each kind of statement compute with bound numbers as with the numbers written out.
TEST_P(SqlExpressionEngines, ConditionsComputeWithBoundNumbers) {
  conn.Execute("CREATE TABLE Kinds (Id INT NOT NULL, IntCol INT NULL, CONSTRAINT KindsPrimary PRIMARY KEY (Id))");
  struct Case { const char* statement; std::vector<Variant> values; long rows; };
  const Case cases[] = {
      {"UPDATE Kinds SET IntCol = 7 WHERE IntCol + ? > 7", {Variant::FromDecimal({5, 1})}, 1},
      {"UPDATE Kinds SET IntCol = 7 WHERE ? + ? = 5", {Variant::FromI4(2), Variant::FromI4(3)}, 1},
      {"UPDATE Kinds SET IntCol = 7 WHERE IntCol * ? > 100", {Variant::FromI4(2)}, 0},
      {"DELETE FROM Kinds WHERE IntCol * ? > 100", {Variant::FromI4(2)}, 0},
      {"DELETE FROM Kinds WHERE ? - IntCol > 0", {Variant::FromR8(7.5)}, 1},
      {"DELETE FROM Kinds WHERE IntCol + ? > 7", {Variant::FromDecimal({5, 1})}, 1},
      {"DELETE FROM Kinds WHERE ABS(IntCol) - ? < 7", {Variant::FromCurrency(5000)}, 1},
  };
  for (const Case& c : cases) {
    conn.Execute("DELETE FROM Kinds INSERT Kinds (Id, IntCol) VALUES (1, 7)");
    long rows = -1;
    try {
      rows = conn.ExecuteBound(c.statement, c.values);
    } catch (const SqlError& e) {
      ADD_FAILURE() << c.statement << ": " << e.what();
    }
    EXPECT_EQ(rows, c.rows) << c.statement;
  }
  conn.Execute("INSERT Kinds (Id, IntCol) VALUES (1, 7)");
  EXPECT_EQ(conn.QueryValue("SELECT COUNT(*) FROM Kinds WHERE IntCol + ? > 7", {Variant::FromDecimal({5, 1})}).AsI4(), 1);
  EXPECT_EQ(conn.QueryValue("SELECT COUNT(*) FROM Kinds WHERE ? + ? = 5", {Variant::FromI4(2), Variant::FromI4(3)}).AsI4(), 1);
}

// A window's SUM of a bigint column runs on both engines (the server's bigint SUM keeps its OVER).
TEST_P(SqlExpressionEngines, ASumOverAWindowOfABigintColumnRuns) {
  conn.Execute("CREATE TABLE Wins (Id INT NOT NULL, BigCol BIGINT NULL, CONSTRAINT WinsPrimary PRIMARY KEY (Id))");
  conn.Execute("INSERT Wins (Id, BigCol) VALUES (1, 9)");
  conn.Execute("INSERT Wins (Id, BigCol) VALUES (2, 5)");
  const struct { const char* select; const char* value; } cases[] = {
      {"SELECT SUM(BigCol) OVER (ORDER BY Id) FROM Wins ORDER BY Id DESC", "14"},
      {"SELECT SUM(BigCol) OVER () FROM Wins WHERE Id=2", "5"},
  };
  for (const auto& c : cases) {
    Variant v;
    try {
      v = conn.QueryValue(c.select, {});
    } catch (const SqlError& e) {
      ADD_FAILURE() << c.select << ": " << e.what();
      continue;
    }
    EXPECT_EQ(ExprNumberText(v), c.value) << c.select;
  }
}

// A number in arithmetic assigned to a whole-number column takes part as itself; only the result is
// converted to the column's type, cut towards zero as SQL Server converts a numeric to an int. A lone
// number is converted as before.
TEST_P(SqlExpressionEngines, AssignedArithmeticIsConvertedOnlyAsAWhole) {
  conn.Execute("CREATE TABLE Ranks (Id INT NOT NULL, IntCol INT NULL, TinyCol TINYINT NULL, "
               "CONSTRAINT RanksPrimary PRIMARY KEY (Id))");
  struct Case { const char* update; std::vector<Variant> values; const char* intCol; };
  const Case cases[] = {
      {"UPDATE Ranks SET IntCol = ? * 2 WHERE Id=1", {Variant::FromR8(0.5)}, "1"},
      {"UPDATE Ranks SET IntCol = ? * 2 WHERE Id=1", {Variant::FromDecimal({5, 1})}, "1"},
      {"UPDATE Ranks SET IntCol = 0.5 * 2 WHERE Id=1", {}, "1"},
      {"UPDATE Ranks SET IntCol = 0.75 * 2 WHERE Id=1", {}, "1"},
      {"UPDATE Ranks SET IntCol = ? * 3 WHERE Id=1", {Variant::FromR8(0.5)}, "1"},
      {"UPDATE Ranks SET IntCol = -0.75 * 2 WHERE Id=1", {}, "-1"},
      {"UPDATE Ranks SET IntCol = IntCol * 1.5 WHERE Id=1", {}, "10"},
      {"UPDATE Ranks SET IntCol = ? WHERE Id=1", {Variant::FromI4(4)}, "4"},
      {"UPDATE Ranks SET IntCol = 12 WHERE Id=1", {}, "12"},
  };
  for (const Case& c : cases) {
    conn.Execute("DELETE FROM Ranks INSERT Ranks (Id, IntCol, TinyCol) VALUES (1, 7, 3)");
    conn.ExecuteBound(c.update, c.values);
    EXPECT_EQ(DisplayText(Value("SELECT IntCol FROM Ranks WHERE Id=1")), c.intCol) << c.update;
  }
  // A text that is no number still fails as the column's type, and nothing is stored.
  ExpectFailure("UPDATE Ranks SET IntCol = 'abc' + 1 WHERE Id=1", 245);
  EXPECT_EQ(DisplayText(Value("SELECT IntCol FROM Ranks WHERE Id=1")), "12");
  // A result beyond the column's type fails, and nothing is stored.
  EXPECT_THROW(conn.ExecuteBound("UPDATE Ranks SET IntCol = IntCol + ? WHERE Id=1", {Variant::FromI8(5000000000)}), SqlError);
  EXPECT_THROW(conn.Execute("UPDATE Ranks SET TinyCol = TinyCol * 100 WHERE Id=1"), SqlError);
  EXPECT_EQ(DisplayText(Value("SELECT IntCol FROM Ranks WHERE Id=1")), "12");
  EXPECT_EQ(DisplayText(Value("SELECT TinyCol FROM Ranks WHERE Id=1")), "3");
}

// A value compared with a column reads as that column's type now, after the column was retyped.
TEST_P(SqlExpressionEngines, BoundValuesFollowTheirColumnsNewType) {
  const std::string select = "SELECT Id FROM Tots WHERE Cnt = ?";
  for (int run = 0; run < 3; ++run) EXPECT_EQ(conn.QueryValue(select, {Variant::FromText("5")}).AsI4(), 2) << run;
  conn.Execute("ALTER TABLE Tots ALTER COLUMN Cnt VARCHAR(10) NULL");
  conn.Execute("UPDATE Tots SET Cnt = 'five' WHERE Id = 2");
  for (int run = 0; run < 3; ++run) EXPECT_EQ(conn.QueryValue(select, {Variant::FromText("FIVE")}).AsI4(), 2) << run;
}

TEST_P(SqlExpressionEngines, InsertedExpressionsAreStoredExactly) {
  conn.Execute("INSERT Tots (Id, TotValue, Price) VALUES (3, 1.5 * 2, 0.1 + 0.2)");
  EXPECT_EQ(Value("SELECT TotValue FROM Tots WHERE Id=3").AsCurrency(), 30000);
  EXPECT_EQ(ExprNumberText(Value("SELECT Price FROM Tots WHERE Id=3")), "0.3");
  conn.Execute("INSERT Tots (Id, TotValue, Price) SELECT 4, Price, TotValue FROM Tots WHERE Id=2");
  EXPECT_EQ(ExprNumberText(Value("SELECT TotValue FROM Tots WHERE Id=4")), "2.675");
  EXPECT_EQ(ExprNumberText(Value("SELECT Price FROM Tots WHERE Id=4")), "0.29");
  conn.Execute("INSERT Tots (Id, TotValue, Price) SELECT 5, 1.5, SUM(TotValue) FROM Tots WHERE Id < 3");
  EXPECT_EQ(Value("SELECT TotValue FROM Tots WHERE Id=5").AsCurrency(), 15000);
  EXPECT_EQ(ExprNumberText(Value("SELECT Price FROM Tots WHERE Id=5")), "2.54");
}

TEST_P(SqlExpressionEngines, ConditionsOnScaledValuesInBatches) {
  conn.Execute("IF (SELECT TotValue FROM Tots WHERE Id=1) = '2.25' BEGIN UPDATE Tots SET Cnt=7 WHERE Id=1 END");
  EXPECT_EQ(Value("SELECT Cnt FROM Tots WHERE Id=1").AsI4(), 7);
  conn.Execute("IF EXISTS (SELECT * FROM Tots WHERE TotValue + Price = 3.35) UPDATE Tots SET Cnt=8 WHERE Id=2");
  EXPECT_EQ(Value("SELECT Cnt FROM Tots WHERE Id=2").AsI4(), 8);
  conn.Execute("UPDATE Tots SET TotValue = (SELECT SUM(TotValue) FROM Tots) WHERE Id=2");
  EXPECT_EQ(Value("SELECT TotValue FROM Tots WHERE Id=2").AsCurrency(), 25400);
}

}  // namespace
}  // namespace brenlo::sql::testing
