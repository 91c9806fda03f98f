// Executing whole-table change scripts of 10,000 and 100,000 product rows through DBExecSQLFile,
// against the same rows inserted with a plain SQLite prepared statement in the same durability mode
// (WAL, synchronous NORMAL, one commit per row): the limit the script runs beside. The layer keeps a
// table made with a one-column whole-number key in that key's order, as the plain run does. A second
// plain run keeps the key as a unique index beside the table (two pages written per commit instead of
// one), the layout the layer keeps for a key added to a table later.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/ScriptText.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

constexpr int kSizes[] = {10000, 100000};

// A products table of the usual shape: key, texts, prices, links, flags, a date.
const char* const kCreateProducts =
    "CREATE TABLE Products (PLU BIGINT NOT NULL PRIMARY KEY, Descr VARCHAR(40) NOT NULL, "
    "ShortDescr VARCHAR(20) NULL, Price1 MONEY NULL, Price2 MONEY NULL, Price3 MONEY NULL, Dept INT NULL, "
    "[Group] INT NULL, VatBand SMALLINT NULL, Flags INT NULL, Barcode VARCHAR(20) NULL, Stock FLOAT NULL, "
    "Active BIT NULL, Updated DATETIME NULL, [V$DIRTY] BIT NOT NULL DEFAULT 0)";

struct Product {
  int64_t plu;
  std::string descr, shortDescr, barcode;
  int64_t price1, price2, price3;   // ten-thousandths
  int dept, group, vat, flags;
  double stock, updated;
  bool active;
};

Product MakeProduct(int i) {
  Product p;
  p.plu = 5000000000LL + i;
  p.descr = brenlo::text::Format("Product %06d O'Brien's", i);
  p.shortDescr = brenlo::text::Format("P%06d", i);
  p.barcode = brenlo::text::Format("50%011d", i);
  p.price1 = (100 + i % 900) * 100LL;
  p.price2 = p.price1 + 5000;
  p.price3 = p.price1 * 2;
  p.dept = i % 20;
  p.group = i % 50;
  p.vat = i % 3;
  p.flags = i & 0xFF;
  p.stock = i % 100 + 0.5;
  p.updated = 45000.25 + i % 365;
  p.active = i % 7 != 0;
  return p;
}

struct Site {
  std::string root;
  std::map<int, std::string> scripts;   // on-disk path of the change script of each size
  std::string plainDb;                  // the plain SQLite database
};

// The script as the whole-table writer lays it down.
std::string WriteScript(const std::string& root, int rows) {
  const std::string path = root + brenlo::text::Format("/PRODUCTS%d.SQL", rows);
  brenlo::text::TextFileWriter file;
  file.Open(path, false);
  file.Printf("-->TABLE: Products\nDELETE FROM Products\n--->GO\n");
  using brenlo::sql::Variant;
  const std::vector<std::string> keys = {"PLU"};
  for (int i = 0; i < rows; ++i) {
    const Product p = MakeProduct(i);
    const std::vector<ScriptColumn> cols = {
        {"PLU", Variant::FromI8(p.plu)},           {"Descr", Variant::FromText(p.descr)},
        {"ShortDescr", Variant::FromText(p.shortDescr)}, {"Price1", Variant::FromCurrency(p.price1)},
        {"Price2", Variant::FromCurrency(p.price2)}, {"Price3", Variant::FromCurrency(p.price3)},
        {"Dept", Variant::FromI4(p.dept)},         {"Group", Variant::FromI4(p.group)},
        {"VatBand", Variant::FromI2(static_cast<int16_t>(p.vat))}, {"Flags", Variant::FromI4(p.flags)},
        {"Barcode", Variant::FromText(p.barcode)}, {"Stock", Variant::FromR8(p.stock)},
        {"Active", Variant::FromBool(p.active)},   {"Updated", Variant::FromDate(p.updated)},
        {"V$DIRTY", Variant::FromBool(false)},
    };
    std::string text;
    AppendRecordScript(text, "Products", false, keys, cols, kScriptInsert, true);
    file.Printf("%s", text.c_str());
  }
  file.Close();
  return path;
}

Site& TheSite() {
  static Site site = [] {
    Site s;
    char tmpl[] = "/tmp/kwdb_bench_XXXXXX";
    s.root = mkdtemp(tmpl);
    brenlo::paths::SetInstallRoot(s.root);
    if (!DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81") ||
        !DBExec("CREATE DATABASE BRENLODB81") || !DBSetDefaultDB("BRENLODB81") || !DBExec(kCreateProducts)) {
      std::fprintf(stderr, "cannot make the benchmark database below %s\n", s.root.c_str());
      std::exit(1);
    }
    for (int rows : kSizes) s.scripts[rows] = WriteScript(s.root, rows);
    s.plainDb = s.root + "/plain.db";
    return s;
  }();
  return site;
}

long ProductRows() {
  return static_cast<long>(
      KWDBApp().GetConnection(0)->Connection().QueryValue("SELECT COUNT(*) FROM Products").AsI8());
}

void BM_ScriptThroughDBExecSQLFile(benchmark::State& state) {
  Site& site = TheSite();
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (!DBExecSQLFile(site.scripts[rows].c_str())) state.SkipWithError("DBExecSQLFile failed");
  }
  if (ProductRows() != rows) state.SkipWithError("not every row arrived");
  state.counters["rows_per_second"] =
      benchmark::Counter(static_cast<double>(rows) * state.iterations(), benchmark::Counter::kIsRate);
}

