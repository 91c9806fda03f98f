/*
 * Finds the PostgreSQL test server through the environment, maps computers to it under per-call
 * prefixes, and can start a private server through a script. A test takes a prefix from the
 * mapping call, works in databases named with it, then hands the same prefix back to have them
 * dropped. The shared-server functions read the environment afresh on each call and hold no
 * connection between calls; the private server is tied to its object's lifetime.
 */
#include "platform/testkit/PgTestServer.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/sql/PgServerMap.h"

namespace brenlo::testkit {

namespace {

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

const char* TestPgServer() {
  const char* s = std::getenv("BRENLO_PG_TEST");
  // A variable that is set but empty counts as no server.
  return s && *s ? s : nullptr;
}

std::string MapTestPgServer(const std::string& machine) {
  const char* server = TestPgServer();
  if (!server) return {};
  // The process id keeps parallel test processes apart, the serial the calls within one process:
  // process 41 gets "t41_0_", then "t41_1_".
  static std::atomic<int> serial{0};
  char prefix[48];
  std::snprintf(prefix, sizeof prefix, "t%d_%d_", static_cast<int>(::getpid()), serial++);
  return brenlo::sql::MapPgServer(machine.empty() ? brenlo::paths::ComputerName() : machine, MapEntry(server, prefix)) ? std::string(prefix) : std::string();
}

void DropTestPgDatabases(const std::string& prefix) {
  const char* server = TestPgServer();
  if (!server || prefix.empty()) return;
  // Connects to "postgres" because a database cannot be dropped over a connection to itself.
  PGconn* c = PQconnectdb((std::string(server) + " dbname=postgres").c_str());
  if (PQstatus(c) == CONNECTION_OK) {
    const std::string like = prefix + "%";
    const char* values[] = {like.c_str()};
    PGresult* r = PQexecParams(c, "SELECT datname FROM pg_database WHERE datname LIKE $1", 1, nullptr, values, nullptr,
                               nullptr, 0);
    for (int i = 0; r && i < PQntuples(r); ++i) {
      // A database name cannot be a query parameter, so it is quoted into the text. FORCE ends
      // sessions still open on the database, which would otherwise make the drop fail.
      const std::string drop = std::string("DROP DATABASE \"") + PQgetvalue(r, i, 0) + "\" WITH (FORCE)";
      // The result is not looked at, so one failed drop does not keep the rest from being tried.
      PQclear(PQexec(c, drop.c_str()));
    }
    PQclear(r);
  }
  // Needed after a failed connect too: libpq hands out an object that must be freed either way.
  PQfinish(c);
}

bool MapTestPgServerAs(const std::string& machine, const std::string& prefix, const std::string& role) {
  const char* server = TestPgServer();
  return server && brenlo::sql::MapPgServer(machine, MapEntry(server, prefix) + ";User=" + role);
}

bool RunOnTestPgServer(const std::string& sql) {
  const char* server = TestPgServer();
  if (!server) return false;
  PGconn* c = PQconnectdb((std::string(server) + " dbname=postgres").c_str());
  bool ran = false;
  if (PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, sql.c_str());
    ran = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
  }
  PQfinish(c);
  return ran;
}

OwnPgServer::OwnPgServer() {
  char tmpl[] = "/tmp/brenlo_ownpg_XXXXXX";
  if (!mkdtemp(tmpl)) return;
  dir_ = tmpl;
  // mkdtemp serves only to find an unused name.
  std::filesystem::remove(dir_);  // pgserver makes it, for the server's user
  const std::string out = dir_ + ".out";
  if (Command("start", out) != 0) return;
  std::ifstream in(out);
  std::string line;
  const std::string key = "BRENLO_PG_TEST=";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) libpq_ = line.substr(key.size());
  std::filesystem::remove(out);
}

OwnPgServer::~OwnPgServer() {
  // dir_ is set before the start is tried, so a start that failed is followed by a stop as well.
  if (!dir_.empty()) Command("stop");
}

std::string OwnPgServer::Port() const {
  const size_t at = libpq_.find("port=");
  if (at == std::string::npos) return {};
  return libpq_.substr(at + 5, libpq_.find(' ', at) - at - 5);
}

int OwnPgServer::Command(const std::string& command, const std::string& out) {
  brenlo::process::ProcessOptions options;
  options.stdoutFile = out;
  int rc = -1;
  if (!brenlo::process::Run("/bin/bash", {std::string(BRENLO_SOURCE_DIR) + "/scripts/pgserver", command, dir_}, rc,
                            nullptr, options))
    return -1;
  return rc;
}

}  // namespace brenlo::testkit
