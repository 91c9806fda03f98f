// Batches whose failures their caller learns afterwards (a change script's rows): each batch still
// happens or fails alone, its failure reported with its number, in order, inside a transaction and
// outside one, across many rows and between batches that must run at once.
#include "platform/sql/ServerError.h"
#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

class SqlBatchStream : public SqlTest {};
class SqlBatchStreamEngines : public OnBothEngines<SqlBatchStream> {};
BRENLO_ON_BOTH_ENGINES(SqlBatchStreamEngines);

int NativeOf(const SqlError& e) {
  const auto* server = dynamic_cast<const ServerError*>(&e);
  return server ? server->Native() : -1;
}

TEST_P(SqlBatchStreamEngines, RowsFailAloneAndInOrder) {
  conn.Execute("CREATE TABLE Stock (PLU BIGINT NOT NULL PRIMARY KEY, Descr VARCHAR(8) NOT NULL, Qty INT NULL)");
  const int rows = 400;   // more than one round trip's worth
  // Which rows fail, and how: a key already there, a text too long, a NULL key column, a number
  // that is none; some of them next to each other.
  auto failure = [](int i) {
    switch (i % 50) {
      case 7: return 2627;
      case 20: case 21: return 8152;
      case 33: return 515;
      case 34: return 245;
      default: return 0;
    }
  };
  auto row = [&](int i) {
    const std::string plu = std::to_string(failure(i) == 2627 ? i - 1 : i);
    const std::string descr = failure(i) == 8152 ? "'TooLongText'" : failure(i) == 515 ? "NULL" : "'R" + std::to_string(i) + "'";
    const std::string qty = failure(i) == 245 ? "'many'" : std::to_string(i % 13);
    return "INSERT INTO Stock (PLU, Descr, Qty) VALUES (" + plu + ", " + descr + ", " + qty + ")";
  };
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "each batch its own");
    conn.Execute("DELETE FROM Stock");
    conn.ClearErrors();
    std::vector<int> expected, reported;
    if (inTransaction) conn.BeginTrans();
    {
      BatchStream stream(conn, [&](const SqlError& e) { reported.push_back(NativeOf(e)); });
      for (int i = 1; i <= rows; ++i) {
        stream.Execute(row(i));
        if (failure(i)) expected.push_back(failure(i));
        if (i == 250) {
          // Batches of several statements and ones that fail before they run, between the rows.
          stream.Execute("IF EXISTS (SELECT * FROM Stock WHERE PLU = 3) UPDATE Stock SET Qty = 99 WHERE PLU = 3 "
                         "ELSE INSERT INTO Stock (PLU, Descr) VALUES (3, 'Three')");
          stream.Execute("INSERT INTO Nowhere (PLU) VALUES (1)");
          expected.push_back(208);
          stream.Execute("UPDATE Stock SET Descr = 'TooLongText' WHERE PLU = 4");
          expected.push_back(8152);
        }
      }
      stream.Finish();
      EXPECT_EQ(reported, expected);
    }
    if (inTransaction) conn.CommitTrans();
    std::vector<int> listed;
    for (const ProviderError& e : conn.Errors()) listed.push_back(e.number);
    EXPECT_EQ(listed, expected) << "each failure in the connection's errors";
    int kept = 0;
    for (int i = 1; i <= rows; ++i) kept += failure(i) ? 0 : 1;
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Stock").AsI4(), kept);
    EXPECT_EQ(Value("SELECT Qty FROM Stock WHERE PLU = 3").AsI4(), 99);
    EXPECT_EQ(Value("SELECT Descr FROM Stock WHERE PLU = 4").AsText(), "R4");
    // The rows right after failing ones, and the row a duplicate key met unchanged.
    EXPECT_EQ(Value("SELECT Descr FROM Stock WHERE PLU = 22").AsText(), "R22");
    EXPECT_EQ(Value("SELECT Descr FROM Stock WHERE PLU = 385").AsText(), "R385");
    EXPECT_EQ(Value("SELECT Descr FROM Stock WHERE PLU = 356").AsText(), "R356");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Stock WHERE PLU IN (20, 21, 33, 34, 70, 71)").AsI4(), 0);
  }
}

TEST_P(SqlBatchStreamEngines, ARolledBackTransactionKeepsNoneOfItsRows) {
  conn.Execute("CREATE TABLE Stock (PLU BIGINT NOT NULL PRIMARY KEY, Descr VARCHAR(8) NOT NULL)");
  conn.Execute("INSERT INTO Stock (PLU, Descr) VALUES (1, 'Before')");
  conn.BeginTrans();
  int failures = 0;
  {
    BatchStream stream(conn, [&](const SqlError&) { ++failures; });
    for (int i = 2; i <= 300; ++i) stream.Execute("INSERT INTO Stock (PLU, Descr) VALUES (" + std::to_string(i) + ", 'In')");
    // Rolled back with rows still on their way: none of them stays, and none is reported.
    conn.RollbackTrans();
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Stock").AsI4(), 1);
}

}  // namespace
}  // namespace brenlo::sql::testing
