// Statements kept by their caller and run again with other bound values: the same rows and failures
// as ExecuteBound, across schema changes, another current database, a reopened connection and a
// statement cache that let its statements go.
#include <functional>
#include <string>

#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

class SqlBoundStatement : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    conn.Execute("CREATE TABLE Tot (Kind INT NOT NULL, Name CHAR(10) NOT NULL, Value MONEY NOT NULL, Qty FLOAT NOT NULL, "
                 "CONSTRAINT PK_Tot PRIMARY KEY (Kind, Name))");
    conn.Execute("INSERT Tot VALUES (1, 'cash', 1.125, 0) INSERT Tot VALUES (2, 'card', 0, 0)");
  }
  // Value and Qty of one row as text ("" when there is none).
  std::string Row(int kind, const char* name) {
    const std::vector<Variant> key = {Variant::FromI4(kind), Variant::FromText(name)};
    const Variant value = conn.QueryValue("SELECT Value FROM Tot WHERE Kind=? AND Name=?", key);
    if (value.IsEmpty()) return {};
    const Variant qty = conn.QueryValue("SELECT Qty FROM Tot WHERE Kind=? AND Name=?", key);
    return DisplayText(value) + "/" + DisplayText(qty);
  }
  static std::vector<Variant> Add(const char* value, double qty, int kind, const char* name) {
    Decimal d;
    EXPECT_TRUE(Decimal::Parse(value, d)) << value;
    return {Variant::FromDecimal(d), Variant::FromR8(qty), Variant::FromI4(kind), Variant::FromText(name)};
  }
  static constexpr const char* kAdd = "UPDATE Tot SET Value=ROUND(Value,2)+?, Qty=Qty+? WHERE Kind=? AND Name=?";
};
class SqlBoundStatementEngines : public OnBothEngines<SqlBoundStatement> {};
BRENLO_ON_BOTH_ENGINES(SqlBoundStatementEngines);

TEST_P(SqlBoundStatementEngines, RunsAgainWithTheValuesBoundEachTime) {
  BoundStatement add(conn, kAdd);
  EXPECT_EQ(add.Text(), kAdd);
  // The key's text compares as the table's keys do: blind to case and trailing blanks.
  EXPECT_EQ(add.Execute(Add("1.00", 1, 1, "CASH  ")), 1);
  EXPECT_EQ(add.Execute(Add("2.50", 2, 1, "cash")), 1);
  EXPECT_EQ(add.Execute(Add("0.25", 1, 2, "card")), 1);
  EXPECT_EQ(add.Execute(Add("9.00", 1, 3, "cash")), 0);   // no such row
  EXPECT_EQ(Row(1, "cash"), "4.6300/3");                  // 1.125 rounded to 1.13 before the first addition
  EXPECT_EQ(Row(2, "card"), "0.2500/1");
  EXPECT_EQ(Row(3, "cash"), "");
  // What ExecuteBound of the same text gives, on the same row.
  EXPECT_EQ(conn.ExecuteBound(kAdd, Add("1.00", 1, 2, "card")), 1);
  EXPECT_EQ(add.Execute(Add("1.00", 1, 2, "card")), 1);
  EXPECT_EQ(Row(2, "card"), "2.2500/3");
}

TEST_P(SqlBoundStatementEngines, FailuresCarryTheirNumbersAndLeaveTheStatementUsable) {
  BoundStatement insert(conn, "INSERT Tot (Kind, Name, Value, Qty) VALUES (?, ?, ?, 0)");
  struct Case { std::vector<Variant> values; int native; };
  const Case cases[] = {
      {{Variant::FromI4(1), Variant::FromText("Cash"), Variant::FromI4(1)}, 2627},   // the key exists
      {{Variant::FromI4(5), Variant::Null(), Variant::FromI4(1)}, 515},              // a NULL key
      {{Variant::FromI4(5), Variant::FromText("far too long a name"), Variant::FromI4(1)}, 8152},
  };
  for (const Case& c : cases) {
    conn.ClearErrors();
    EXPECT_THROW(insert.Execute(c.values), SqlError) << c.native;
    ASSERT_EQ(conn.Errors().size(), 1u) << c.native;
    EXPECT_EQ(conn.Errors()[0].number, c.native);
  }
  EXPECT_EQ(insert.Execute({Variant::FromI4(5), Variant::FromText("new"), Variant::FromI4(7)}), 1);
  EXPECT_EQ(Row(5, "new"), "7.0000/0");
  // Inside a transaction a failing run leaves the other statements of the transaction.
  conn.BeginTrans();
  EXPECT_EQ(insert.Execute({Variant::FromI4(6), Variant::FromText("a"), Variant::FromI4(1)}), 1);
  conn.ClearErrors();
  EXPECT_THROW(insert.Execute({Variant::FromI4(6), Variant::FromText("A"), Variant::FromI4(1)}), SqlError);
  EXPECT_EQ(conn.Errors().at(0).number, 2627);
  EXPECT_EQ(insert.Execute({Variant::FromI4(6), Variant::FromText("b"), Variant::FromI4(2)}), 1);
  conn.CommitTrans();
  EXPECT_EQ(Row(6, "a"), "1.0000/0");
  EXPECT_EQ(Row(6, "b"), "2.0000/0");
}

