/*
 * Gives each test a temporary installation root and a new database on one open connection, and
 * takes them away again afterwards. The failure check runs its batch on that same connection and
 * compares the first recorded error with the expected number.
 */
#include "platform/tests/sql_TestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "platform/paths/Paths.h"

namespace brenlo::sql::testing {

void SqlTest::SetUp() {
  char tmpl[] = "/tmp/brenlo_sqltest_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root = tmpl;
  brenlo::paths::SetInstallRoot(root);
  if (OnPostgres()) {
    if (!brenlo::testkit::TestPgServer()) GTEST_SKIP() << brenlo::testkit::kNoTestPgServer;
    pgPrefix = brenlo::testkit::MapTestPgServer();
    ASSERT_FALSE(pgPrefix.empty());
  }
  conn.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  conn.Execute("CREATE DATABASE BRENLODB81");
  conn.Execute("USE BRENLODB81");
}

void SqlTest::TearDown() {
  // Closed first, since PostgreSQL refuses to drop a database that still has a connection.
  conn.Close();
  brenlo::testkit::DropTestPgDatabases(pgPrefix);
  std::error_code ec;
  // With an error code given, a failed removal does not throw out of the teardown.
  std::filesystem::remove_all(root, ec);
}

std::string SqlTest::ExpectFailure(const std::string& tsql, int native) {
  // The first error is the one compared, so those of earlier calls must be gone.
  conn.ClearErrors();
  try {
    conn.Execute(tsql);
  } catch (const SqlError& e) {
    EXPECT_FALSE(conn.Errors().empty());
    if (!conn.Errors().empty()) { EXPECT_EQ(conn.Errors().front().number, native) << e.what(); }
    return e.what();
  }
  ADD_FAILURE() << "no failure for: " << tsql;
  return {};
}

}  // namespace brenlo::sql::testing
