// The library on a PostgreSQL server beside plain libpq, in one run on a throw-away server of its own
// (scripts/pgserver): a change script of 100,000 product rows through DBExecSQLFile (each batch its own
// commit, as the script format runs; and the whole file in one transaction) against plain prepared
// inserts in one transaction; a recordset walk of the 100,000 rows against a plain cursor fetch.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/ScriptText.h"
#include "platform/paths/Paths.h"
#include "platform/sql/PgServerMap.h"
#include "platform/sql/Recordset.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/testkit/PgTestServer.h"
#include "platform/text/Text.h"

namespace {

constexpr int kRows = 100000;

const char* const kCreateProducts =
    "CREATE TABLE Products (PLU BIGINT NOT NULL PRIMARY KEY, Descr VARCHAR(40) NOT NULL, Price1 MONEY NULL, "
    "Dept INT NULL, Barcode VARCHAR(20) NULL, Active BIT NULL)";

struct Server {
  std::unique_ptr<brenlo::testkit::OwnPgServer> server;
  std::string root, script;
  PGconn* plain = nullptr;
};

void Fail(const char* what) {
  std::fprintf(stderr, "pg_bench: %s\n", what);
  std::exit(1);
}

Server& TheServer() {
  static Server s = [] {
    Server v;
    char tmpl[] = "/tmp/kwdb_pgbench_XXXXXX";
    v.root = mkdtemp(tmpl);
    v.server = std::make_unique<brenlo::testkit::OwnPgServer>();
    if (!v.server->Up()) Fail("cannot start a PostgreSQL server (scripts/pgserver)");
    brenlo::paths::SetInstallRoot(v.root);
    brenlo::sql::MapPgServer(brenlo::paths::ComputerName(), v.server->MapEntry());
    if (!DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81") || !DBExec("CREATE DATABASE BRENLODB81") ||
        !DBSetDefaultDB("BRENLODB81") || !DBExec(kCreateProducts))
      Fail("cannot make the benchmark database");
    // The change script as the record writer lays it down: one INSERT batch per row.
    v.script = v.root + "/PRODUCTS.SQL";
    brenlo::text::TextFileWriter file;
    file.Open(v.script, false);
    file.Printf("-->TABLE: Products\nDELETE FROM Products\n--->GO\n");
    using brenlo::sql::Variant;
    for (int i = 0; i < kRows; ++i) {
      const std::vector<ScriptColumn> cols = {
          {"PLU", Variant::FromI8(5000000000LL + i)},
          {"Descr", Variant::FromText(brenlo::text::Format("Product %06d O'Brien's", i))},
          {"Price1", Variant::FromCurrency((100 + i % 900) * 100LL)},
          {"Dept", Variant::FromI4(i % 20)},
          {"Barcode", Variant::FromText(brenlo::text::Format("50%011d", i))},
          {"Active", Variant::FromBool(i % 7 != 0)}};
      std::string text;
      AppendRecordScript(text, "Products", false, {"PLU"}, cols, kScriptInsert, true);
      file.Printf("%s", text.c_str());
    }
    file.Close();
    v.plain = PQconnectdb((v.server->Libpq() + " dbname=postgres").c_str());
    if (PQstatus(v.plain) != CONNECTION_OK) Fail("no plain connection");
    PQclear(PQexec(v.plain, "CREATE TABLE plain_products (plu bigint PRIMARY KEY, descr text NOT NULL, price1 numeric(19,4), "
                            "dept integer, barcode text, active smallint)"));
    return v;
  }();
  return s;
}

long Rows() {
  return static_cast<long>(KWDBApp().GetConnection(0)->Connection().QueryValue("SELECT COUNT(*) FROM Products").AsI8());
}

void Rate(benchmark::State& state) {
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ScriptPerBatch(benchmark::State& state) {
  Server& s = TheServer();
  for (auto _ : state)
    if (!DBExecSQLFile(s.script.c_str())) state.SkipWithError("DBExecSQLFile failed");
  if (Rows() != kRows) state.SkipWithError("not every row arrived");
  Rate(state);
}

void BM_ScriptInOneTransaction(benchmark::State& state) {
  Server& s = TheServer();
  for (auto _ : state) {
    DBBeginTrans();
    if (!DBExecSQLFile(s.script.c_str())) state.SkipWithError("DBExecSQLFile failed");
    DBCommitTrans();
  }
  if (Rows() != kRows) state.SkipWithError("not every row arrived");
  Rate(state);
}

void BM_PlainPreparedInserts(benchmark::State& state) {
  Server& s = TheServer();
  PGconn* c = s.plain;
  PQclear(PQprepare(c, "ins", "INSERT INTO plain_products VALUES ($1, $2, $3, $4, $5, $6)", 6, nullptr));
  for (auto _ : state) {
    PQclear(PQexec(c, "BEGIN"));
    PQclear(PQexec(c, "DELETE FROM plain_products"));
    for (int i = 0; i < kRows; ++i) {
      const std::string plu = std::to_string(5000000000LL + i);
      const std::string descr = brenlo::text::Format("Product %06d O'Brien's", i);
      const std::string price = brenlo::text::Format("%d.00", 100 + i % 900);
      const std::string dept = std::to_string(i % 20), barcode = brenlo::text::Format("50%011d", i);
      const char* values[] = {plu.c_str(), descr.c_str(), price.c_str(), dept.c_str(), barcode.c_str(), i % 7 ? "1" : "0"};
      PGresult* r = PQexecPrepared(c, "ins", 6, values, nullptr, nullptr, 0);
      if (PQresultStatus(r) != PGRES_COMMAND_OK) state.SkipWithError(PQerrorMessage(c));
      PQclear(r);
    }
    PQclear(PQexec(c, "COMMIT"));
  }
  Rate(state);
}

// Both tables as the server's own cleaner leaves them after a load (their rows' old versions gone), so
// that neither walk pays for the other's: the script benchmarks load Products twice, the plain one its
// table once, and the first index walk of a table after a load visits every old version once.
void SettleTables() {
  Server& s = TheServer();
  PQclear(PQexec(s.plain, "VACUUM ANALYZE plain_products"));
  PGconn* own = PQconnectdb((s.server->Libpq() + " dbname=brenlodb81").c_str());
  PQclear(PQexec(own, "VACUUM ANALYZE products"));
  PQfinish(own);
}

// One walk of the 100,000 rows through a Keyset recordset (one column read a row); seconds.
double RecordsetWalk(long& sum) {
  brenlo::sql::Connection& c = KWDBApp().GetConnection(0)->Connection();
  const auto start = std::chrono::steady_clock::now();
  brenlo::sql::Recordset rs;
  rs.Open(c, "SELECT * FROM Products ORDER BY PLU", brenlo::sql::CursorType::Keyset, false);
  long n = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    sum += rs.GetValue("Dept").AsI4();
    ++n;
  }
  return n == kRows ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1;
}

// The limit: a plain cursor over the plain table fetching 256 rows at a time; seconds.
double PlainCursorFetch(long& sum) {
  PGconn* c = TheServer().plain;
  const auto start = std::chrono::steady_clock::now();
  PQclear(PQexec(c, "BEGIN"));
  PQclear(PQexec(c, "DECLARE walk NO SCROLL CURSOR FOR SELECT * FROM plain_products ORDER BY plu"));
  long n = 0;
  while (true) {
    PGresult* r = PQexec(c, "FETCH 256 FROM walk");
    const int rows = PQntuples(r);
    for (int i = 0; i < rows; ++i) sum += std::atoi(PQgetvalue(r, i, 3));
    n += rows;
    PQclear(r);
    if (rows == 0) break;
  }
  PQclear(PQexec(c, "CLOSE walk"));
  PQclear(PQexec(c, "COMMIT"));
  return n == kRows ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1;
}

// The walk and its limit in turn (Alternate): each side's figure is the median of its passes, and the
// slowest round's ratio shows the spread.
constexpr int kWalkRounds = 5;

void BM_RecordsetWalkBesideCursor(benchmark::State& state) {
  SettleTables();
  long sum = 0;
  brenlo::bench::Alternated runs;
  for (auto _ : state) {
    const int failed = brenlo::bench::Alternate(kWalkRounds, [&] { return RecordsetWalk(sum); }, [&] { return PlainCursorFetch(sum); }, runs);
    if (failed) {
      state.SkipWithError(failed == 1 ? "not every row walked" : "not every row fetched");
      return;
    }
    state.SetIterationTime(brenlo::bench::Median(runs.project));
  }
  benchmark::DoNotOptimize(sum);
  // The first of each side is the one a user meets opening the list (the process's memory and the
  // server's backend not yet warm from a walk before); the medians are those of walks repeated.
  state.counters["walk_first"] = runs.project.front();
  state.counters["cursor_first"] = runs.limit.front();
  state.counters["walk"] = brenlo::bench::Median(runs.project);
  state.counters["cursor"] = brenlo::bench::Median(runs.limit);
  state.counters["ratio_min"] = *std::min_element(runs.ratio.begin(), runs.ratio.end());
  state.counters["ratio_max"] = *std::max_element(runs.ratio.begin(), runs.ratio.end());
}

BENCHMARK(BM_PlainPreparedInserts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ScriptPerBatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ScriptInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RecordsetWalkBesideCursor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::Figure;
  const int rc = brenlo::bench::RatioMain(
      argc, argv,
      {{"db: PostgreSQL change script, a commit per batch",
        Figure{"BM_ScriptPerBatch"}, Figure{"BM_PlainPreparedInserts"}, 0.8},
       {"db: PostgreSQL change script in one transaction",
        Figure{"BM_ScriptInOneTransaction"}, Figure{"BM_PlainPreparedInserts"}, 0.8},
       brenlo::bench::InOneRun("db: PostgreSQL recordset walk of 100,000 rows, the first", "BM_RecordsetWalkBesideCursor",
                               "walk_first", "cursor_first", 0.8),
       brenlo::bench::InOneRun("db: PostgreSQL recordset walk of 100,000 rows (medians of 5)", "BM_RecordsetWalkBesideCursor",
                               "walk", "cursor", 0.8)});
  DBClose();
  Server& s = TheServer();
  PQfinish(s.plain);
  s.server.reset();
  std::filesystem::remove_all(s.root);
  return rc;
}
