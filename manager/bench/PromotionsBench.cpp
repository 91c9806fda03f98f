// Time plans: the entries band of 1,000 plans with 10 entries each, every plan's row opened as a click
// on it opens it and each of its entries' type, action, start and end shown through the plans' grid
// filter, against plain SQLite selecting the same columns plan by plan and making the same texts.
// The promotion package editor's picker: BuildPicker over 99 categories and 5,000 products (with the
// promotions and offers) against one plain SQLite joined query of the categories and their products,
// each node's key, text and drag text built.
// Measured (unoptimised test build, wall time, the machine shared with other builds): the picker of
// 5,103 nodes 186 ms against 10.2 ms for the plain join (about 18 times: the rows come through the SQL
// layer's translation into a recordset of variants, and each node is kept by its key with its tag).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "manager/bench/BenchSite.h"
#include "manager/promotions/frmPromoPackage.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/clsDB.h"
#include "platform/text/Text.h"

using namespace brenlo::manager;

namespace {

// Bounds the fill and both plan loops, so one full pass on either side covers 1,000 plans of 10
// entries with four texts each, 40,000 cells.
constexpr int kPlans = 1000;
constexpr int kEntries = 10;

// Both time plan benchmarks call this before their timed loops. The static flag makes whichever
// runs first do the filling, and the other reads the same rows.
void FillPlans() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  auto& c = Module1().SharedConnection->Sql();
  // The batch switches to BRENLODB81 before its delete; the statements after it name their tables
  // without a database.
  c.Execute("USE BRENLODB81 DELETE FROM TimePlans");
  c.Execute("DELETE FROM TimePlanEntrys");
  // One transaction holds all 11,000 inserts (1,000 plans and 10,000 entries), so they are not
  // committed one at a time.
  c.BeginTrans();
  for (int p = 1; p <= kPlans; ++p) {
    c.ExecuteBound("INSERT INTO TimePlans (PlanNo, Name) VALUES (?, ?)",
                   {ado::Variant::FromI4(p), ado::Variant::FromText(brenlo::text::Format("Plan %d", p))});
    // Entry 3 of plan 52 gets type 3, IPam1 2 and the times 3:05 to 11:30. With ten entries, e % 4
    // gives every plan all four types.
    for (int e = 1; e <= kEntries; ++e)
      c.ExecuteBound("INSERT INTO TimePlanEntrys (PlanNo, EntryNo, Type, IPam1, StartHours, StartMins, EndHours, EndMins) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     {ado::Variant::FromI4(p), ado::Variant::FromI4(e), ado::Variant::FromI4(e % 4), ado::Variant::FromI4(p % 50),
                      ado::Variant::FromI4(e), ado::Variant::FromI4(5), ado::Variant::FromI4(e + 8), ado::Variant::FromI4(30)});
  }
  c.CommitTrans();
}