// Whole numbers of each kind bound into columns of each type, where they are assigned, compared and
// computed with: a run again stores, finds and fails as the statement's first run (translated with its
// values) does.
TEST_P(SqlBoundStatementEngines, WholeNumbersRunAgainAsTheirFirstRun) {
  const char* const columns[] = {"i", "s", "t", "b", "bt", "m", "d", "f", "dt", "v"};
  conn.Execute("CREATE TABLE W (k INT NOT NULL PRIMARY KEY, i INT NULL, s SMALLINT NULL, t TINYINT NULL, b BIGINT NULL, "
               "bt BIT NULL, m MONEY NULL, d DECIMAL(10,3) NULL, f FLOAT NULL, dt DATETIME NULL, v VARCHAR(20) NULL)");
  const struct {
    const char* what;
    Variant value;
  } values[] = {
      {"I2 -5", Variant::FromI2(-5)},
      {"I4 300", Variant::FromI4(300)},
      {"I4 max", Variant::FromI4(2147483647)},
      {"I8 beyond INT", Variant::FromI8(2147483648LL)},
      {"I8 very negative", Variant::FromI8(-9000000000000000000LL)},
      {"UI8 42", Variant::FromUI8(42)},
      {"UI8 beyond BIGINT", Variant::FromUI8(18446744073709551615ULL)},
      {"UI1 200", Variant::FromI4(200).ChangeType(VarType::UI1)},
  };
  // The text's value, or the failure's number.
  auto outcome = [&](const std::function<std::string()>& run) {
    conn.ClearErrors();
    try {
      return run();
    } catch (const SqlError&) {
      return "error " + std::to_string(conn.Errors().empty() ? 0 : conn.Errors().back().number);
    }
  };
  auto cell = [&](int k, const char* column) {
    return outcome([&] {
      const Variant v = conn.QueryValue(std::string("SELECT ") + column + " FROM W WHERE k=?", {Variant::FromI4(k)});
      return v.IsEmpty() ? std::string("no row") : DisplayText(v) + " as " + std::to_string(static_cast<int>(v.Type()));
    });
  };
  int k = 0;
  for (const char* column : columns) {
    const std::string insert = std::string("INSERT W (k, ") + column + ") VALUES (?, ?)";
    const std::string find = std::string("SELECT COUNT(*) FROM W WHERE ") + column + "=?";
    const std::string add = std::string("UPDATE W SET ") + column + "=" + column + "+? WHERE k=?";
    // The first runs of the kept texts (some fail on an engine, as a text column's '1' + 0: it is the runs
    // again that count).
    BoundStatement kept(conn, insert);
    ++k;
    outcome([&] { return std::to_string(kept.Execute({Variant::FromI4(k), Variant::FromI4(1)})); });
    BoundStatement keptAdd(conn, add);
    outcome([&] { return std::to_string(keptAdd.Execute({Variant::FromI4(0), Variant::FromI4(k)})); });
    outcome([&] { return DisplayText(conn.QueryValue(find, {Variant::FromI4(1)})); });
    for (const auto& c : values) {
      const std::string what = std::string(column) + ", " + c.what;
      // The first run of a text of its own (its trailing blanks) against the kept statement's run again.
      const std::string fresh = insert + std::string(static_cast<size_t>(k), ' ');
      const int first = ++k, again = ++k;
      const std::string stored = outcome([&] { return std::to_string(conn.ExecuteBound(fresh, {Variant::FromI4(first), c.value})); });
      EXPECT_EQ(outcome([&] { return std::to_string(kept.Execute({Variant::FromI4(again), c.value})); }), stored) << what;
      EXPECT_EQ(cell(again, column), cell(first, column)) << what;
      const std::string found = outcome([&] { return DisplayText(conn.QueryValue(find + std::string(static_cast<size_t>(k), ' '), {c.value})); });
      EXPECT_EQ(outcome([&] { return DisplayText(conn.QueryValue(find, {c.value})); }), found) << what;
      if (stored != "1") continue;
      // Computed with the row's own value: the first run's text against the kept one.
      const std::string added = outcome([&] {
        return std::to_string(conn.ExecuteBound(add + std::string(static_cast<size_t>(k), ' '), {c.value, Variant::FromI4(first)}));
      });
      EXPECT_EQ(outcome([&] { return std::to_string(keptAdd.Execute({c.value, Variant::FromI4(again)})); }), added) << what;
      EXPECT_EQ(cell(again, column), cell(first, column)) << what << " added";
    }
  }
}

