// The system settings window's close sequence: the change tests it runs before its questions (the
// palette's walk of 64 "Colour" rows, the ticks of 999 end-of-day departments, the three analysis
// group and ten price band names), each one query, against plain SQLite reading the same rows with
// one prepared statement each and comparing them with the same values in memory.
// Measured (optimised build, offscreen, shared machine at load 24): the four tests of an unchanged
// window, each one query (500 stored departments against 999 ticks, 64 colours, 3 and 10 names),
// 2.77 ms against 81 us plain (about 34 times: each query goes through the SQL layer's translation,
// takes the database's locks as a statement of its own and copies its rows into a static cursor of
// variants, where the plain reads step a prepared statement over a file in WAL mode).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "manager/bench/BenchSite.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/sysconfig/clsCfgSys.h"

using namespace brenlo::manager;

namespace {

constexpr int kDepts = 999;

// The site's rows: 999 departments, every other one chosen for the report, 64 colours.
void FillSysValues() {
  auto& c = *Module1().SharedConnection;
  if (c.Sql().QueryValue("SELECT COUNT(*) FROM Depts WHERE DptNo BETWEEN 1 AND " + std::to_string(kDepts)).AsI4() < kDepts)
    for (int d = 1; d <= kDepts; ++d)
      c.Execute("IF NOT EXISTS (SELECT * FROM Depts WHERE DptNo=" + std::to_string(d) + ") INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (" +
                std::to_string(d) + ", 0, 'Dept " + std::to_string(d) + "')");
  c.Execute("DELETE FROM SysValues WHERE FieldName='EODDepts' OR FieldName='Colour'");
  for (int d = 1; d <= kDepts; d += 2)
    c.Execute("INSERT INTO SysValues (FieldName, FieldIndex) VALUES ('EODDepts', " + std::to_string(d) + ")");
  for (int n = 1; n <= 64; ++n)
    c.Execute("INSERT INTO SysValues (FieldName, FieldIndex, iValue) VALUES ('Colour', " + std::to_string(n) + ", " +
              std::to_string(n * 0x10101) + ")");
}

// The four change tests of closing an unchanged window (so each walks all its rows).
void BM_CfgSysCloseChangeTests(benchmark::State& state) {
  ReconnectAfterMainWindow();
  EnsureSystemRow();
  FillSysValues();
  clsCfgSys sys;
  SetCurrentTable(&sys);
  ado::Recordset row;
  row.Open("SELECT * FROM CfgSys WHERE Numb=1", *Module1().SharedConnection, ado::adOpenStatic);
  {
    frmCfgSysForm f;
    f.DetailShow(row);
    f.BuildPalette();
    int changed = 0;
    for (auto _ : state) {
      changed = f.AskSaveColours() + f.EodDeptsChanged() + f.AnalysisGroupsChanged() + f.PriceBandsChanged();
      benchmark::DoNotOptimize(changed);
    }
    if (changed != 0) state.SkipWithError("the window counts as changed");
    state.counters["depts"] = static_cast<double>(f.C("lvEODDepts").entries.size());
    state.counters["queries"] = 4;   // one a test
  }
  SetCurrentTable(nullptr);
}
BENCHMARK(BM_CfgSysCloseChangeTests)->Unit(benchmark::kMicrosecond);

// Plain SQLite: the same rows read by four prepared statements and compared with the values in memory.
void BM_PlainCloseChangeReads(benchmark::State& state) {
  sqlite3* db = OpenPlain(
      "CREATE TABLE IF NOT EXISTS SysValues (FieldName TEXT, FieldIndex INT, iValue INT DEFAULT 0, sValue TEXT DEFAULT '', "
      "PRIMARY KEY (FieldName, FieldIndex)); DELETE FROM SysValues;");
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  std::vector<bool> ticked(kDepts + 1);
  for (int d = 1; d <= kDepts; d += 2) {
    ticked[static_cast<size_t>(d)] = true;
    sqlite3_exec(db, ("INSERT INTO SysValues (FieldName, FieldIndex) VALUES ('EODDepts', " + std::to_string(d) + ")").c_str(), nullptr, nullptr, nullptr);
  }
  for (int n = 1; n <= 64; ++n)
    sqlite3_exec(db, ("INSERT INTO SysValues (FieldName, FieldIndex, iValue) VALUES ('Colour', " + std::to_string(n) + ", " +
                      std::to_string(n * 0x10101) + ")").c_str(), nullptr, nullptr, nullptr);
  std::map<int, std::string> names;
  for (int b = 1; b <= 10; ++b) {
    names[100 + b] = "Price band " + std::to_string(b);
    sqlite3_exec(db, ("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('PriceBand', " + std::to_string(b) +
                      ", 'Price band " + std::to_string(b) + "')").c_str(), nullptr, nullptr, nullptr);
  }
  for (int g = 1; g <= 3; ++g) {
    names[g] = "Group " + std::to_string(g);
    sqlite3_exec(db, ("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('AnalysisGroup', " + std::to_string(g) +
                      ", 'Group " + std::to_string(g) + "')").c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt *colours = nullptr, *depts = nullptr, *named = nullptr;
  sqlite3_prepare_v2(db, "SELECT FieldIndex, iValue FROM SysValues WHERE FieldName='Colour' ORDER BY FieldIndex", -1, &colours, nullptr);
  sqlite3_prepare_v2(db, "SELECT FieldIndex FROM SysValues WHERE FieldName='EODDepts'", -1, &depts, nullptr);
  sqlite3_prepare_v2(db, "SELECT FieldIndex, sValue FROM SysValues WHERE FieldName=? AND FieldIndex>=1 ORDER BY FieldIndex", -1,
                     &named, nullptr);
  int changed = 0;
  for (auto _ : state) {
    changed = 0;
    for (int i = 1; sqlite3_step(colours) == SQLITE_ROW; ++i)
      changed += sqlite3_column_int(colours, 0) != i || sqlite3_column_int(colours, 1) != i * 0x10101;
    sqlite3_reset(colours);
    std::vector<bool> stored(kDepts + 1);
    while (sqlite3_step(depts) == SQLITE_ROW) stored[static_cast<size_t>(sqlite3_column_int(depts, 0))] = true;
    sqlite3_reset(depts);
    changed += stored != ticked;
    for (const auto& [field, offset] : {std::pair<const char*, int>{"AnalysisGroup", 0}, {"PriceBand", 100}}) {
      sqlite3_bind_text(named, 1, field, -1, SQLITE_STATIC);
      while (sqlite3_step(named) == SQLITE_ROW)
        changed += names[offset + sqlite3_column_int(named, 0)] != reinterpret_cast<const char*>(sqlite3_column_text(named, 1));
      sqlite3_reset(named);
    }
    benchmark::DoNotOptimize(changed);
  }
  if (changed != 0) state.SkipWithError("the plain rows differ");
  sqlite3_finalize(colours);
  sqlite3_finalize(depts);
  sqlite3_finalize(named);
  sqlite3_close(db);
  state.counters["queries"] = 4;
}
BENCHMARK(BM_PlainCloseChangeReads)->Unit(benchmark::kMicrosecond);

}  // namespace
