// The till functions' management list opened and one of its rows shown in its window: the list's
// query (every function of 200 and above) read as the main grid's static cursor, then a row shown in
// frmFunction (its data control read, its controls bound), against plain SQLite reading the same rows
// and the same one row with prepared statements.
// Measured (optimised build, offscreen, shared machine at load 34-40, the demo database's 63 management
// functions): 373-540 us against 24-34 us plain (11 to 22 times: the list and the row are two queries
// through the SQL layer's translation, each copied into a static cursor of variants, and showing the row
// binds seven controls; the plain side steps two prepared statements).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "manager/bench/BenchSite.h"
#include "manager/catalogue/clsFunctions.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"

using namespace brenlo::manager;

namespace {

void BM_FunctionListAndRow(benchmark::State& state) {
  ReconnectAfterMainWindow();
  clsFunctions functions;
  SetCurrentTable(&functions);
  frmFunctionForm& f = functions.Function();
  functions.ListLoad(brenlo::sql::Variant::FromText("M"));   // no main window: only the list's kind is taken
  long rows = 0;
  for (auto _ : state) {
    ado::Recordset list;
    list.Open(clsFunctions::ListQuery("M"), *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    rows = 0;
    for (list.MoveFirst(); !list.IsEOF(); list.MoveNext()) ++rows;
    list.MoveFirst();
    f.DetailShow(list);
    benchmark::DoNotOptimize(f.txtAuth.text);
  }
  if (rows == 0) state.SkipWithError("no management functions");
  state.counters["rows"] = static_cast<double>(rows);
  SetCurrentTable(nullptr);
}
BENCHMARK(BM_FunctionListAndRow)->Unit(benchmark::kMicrosecond);

// Plain SQLite: the same rows, and the first of them again as the window reads it.
void BM_PlainFunctionListAndRow(benchmark::State& state) {
  std::vector<std::pair<int, std::string>> stored;
  {
    ado::Recordset list;
    list.Open(clsFunctions::ListQuery("M"), *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (list.MoveFirst(); !list.IsEOF(); list.MoveNext()) stored.emplace_back(list.Get("FuncNo").AsI4(), list.Get("Name").AsText());
  }
  sqlite3* db = OpenPlain(
      "CREATE TABLE IF NOT EXISTS Functions (FuncNo INT PRIMARY KEY, Name TEXT, Auth INT DEFAULT 9, Password INT DEFAULT 0, "
      "Audit INT DEFAULT 0, Log INT DEFAULT 0, Auditable INT DEFAULT 0); DELETE FROM Functions;");
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* add = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Functions (FuncNo, Name) VALUES (?, ?)", -1, &add, nullptr);
  for (const auto& [no, name] : stored) {
    sqlite3_bind_int(add, 1, no);
    sqlite3_bind_text(add, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(add);
    sqlite3_reset(add);
  }
  sqlite3_finalize(add);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt *all = nullptr, *one = nullptr;
  sqlite3_prepare_v2(db, "SELECT FuncNo, Name, Auth, Password FROM Functions WHERE FuncNo >= 200 ORDER BY FuncNo", -1, &all, nullptr);
  sqlite3_prepare_v2(db, "SELECT * FROM Functions WHERE FuncNo=?", -1, &one, nullptr);
  long rows = 0;
  for (auto _ : state) {
    std::vector<std::pair<int, std::string>> read;
    while (sqlite3_step(all) == SQLITE_ROW)
      read.emplace_back(sqlite3_column_int(all, 0), reinterpret_cast<const char*>(sqlite3_column_text(all, 1)));
    sqlite3_reset(all);
    rows = static_cast<long>(read.size());
    if (!read.empty()) {
      sqlite3_bind_int(one, 1, read.front().first);
      if (sqlite3_step(one) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(one, 2));
      sqlite3_reset(one);
    }
  }
  if (rows != static_cast<long>(stored.size())) state.SkipWithError("the plain rows differ");
  sqlite3_finalize(all);
  sqlite3_finalize(one);
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PlainFunctionListAndRow)->Unit(benchmark::kMicrosecond);

}  // namespace
