// A PostgreSQL server killed (kill -9) while a change script runs on it, as one batch or as a batch per
// row inside the caller's transaction (each waited for, or streamed without waiting): each is one server
// transaction, so after the server comes back
// its rows are all there or none; the connection reports the failure with its number and its next call
// reconnects.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/sql/PgServerMap.h"
#include "platform/testkit/PgTestServer.h"

namespace brenlo::sql::testing {
namespace {

// How many backends of the system's programs are inside a transaction.
int InTransaction(const std::string& libpq) {
  PGconn* c = PQconnectdb((libpq + " dbname=postgres").c_str());
  int n = 0;
  if (PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'brenlo' AND xact_start IS NOT NULL");
    if (PQresultStatus(r) == PGRES_TUPLES_OK) n = std::atoi(PQgetvalue(r, 0, 0));
    PQclear(r);
  }
  PQfinish(c);
  return n;
}

TEST(SqlServerCrash, AKilledServerLeavesTheBatchAllOrNothing) {
  char tmpl[] = "/tmp/brenlo_sqlcrash_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  brenlo::paths::SetInstallRoot(root);
  brenlo::testkit::OwnPgServer server;
  if (!server.Up()) GTEST_SKIP() << "PostgreSQL: the server programs cannot start a server here";
  ASSERT_TRUE(MapPgServer(brenlo::paths::ComputerName(), server.MapEntry()));

  Connection conn;
  conn.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81");
  conn.Execute("CREATE DATABASE BRENLODB81 USE BRENLODB81 CREATE TABLE Products (PLU BIGINT NOT NULL PRIMARY KEY, Name VARCHAR(40) NULL)");
  const int rows = 20000;
  auto row = [](int i) { return "INSERT Products (PLU, Name) VALUES (" + std::to_string(i) + ", 'Item')\n"; };
  // A change script as one batch of many statements (one server transaction of its own), and as
  // batches of one row each inside the caller's transaction, run one by one or streamed.
  enum Form { kOneBatch, kRowByRow, kStreamed };
  for (const Form form : {kOneBatch, kRowByRow, kStreamed}) {
    const bool oneBatch = form == kOneBatch;
    SCOPED_TRACE(oneBatch ? "one batch" : form == kRowByRow ? "a batch per row in a transaction" : "rows streamed in a transaction");
    int failure = 0;
    std::atomic<int> ran{0};
    std::thread runner([&] {
      try {
        if (oneBatch) {
          std::string batch;
          for (int i = 1; i <= rows; ++i) batch += row(i);
          conn.Execute(batch);
        } else if (form == kStreamed) {
          conn.BeginTrans();
          BatchStream stream(conn, [&](const SqlError&) {
            if (!failure) failure = conn.Errors().empty() ? -1 : conn.Errors().back().number;
          });
          // Streamed rows go many to a round trip: more of them, so that the kill meets them under way.
          for (int i = 1; i <= rows * 10 && !failure; ++i, ++ran) stream.Execute(row(i));
          stream.Finish();
          if (!failure) conn.CommitTrans();
        } else {
          conn.BeginTrans();
          for (int i = 1; i <= rows; ++i, ++ran) conn.Execute(row(i));
          conn.CommitTrans();
        }
      } catch (const SqlError&) {
        failure = conn.Errors().empty() ? -1 : conn.Errors().back().number;
      }
    });
    // Killed once the transaction has begun on the server (and, row by row, some rows are in).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((InTransaction(server.Libpq()) == 0 || (!oneBatch && ran < 1000)) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.Command("kill"), 0);
    runner.join();
    EXPECT_EQ(failure, 11) << "the failure with its number";

    ASSERT_EQ(server.Command("restart"), 0);
    // The next call reconnects once and finds none of the rows.
    const int count = conn.QueryValue("SELECT COUNT(*) FROM Products").AsI4();
    EXPECT_EQ(count, 0);
    Connection other;
    other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81");
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM Products").AsI4(), count);
    other.Close();
  }
  // The connection works on after both.
  conn.Execute(row(1));
  EXPECT_EQ(conn.QueryValue("SELECT COUNT(*) FROM Products").AsI4(), 1);
  conn.Close();
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace brenlo::sql::testing