void Check(int rc, sqlite3* db, benchmark::State& state) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(db));
}

// keyIndex: the key as a unique index beside the table (the layer's layout), else the table's own key.
void PlainInserts(benchmark::State& state, bool keyIndex) {
  Site& site = TheSite();
  const int rows = static_cast<int>(state.range(0));
  sqlite3* db = nullptr;
  std::remove(site.plainDb.c_str());
  Check(sqlite3_open(site.plainDb.c_str(), &db), db, state);
  // The layer's durability mode: WAL with synchronous NORMAL, one commit per statement.
  const std::string create =
      std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE Products (PLU ") +
      (keyIndex ? "BIGINT NOT NULL" : "INTEGER PRIMARY KEY") +
      ", Descr TEXT NOT NULL, ShortDescr TEXT, Price1 INTEGER, Price2 INTEGER, Price3 INTEGER, Dept INTEGER, "
      "GroupNo INTEGER, VatBand INTEGER, Flags INTEGER, Barcode TEXT, Stock REAL, Active INTEGER, Updated REAL, "
      "Dirty INTEGER NOT NULL DEFAULT 0)" +
      (keyIndex ? "; CREATE UNIQUE INDEX ProductsKey ON Products (PLU)" : "");
  Check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db, state);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO Products VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,1)", -1, &insert, nullptr),
        db, state);
  for (auto _ : state) {
    Check(sqlite3_exec(db, "DELETE FROM Products", nullptr, nullptr, nullptr), db, state);
    for (int i = 0; i < rows; ++i) {
      const Product p = MakeProduct(i);
      sqlite3_bind_int64(insert, 1, p.plu);
      sqlite3_bind_text(insert, 2, p.descr.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, p.shortDescr.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 4, p.price1);
      sqlite3_bind_int64(insert, 5, p.price2);
      sqlite3_bind_int64(insert, 6, p.price3);
      sqlite3_bind_int(insert, 7, p.dept);
      sqlite3_bind_int(insert, 8, p.group);
      sqlite3_bind_int(insert, 9, p.vat);
      sqlite3_bind_int(insert, 10, p.flags);
      sqlite3_bind_text(insert, 11, p.barcode.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert, 12, p.stock);
      sqlite3_bind_int(insert, 13, p.active ? 1 : 0);
      sqlite3_bind_double(insert, 14, p.updated);
      Check(sqlite3_step(insert), db, state);
      sqlite3_reset(insert);
    }
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  state.counters["rows_per_second"] =
      benchmark::Counter(static_cast<double>(rows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PlainSqlitePrepared(benchmark::State& state) { PlainInserts(state, false); }
void BM_PlainSqliteKeyIndex(benchmark::State& state) { PlainInserts(state, true); }

// Each size: the plain limits right beside the script, so that all meet the same load of the machine.
BENCHMARK(BM_PlainSqlitePrepared)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Arg(10000);
BENCHMARK(BM_PlainSqliteKeyIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Arg(10000);
BENCHMARK(BM_ScriptThroughDBExecSQLFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Arg(10000);
BENCHMARK(BM_PlainSqlitePrepared)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Arg(100000);
BENCHMARK(BM_PlainSqliteKeyIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Arg(100000);
BENCHMARK(BM_ScriptThroughDBExecSQLFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Arg(100000);

// Prints the usual table, then for each size the script's rate as a share of the plain limit, by
// elapsed time and by processor time (the second is steadier on a busy machine), and as a share of the
// plain run with the key as an index beside the table.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      const std::string size = name.substr(name.find('/') + 1, name.find('/', name.find('/') + 1) - name.find('/') - 1);
      Times& t = sizes_[size];
      if (name.find("DBExecSQLFile") != std::string::npos) {
        t.scriptReal = run.GetAdjustedRealTime();
        t.scriptCpu = run.GetAdjustedCPUTime();
      } else if (name.find("KeyIndex") != std::string::npos) {
        t.indexCpu = run.GetAdjustedCPUTime();
      } else {
        t.plainReal = run.GetAdjustedRealTime();
        t.plainCpu = run.GetAdjustedCPUTime();
      }
    }
  }
  void Summary() const {
    for (const auto& [size, t] : sizes_) {
      if (t.scriptReal <= 0 || t.plainReal <= 0) continue;
      std::printf("%s rows: script at %.2f of plain prepared inserts (elapsed), %.2f (processor time)\n",
                  size.c_str(), t.plainReal / t.scriptReal, t.scriptCpu > 0 ? t.plainCpu / t.scriptCpu : 0.0);
      std::printf("%s rows: plain inserts with the key as an index at %.2f of plain (processor time); the script at "
                  "%.2f of them (processor time)\n",
                  size.c_str(), t.indexCpu > 0 ? t.plainCpu / t.indexCpu : 0.0,
                  t.scriptCpu > 0 ? t.indexCpu / t.scriptCpu : 0.0);
    }
  }

 private:
  struct Times {
    double scriptReal = 0, plainReal = 0, scriptCpu = 0, plainCpu = 0, indexCpu = 0;
  };
  std::map<std::string, Times> sizes_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  DBClose();
  std::filesystem::remove_all(TheSite().root);
  return 0;
}
