// Opening connections: the server named in the string, its database files, provider properties
// and the masking of passwords.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/registry/Registry.h"
#include "platform/sql/ConnectionString.h"
#include "platform/sql/PgServerMap.h"
#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

TEST(SqlConnectionString, PasswordsAreMasked) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"Provider=SQLOLEDB;Server=\\BRENLOSQL;User Id=sa;Password=Secret1", "Provider=SQLOLEDB;Server=\\BRENLOSQL;User Id=sa;Password=****"},
      {"pwd=abc;Database=X", "pwd=****;Database=X"},
      {"Server=PC1;Database=BRENLODB81", "Server=PC1;Database=BRENLODB81"},
      {" PASSWORD = x ;a=b", "PASSWORD=****;a=b"},
      // Quoted values hold ";" and their own quote doubled; the whole value is masked.
      {"Password='Zi;rgo';Database=X", "Password=****;Database=X"},
      {"Pwd=\"a\"\"b;c\";Server=S", "Pwd=****;Server=S"},
      {"Password='it''s;x'", "Password=****"},
      {"Password='unclosed;Database=X", "Password=****"},
      // An unquoted password holding ";": the parts without "=" that follow are its rest.
      {"Password=Zirgo;Secret123", "Password=****"},
      {"User Id=sa;Password=Zirgo;Secret123;More;Database=X", "User Id=sa;Password=****;Database=X"},
      // Other quoted values keep their text, quoted again where they need it.
      {"Data Source='a;b';Initial Catalog=\"x\"", "Data Source=\"a;b\";Initial Catalog=x"},
      {"Key==Name=v", "Key==Name=v"},
  };
  for (const Case& c : cases) EXPECT_EQ(Connection::MaskPassword(c.in), c.out) << c.in;
}

TEST(SqlConnectionString, QuotedValuesReadBackAsTheSameText) {
  for (const std::string value : {"plain", "Zi;rgo", "it's", "say \"hi\"", "both ' and \"", " lead", "", "a=b"}) {
    const std::string cs = "Server=S;Password=" + QuoteConnectionValue(value) + ";Database=D";
    const auto parts = ParseConnectionString(cs);
    ASSERT_EQ(parts.size(), 3u) << cs;
    EXPECT_EQ(parts[1].second, value) << cs;
    EXPECT_EQ(parts[2].second, "D") << cs;
  }
}

// Runs one statement on a database file in a child process of its own; its exit status (0: done).
int OtherProcessRuns(const std::string& file, const char* sql) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, 10000);
      rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    ::_exit(rc == SQLITE_OK ? 0 : 1);
  }
  int status = -1;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SqlConnection : public SqlTest {};
// On both engines: what does not depend on where the databases are kept.
class SqlConnectionEngines : public OnBothEngines<SqlConnection> {};
BRENLO_ON_BOTH_ENGINES(SqlConnectionEngines);

TEST_P(SqlConnectionEngines, PropertiesAndDisplay) {
  EXPECT_EQ(conn.Property("DBMS Version"), "10.50.1600");
  EXPECT_EQ(conn.DisplayString().find("secret"), std::string::npos);
  EXPECT_NE(conn.DisplayString().find("Password=****"), std::string::npos);
  EXPECT_EQ(std::filesystem::exists(root + "/SQLDATA/BRENLODB81.db"), !OnPostgres());
  conn.Close();
  EXPECT_FALSE(conn.IsOpen());
  EXPECT_THROW(conn.Execute("SELECT 1"), SqlError);
}

