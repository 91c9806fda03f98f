// The database set-up on SQLite and on a PostgreSQL server: the same log lines, the same tables with the
// same layout and rows, and a second run that changes nothing.
#include <gtest/gtest.h>

#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/tests/core_Support.h"
#include "db/tests/setup_Support.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/PgTestServer.h"

namespace {

struct SetupRun {
  std::vector<std::string> first, second;  // the log lines of each run
  std::string before, after;               // the three databases after each run
};

std::string Databases() {
  return setuptest::Snapshot("BRENLODB81") + setuptest::Snapshot("BRENLOQUIL") + setuptest::Snapshot("BRENLODBWRK");
}

SetupRun RunSetupTwice(bool postgres) {
  SetupRun run;
  brenlo::paths::TempRoot root;
  std::string prefix;
  if (postgres) {
    prefix = brenlo::testkit::MapTestPgServer();
    EXPECT_FALSE(prefix.empty());
  }
  kwdbtest::ClearLog();
  DBSetLog(&kwdbtest::CaptureLog);
  EXPECT_EQ(DBConnect(kwdbtest::kBase, "", "", "BRENLODB81"), 1);
  EXPECT_EQ(DBSetupDB(), 1);
  run.first = kwdbtest::LogLines();
  run.before = Databases();
  kwdbtest::ClearLog();
  EXPECT_EQ(DBSetupDB(), 1);
  run.second = kwdbtest::LogLines();
  run.after = Databases();
  DBClose();
  DBSetLog(nullptr);
  brenlo::testkit::DropTestPgDatabases(prefix);
  return run;
}

TEST(SetupEngines, SetupGivesTheSameLogAndDatabasesOnPostgres) {
  if (!brenlo::testkit::TestPgServer()) GTEST_SKIP() << brenlo::testkit::kNoTestPgServer;
  const SetupRun sqlite = RunSetupTwice(false);
  const SetupRun pg = RunSetupTwice(true);
  ASSERT_FALSE(sqlite.before.empty());
  EXPECT_NE(sqlite.before.find("TABLE CfgTills"), std::string::npos);
  EXPECT_EQ(pg.first, sqlite.first);
  EXPECT_EQ(pg.second, sqlite.second);
  EXPECT_EQ(pg.before, sqlite.before);
  EXPECT_EQ(pg.after, sqlite.after);
  EXPECT_EQ(pg.after, pg.before);  // a second run changes nothing
}

}  // namespace
