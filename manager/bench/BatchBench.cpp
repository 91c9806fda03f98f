// The batch editors: 5,000 rooms added by the batch editor (form, adapter and change script, each row
// saved through the data control and scripted) against plain SQLite prepared inserts with one file
// append per row; the count of a 14-digit PLU range with step 7 (one ordered range query) against the
// one plain SQLite range query it needs; and the fast-edit wizard's Next over 1,000 stepped products
// (each shown with its row and look-ups read) against plain SQLite reading the same rows and look-ups.
// Measured (optimised build, offscreen, shared machine): 5,000 rooms 0.94 s against 0.24 s plain (about 4
// times: each row is a recordset insert raising the adapter's events, its INSERT text built from the row
// and appended with its markers); the count of 20,000 rows of a 14-digit range 95 ms against 2.3 ms plain
// (about 40 times: the rows come through the SQL layer's translated query and its values one by one);
// the wizard's Next over 1,000 stepped products 0.56 s against 0.10 s plain (about 5 times: each product
// opens its row through the data control and fills seven look-up lists into memory recordsets).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "manager/batch/BatchAdapters.h"
#include "manager/batch/BatchRange.h"
#include "manager/batch/frmBatch.h"
#include "manager/batch/frmBatchProductsEdit.h"
#include "manager/bench/BenchSite.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/clsDB.h"
#include "platform/text/Text.h"

using namespace brenlo::manager;