// A change stamp stays while nothing changed (on SQLite; PostgreSQL cannot tell and gives a new one each
// time) and moves with this connection's changes, another connection's commit, another database and a
// reopening; a stamp is never given again for another state.
TEST_P(SqlConnectionEngines, ChangeStampsMoveWithEveryChange) {
  conn.Execute("CREATE TABLE T (A INT NULL)");
  conn.Execute("CREATE DATABASE BRENLODB82");
  std::vector<uint64_t> seen;
  auto fresh = [&](const char* after) {
    const uint64_t stamp = conn.ChangeStamp();
    EXPECT_NE(stamp, 0u) << after;
    for (uint64_t s : seen) EXPECT_NE(stamp, s) << after;
    seen.push_back(stamp);
  };
  fresh("start");
  EXPECT_EQ(conn.ChangeStamp() == seen.back(), !OnPostgres());
  conn.Execute("INSERT T VALUES (1)");
  fresh("own change");
  conn.BeginTrans();
  conn.Execute("UPDATE T SET A=2");
  fresh("own uncommitted change");
  conn.RollbackTrans();
  fresh("rollback");
  EXPECT_EQ(conn.ChangeStamp() == seen.back(), !OnPostgres());
  {
    Connection other;
    other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
    other.Execute("INSERT T VALUES (3)");
  }
  fresh("another connection's commit");
  EXPECT_EQ(conn.ChangeStamp() == seen.back(), !OnPostgres());
  {
    Connection other;
    other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
    other.Execute("DELETE FROM T WHERE A=3");
  }
  fresh("another connection's second commit");
  if (!OnPostgres()) {
    // A commit by another process on the file.
    EXPECT_EQ(OtherProcessRuns(root + "/SQLDATA/BRENLODB81.db", "INSERT INTO T VALUES (5)"), 0);
    fresh("another process's commit");
    EXPECT_EQ(conn.ChangeStamp(), seen.back());
    EXPECT_EQ(OtherProcessRuns(root + "/SQLDATA/BRENLODB81.db", "SELECT COUNT(*) FROM T"), 0);
    EXPECT_EQ(conn.ChangeStamp(), seen.back()) << "another process only read";
    // Commits of another process one after the other are each seen; its checkpoint that empties the log
    // is a change to the engine (which reads the log's start anew) and then stands; a commit into the
    // emptied log is seen.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(OtherProcessRuns(root + "/SQLDATA/BRENLODB81.db", "INSERT INTO T VALUES (6)"), 0);
      fresh("another process's commit in a row");
      EXPECT_EQ(conn.ChangeStamp(), seen.back());
    }
    EXPECT_EQ(OtherProcessRuns(root + "/SQLDATA/BRENLODB81.db", "PRAGMA wal_checkpoint(TRUNCATE)"), 0);
    fresh("the log emptied");
    EXPECT_EQ(conn.ChangeStamp(), seen.back()) << "the log emptied";
    EXPECT_EQ(OtherProcessRuns(root + "/SQLDATA/BRENLODB81.db", "INSERT INTO T VALUES (7)"), 0);
    fresh("a commit into the emptied log");
    EXPECT_EQ(conn.ChangeStamp(), seen.back());
    conn.Execute("INSERT T VALUES (8)");
    fresh("own change after another process's");
  }
  conn.UseDatabase("BRENLODB82");
  fresh("another database");
  conn.UseDatabase("BRENLODB81");
  fresh("back");
  conn.Close();
  EXPECT_EQ(conn.ChangeStamp(), 0u);
  conn.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  fresh("reopened");
}

