// ScriptTableToFile of a table of 10,000 account events against the plain limit: the same rows read
// with plain SQLite prepared statements from a table of the same columns, and the same script text
// written with plain file writes. Prints the share of the plain limit that the script reaches.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/opdb/SqlScript.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/bench/BenchSite.h"

namespace {

constexpr int kRows = 10000;
constexpr char kScript[] = "C:\\Tpro\\DATA\\bench.SQL";

// The first call makes the site and fills AccountEvents; later calls return the same path, so both
// benchmarks work beside one set of rows.
std::string& Root() {
  static std::string root = [] {
    std::string r = brenlo::opdb::BenchSite().Root();
    brenlo::paths::MakeDirs(brenlo::paths::Map("C:\\Tpro\\DATA"));   // where the script goes
    DBClose();
    // One transaction around all the inserts spares the set-up a commit for each of the 10,000
    // rows.
    TillDBBeginTrans(0);
    // Row 0 gets balances 0.25 and 1.50 and Trnno 3000000; row 1 gets 1.25, 2.50 and 3000001.
    for (int i = 0; i < kRows; ++i)
      TillDBExec(brenlo::text::Format("INSERT AccountEvents (AccountType, AccountID, EventType, BalanceBefore, "
                                      "BalanceAfter, Trnno) VALUES (1, %d, 2, %d.25, %d.50, %d)",
                                      i, i, i + 1, 3000000 + i)
                     .c_str());
    TillDBCommitTrans();
    return r;
  }();
  return root;
}

// Seconds summed over the passes of each side. Main divides plain by ours, so 0.2 s against 0.4 s
// prints 0.50, and a side that did not run stays 0 and stops the line from being printed.
double g_ours = 0, g_plain = 0;

void BM_ScriptTableToFile(benchmark::State& state) {
  Root();
  const std::string disk = brenlo::paths::Map(kScript);
  for (auto _ : state) {
    // The script of the pass before is removed ahead of t0, so the removal does not count in
    // g_ours, though the library's own time for the pass includes it.
    std::remove(disk.c_str());
    const auto t0 = std::chrono::steady_clock::now();
    if (!ScriptTableToFile(kScript, "AccountEvents", 1)) state.SkipWithError("ScriptTableToFile failed");
    g_ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// Needs the script file that BM_ScriptTableToFile leaves behind, so it has to run after it in the
// same program.
void BM_PlainReadAndWrite(benchmark::State& state) {
  const std::string root = Root();
  // The script text to write: what ScriptTableToFile wrote.
  std::string text;
  {
    // Binary mode keeps the line ends as they are, so the plain side writes the same number of
    // bytes.
    std::ifstream in(brenlo::paths::Map(kScript), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  // Without this check a run filtered to this benchmark alone would time the writing of nothing.
  if (text.empty()) {
    state.SkipWithError("run BM_ScriptTableToFile first");
    return;
  }
  const std::string path = root + "/plain.db";
  // With repetitions this function runs more than once in a program, and CREATE TABLE would fail
  // on a database left from before.
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // The batch ends in BEGIN, so the inserts below share one transaction until the COMMIT.
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE AccountEvents (ID INTEGER PRIMARY "
               "KEY, AccountType INTEGER, AccountID INTEGER, EventType INTEGER, EventTime REAL, BalanceBefore "
               "INTEGER, BalanceAfter INTEGER, Trnno INTEGER, TrnTill INTEGER, AmountOpen INTEGER, XInfo1 INTEGER, "
               "Status INTEGER); BEGIN;",
               nullptr, nullptr, nullptr);
  // Balances are whole ten-thousandths: for i = 1, 1.25 becomes 1 * 10000 + 2500 = 12500 and 2.50
  // becomes 2 * 10000 + 5000 = 25000.
  for (int i = 0; i < kRows; ++i)
    sqlite3_exec(db,
                 brenlo::text::Format("INSERT INTO AccountEvents VALUES (%d, 1, %d, 2, NULL, %d, %d, %d, 0, 0, 0, 0)",
                                      i + 1, i, i * 10000 + 2500, (i + 1) * 10000 + 5000, 3000000 + i)
                     .c_str(),
                 nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM AccountEvents", -1, &select, nullptr);
  const std::string out = root + "/plain.SQL";
  for (auto _ : state) {
    std::remove(out.c_str());
    const auto t0 = std::chrono::steady_clock::now();
    // Adding up every column makes the loop fetch each value; DoNotOptimize below keeps the
    // compiler from dropping the sum.
    int64_t sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(select); ++c) sum += sqlite3_column_int64(select, c);
    // Rewinds the statement so that the next pass reads the table from its first row again.
    sqlite3_reset(select);
    FILE* f = std::fopen(out.c_str(), "ab");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) state.SkipWithError("write failed");
    // Closing writes out what stdio still buffers, so it belongs before the time is taken.
    if (f) std::fclose(f);
    g_plain += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(sum);
  }
  // The statement goes first: sqlite3_close refuses a connection that still has statements.
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.counters["rows_per_second"] =
      benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// Benchmarks run in the order of registration, which gives the second one its script file. Both
// need the same iteration count, as main compares summed seconds.
BENCHMARK(BM_ScriptTableToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainReadAndWrite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Both ran three times: the share of the plain limit that the script reaches.
  if (g_ours > 0 && g_plain > 0) std::printf("ScriptTableToFile at %.2f of plain reads and writes\n", g_plain / g_ours);
  // Done here, while the site's static root still exists; its folder is removed when the program
  // ends.
  DBConnMapClear();
  return 0;
}
