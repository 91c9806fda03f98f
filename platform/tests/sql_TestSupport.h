// A fresh installation root with one open connection on a new database, for the SQL layer's tests.
// OnBothEngines<Fixture> runs a fixture's tests on each engine: SQLite below the root, and the test
// PostgreSQL server (platform/testkit/PgTestServer.h) mapped as this computer's server.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/sql/Connection.h"
#include "platform/testkit/PgTestServer.h"

namespace brenlo::sql::testing {

using brenlo::testkit::Engine;
using brenlo::testkit::OnBothEngines;

class SqlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual Engine TestEngine() const { return Engine::Sqlite; }
  bool OnPostgres() const { return TestEngine() == Engine::Postgres; }

  // Runs a batch and expects it to fail with the native error number; returns the error text.
  std::string ExpectFailure(const std::string& tsql, int native);
  Variant Value(const std::string& select) { return conn.QueryValue(select); }

  std::string root;
  std::string pgPrefix;  // the server's database names of this test start with it
  Connection conn;
};

}  // namespace brenlo::sql::testing
