// The PostgreSQL server of the tests that run on both engines: scripts/test starts one and puts its libpq
// connection text in BRENLO_PG_TEST. A test maps this computer's SQL Server to it with a database prefix
// of its own (its databases never meet another test's) and drops its databases at the end.
// Linked by tests and benchmarks only (brenlo_test_support).
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace brenlo::testkit {

enum class Engine { Sqlite, Postgres };

// The libpq connection text of the test server, or null when there is none.
const char* TestPgServer();
// The message of a test that cannot run without the server.
inline constexpr const char kNoTestPgServer[] =
    "PostgreSQL: no test server (BRENLO_PG_TEST is not set; scripts/test starts one)";
// Maps a computer (this one by default) of the current installation root to the test server with a
// new prefix and returns the prefix; "" when there is no test server or the map cannot be written.
std::string MapTestPgServer(const std::string& machine = std::string());
// Drops the test server's databases whose names start with the prefix (nothing for "").
void DropTestPgDatabases(const std::string& prefix);
// Maps a computer to the test server's databases of that prefix, reached as another role.
bool MapTestPgServerAs(const std::string& machine, const std::string& prefix, const std::string& role);
// One statement of the server's own SQL on its maintenance database, as its owner (roles and the
// like); true when it ran.
bool RunOnTestPgServer(const std::string& sql);

// A server of the caller's own (the shared test server is not for killing or for measuring), made,
// started and at the end stopped and removed by scripts/pgserver on a free loopback port.
class OwnPgServer {
 public:
  OwnPgServer();
  ~OwnPgServer();
  OwnPgServer(const OwnPgServer&) = delete;
  OwnPgServer& operator=(const OwnPgServer&) = delete;
  bool Up() const { return !libpq_.empty(); }
  const std::string& Libpq() const { return libpq_; }  // "host=127.0.0.1 port=N user=brenlo"
  std::string Port() const;
  // A server map entry for it.
  std::string MapEntry() const { return "Host=127.0.0.1;Port=" + Port() + ";User=brenlo"; }
  // scripts/pgserver COMMAND on it ("kill", "restart", "stop"): the script's exit status.
  int Command(const std::string& command, const std::string& out = std::string());

 private:
  std::string dir_, libpq_;
};

// A fixture with `virtual Engine TestEngine() const`, run once on each engine by
// BRENLO_ON_BOTH_ENGINES(Suite) for `class Suite : public OnBothEngines<Fixture> {};`.
template <class Fixture>
class OnBothEngines : public Fixture, public ::testing::WithParamInterface<Engine> {
 protected:
  Engine TestEngine() const override { return this->GetParam(); }
};

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

}  // namespace brenlo::testkit

// Test names end in /Sqlite and /Postgres (the PostgreSQL ones carry the label "server").
#define BRENLO_ON_BOTH_ENGINES(Suite)                                                                   \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                               \
                           ::testing::Values(::brenlo::testkit::Engine::Sqlite,                          \
                                             ::brenlo::testkit::Engine::Postgres),                       \
                           ::brenlo::testkit::EngineName)
