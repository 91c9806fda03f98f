// The system backup's scripts beside plain SQLite, both sides timed in turn in one run over a
// configuration of 50,000 products: ScriptDB1 (every configuration table through ScriptAll, the products
// the bulk of it) against a plain dump of the same rows (SELECT * over the database file, an INSERT
// line each written to a file), and the restore's RunScriptFile of that script (one transaction)
// against plain prepared inserts of the same rows in one transaction.
// Measured: see manager/bench/README.md.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "manager/bench/BenchSite.h"
#include "manager/bench/PlainDump.h"
#include "manager/shell/core/Module1.h"
#include "manager/transfer/SystemBackup.h"
#include "manager/transfer/SystemRestore.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/text/Text.h"

using namespace brenlo::manager;

namespace {

constexpr int kBackupProducts = 50000;

// The rows of the products as plain values, for the plain inserts.
struct Rows {
  int columns = 0;
  std::vector<std::vector<std::string>> values;   // as text, with each value's SQLite type beside it
  std::vector<std::vector<int>> types;
};

Rows ReadRows(const std::string& database) {
  Rows rows;
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM Products", -1, &q, nullptr);
  rows.columns = sqlite3_column_count(q);
  while (sqlite3_step(q) == SQLITE_ROW) {
    std::vector<std::string> v;
    std::vector<int> t;
    for (int c = 0; c < rows.columns; ++c) {
      t.push_back(sqlite3_column_type(q, c));
      const unsigned char* text = sqlite3_column_text(q, c);
      v.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    rows.values.push_back(std::move(v));
    rows.types.push_back(std::move(t));
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  return rows;
}

void PlainInserts(const Rows& rows) {
  sqlite3* db = OpenPlain("CREATE TABLE IF NOT EXISTS PlainProducts AS SELECT 1 AS x WHERE 0");
  sqlite3_exec(db, "DROP TABLE PlainProducts", nullptr, nullptr, nullptr);
  std::string create = "CREATE TABLE PlainProducts (", insert = "INSERT INTO PlainProducts VALUES (";
  for (int c = 0; c < rows.columns; ++c) {
    if (c) {
      create += ", ";
      insert += ", ";
    }
    create += brenlo::text::Format("c%d", c);
    insert += '?';
  }
  sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &ins, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (size_t r = 0; r < rows.values.size(); ++r) {
    for (int c = 0; c < rows.columns; ++c) {
      const std::string& v = rows.values[r][static_cast<size_t>(c)];
      switch (rows.types[r][static_cast<size_t>(c)]) {
        case SQLITE_NULL: sqlite3_bind_null(ins, c + 1); break;
        case SQLITE_INTEGER: sqlite3_bind_int64(ins, c + 1, std::stoll(v)); break;
        case SQLITE_FLOAT: sqlite3_bind_double(ins, c + 1, std::stod(v)); break;
        default: sqlite3_bind_text(ins, c + 1, v.c_str(), -1, SQLITE_STATIC);
      }
    }
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(ins);
  sqlite3_close(db);
}

void BM_BackupBesidePlain(benchmark::State& state) {
  const std::string root = TheSite().root;
  FillProducts(kBackupProducts);
  const std::string database = root + "/SQLDATA/BRENLODB81.db";
  const std::string script = root + "/DBBackup/DB1.SQL", dump = root + "/plain-dump.SQL";
  std::filesystem::create_directories(root + "/DBBackup");
  const Rows rows = ReadRows(database);
  BackupMessages messages;
  BackupSource source = SessionBackupSource();
  source.sevenZip.clear();
  std::vector<double> scripts, dumps, runs, inserts;
  for (auto _ : state) {
    // Each side in turn, the order changing every round.
    for (int round = 0; round < 3; ++round) {
      for (int side = 0; side < 2; ++side) {
        if ((side == 0) == (round % 2 == 0)) {
          scripts.push_back(SecondsTaken([&] { SystemBackup(source, messages).ScriptDB1(script); }));
          runs.push_back(SecondsTaken([&] { SystemRestore(source, messages).RunScriptFile(source.mainConnection, script); }));
        } else {
          dumps.push_back(SecondsTaken([&] { PlainDump(database, "Products", dump); }));
          inserts.push_back(SecondsTaken([&] { PlainInserts(rows); }));
        }
      }
    }
    state.SetIterationTime(brenlo::bench::Median(scripts));
  }
  state.counters["script_s"] = brenlo::bench::Median(scripts);
  state.counters["dump_s"] = brenlo::bench::Median(dumps);
  state.counters["run_s"] = brenlo::bench::Median(runs);
  state.counters["insert_s"] = brenlo::bench::Median(inserts);
  state.counters["rows"] = static_cast<double>(rows.values.size());
}
BENCHMARK(BM_BackupBesidePlain)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
