// Time plans: the entries band of 1,000 plans with 10 entries each, every plan's row opened as a click
// on it opens it and each of its entries' type, action, start and end shown through the plans' grid
// filter, against plain SQLite selecting the same columns plan by plan and making the same texts.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "manager/bench/BenchSite.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/clsDB.h"
#include "platform/text/Text.h"

using namespace brenlo::manager;

namespace {

constexpr int kPlans = 1000;
constexpr int kEntries = 10;

void FillPlans() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  auto& c = Module1().SharedConnection->Sql();
  c.Execute("USE BRENLODB81 DELETE FROM TimePlans");
  c.Execute("DELETE FROM TimePlanEntrys");
  c.BeginTrans();
  for (int p = 1; p <= kPlans; ++p) {
    c.ExecuteBound("INSERT INTO TimePlans (PlanNo, Name) VALUES (?, ?)",
                   {ado::Variant::FromI4(p), ado::Variant::FromText(brenlo::text::Format("Plan %d", p))});
    for (int e = 1; e <= kEntries; ++e)
      c.ExecuteBound("INSERT INTO TimePlanEntrys (PlanNo, EntryNo, Type, IPam1, StartHours, StartMins, EndHours, EndMins) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     {ado::Variant::FromI4(p), ado::Variant::FromI4(e), ado::Variant::FromI4(e % 4), ado::Variant::FromI4(p % 50),
                      ado::Variant::FromI4(e), ado::Variant::FromI4(5), ado::Variant::FromI4(e + 8), ado::Variant::FromI4(30)});
  }
  c.CommitTrans();
}

void BM_TimePlanEntriesShown(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillPlans();
  MemoryGrid grid;
  BenchNoForms forms;
  MainFrame frame(*TheSite().db, grid, forms);
  SetFrame(&frame);
  long cells = 0;
  for (auto _ : state) {
    frame.ToolDo("ID_ClearAll");
    frame.ToolDo("ID_TimePlans");
    for (long plan = 1; plan <= kPlans; ++plan) {
      grid.selectedBand = 0;
      grid.selectedBookmark = plan;
      frame.OpenSelectedRow();
      auto entries = frame.BandRecordset(1);
      for (long row = 1; entries && row <= entries->RecordCount(); ++row) {
        for (const char* key : {"Type", "IPam1", "StartHours", "EndHours"}) {
          GridCell cell;
          cell.band = 1;
          cell.bookmark = row;
          cell.key = key;
          auto rs = entries->Clone();
          rs->SetBookmark(row);
          cell.value = rs->Get(key);
          benchmark::DoNotOptimize(grid.FilterShown(cell));
          ++cells;
        }
      }
    }
  }
  frame.ToolDo("ID_ClearAll");
  SetFrame(nullptr);
  state.counters["cells"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TimePlanEntriesShown)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainTimePlanEntries(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillPlans();
  const std::string path = TheSite().root + "/plain-timeplans.db";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS TimePlanEntrys (PlanNo INT, EntryNo INT, Type INT, IPam1 INT, StartHours INT, "
                   "StartMins INT, EndHours INT, EndMins INT, PRIMARY KEY (PlanNo, EntryNo)); DELETE FROM TimePlanEntrys; BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO TimePlanEntrys VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &ins, nullptr);
  ado::Recordset rows;
  rows.Open("SELECT PlanNo, EntryNo, Type, IPam1, StartHours, StartMins, EndHours, EndMins FROM TimePlanEntrys",
            *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
  for (; !rows.IsEOF(); rows.MoveNext()) {
    for (int c = 0; c < 8; ++c) sqlite3_bind_int(ins, c + 1, rows.Get(c).AsI4());
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  static const char* const types[4] = {"Price", "Promo", "MM", "Gate"};
  static const char* const prefixes[4] = {"Band ", "Promo ", "MM ", "Gate "};
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(db, "SELECT Type, IPam1, StartHours, StartMins, EndHours, EndMins FROM TimePlanEntrys WHERE PlanNo=? ORDER BY EntryNo",
                     -1, &sel, nullptr);
  long cells = 0;
  char text[64];
  for (auto _ : state) {
    for (int plan = 1; plan <= kPlans; ++plan) {
      sqlite3_bind_int(sel, 1, plan);
      while (sqlite3_step(sel) == SQLITE_ROW) {
        const int type = sqlite3_column_int(sel, 0);
        benchmark::DoNotOptimize(std::string(type >= 0 && type < 4 ? types[type] : "?"));
        std::snprintf(text, sizeof text, "%s%d", type >= 0 && type < 4 ? prefixes[type] : "", sqlite3_column_int(sel, 1));
        benchmark::DoNotOptimize(std::string(text));
        std::snprintf(text, sizeof text, "%02d:%02d", sqlite3_column_int(sel, 2), sqlite3_column_int(sel, 3));
        benchmark::DoNotOptimize(std::string(text));
        std::snprintf(text, sizeof text, "%02d:%02d", sqlite3_column_int(sel, 4), sqlite3_column_int(sel, 5));
        benchmark::DoNotOptimize(std::string(text));
        cells += 4;
      }
      sqlite3_reset(sel);
    }
  }
  sqlite3_finalize(sel);
  sqlite3_close(db);
  state.counters["cells"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainTimePlanEntries)->Unit(benchmark::kMillisecond);

}  // namespace