TEST_F(SqlConnection, ServerNamePicksTheInstallationRoot) {
  conn.Execute("CREATE TABLE T (A INT NULL) INSERT T VALUES (1)");
  // This computer by name, or no name: our own root.
  Connection own;
  own.Open("Server=" + brenlo::paths::ComputerName() + "\\BRENLOSQL;Database=BRENLODB81");
  EXPECT_EQ(own.CurrentDatabase(), "BRENLODB81");
  EXPECT_EQ(own.QueryValue("SELECT COUNT(*) FROM T").AsI4(), 1);
  // Another computer: its root from the share map.
  std::string till2 = root + "/till2";
  std::filesystem::create_directories(till2);
  brenlo::paths::SetShareRoot("TILL2", till2);
  Connection remote;
  remote.Open("Server=TILL2\\BRENLOSQL;Database=BRENLODB81");
  EXPECT_EQ(remote.CurrentDatabase(), "");  // not made there yet
  remote.Execute("CREATE DATABASE BRENLODB81 USE BRENLODB81 CREATE TABLE T (A INT NULL)");
  EXPECT_EQ(remote.QueryValue("SELECT COUNT(*) FROM T").AsI4(), 0);
  EXPECT_TRUE(std::filesystem::exists(till2 + "/SQLDATA/BRENLODB81.db"));
  // An unknown computer is an error, never a guess.
  Connection unknown;
  EXPECT_THROW(unknown.Open("Server=NOSUCHPC\\BRENLOSQL;Database=BRENLODB81"), SqlError);
  ASSERT_EQ(unknown.Errors().size(), 1u);
  EXPECT_EQ(unknown.Errors()[0].number, 53);
  EXPECT_FALSE(unknown.IsOpen());
}

TEST_P(SqlConnectionEngines, DatabaseNamesCannotLeaveTheDataFolder) {
  ExpectFailure("CREATE DATABASE [../escape]", 102);
  ExpectFailure("USE [..\\escape]", 911);
  EXPECT_FALSE(std::filesystem::exists(root + "/escape.db"));
}

unsigned ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The databases with passwords or personal data are this user's alone whatever the umask; the others follow the umask.
TEST_F(SqlConnection, DatabasesThatHoldPasswordsAreReadableByTheirUserAlone) {
  const mode_t old = ::umask(0);
  conn.Execute("CREATE DATABASE BRENLOQUIL");
  conn.Execute("CREATE DATABASE BRENLODBWRK");
  conn.Execute("CREATE DATABASE BRENLODB82");
  conn.UseDatabase("BRENLOQUIL");
  conn.Execute("CREATE TABLE Users (Name VARCHAR(20) NULL, Password VARCHAR(20) NULL)");
  conn.Execute("INSERT Users VALUES ('boss', 'secret')");
  ::umask(old);
  EXPECT_EQ(ModeOf(root + "/SQLDATA/BRENLOQUIL.db"), 0600u);
  EXPECT_EQ(ModeOf(root + "/SQLDATA/BRENLOQUIL.db-wal"), 0600u);
  EXPECT_EQ(ModeOf(root + "/SQLDATA/BRENLODB81.db"), 0600u);
  EXPECT_EQ(ModeOf(root + "/SQLDATA/BRENLODB82.db"), 0600u);   // the customers' sales and deposits
  EXPECT_EQ(ModeOf(root + "/SQLDATA/BRENLODBWRK.db"), 0644u);
  // A file made readable by others (an older installation, a copy) is narrowed when it is opened.
  ASSERT_EQ(::chmod((root + "/SQLDATA/BRENLODB81.db").c_str(), 0644), 0);
  Connection again;
  again.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
  again.Execute("SELECT 1");
  EXPECT_EQ(ModeOf(root + "/SQLDATA/BRENLODB81.db"), 0600u);
}