// Two kept statements whose own values (columns' defaults) and bound values stand at each other's places,
// run in turn: each run has its own statement's values and the values bound now, none of the other's.
// A kept statement that computes with its bound value runs with a value of another kind as SQL Server
// converts that one: a text into a number (or a conversion failure), whatever the first run bound.
TEST_P(SqlBoundStatementEngines, ComputedValuesOfOtherKindsRunAsTheirOwn) {
  conn.Execute("CREATE TABLE W (k INT NOT NULL PRIMARY KEY, i INT NULL, f FLOAT NULL)");
  conn.Execute("INSERT W (k, i, f) VALUES (1, 0, 0)");
  struct Step { Variant value; const char* stored; };
  struct Run { const char* column; std::vector<Step> steps; };  // one kept statement, its runs in turn
  const Run runs[] = {
      {"i", {{Variant::FromI4(4), "5"}, {Variant::FromText("6"), "7"}, {Variant::FromText("abc"), "error 245"},
             {Variant::FromI4(2), "3"}, {Variant::FromText(" 8"), "9"}}},
      {"i", {{Variant::FromText("6"), "7"}, {Variant::FromR8(1.5), "2"}, {Variant::FromI4(1), "2"},
             {Variant::FromText("abc"), "error 245"}}},
      {"f", {{Variant::FromI4(4), "5"}, {Variant::FromText("6"), "7"}, {Variant::FromText("abc"), "error 245"},
             {Variant::FromR8(0.5), "1.5"}}},
  };
  for (const Run& run : runs) {
    BoundStatement kept(conn, std::string("UPDATE W SET ") + run.column + " = ? + 1 WHERE k = 1");
    for (const Step& s : run.steps) {
      const std::string what = std::string(run.column) + " = " + DisplayText(s.value) + " + 1";
      conn.ClearErrors();
      std::string outcome;
      try {
        kept.Execute({s.value});
        outcome = DisplayText(conn.QueryValue(std::string("SELECT ") + run.column + " FROM W WHERE k = 1"));
      } catch (const SqlError&) {
        outcome = "error " + std::to_string(conn.Errors().empty() ? 0 : conn.Errors().back().number);
      }
      EXPECT_EQ(outcome, s.stored) << what;
    }
  }
}

TEST_P(SqlBoundStatementEngines, StatementsRunInTurnKeepTheirOwnValues) {
  conn.Execute("CREATE TABLE D (k INT NOT NULL PRIMARY KEY, a INT NOT NULL DEFAULT 42, b VARCHAR(10) NOT NULL DEFAULT 'dflt')");
  BoundStatement defaults(conn, "INSERT D (k) VALUES (?)");
  BoundStatement all(conn, "INSERT D (k, a, b) VALUES (?, ?, ?)");
  auto row = [&](int k) {
    const std::vector<Variant> key = {Variant::FromI4(k)};
    return DisplayText(conn.QueryValue("SELECT a FROM D WHERE k=?", key)) + "/" +
           DisplayText(conn.QueryValue("SELECT b FROM D WHERE k=?", key));
  };
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(all.Execute({Variant::FromI4(10 + round), Variant::FromI4(round), Variant::FromText("mine")}), 1) << round;
    EXPECT_EQ(defaults.Execute({Variant::FromI4(20 + round)}), 1) << round;
    EXPECT_EQ(row(10 + round), std::to_string(round) + "/mine") << round;
    EXPECT_EQ(row(20 + round), "42/dflt") << round;
  }
}

// A run binds again only the values that changed since its statement's last run, while no one else
// bound that statement: another kept statement or ExecuteBound of the same text in between leave the
// next run with all of its own values.
TEST_P(SqlBoundStatementEngines, ValuesThatStayAreTheirsAfterOthersRanTheText) {
  BoundStatement cash(conn, kAdd), card(conn, kAdd);
  EXPECT_EQ(cash.Execute(Add("1", 1, 1, "cash")), 1);
  EXPECT_EQ(card.Execute(Add("1", 1, 2, "card")), 1);
  EXPECT_EQ(cash.Execute(Add("2", 1, 1, "cash")), 1);   // its key as in its last run, the other's in between
  EXPECT_EQ(conn.ExecuteBound(kAdd, Add("3", 1, 2, "card")), 1);
  EXPECT_EQ(cash.Execute(Add("2", 1, 1, "cash")), 1);   // nothing changed since its last run
  EXPECT_EQ(card.Execute(Add("3", 1, 2, "card")), 1);
  EXPECT_EQ(Row(1, "cash"), "6.1300/3");
  EXPECT_EQ(Row(2, "card"), "7.0000/3");
}