namespace {

constexpr int kRooms = 5000;
constexpr int64_t kPluBase = 10000000000000;   // 14 digits
constexpr int kRangeProducts = 20000;          // every third PLU of the range holds a product
constexpr int kWizardProducts = 1000;

// The main window's logic over a grid in memory, a batch entry opened from its menu.
struct Frame {
  MemoryGrid grid;
  BenchNoForms forms;
  MainFrame frame{*TheSite().db, grid, forms};
  Frame() { SetFrame(&frame); }
  ~Frame() {
    frame.CloseCurrentTable();
    SetFrame(nullptr);
  }
  clsBatchAdapter& Open(const char* tool) {
    frame.ToolDo("ID_Batch");
    frame.ToolDo(tool);
    return *dynamic_cast<clsBatchAdapter*>(frame.Current());
  }
};

ado::Connection& Shared() { return *Module1().SharedConnection; }
std::string Script(const char* name) { return TheSite().root + "/UPDSQL/NOW/" + name; }

void BM_BatchAddRooms(benchmark::State& state) {
  ReconnectAfterMainWindow();
  Shared().Execute("DELETE FROM Rooms");
  Shared().Execute("INSERT INTO Rooms (RoomNo, Description) VALUES (1, 'Standard')");
  Frame f;
  frmBatchForm& form = f.Open("ID_BatchRooms").Batch();
  form.optOp[0]->UserClick(1);
  form.txtSrcKey.UserText("1");
  form.txtRange[0]->UserText("2");
  form.txtRange[1]->UserText(std::to_string(kRooms + 1));
  for (auto _ : state) {
    state.PauseTiming();
    Shared().Execute("DELETE FROM Rooms WHERE RoomNo>1");
    std::remove(Script("QuilRooms.SQL").c_str());
    state.ResumeTiming();
    form.Run();
  }
  state.counters["rooms"] = Shared().Sql().QueryValue("SELECT COUNT(*) FROM Rooms WHERE RoomNo>1").AsI4();
}
BENCHMARK(BM_BatchAddRooms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PlainAddRooms(benchmark::State& state) {
  sqlite3* db = OpenPlain("CREATE TABLE IF NOT EXISTS Rooms (RoomNo INTEGER PRIMARY KEY, Description TEXT)");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Rooms VALUES (?, ?)", -1, &ins, nullptr);
  const std::string file = TheSite().root + "/plain-rooms.SQL";
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3_exec(db, "DELETE FROM Rooms", nullptr, nullptr, nullptr);
    std::remove(file.c_str());
    state.ResumeTiming();
    for (int k = 2; k <= kRooms + 1; ++k) {
      const std::string name = "Room " + std::to_string(k);
      sqlite3_bind_int(ins, 1, k);
      sqlite3_bind_text(ins, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(ins);
      sqlite3_reset(ins);
      FILE* out = std::fopen(file.c_str(), "ab");
      std::fprintf(out, "-->NOTMASTER\r\n-->TIMESTAMP: 29/12/2026 12:00\r\nINSERT Rooms\r\n([RoomNo],[Description])\r\n"
                        "VALUES (%d,'%s')\r\n--->GO\r\n", k, name.c_str());
      std::fclose(out);
    }
  }
  sqlite3_finalize(ins);
  sqlite3_close(db);
  state.counters["rooms"] = kRooms;
}
BENCHMARK(BM_PlainAddRooms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Products at every third PLU from a 14-digit base (once per run).
void FillRangeProducts() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& sql = Shared().Sql();
  sql.BeginTrans();
  for (int i = 0; i < kRangeProducts; ++i)
    sql.Execute(brenlo::text::Format("INSERT INTO Products (PLU, Description) VALUES (%lld, 'P%d')",
                                     static_cast<long long>(kPluBase + 3 * i), i));
  sql.CommitTrans();
}

void BM_BatchCountPluRange(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillRangeProducts();
  size_t n = 0;
  for (auto _ : state) n = ExistingRangeKeys("Products", "PLU", kPluBase, kPluBase + 99999999999, 7).size();
  state.counters["keys"] = static_cast<double>(n);
}
BENCHMARK(BM_BatchCountPluRange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainCountPluRange(benchmark::State& state) {
  sqlite3* db = OpenPlain("CREATE TABLE IF NOT EXISTS Products (PLU INTEGER PRIMARY KEY, Description TEXT)");
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO Products VALUES (?, 'P')", -1, &ins, nullptr);
  for (int i = 0; i < kRangeProducts; ++i) {
    sqlite3_bind_int64(ins, 1, kPluBase + 3 * i);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT PLU FROM Products WHERE PLU>=? AND PLU<=? ORDER BY PLU", -1, &q, nullptr);
  size_t n = 0;
  for (auto _ : state) {
    n = 0;
    sqlite3_bind_int64(q, 1, kPluBase);
    sqlite3_bind_int64(q, 2, kPluBase + 99999999999);
    while (sqlite3_step(q) == SQLITE_ROW)
      if ((sqlite3_column_int64(q, 0) - kPluBase) % 7 == 0) ++n;
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  state.counters["keys"] = static_cast<double>(n);
}
BENCHMARK(BM_PlainCountPluRange)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 products at PLUs 500000, 500005 ... and a step of 5 over them.
void FillWizardProducts() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& sql = Shared().Sql();
  sql.BeginTrans();
  for (int i = 0; i < kWizardProducts; ++i)
    sql.Execute(brenlo::text::Format("INSERT INTO Products (PLU, Description, Dept, Price1) VALUES (%d, 'W%d', 1, 1)",
                                     500000 + 5 * i, i));
  sql.CommitTrans();
}

void BM_WizardNextOverSteppedProducts(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillWizardProducts();
  Frame f;
  auto& w = static_cast<frmBatchProductsEditForm&>(f.Open("ID_BatchProductsEdit").Form());
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.iPage = 1;
    w.optTarget[1]->UserClick(1);
    w.txtRange[0]->UserText("500000");
    w.txtRange[1]->UserText(std::to_string(500000 + 5 * (kWizardProducts - 1)));
    w.optRange[1]->UserClick(1);
    w.txtStep.UserText("5");
    w.Next();
    w.tvwFields.UserTickNode(w.tvwFields.FindNode("Dept"), true);
    w.tvwFields.UserTickNode(w.tvwFields.FindNode("Price1"), true);
    state.ResumeTiming();
    w.Next();   // the question, then the first product
    shown = 1;
    while (w.cmdNext.enabled) {
      w.Next();
      ++shown;
    }
  }
  state.counters["products"] = shown;
}
BENCHMARK(BM_WizardNextOverSteppedProducts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Plain SQLite: per product its row by PLU and the seven look-up lists the entry page reads.
void BM_PlainReadSteppedProducts(benchmark::State& state) {
  sqlite3* db = OpenPlain(
      "CREATE TABLE IF NOT EXISTS WProducts (PLU INTEGER PRIMARY KEY, Description TEXT, Dept INT, Price1 REAL); "
      "CREATE TABLE IF NOT EXISTS WDepts (DptNo INTEGER PRIMARY KEY, Name TEXT); "
      "CREATE TABLE IF NOT EXISTS WSysValues (FieldName TEXT, FieldIndex INT, sValue TEXT, PRIMARY KEY (FieldName, FieldIndex)); "
      "CREATE TABLE IF NOT EXISTS WListHdrs (ListNo INTEGER PRIMARY KEY, Description TEXT)");
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < kWizardProducts; ++i)
    sqlite3_exec(db, brenlo::text::Format("INSERT OR IGNORE INTO WProducts VALUES (%d, 'W%d', 1, 1)", 500000 + 5 * i, i).c_str(),
                 nullptr, nullptr, nullptr);
  for (int i = 1; i <= 20; ++i)
    sqlite3_exec(db, brenlo::text::Format("INSERT OR IGNORE INTO WDepts VALUES (%d, 'D%d'); INSERT OR IGNORE INTO WSysValues "
                                          "VALUES ('PluType', %d, 'T'), ('PriceType', %d, 'P'), ('Category', %d, 'C'); "
                                          "INSERT OR IGNORE INTO WListHdrs VALUES (%d, 'L')", i, i, i, i, i, i).c_str(),
                 nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const char* const lookups[] = {"SELECT DptNo, Name FROM WDepts WHERE DptNo>0",
                                 "SELECT FieldIndex, sValue FROM WSysValues WHERE FieldName='PluType' ORDER BY sValue",
                                 "SELECT FieldIndex, sValue FROM WSysValues WHERE FieldName='PriceType' ORDER BY sValue",
                                 "SELECT FieldIndex-1, sValue FROM WSysValues WHERE FieldName='Category' AND FieldIndex<=99",
                                 "SELECT ListNo, Description FROM WListHdrs ORDER BY ListNo",
                                 "SELECT ListNo, Description FROM WListHdrs WHERE ListNo<1000 ORDER BY ListNo",
                                 "SELECT ListNo, Description FROM WListHdrs WHERE ListNo<1000 ORDER BY ListNo"};
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM WProducts WHERE PLU=?", -1, &row, nullptr);
  int shown = 0;
  for (auto _ : state) {
    shown = 0;
    for (int i = 0; i < kWizardProducts; ++i) {
      sqlite3_bind_int64(row, 1, 500000 + 5 * i);
      while (sqlite3_step(row) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(row, 0));
      sqlite3_reset(row);
      for (const char* l : lookups) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, l, -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(q, 0));
        sqlite3_finalize(q);
      }
      ++shown;
    }
  }
  sqlite3_finalize(row);
  sqlite3_close(db);
  state.counters["products"] = shown;
}
BENCHMARK(BM_PlainReadSteppedProducts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