TEST_F(SqlConnection, ABrokenDatabaseFileIsAnErrorNotACrash) {
  {
    FILE* f = std::fopen((root + "/SQLDATA/BROKEN.db").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is no database file at all, just some text of the right length ........", f);
    std::fclose(f);
  }
  conn.ClearErrors();
  EXPECT_THROW(conn.UseDatabase("BROKEN"), SqlError);
  EXPECT_FALSE(conn.Errors().empty());
  EXPECT_EQ(conn.CurrentDatabase(), "BRENLODB81");
  // A damaged catalogue entry fails the statements on that table only.
  conn.Execute("CREATE TABLE Good (A INT NULL) CREATE TABLE Bad (A INT NULL)");
  ExpectFailure("UPDATE [brenlo$columns] SET type='x'", 208);  // the layer's own tables are not for T-SQL
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((root + "/SQLDATA/BRENLODB81.db").c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE \"brenlo$columns\" SET type='NOTATYPE' WHERE tbl='Bad'", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  Connection fresh;
  fresh.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
  EXPECT_THROW(fresh.Execute("INSERT Bad VALUES (1)"), SqlError);
  fresh.Execute("INSERT Good VALUES (1)");
  EXPECT_EQ(fresh.QueryValue("SELECT COUNT(*) FROM Good").AsI4(), 1);
}

TEST_P(SqlConnectionEngines, ErrorListKeepsEveryFailureUntilCleared) {
  ExpectFailure("SELECT * FROM Missing", 208);
  ExpectFailure("USE Missing", 911);
  EXPECT_EQ(conn.Errors().size(), 1u);  // ExpectFailure clears before each run
  conn.ClearErrors();
  try {
    conn.Execute("SELECT * FROM Missing");
  } catch (const SqlError&) {
  }
  try {
    conn.UseDatabase("Missing");
  } catch (const SqlError& e) {
    EXPECT_EQ(e.Code(), kErrFail);
  }
  ASSERT_EQ(conn.Errors().size(), 2u);
  EXPECT_EQ(conn.Errors()[0].number, 208);
  EXPECT_EQ(conn.Errors()[0].description, "Invalid object name 'Missing'.");
  EXPECT_EQ(conn.Errors()[1].number, 911);
}

// A single value read again and again by one text with other bound values gives what the text with
// those values written in gives: values of other kinds than the first run's, a bound value inside an
// expression, a table retyped, dropped and made again with its columns elsewhere (SQLite keeps the
// query's translation; the server keeps the statement prepared).
TEST_P(SqlConnectionEngines, AQueryReadAgainFollowsItsValuesAndTheTable) {
  conn.Execute("CREATE TABLE V (Kind INT NOT NULL, Name CHAR(8) NOT NULL, Amount MONEY NOT NULL, Qty DECIMAL(9,3) NULL) "
               "INSERT V VALUES (1, 'cash', 1.25, 2) INSERT V VALUES (2, 'card', 10, NULL) INSERT V VALUES (3, 'x''y', -0.5, 1.5)");
  const std::string amount = "SELECT Amount FROM V WHERE Kind=? AND Name=?";
  const std::string sum = "SELECT Amount + ? FROM V WHERE Name=?";
  const auto text = [&](const std::string& sql, const std::vector<Variant>& values) {
    const Variant v = conn.QueryValue(sql, values);
    return v.IsEmpty() ? std::string("none") : std::to_string(static_cast<int>(v.Type())) + ":" + DisplayText(v);
  };
  struct Case {
    const std::string& sql;
    std::vector<Variant> values;
    std::string literal;   // the same query with its values written in
  };
  const auto cases = [&] {
    return std::vector<Case>{
        {amount, {Variant::FromI4(1), Variant::FromText("CASH ")}, "SELECT Amount FROM V WHERE Kind=1 AND Name='CASH '"},
        {amount, {Variant::FromI4(2), Variant::FromText("card")}, "SELECT Amount FROM V WHERE Kind=2 AND Name='card'"},
        {amount, {Variant::FromR8(3), Variant::FromText("x'y")}, "SELECT Amount FROM V WHERE Kind=3 AND Name='x''y'"},
        {amount, {Variant::FromText("1"), Variant::FromText("cash")}, "SELECT Amount FROM V WHERE Kind='1' AND Name='cash'"},
        {amount, {Variant::FromI4(9), Variant::FromText("cash")}, "SELECT Amount FROM V WHERE Kind=9 AND Name='cash'"},
        {sum, {Variant::FromI4(2), Variant::FromText("cash")}, "SELECT Amount + 2 FROM V WHERE Name='cash'"},
        {sum, {Variant::FromR8(0.125), Variant::FromText("card")}, "SELECT Amount + CAST(0.125 AS FLOAT) FROM V WHERE Name='card'"},
    };
  };
  const auto expectSame = [&](const char* stage) {
    for (const Case& c : cases()) {
      const std::string want = text(c.literal, {});
      EXPECT_EQ(text(c.sql, c.values), want) << stage << ": " << c.literal;
      EXPECT_EQ(text(c.sql, c.values), want) << stage << " again: " << c.literal;
    }
  };
  expectSame("first");
  EXPECT_EQ(text(amount, {Variant::FromI4(1), Variant::FromText("cash")}), std::to_string(static_cast<int>(VarType::Currency)) + ":1.2500");
  conn.Execute("ALTER TABLE V ALTER COLUMN Amount DECIMAL(9,1) NOT NULL");
  expectSame("retyped");
  EXPECT_EQ(text(amount, {Variant::FromI4(1), Variant::FromText("cash")}), std::to_string(static_cast<int>(VarType::Decimal)) + ":1.3");
  conn.Execute("DROP TABLE V");
  conn.ClearErrors();
  EXPECT_THROW(conn.QueryValue(amount, {Variant::FromI4(1), Variant::FromText("cash")}), SqlError);
  EXPECT_EQ(conn.Errors().at(0).number, 208);
  conn.Execute("CREATE TABLE V (Name VARCHAR(8) NOT NULL, Qty FLOAT NULL, Amount INT NOT NULL, Kind INT NOT NULL) "
               "INSERT V VALUES ('cash', 0, 7, 1) INSERT V VALUES ('card', 1, 8, 2)");
  expectSame("made again");
  EXPECT_EQ(text(amount, {Variant::FromI4(2), Variant::FromText("card")}), std::to_string(static_cast<int>(VarType::I4)) + ":8");
  conn.ClearErrors();
  EXPECT_THROW(conn.QueryValue(amount, {Variant::FromI4(2)}), SqlError);   // a value too few
  EXPECT_EQ(conn.Errors().at(0).number, 8178);
}

}  // namespace
}  // namespace brenlo::sql::testing