// The clock covers opening the plans, opening every row and filtering every cell; connecting,
// filling and building the frame come before the loop. The frame is a local that SetFrame
// publishes by address, so it is withdrawn before the function returns.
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
      // The selection is what OpenSelectedRow works from, so band and bookmark are set anew for
      // each plan. Band 0 holds the plans and band 1 the entries of the opened one.
      grid.selectedBand = 0;
      grid.selectedBookmark = plan;
      frame.OpenSelectedRow();
      auto entries = frame.BandRecordset(1);
      // A null recordset ends the loop at once, and that plan adds no cells to the count.
      for (long row = 1; entries && row <= entries->RecordCount(); ++row) {
        for (const char* key : {"Type", "IPam1", "StartHours", "EndHours"}) {
          GridCell cell;
          cell.band = 1;
          cell.bookmark = row;
          cell.key = key;
          // A clone has a current row of its own, so moving it to the bookmark leaves the band's
          // recordset where it stood. One is made per cell, and its cost is part of the time.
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
  // The count runs on over all iterations, so it is divided to give the cells of one pass.
  state.counters["cells"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TimePlanEntriesShown)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainTimePlanEntries(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillPlans();
  const std::string path = TheSite().root + "/plain-timeplans.db";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // The delete clears rows left by an earlier run, which would otherwise collide with the primary
  // key. The script ends in BEGIN, so the copy below runs in that transaction until the COMMIT.
  // The key's order also serves the later select by plan, sorted by entry.
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS TimePlanEntrys (PlanNo INT, EntryNo INT, Type INT, IPam1 INT, StartHours INT, "
                   "StartMins INT, EndHours INT, EndMins INT, PRIMARY KEY (PlanNo, EntryNo)); DELETE FROM TimePlanEntrys; BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO TimePlanEntrys VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &ins, nullptr);
  ado::Recordset rows;
  // The rows are copied from the site's own table, so both sides work on the same values.
  rows.Open("SELECT PlanNo, EntryNo, Type, IPam1, StartHours, StartMins, EndHours, EndMins FROM TimePlanEntrys",
            *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
  for (; !rows.IsEOF(); rows.MoveNext()) {
    // The select names its columns in the order of the plain table. Recordset fields count from 0
    // and SQLite parameters from 1, hence c + 1.
    for (int c = 0; c < 8; ++c) sqlite3_bind_int(ins, c + 1, rows.Get(c).AsI4());
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  // Both arrays are indexed by the entry's type, 0 to 3; any other type shows "?" and a number
  // without prefix.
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
        // Type 2 with IPam1 7 gives "MM 7".
        std::snprintf(text, sizeof text, "%s%d", type >= 0 && type < 4 ? prefixes[type] : "", sqlite3_column_int(sel, 1));
        benchmark::DoNotOptimize(std::string(text));
        std::snprintf(text, sizeof text, "%02d:%02d", sqlite3_column_int(sel, 2), sqlite3_column_int(sel, 3));
        benchmark::DoNotOptimize(std::string(text));
        std::snprintf(text, sizeof text, "%02d:%02d", sqlite3_column_int(sel, 4), sqlite3_column_int(sel, 5));
        benchmark::DoNotOptimize(std::string(text));
        cells += 4;
      }
      // A finished statement must be reset before it takes a new binding, or the next plan's
      // number would be refused.
      sqlite3_reset(sel);
    }
  }
  sqlite3_finalize(sel);
  sqlite3_close(db);
  state.counters["cells"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainTimePlanEntries)->Unit(benchmark::kMillisecond);

constexpr int kPickerProducts = 5000, kPickerCategories = 99;

// The form is built once, outside the clock, and BuildPicker runs on the same form in every
// iteration; the node count is read after the last.
void BM_PackagePicker(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillProducts(kPickerProducts, kPickerCategories);
  frmPromoPackageForm f;
  for (auto _ : state) f.BuildPicker();
  state.counters["nodes"] = static_cast<double>(f.sst1.Count());
}
BENCHMARK(BM_PackagePicker)->Unit(benchmark::kMillisecond);

// Plain SQLite: the same categories and products in one join, kept as the picker keeps its nodes.
void BM_PlainPackagePicker(benchmark::State& state) {
  sqlite3* db = OpenPlain(
      "CREATE TABLE IF NOT EXISTS PickerProducts (PLU INTEGER PRIMARY KEY, Description TEXT, ProdCat INT, ProdType INT);"
      "CREATE TABLE IF NOT EXISTS PickerCategories (FieldIndex INTEGER PRIMARY KEY, sValue TEXT);"
      "DELETE FROM PickerProducts; DELETE FROM PickerCategories;");
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 1; i <= kPickerCategories; ++i)
    sqlite3_exec(db, brenlo::text::Format("INSERT INTO PickerCategories VALUES (%d, 'Category %d')", i, i).c_str(), nullptr, nullptr, nullptr);
  // i % 99 runs from 0 to 98 while the categories run from 1 to 99, so the join compares with
  // FieldIndex - 1: product 99 falls under category 1, product 100 under category 2.
  for (int i = 1; i <= kPickerProducts; ++i)
    sqlite3_exec(db, brenlo::text::Format("INSERT INTO PickerProducts VALUES (%d, 'Product %06d', %d, 0)", i, i, i % kPickerCategories).c_str(),
                 nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* q = nullptr;
  // The product conditions stand in the ON clause, so a category without products still returns
  // one row, with a NULL PLU; in the WHERE clause they would drop it. Sorting by category first
  // keeps its rows together, which the loop below relies on.
  sqlite3_prepare_v2(db,
                     "SELECT c.FieldIndex, c.sValue, p.PLU, p.Description FROM PickerCategories c "
                     "LEFT JOIN PickerProducts p ON p.ProdCat = c.FieldIndex - 1 AND p.ProdType <> 90 AND p.PLU <= 99999999999999 "
                     "WHERE c.FieldIndex <= 99 AND c.sValue <> '' ORDER BY c.FieldIndex, p.PLU",
                     -1, &q, nullptr);
  std::vector<std::array<std::string, 3>> nodes;
  for (auto _ : state) {
    nodes.clear();
    // No category has the index -1, so the first row always starts a new one.
    int last = -1;
    while (sqlite3_step(q) == SQLITE_ROW) {
      const int c = sqlite3_column_int(q, 0);
      // The join repeats the category on each product's row; its node is added only when the index
      // changes, ahead of its first product.
      if (c != last) nodes.push_back({"Cat" + std::to_string(c), reinterpret_cast<const char*>(sqlite3_column_text(q, 1)), ""});
      last = c;
      // Tested after the category's node is added, so an empty category keeps its heading.
      if (sqlite3_column_type(q, 2) == SQLITE_NULL) continue;
      const std::string plu = std::to_string(sqlite3_column_int64(q, 2));
      // The same text serves as key and drag text: product 99 gives "KEY:3:PLU:99", shown as "99
      // Product 000099".
      const std::string drag = "KEY:3:PLU:" + plu;
      nodes.push_back({drag, plu + " " + reinterpret_cast<const char*>(sqlite3_column_text(q, 3)), drag});
    }
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  // The nodes are cleared at the start of each iteration, so this counts the last pass alone: 99
  // categories and 5,000 products, 5,099.
  state.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_PlainPackagePicker)->Unit(benchmark::kMillisecond);

}  // namespace
