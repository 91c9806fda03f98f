#include "platform/tests/sql_TestSupport.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "platform/paths/Paths.h"
#include "platform/sql/PgServerMap.h"

namespace brenlo::sql::testing {

namespace {

const char* TestServer() {
  const char* s = std::getenv("BRENLO_PG_TEST");
  return s && *s ? s : nullptr;
}

// "host=127.0.0.1 port=5432 user=brenlo" as a server map entry.
std::string MapEntry(const std::string& libpq, const std::string& prefix) {
  std::string entry;
  size_t i = 0;
  while (i < libpq.size()) {
    size_t end = libpq.find(' ', i);
    if (end == std::string::npos) end = libpq.size();
    const std::string part = libpq.substr(i, end - i);
    const size_t eq = part.find('=');
    if (eq != std::string::npos) {
      std::string key = part.substr(0, eq);
      if (key == "host") key = "Host";
      else if (key == "port") key = "Port";
      else if (key == "user") key = "User";
      entry += key + "=" + part.substr(eq + 1) + ";";
    }
    i = end + 1;
  }
  return entry + "Prefix=" + prefix;
}

}  // namespace

std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

bool MapTestPgServer(const std::string& prefix) {
  const char* server = TestServer();
  if (!server) return false;
  return MapPgServer(brenlo::paths::ComputerName(), MapEntry(server, prefix));
}

void DropTestPgDatabases(const std::string& prefix) {
  const char* server = TestServer();
  if (!server || prefix.empty()) return;
  PGconn* c = PQconnectdb((std::string(server) + " dbname=postgres").c_str());
  if (PQstatus(c) == CONNECTION_OK) {
    const std::string like = prefix + "%";
    const char* values[] = {like.c_str()};
    PGresult* r = PQexecParams(c, "SELECT datname FROM pg_database WHERE datname LIKE $1", 1, nullptr, values, nullptr,
                               nullptr, 0);
    for (int i = 0; r && i < PQntuples(r); ++i) {
      const std::string drop = std::string("DROP DATABASE \"") + PQgetvalue(r, i, 0) + "\" WITH (FORCE)";
      PQclear(PQexec(c, drop.c_str()));
    }
    PQclear(r);
  }
  PQfinish(c);
}

void SqlTest::SetUp() {
  char tmpl[] = "/tmp/brenlo_sqltest_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root = tmpl;
  brenlo::paths::SetInstallRoot(root);
  if (OnPostgres()) {
    if (!TestServer()) GTEST_SKIP() << "PostgreSQL: no test server (BRENLO_PG_TEST is not set; scripts/test starts one)";
    static std::atomic<int> serial{0};
    pgPrefix = "t" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + "_";
    ASSERT_TRUE(MapTestPgServer(pgPrefix));
  }
  conn.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  conn.Execute("CREATE DATABASE BRENLODB81");
  conn.Execute("USE BRENLODB81");
}

void SqlTest::TearDown() {
  conn.Close();
  DropTestPgDatabases(pgPrefix);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

std::string SqlTest::ExpectFailure(const std::string& tsql, int native) {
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
