// A fresh installation root with one open connection on a new database, for the SQL layer's tests.
// OnBothEngines<Fixture> runs a fixture's tests on each engine: SQLite below the root, and the PostgreSQL server that
// scripts/test starts (BRENLO_PG_TEST holds its libpq connection text), mapped as this computer's
// server with a database prefix of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/sql/Connection.h"

namespace brenlo::sql::testing {

enum class Engine { Sqlite, Postgres };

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

// A fixture of the SQL layer's tests run once on each engine.
template <class Fixture>
class OnBothEngines : public Fixture, public ::testing::WithParamInterface<Engine> {
 protected:
  Engine TestEngine() const override { return this->GetParam(); }
};

std::string EngineName(const ::testing::TestParamInfo<Engine>& info);

// Maps this computer's SQL Server to the test server (false when there is none) with the prefix.
bool MapTestPgServer(const std::string& prefix);
// Drops the test server's databases whose names start with the prefix.
void DropTestPgDatabases(const std::string& prefix);

}  // namespace brenlo::sql::testing

// Runs a parameterised suite of the SQL layer on both engines.
#define BRENLO_SQL_ON_BOTH_ENGINES(Suite)                                                               \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                               \
                           ::testing::Values(::brenlo::sql::testing::Engine::Sqlite,                     \
                                             ::brenlo::sql::testing::Engine::Postgres),                  \
                           ::brenlo::sql::testing::EngineName)
