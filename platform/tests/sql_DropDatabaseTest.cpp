// DROP DATABASE: the file goes, a database in use by any connection stays, and handles cached on a
// dropped file are reopened on the new one.
#include "platform/paths/Paths.h"
#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

class DropDatabaseTest : public SqlTest {};
class DropDatabaseEngines : public OnBothEngines<DropDatabaseTest> {};
BRENLO_ON_BOTH_ENGINES(DropDatabaseEngines);

TEST_P(DropDatabaseEngines, DropsAnUnusedDatabaseAndItsFile) {
  conn.Execute("CREATE DATABASE WORKDB");
  conn.Execute("USE WORKDB CREATE TABLE T (A INT) INSERT INTO T VALUES (1)");
  conn.Execute("USE BRENLODB81");
  conn.Execute("USE MASTER DROP DATABASE WORKDB");
  EXPECT_FALSE(conn.DatabaseExists("WORKDB"));
  EXPECT_FALSE(brenlo::paths::FileExists(root + "/SQLDATA/WORKDB.db"));
  // A missing database: SQL Server's 3701; a batch after a failed USE never runs its drop elsewhere.
  ExpectFailure("DROP DATABASE WORKDB", 3701);
  conn.Execute("CREATE TABLE T (A INT)");
  ExpectFailure("USE WORKDB DROP TABLE T", 911);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM T").AsI4(), 0);
  // Created again, it is a new, empty database, also for a connection that had it cached.
  conn.Execute("CREATE DATABASE WORKDB");
  conn.Execute("USE WORKDB");
  ExpectFailure("SELECT * FROM T", 208);
}

TEST_P(DropDatabaseEngines, ADatabaseInUseCannotBeDropped) {
  conn.Execute("CREATE DATABASE WORKDB");
  Connection other;
  other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=WORKDB");
  other.Execute("CREATE TABLE T (A INT)");
  ExpectFailure("DROP DATABASE WORKDB", 3702);
  conn.Execute("USE WORKDB");
  other.Execute("USE BRENLODB81");
  ExpectFailure("DROP DATABASE WORKDB", 3702);   // this connection's own current database
  conn.Execute("USE BRENLODB81");
  conn.Execute("DROP DATABASE WORKDB");
  conn.Execute("CREATE DATABASE WORKDB");
  other.Execute("USE WORKDB");
  EXPECT_THROW(other.Execute("INSERT INTO T VALUES (1)"), SqlError);
}

}  // namespace
}  // namespace brenlo::sql::testing