TEST_P(SqlBoundStatementEngines, FollowsTheSchemaAndTheCurrentDatabase) {
  BoundStatement add(conn, kAdd);
  EXPECT_EQ(add.Execute(Add("1", 1, 1, "cash")), 1);
  // A column added, then the table made again with its columns in another order.
  conn.Execute("ALTER TABLE Tot ADD Note VARCHAR(10) NULL");
  EXPECT_EQ(add.Execute(Add("1", 1, 1, "cash")), 1);
  EXPECT_EQ(Row(1, "cash"), "3.1300/2");
  conn.Execute("DROP TABLE Tot");
  conn.ClearErrors();
  EXPECT_THROW(add.Execute(Add("1", 1, 1, "cash")), SqlError);
  EXPECT_EQ(conn.Errors().at(0).number, 208);
  conn.Execute("CREATE TABLE Tot (Qty FLOAT NOT NULL, Name CHAR(10) NOT NULL, Kind INT NOT NULL, Value DECIMAL(9,1) NOT NULL) "
               "INSERT Tot VALUES (10, 'cash', 1, 5)");
  EXPECT_EQ(add.Execute(Add("1", 1, 1, "cash")), 1);
  EXPECT_EQ(Row(1, "cash"), "6.0/11");
  // Another database of the server with a table of the same name: the statement runs there.
  conn.Execute("CREATE DATABASE BRENLODB82");
  conn.UseDatabase("BRENLODB82");
  // There its value is a number of another kind, which the statement's translation must follow.
  conn.Execute("CREATE TABLE Tot (Kind INT NOT NULL, Name CHAR(10) NOT NULL, Value DECIMAL(9,3) NOT NULL, Qty FLOAT NOT NULL) "
               "INSERT Tot VALUES (1, 'cash', 100, 0)");
  EXPECT_EQ(add.Execute(Add("1.5", 1, 1, "cash")), 1);
  EXPECT_EQ(Row(1, "cash"), "101.500/1");
  conn.UseDatabase("BRENLODB81");
  EXPECT_EQ(Row(1, "cash"), "6.0/11");
  EXPECT_EQ(add.Execute(Add("1.25", 1, 1, "cash")), 1);
  EXPECT_EQ(Row(1, "cash"), "7.3/12");
}

TEST_P(SqlBoundStatementEngines, RunsAgainAfterTheConnectionReopened) {
  BoundStatement add(conn, kAdd);
  EXPECT_EQ(add.Execute(Add("1", 1, 2, "card")), 1);
  conn.Close();
  conn.ClearErrors();
  EXPECT_THROW(add.Execute(Add("1", 1, 2, "card")), SqlError);
  EXPECT_FALSE(conn.Errors().empty());
  conn.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  EXPECT_EQ(add.Execute(Add("1", 1, 2, "card")), 1);
  EXPECT_EQ(add.Execute(Add("0.5", 0, 2, "card")), 1);
  EXPECT_EQ(Row(2, "card"), "2.5000/2");
}

// A run takes the statement it prepared last time from itself, not from the connection's cache by
// its text: once that cache has let its statements go for others, the next run prepares its own again.
TEST_P(SqlBoundStatementEngines, RunsAgainAfterManyOtherStatementsRan) {
  BoundStatement add(conn, kAdd);
  EXPECT_EQ(add.Execute(Add("0.5", 0, 2, "card")), 1);
  EXPECT_EQ(add.Execute(Add("0.5", 1, 2, "card")), 1);
  // Each text its own statement: a name is no literal that one translation for them all would bind.
  for (int k = 0; k < 600; ++k)
    EXPECT_EQ(conn.ExecuteBound("SELECT Qty AS Qty" + std::to_string(k) + " FROM Tot WHERE Kind=?", {Variant::FromI4(2)}), 0);
  EXPECT_EQ(add.Execute(Add("0.5", 2, 2, "card")), 1);
  EXPECT_EQ(add.Execute(Add("0.25", 0, 1, "cash")), 1);
  EXPECT_EQ(Row(2, "card"), "1.5000/3");
  EXPECT_EQ(Row(1, "cash"), "1.3800/0");
}

}  // namespace
}  // namespace brenlo::sql::testing
