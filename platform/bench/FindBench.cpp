// The manager's scanner look-up: Find of the last of 100,000 products by its PLU (the key kept as the
// row number) and by its barcode (a unique index beside the table) on a recordset over the whole
// table, against the same look-up as one prepared, indexed query on a plain SQLite file with the same
// rows, reading the whole row. A criterion on a column without an index walks the rows: measured for
// the record, without a limit. The first look-up after a list is opened, at 1,000, 10,000 and 100,000
// rows: in the order of the rows' numbers (a PLU list), with the ids read whole at open or in steps
// of 128 as the manager's grid reads them, and in another order (by department), for the record; the
// first in the order of the rows' numbers against the plain query prepared for it (and, for the record,
// that query prepared and run right after the same list's open).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/text/Text.h"

namespace {

using brenlo::sql::Variant;

constexpr int kRows = 100000;

std::string Barcode(int i) { return brenlo::text::Format("50%011d", i); }
int64_t Plu(int i) { return 1000000LL + i; }

struct Site {
  std::string root;
  brenlo::sql::Connection conn;
  brenlo::sql::Recordset products;
  sqlite3* plain = nullptr;
  sqlite3_stmt* byPlu = nullptr;
  sqlite3_stmt* byBarcode = nullptr;

  Site() {
    char tmpl[] = "/tmp/brenlo_findbench_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    root = tmpl;
    brenlo::paths::SetInstallRoot(root);
    conn.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
    conn.Execute("CREATE DATABASE BRENLODB81");
    conn.Execute("USE BRENLODB81");
    conn.Execute("CREATE TABLE Products (PLU BIGINT NOT NULL PRIMARY KEY, Descr VARCHAR(40) NOT NULL, "
                 "Barcode VARCHAR(20) NULL, Price1 MONEY NULL, Dept INT NULL, Active BIT NULL, "
                 "CONSTRAINT ProductsBarcode UNIQUE (Barcode))");
    sqlite3_open((root + "/plain.db").c_str(), &plain);
    sqlite3_exec(plain, "PRAGMA journal_mode=WAL; CREATE TABLE Products (PLU INTEGER PRIMARY KEY NOT NULL, "
                        "Descr TEXT NOT NULL, Barcode TEXT UNIQUE, Price1 INTEGER, Dept INTEGER, Active INTEGER)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(plain, "INSERT INTO Products VALUES (?,?,?,?,?,?)", -1, &insert, nullptr);
    sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr);
    conn.BeginTrans();
    for (int i = 0; i < kRows; ++i) {
      const std::string descr = brenlo::text::Format("Product %06d", i);
      conn.ExecuteBound("INSERT Products (PLU, Descr, Barcode, Price1, Dept, Active) VALUES (?, ?, ?, ?, ?, 1)",
                        {Variant::FromI8(Plu(i)), Variant::FromText(descr), Variant::FromText(Barcode(i)),
                         Variant::FromI4(100 + i % 900), Variant::FromI4(i % 20)});
      sqlite3_bind_int64(insert, 1, Plu(i));
      sqlite3_bind_text(insert, 2, descr.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, Barcode(i).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 4, (100 + i % 900) * 10000LL);
      sqlite3_bind_int(insert, 5, i % 20);
      sqlite3_bind_int(insert, 6, 1);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    conn.CommitTrans();
    sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_prepare_v2(plain, "SELECT * FROM Products WHERE PLU=?", -1, &byPlu, nullptr);
    sqlite3_prepare_v2(plain, "SELECT * FROM Products WHERE Barcode=?", -1, &byBarcode, nullptr);
    products.Open(conn, "Products", brenlo::sql::CursorType::Keyset, true);
  }
  ~Site() {
    products.Close();
    conn.Close();
    sqlite3_finalize(byPlu);
    sqlite3_finalize(byBarcode);
    sqlite3_close(plain);
    std::filesystem::remove_all(root);
  }
};

Site& TheSite() {
  static Site site;
  return site;
}

void Find(benchmark::State& state, const std::string& criteria) {
  Site& s = TheSite();
  for (auto _ : state) {
    s.products.MoveFirst();
    if (!s.products.Find(criteria, 1) || s.products.GetValue("PLU").AsI8() != Plu(kRows - 1)) {
      state.SkipWithError("not found");
      break;
    }
    benchmark::DoNotOptimize(s.products.GetValue("Descr"));
  }
}

void Query(benchmark::State& state, sqlite3_stmt* stmt, bool text) {
  const std::string barcode = Barcode(kRows - 1);
  for (auto _ : state) {
    if (text) sqlite3_bind_text(stmt, 1, barcode.c_str(), -1, SQLITE_STATIC);
    else sqlite3_bind_int64(stmt, 1, Plu(kRows - 1));
    if (sqlite3_step(stmt) != SQLITE_ROW) {
      state.SkipWithError("not found");
      break;
    }
    for (int k = 0; k < sqlite3_column_count(stmt); ++k) benchmark::DoNotOptimize(sqlite3_column_text(stmt, k));
    sqlite3_reset(stmt);
  }
}

// The plain query prepared for the look-up of the last PLU, stepped, its row read and finalized.
bool PlainFirstByPlu(Site& s) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(s.plain, "SELECT * FROM Products WHERE PLU=?", -1, &stmt, nullptr);
  sqlite3_bind_int64(stmt, 1, Plu(kRows - 1));
  const bool found = sqlite3_step(stmt) == SQLITE_ROW;
  if (found)
    for (int k = 0; k < sqlite3_column_count(stmt); ++k) benchmark::DoNotOptimize(sqlite3_column_text(stmt, k));
  sqlite3_finalize(stmt);
  return found;
}

// The first look-up's limit: the same query prepared for it, as the first look-up prepares its own.
void BM_SqliteFirstByPlu(benchmark::State& state) {
  Site& s = TheSite();
  for (auto _ : state) {
    if (!PlainFirstByPlu(s)) {
      state.SkipWithError("not found");
      break;
    }
  }
}

// The same plain query prepared and run right after the list of 100,000 products is opened, as the
// first look-up runs: for the record beside the limit, which runs with everything in the processor's
// caches.
void BM_SqliteFirstByPluAfterOpen(benchmark::State& state) {
  Site& s = TheSite();
  const std::string sql = brenlo::text::Format("SELECT * FROM Products WHERE PLU < %lld ORDER BY PLU",
                                               static_cast<long long>(Plu(kRows)));
  brenlo::sql::Recordset list;
  for (auto _ : state) {
    state.PauseTiming();
    list.Open(s.conn, sql, brenlo::sql::CursorType::Keyset, false);
    state.ResumeTiming();
    if (!PlainFirstByPlu(s)) {
      state.SkipWithError("not found");
      break;
    }
  }
}

void BM_FindByPlu(benchmark::State& state) { Find(state, "PLU = " + std::to_string(Plu(kRows - 1))); }
void BM_SqliteByPlu(benchmark::State& state) { Query(state, TheSite().byPlu, false); }
void BM_FindByBarcode(benchmark::State& state) { Find(state, "Barcode = '" + Barcode(kRows - 1) + "'"); }
void BM_SqliteByBarcode(benchmark::State& state) { Query(state, TheSite().byBarcode, true); }
void BM_FindWalkByDescr(benchmark::State& state) {
  Find(state, brenlo::text::Format("Descr = 'Product %06d'", kRows - 1));
}

// The first look-up of the list's last PLU after the list of the first `rows` products is opened.
void BM_FirstFindAfterOpen(benchmark::State& state) {
  Site& s = TheSite();
  const long rows = static_cast<long>(state.range(0));
  const long order = state.range(1);   // 0: by PLU, ids read whole; 1: by PLU, in steps; 2: by department
  const std::string sql = brenlo::text::Format("SELECT * FROM Products WHERE PLU < %lld ORDER BY %s",
                                               static_cast<long long>(Plu(static_cast<int>(rows))),
                                               order == 2 ? "Dept, PLU" : "PLU");
  const int64_t last = Plu(static_cast<int>(rows) - 1);   // the last by department too (department 19)
  const std::string criterion = "PLU = " + std::to_string(last);
  brenlo::sql::Recordset list;
  for (auto _ : state) {
    state.PauseTiming();
    list.ReadKeysInSteps(order == 1 ? 128 : 0);
    list.Open(s.conn, sql, brenlo::sql::CursorType::Keyset, false);
    state.ResumeTiming();
    if (!list.Find(criterion, 1) || list.GetValue("PLU").AsI8() != last) {
      state.SkipWithError("not found");
      break;
    }
  }
}

BENCHMARK(BM_FindByPlu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteByPlu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteFirstByPlu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteFirstByPluAfterOpen)->Unit(benchmark::kMicrosecond)->Iterations(8);
BENCHMARK(BM_FindByBarcode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteByBarcode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWalkByDescr)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstFindAfterOpen)
    ->ArgNames({"rows", "order"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::Figure;
  return brenlo::bench::RatioMain(
      argc, argv,
      {{"manager: scanner look-up of the last of 100,000 PLUs", Figure{"BM_FindByPlu"}, Figure{"BM_SqliteByPlu"}, 0.8},
       {"manager: look-up of the last of 100,000 barcodes", Figure{"BM_FindByBarcode"}, Figure{"BM_SqliteByBarcode"},
        0.8},
       {"manager: first look-up after 100,000 PLUs are listed", Figure{"BM_FirstFindAfterOpen/rows:100000/order:0/iterations:8"},
        Figure{"BM_SqliteFirstByPlu"}, 0.8}});
}