namespace brenlo::sql::testing {
namespace {

// The server map: its entries, a bad entry refused, and the platform values file for this user alone.
TEST(SqlServerMap, EntriesAreReadAndTheFileIsThisUsersAlone) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(MapPgServer("SYSPC", "Host=10.1.2.3;Port=6543;User=site;Prefix=site1_;PassFile=/etc/brenlo/pgpass"));
  PgServer s;
  ASSERT_TRUE(FindPgServer("syspc", s));  // computer names without regard to case
  EXPECT_EQ(s.host, "10.1.2.3");
  EXPECT_EQ(s.port, "6543");
  EXPECT_EQ(s.user, "site");
  EXPECT_EQ(s.prefix, "site1_");
  EXPECT_EQ(s.passFile, "/etc/brenlo/pgpass");
  EXPECT_FALSE(FindPgServer("TILL2", s));
  struct stat st;
  ASSERT_EQ(::stat(brenlo::registry::RegistryFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  struct Case { const char* entry; bool ok; };
  const Case cases[] = {{"Host=h", true}, {"Port=5432", false}, {"Host=h;Port=54x", false},
                        {"Host=h;Prefix=a-b", false}, {"Host=h;Prefix=a\"b", false}};
  for (const Case& c : cases) EXPECT_EQ(ParsePgServer(c.entry, s), c.ok) << c.entry;
}

// A mapped server that does not answer: error 53 after the bounded wait, the password in no message.
TEST(SqlServerMap, AServerThatDoesNotAnswerFailsWithoutThePassword) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(MapPgServer("DEADPC", "Host=127.0.0.1;Port=1;User=brenlo"));
  Connection conn;
  EXPECT_THROW(conn.Open("Provider=SQLOLEDB;Server=DEADPC\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=Secret99"), SqlError);
  ASSERT_EQ(conn.Errors().size(), 1u);
  EXPECT_EQ(conn.Errors()[0].number, 53);
  EXPECT_EQ(conn.Errors()[0].description.find("Secret99"), std::string::npos) << conn.Errors()[0].description;
  EXPECT_FALSE(conn.IsOpen());
}

}  // namespace
}  // namespace brenlo::sql::testing
