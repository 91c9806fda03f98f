// The manager's script reader and one adapter change, against plain SQLite doing the same work.
//   ExecFile of a 50,000-row change script (one row a batch), with and without the UI pump, against
//   DBExecSQLFile (the till's reader) and plain SQLite prepared inserts, one commit per row on all
//   sides; one department change through a data control and its adapter (row written and change
//   script appended) against a plain SQLite UPDATE plus a file append.
// Measured (optimised build, wall time, shared machine): ExecFile 5.0 s, with the Qt pump after every
// line 6.0 s, DBExecSQLFile 5.4 s, plain inserts 3.1 s (ratios 1.6, 1.9 and 1.8 against plain); one
// adapter change 195 us against 79 us (2.5): the session's reader is as fast as the till's, and most
// of the gap to plain SQLite is the batch translation and one transaction per batch.
// Main grid, 100,000 products, offscreen 1000 x 600: load to the first paint 17-30 ms against 1.6-3.1 ms
// for a plain QTableView over the same rows already in memory (about 10 times: the grid runs the
// query for the rows' keys and reads only the rows shown); scrolling page by page to the last row
// about 18 ms against 8 ms (2.2 times: each shown row is read from the database). With the keys read
// in steps (512 at open, the others as the view reaches them or in idle time) and the plain view
// painting the same cells (the product list's columns at the grid's widths, 20-pixel rows: about 540 a
// page), optimised build at load 14-18: load to the first paint 27-66 ms against 14-38 ms (0.26-0.65,
// most runs about 0.5: the product window opened on the first row, the list's own connection and the
// keys' second connection each reading the schema), a painted page 7.5-13.6 ms against 8.4-15.4 ms
// (0.86-1.4). With the list's connection taken over by the next list and the keys' reader kept on its
// database handle, medians of 5 runs alternating with the build before at load 6: load to the first
// paint 18.1-26.3 ms against 11.8-17.7 ms (0.48-0.67; before 29.2-40.4 ms, 0.23-0.52); with the value
// lists read once, medians of 10 at load 5-7: 16.3-26.7 ms against 7.5-15 ms (0.31-0.82; before
// 21.6-31.8 ms, 0.32-0.52). Of a load about 5 ms is the product window opened on the first row (its
// widgets, the work area's layout of them, its value lists); the first load in a window opens its list's connection and the second a
// reader, as the list before still holds its own (without idle time between them its keys are not
// all read). A painted page as before: 6.2-8.1 ms against 6.3-9.5 ms (1.0-1.17; before 7.1-10.9 ms,
// 0.86-0.95; single runs at load 4-5). Measured since beside the plain view in one run
// (BM_MainGridBesidePlainView: both windows kept, a user's later loads, 15 loads of each side in turn,
// medians), six runs alternating with the build before at load 6-9: load to the first paint 18.5-40.4 ms
// against 14.3-32.7 ms (0.77-1.02, median of the runs 0.82; before 23.4-48.6 ms, 0.59-0.80, median 0.62)
// with the first row's window built after the paint and 128 keys read at open; at load 15-16, four
// runs: 0.67-1.03 (before 0.52-0.86); a window's first load 25-75 ms; a painted page 10.2-10.9 ms
// against 10.3-14.8 ms (0.94-1.46; before 1.19-1.30). With the headers' section sizes kept by text,
// the cells' bold font the view's own and each column's look made once, and the grid shown before its
// list comes: the commands' part of a load 4.0 -> 2.9 ms, the cells' looks about 0.6 ms less (perf);
// runs alternating with the build before, at load 5-6: 16.2-19.4 ms against 13.6-15.6 ms (0.80-0.90;
// before 0.76-0.82), 25 runs at load 8-17: 0.58-1.01 (one 0.39), median 0.81 (before 0.65-0.96,
// median 0.77); a painted page at load 17-19 1.05-1.21 (before 0.99-1.13). With the rows of a paint read
// by one statement, the check boxes drawn once per look and the cells' texts taken without the value's
// conversion, runs alternating with the build before: at load 2-4, 6 pairs, 0.79-0.90, median 0.86
// (before 0.71-0.86, median 0.81); at load 7.5-10.7, 8 pairs, 0.67-1.14, median 0.87 (before 0.66-1.04,
// median 0.84); at load 11-13, 6 pairs, 0.87-0.90 (before 0.57-1.10, median 0.82); a painted page
// 1.33-1.57 (before 1.03-1.16). With the menu bar no longer repainted when the row's window closes,
// the next automatic number read when first needed, the closed window's signals blocked, the grid's
// permits read in one look-up and the prices' digits written without a print, 38 runs of these steps'
// builds alternating with the build before at load 2.7-14.9: 0.74-1.05, median 0.88, one below 0.8
// (before 0.71-1.04, median 0.85, six below 0.8); the last build alone, 12 pairs: 0.74-1.05, median 0.89
// (before 0.71-0.97, median 0.86); a painted page 1.21-1.49 (before 1.20-1.76). With the plain view at
// the grid's size (at 600 pixels it showed one row fewer: 522 cells against the grid's 540), 5 pairs
// alternating with the build before at load 6-10 (with the grid's column colours filled once a column,
// a hundredth of it, which was not kept):
// 0.944-0.958, median 0.955 (before 0.905-0.920, median 0.914); at load 10-12 0.954-0.962 (before
// 0.923-0.933); a painted page 1.51-1.55 (before 1.45-1.47). Of a load the grid's commands take 0.9 ms
// against 1.55 ms for the plain view's model of 100,000 rows: the rest is the paint, and with the plain
// view painting the grid's looks too (bold cells, the prices' two decimals, the column colours, the
// first row selected) the two read 0.99-1.0.
// Main grid, 50,000 products (the 26 columns of the product list), to the first paint: 61 ms against
// 395 ms for a plain QTableView over the same rows and columns read by plain SQLite into its model
// (0.16, unoptimised build: the grid reads the keys and then only the rows it shows).
// Scanner look-up of the last of 100,000 PLUs in the product list: 1.66 s against 16 us for a plain
// SQLite look-up by the key (about 100,000 times: the list's Find walks the rows one by one, as the
// recordset's Find does). Since the recordset's Find goes by the key (unoptimised build, load 12-15):
// 0.26-0.28 ms against 10.5 us (about 0.04); perf: the recordset's own look-up 15% of it, the list's
// Clone 49% (its fields made anew and every column of the first row copied), then MoveFirst 14% and
// Find's own copy of the row found 13% (the ado layer copies every column of the row at each move). Product picker tree, 100 categories and 20,000 products: 563 ms against
// 122 ms for the same 100 plain queries (4.6 times: each category's query runs through the SQL layer's
// translation and its rows through the recordset).
// Catalogue windows: frmProduct.DetailShow with 1,000 key lists (three combos of them, the other lists
// and the row) 20.4 ms against 0.68 ms for plain SQLite reads of the same rows (30 times: each list is
// copied into an in-memory recordset field by field through the SQL layer); a department renamed in
// its window and saved with Update (form, adapter, row and change script) 275 us against 42 us for a
// plain UPDATE and a file append (6.5 times; the adapter's change alone 135 us).
// System configuration (unoptimised build): frmCfgSys opened on its row, its window of 186 controls
// made and every bound control shown, 14.6 ms against 9.0 ms for a plain SQLite read of the row into a
// plain Qt form of as many controls (1.6 times); a server saved with Update, its name and one of
// twenty tills changed (row, record entry, the till list's rows and block), 6.0 ms against 0.16 ms
// for the plain statements in one transaction plus the two file appends (about 39 times: each of the
// ten till rows goes through the SQL layer's translation and is read back for its record entry).
// Tills (optimised build, offscreen 1000 x 600): the till list of 255 tills, every column, its printer
// columns through the adapter's filter, loaded and scrolled to its end 19-27 ms against 14-15 ms for
// a plain QTableView over the same rows read by plain SQLite and converted alike (1.3-1.8 times). The
// printers' grid of 255 tills with 18 printers each, first paint and each till's printers opened in
// the child band: 11.8-13.7 s against 0.31-0.41 s for plain SQLite reads of each till's printers into
// a plain view (about 35 times): each chapter is found by walking the whole child query again (twice
// per till: the row change and the opening of the row), through the SQL layer's statement. With the
// child rows' keys read once per shape (each chapter then checks only its own rows): 1.1 s against
// 0.38 s plain (2.9 times, unoptimised build). Optimised build, machine under load 15: the till list
// 38-39 ms against 13-17 ms (2.3-3.0 times); the printers' grid 238-306 ms against 313-595 ms for the
// plain pair with the table's primary key (0.5-1.0: the plain view is given a new model per till, the
// grid's child band keeps its own).
// Till settings, part 1 (unoptimised build, offscreen): frmCfgTill made and showing a till (250
// controls on sixteen tabs, every bound control, the 29 value lists with the four query lists read
// again, the unbound settings, rules and samples) 24-33 ms against 5.5-9.4 ms for plain SQLite reads of
// the row and the lists' rows into a plain Qt form of sixteen tabs with as many controls (3.5-4.4 times:
// the lists are built as in-memory recordsets, and the query ones go through the SQL layer); optimised
// build under load, 13-20 ms against 8-12 ms (1.6-2.1 times).
// Table plan (unoptimised build, load 12-16): the customer list of 50,000 customers to the first paint
// 69-75 ms against 269-309 ms for a plain QTableView over the same rows read by plain SQLite (0.25:
// the grid reads the keys, then only the rows it shows); a status level shown in its window with 99
// named categories, each with its analysis rule, 10.8-17.4 ms against 0.28 ms for one joined plain
// SQLite query of the same rule texts (about 60 times: two look-ups per category through the SQL
// layer's translation, besides the level's row and its three lists).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "db/KWDB8.h"
#include "manager/bench/BenchSite.h"
#include "manager/catalogue/clsDepts.h"
#include "manager/catalogue/clsProducts.h"
#include "manager/shell/ui/DetailWindow.h"
#include "manager/sysconfig/clsCfgSys.h"
#include "manager/sysconfig/clsServers.h"
#include "manager/tableplan/clsTableStatusLevels.h"
#include "manager/tillconfig/clsCfgTill.h"
#include "manager/tillconfig/frmCfgTill.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/ado/DataControl.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/PluTree.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/ui/Windows.h"
#include "manager/shell/ui/frmMain.h"
#include "platform/paths/Paths.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/text/Text.h"

using namespace brenlo::manager;

namespace {

constexpr int kRows = 50000;
const char kCreate[] = "CREATE TABLE BenchRows (K INT NOT NULL PRIMARY KEY, T VARCHAR(40) NOT NULL, P MONEY NULL, F BIT NULL)";

using Site = BenchSite;

std::string g_siteRoot;   // the site's folder once made, removed at the end of the run

}  // namespace

BenchSite& TheSite() {
  static Site s = [] {
    Site site;
    char tmpl[] = "/tmp/manager_bench_XXXXXX";
    site.root = mkdtemp(tmpl);
    g_siteRoot = site.root;
    brenlo::paths::SetInstallRoot(site.root);
    std::filesystem::create_directories(site.root + "/UPDSQL/NOW");
    site.db = new clsDB;
    SetSession(site.db);
    if (!site.db->ServerConnect("") || !site.db->LoginDo0("ko", "")) {
      std::fprintf(stderr, "no session below %s\n", site.root.c_str());
      std::exit(1);
    }
    site.db->LiveUse();
    site.db->ScriptDestSet(1);
    Module1().SharedConnection->Execute(kCreate);
    site.script = site.root + "/ROWS.SQL";
    brenlo::text::TextFileWriter w;
    w.Open(site.script, false);
    w.WriteLine("-->TABLE: BenchRows");
    for (int i = 0; i < kRows; ++i) {
      w.WriteLine(brenlo::text::Format("INSERT INTO BenchRows (K, T, P, F) VALUES (%d, 'Row %06d O''Brien', %d.25, %d)", i,
                                       i, i % 1000, i & 1));
      w.WriteLine("--->GO");
    }
    w.Close();
    site.plain = site.root + "/plain.db";
    return site;
  }();
  return s;
}

namespace {

void Clear() { Module1().SharedConnection->Execute("DELETE FROM BenchRows"); }

void BM_ExecFile(benchmark::State& state) {
  Site& s = TheSite();
  QtUiPump qtPump;
  SetUiPump(state.range(0) ? &qtPump : nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    Clear();
    state.ResumeTiming();
    s.db->ExecFile(s.script);
  }
  SetUiPump(nullptr);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ExecFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DBExecSQLFile(benchmark::State& state) {
  Site& s = TheSite();
  for (auto _ : state) {
    state.PauseTiming();
    Clear();
    state.ResumeTiming();
    DBExecSQLFile(s.script.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DBExecSQLFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlainSqliteInserts(benchmark::State& state) {
  sqlite3* db = OpenPlain("CREATE TABLE IF NOT EXISTS BenchRows (K INTEGER PRIMARY KEY, T TEXT NOT NULL, P INTEGER, F INTEGER)");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO BenchRows (K, T, P, F) VALUES (?, ?, ?, ?)", -1, &ins, nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3_exec(db, "DELETE FROM BenchRows", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    for (int i = 0; i < kRows; ++i) {
      std::string t = brenlo::text::Format("Row %06d O'Brien", i);
      sqlite3_bind_int(ins, 1, i);
      sqlite3_bind_text(ins, 2, t.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(ins, 3, (i % 1000) * 10000LL + 2500);
      sqlite3_bind_int(ins, 4, i & 1);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
  }
  sqlite3_finalize(ins);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSqliteInserts)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AdapterChange(benchmark::State& state) {
  TheSite();
  Module1().SharedConnection->Execute("IF NOT EXISTS (SELECT * FROM Depts WHERE DptNo=70) INSERT INTO Depts (DptNo, Name) VALUES (70, 'Seventy')");
  clsDepts depts;
  SetCurrentTable(&depts);
  ado::DataControl dc;
  dc.RecordSource = "SELECT * FROM Depts WHERE DptNo=70";
  dc.OnWillChangeRecord = [&](int r, long c, int& s, ado::Recordset& rs) { depts.WillChangeRecord(r, c, s, rs); };
  dc.OnRecordChangeComplete = [&](int r, long c, const brenlo::sql::SqlError* e, int& s, ado::Recordset& rs) {
    depts.RecordChangeComplete(r, c, e, s, rs);
  };
  dc.Refresh(Module1().SharedConnection.get());
  int n = 0;
  for (auto _ : state) {
    dc.Recordset()->Put("Name", ado::Variant::FromText("Name " + std::to_string(++n)));
    dc.Recordset()->Update();
  }
  SetCurrentTable(nullptr);
}
BENCHMARK(BM_AdapterChange)->Unit(benchmark::kMicrosecond);

void BM_PlainUpdateAndAppend(benchmark::State& state) {
  Site& s = TheSite();
  sqlite3* db = OpenPlain("CREATE TABLE IF NOT EXISTS D (DptNo INTEGER PRIMARY KEY, Name TEXT); INSERT OR IGNORE INTO D VALUES (70, 'x')");
  sqlite3_stmt* up = nullptr;
  sqlite3_prepare_v2(db, "UPDATE D SET Name=? WHERE DptNo=70", -1, &up, nullptr);
  int n = 0;
  const std::string file = s.root + "/plain.SQL";
  for (auto _ : state) {
    std::string name = "Name " + std::to_string(++n);
    sqlite3_bind_text(up, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(up);
    sqlite3_reset(up);
    FILE* f = std::fopen(file.c_str(), "ab");
    std::fprintf(f, "-->TIMESTAMP: 17/12/2026 11:00\r\nUPDATE Depts SET [Name]='%s' WHERE DptNo=70\r\n--->GO\r\n", name.c_str());
    std::fclose(f);
  }
  sqlite3_finalize(up);
  sqlite3_close(db);
}
BENCHMARK(BM_PlainUpdateAndAppend)->Unit(benchmark::kMicrosecond);

// ---- the main grid: 100,000 products loaded to the first paint, then scrolled page by page ----

constexpr int kProducts = 100000;

// The product table holds count products spread over cats categories (filled again only when either
// changes); the categories are the SysValues rows that the product picker reads.
}  // namespace

void FillProducts(int count, int cats) {
  static int filled = 0, filledCats = 0;
  if (filled == count && filledCats == cats) return;
  filled = count;
  filledCats = cats;
  auto& c = Module1().SharedConnection->Sql();
  c.Execute("USE BRENLODB81 DELETE FROM Products");
  c.Execute("DELETE FROM SysValues WHERE FieldName='Category'");
  c.BeginTrans();
  for (int i = 1; i <= cats; ++i)
    c.ExecuteBound("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('Category', ?, 0, 0, ?)",
                   {ado::Variant::FromI4(i), ado::Variant::FromText(brenlo::text::Format("Category %d", i))});
  for (int i = 1; i <= count; ++i)
    c.ExecuteBound("INSERT INTO Products (PLU, Description, ProdCat, ProdType) VALUES (?, ?, ?, 0)",
                   {ado::Variant::FromI4(i), ado::Variant::FromText(brenlo::text::Format("Product %06d", i)), ado::Variant::FromI4(i % cats)});
  c.CommitTrans();
}

void ReconnectAfterMainWindow() {
  Site& site = TheSite();
  if (Module1().SharedConnection) return;
  SetSession(site.db);
  site.db->ServerConnect("");
  site.db->LiveUse();
}

sqlite3* OpenPlain(const char* schema) {
  sqlite3* db = nullptr;
  sqlite3_open(TheSite().plain.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
  return db;
}

namespace {

// The same products in a plain SQLite file (PLU the integer key), for the plain look-ups.
sqlite3* PlainProducts(int count, int cats) {
  const std::string path = TheSite().root + brenlo::text::Format("/plain-products-%d-%d.db", count, cats);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS Products (PLU INTEGER PRIMARY KEY, Description TEXT, ProdCat INT, ProdType INT)",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN; DELETE FROM Products", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Products VALUES (?, ?, ?, 0)", -1, &ins, nullptr);
  for (int i = 1; i <= count; ++i) {
    const std::string d = brenlo::text::Format("Product %06d", i);
    sqlite3_bind_int(ins, 1, i);
    sqlite3_bind_text(ins, 2, d.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(ins, 3, i % cats);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return db;
}

// Shows a top-level window and lets events run until the platform says it is exposed (the offscreen
// platform exposes it at once), so that every repaint below paints into its backing store.
bool ShowExposed(QWidget& window) {
  window.show();
  for (int round = 0; round < 1000 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++round)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return window.windowHandle() && window.windowHandle()->isExposed();
}

// Pages a view from its top to its end in about 200 steps of at least a page, painting each page (a
// model that places its rows as the view reaches them grows the range on the way); the number of
// pages painted.
int ScrollToEnd(QTableView* v) {
  QScrollBar* bar = v->verticalScrollBar();
  int pages = 0;
  for (int value = 0;; value = std::min(value + std::max({1, bar->pageStep(), bar->maximum() / 200}), bar->maximum())) {
    bar->setValue(value);
    v->viewport()->repaint();
    ++pages;
    if (value == bar->maximum()) break;
  }
  return pages;
}

// The cells a page of the view shows (rows by columns, the last ones in part).
double PageCells(QTableView* v) {
  QWidget* port = v->viewport();
  const int rows = v->rowAt(port->height() - 1) - v->rowAt(0) + 1, columns = v->columnAt(port->width() - 1) - v->columnAt(0) + 1;
  return static_cast<double>(rows) * columns;
}

// Argument: the number of products.
void BM_MainGridProducts(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillProducts(static_cast<int>(state.range(0)));
  frmMain main;
  main.resize(1000, 700);
  if (!ShowExposed(main)) {
    state.SkipWithError("the window was not exposed");
    return;
  }
  main.db.ServerConnect("");
  main.db.LiveUse();
  main.db.LoginDo0("ko", "");
  for (auto _ : state) {
    main.frame->ToolDo("ID_ClearAll");
    main.frame->ToolDo("ID_Products");
    main.grid->ug1->viewport()->repaint();
  }
  main.grid->model0->ReadAllRows();   // the rows placed after the first paint
  state.counters["rows"] = main.grid->model0->rowCount();
  main.grid->ug1->scrollToTop();
  state.counters["cells"] = PageCells(main.grid->ug1);
  state.counters["last"] = main.grid->ug1->rowAt(main.grid->ug1->viewport()->height() - 2);
}

class PlainModel : public QAbstractTableModel {
 public:
  std::vector<std::vector<QVariant>> rows;
  int cols = 0;
  int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(rows.size()); }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return cols; }
  QVariant data(const QModelIndex& i, int role) const override {
    return role == Qt::DisplayRole ? rows[static_cast<size_t>(i.row())][static_cast<size_t>(i.column())] : QVariant();
  }
};

// Lets events run as a user's pause after a load does: until the grid has placed every row of its list
// (the keys read in idle time) and what the load left queued has run.
void SettleGrid(frmMain& main) {
  for (int round = 0; round < 100000 && main.grid->model0->canFetchMore(QModelIndex()); ++round)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  for (int round = 0; round < 3; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents);
  // What was left to be deleted goes, as when the program's event loop gets control back (the
  // benchmark runs none: without this every closed window would stay).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The main grid over 100,000 products and a plain QTableView over a plain model of the same rows, in
// one window each, side by side in one run. The plain view holds the product list's rows and columns
// read into memory before any timing, shows them at the grid's size, column widths and 20-pixel rows, so
// that a page paints the cells the grid's does; only the view is measured.
class GridBesidePlain {
 public:
  bool Open(benchmark::State& state) {
    main_.resize(1000, 700);
    if (!ShowExposed(main_)) return Fail(state, "the main window was not exposed");
    main_.db.ServerConnect("");
    main_.db.LiveUse();
    main_.db.LoginDo0("ko", "");
    // A user's first list in a window opens its connection; the loads after it (the ones measured)
    // take it over from the list before.
    first_ = GridLoad();
    if (main_.grid->model0->rowCount() < kProducts) return Fail(state, "the grid did not place every product");
    QTableView* grid = main_.grid->ug1;
    for (int c = 0; c < grid->model()->columnCount(); ++c) widths_.push_back(grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
    plainFrame_.resize(1000, 700);
    view_ = new QTableView(&plainFrame_);
    // The grid's size: its page shows as many rows as the grid's does (one row fewer in 600 pixels).
    view_->setGeometry(0, 0, grid->width(), grid->height());
    view_->verticalHeader()->setDefaultSectionSize(20);
    if (!ShowExposed(plainFrame_)) return Fail(state, "the plain window was not exposed");
    PlainLoad();
    return true;
  }

  // Load to the first paint: the list before closed, the product list opened and its first page
  // painted; then the pause after it, untimed.
  double GridLoad() {
    const auto t0 = std::chrono::steady_clock::now();
    main_.frame->ToolDo("ID_ClearAll");
    main_.frame->ToolDo("ID_Products");
    main_.grid->ug1->viewport()->repaint();
    const double s = Seconds(t0);
    SettleGrid(main_);
    return s;
  }
  double PlainLoad() {
    const auto t0 = std::chrono::steady_clock::now();
    view_->setModel(nullptr);
    view_->setModel(Rows());
    for (int c = 0; c < static_cast<int>(widths_.size()) && c < Rows()->cols; ++c)
      widths_[static_cast<size_t>(c)] ? view_->setColumnWidth(c, widths_[static_cast<size_t>(c)]) : view_->setColumnHidden(c, true);
    view_->viewport()->repaint();
    return Seconds(t0);
  }
  // A painted page: a list just loaded paged from its top to its end, the time over the pages.
  double GridPage() {
    GridLoad();
    return TimedPages(main_.grid->ug1);
  }
  double PlainPage() {
    PlainLoad();
    return TimedPages(view_);
  }

  void Counters(benchmark::State& state) {
    state.counters["first_load_s"] = first_;
    state.counters["rows"] = main_.grid->model0->rowCount();
    state.counters["plain_rows"] = Rows()->rowCount();
    for (QTableView* v : {main_.grid->ug1, view_}) v->scrollToTop();
    state.counters["cells"] = PageCells(main_.grid->ug1);
    state.counters["plain_cells"] = PageCells(view_);
  }

  // The product list's rows as texts, read once (before a main window replaces the session's
  // connection).
  static PlainModel* Rows() {
    static PlainModel* model = [] {
      auto* m = new PlainModel;
      ado::Recordset rs;
      rs.Open(clsProducts::ListQuery(), *Module1().SharedConnection, ado::adOpenStatic);
      m->cols = rs.FieldCount();
      for (; !rs.IsEOF(); rs.MoveNext()) {
        std::vector<QVariant> row;
        for (int c = 0; c < m->cols; ++c) row.push_back(QString::fromStdString(rs.Get(c).IsNull() ? "" : rs.Get(c).AsText()));
        m->rows.push_back(std::move(row));
      }
      return m;
    }();
    return model;
  }
 private:
  static bool Fail(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
    return false;
  }
  static double TimedPages(QTableView* v) {
    const auto t0 = std::chrono::steady_clock::now();
    const int pages = ScrollToEnd(v);
    return Seconds(t0) / pages;
  }

  frmMain main_;
  QWidget plainFrame_;
  QTableView* view_ = nullptr;
  std::vector<int> widths_;
  double first_ = 0;
};

// The grid and the plain view in turn, several passes of each in the order grid, plain, plain, grid,
// grid ..., so that the machine's drift weighs on both alike; each side's figure is the median of its
// passes (counters grid_s and plain_s), the least and greatest ratio of a round show the spread.
// Argument: the load to the first paint (0; 15 rounds) or a painted page (1; 5 rounds of 200 pages).

void BM_MainGridBesidePlainView(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillProducts();
  const bool page = state.range(0) != 0;
  std::vector<double> grids, plains, ratios;
  GridBesidePlain::Rows();
  for (auto _ : state) {
    GridBesidePlain pair;
    if (!pair.Open(state)) return;
    for (int round = 0, rounds = page ? 5 : 15; round < rounds; ++round) {
      double grid = 0, plain = 0;
      for (int side = 0; side < 2; ++side) {
        if ((side == 0) == (round % 2 == 0)) grid = page ? pair.GridPage() : pair.GridLoad();
        else plain = page ? pair.PlainPage() : pair.PlainLoad();
      }
      grids.push_back(grid);
      plains.push_back(plain);
      ratios.push_back(plain / grid);
    }
    state.SetIterationTime(brenlo::bench::Median(grids));
    pair.Counters(state);
  }
  ReconnectAfterMainWindow();
  if (grids.empty()) return;
  state.counters["grid_s"] = brenlo::bench::Median(grids);
  state.counters["plain_s"] = brenlo::bench::Median(plains);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_MainGridBesidePlainView)->ArgName("page")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// ---- the main grid with 50,000 products against a plain QTableView over rows read by plain SQLite ----

constexpr int kGridProducts = 50000;

BENCHMARK(BM_MainGridProducts)->Arg(kGridProducts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The grid's rows and columns (the product list's query) copied into a plain SQLite file; the timing
// reads them all with plain SQLite into a table model and paints the view's first page.
void BM_PlainSqliteGrid50k(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillProducts(kGridProducts);
  const std::string path = TheSite().root + "/plain-grid-50k.db";
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  ado::Recordset rs;
  rs.Open(clsProducts::ListQuery(), *Module1().SharedConnection, ado::adOpenStatic);
  const int cols = rs.FieldCount();
  std::string create = "CREATE TABLE Products (", insert = "INSERT INTO Products VALUES (";
  for (int c = 0; c < cols; ++c) {
    create += (c ? ", [" : "[") + rs.Fields(c).Name + "]";
    insert += c ? ", ?" : "?";
  }
  sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &ins, nullptr);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    for (int c = 0; c < cols; ++c) {
      const ado::Variant v = rs.Get(c);
      if (v.IsNull() || v.IsEmpty()) sqlite3_bind_null(ins, c + 1);
      else sqlite3_bind_text(ins, c + 1, v.AsText().c_str(), -1, SQLITE_TRANSIENT);
    }
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  QWidget frame;
  frame.resize(1000, 700);
  auto* view = new QTableView(&frame);
  view->setGeometry(0, 0, 1000, 600);
  if (!ShowExposed(frame)) {
    state.SkipWithError("the window was not exposed");
    return;
  }
  PlainModel model;
  for (auto _ : state) {
    view->setModel(nullptr);
    model.rows.clear();
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Products ORDER BY PLU", -1, &all, nullptr);
    model.cols = sqlite3_column_count(all);
    while (sqlite3_step(all) == SQLITE_ROW) {
      std::vector<QVariant> row;
      row.reserve(static_cast<size_t>(model.cols));
      for (int c = 0; c < model.cols; ++c) {
        const unsigned char* t = sqlite3_column_text(all, c);
        row.push_back(QString::fromUtf8(t ? reinterpret_cast<const char*>(t) : ""));
      }
      model.rows.push_back(std::move(row));
    }
    sqlite3_finalize(all);
    view->setModel(&model);
    view->viewport()->repaint();
  }
  view->setModel(nullptr);
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(model.rows.size());
  state.counters["cols"] = model.cols;
}
BENCHMARK(BM_PlainSqliteGrid50k)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the scanner's look-up: the last PLU of the 100,000-row product list ----

void BM_ScrollGridToPlu(benchmark::State& state) {
  TheSite();
  FillProducts();
  frmMain main;
  main.resize(1000, 700);
  main.show();
  main.db.ServerConnect("");
  main.db.LiveUse();
  main.db.LoginDo0("ko", "");
  main.frame->ToolDo("ID_Products");
  bool found = false;
  for (auto _ : state) found = main.frame->ScrollGridToPlu(std::to_string(kProducts), false);
  state.counters["found"] = found;
  state.counters["top"] = main.grid->ug1->rowAt(0) + 1;
}
BENCHMARK(BM_ScrollGridToPlu)->Unit(benchmark::kMillisecond);

void BM_PlainPluLookup(benchmark::State& state) {
  ReconnectAfterMainWindow();
  static sqlite3* db = PlainProducts(kProducts, 20);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid FROM Products WHERE PLU=?", -1, &q, nullptr);
  int64_t row = 0;
  for (auto _ : state) {
    sqlite3_bind_int(q, 1, kProducts);
    if (sqlite3_step(q) == SQLITE_ROW) row = sqlite3_column_int64(q, 0);
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
  state.counters["row"] = static_cast<double>(row);
}
BENCHMARK(BM_PlainPluLookup)->Unit(benchmark::kMicrosecond);

// ---- the product picker's tree: 100 categories, 20,000 products ----

constexpr int kTreeProducts = 20000, kTreeCategories = 100;

void BM_LoadTree(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillProducts(kTreeProducts, kTreeCategories);
  std::vector<PluTreeNode> tree;
  for (auto _ : state) LoadPluTree(tree);
  size_t products = 0;
  for (const PluTreeNode& c : tree) products += c.children.size();
  state.counters["categories"] = static_cast<double>(tree.size());
  state.counters["products"] = static_cast<double>(products);
}
BENCHMARK(BM_LoadTree)->Unit(benchmark::kMillisecond);

void BM_PlainTreeRead(benchmark::State& state) {
  static sqlite3* db = PlainProducts(kTreeProducts, kTreeCategories);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT PLU, Description FROM Products WHERE ProdCat=? AND PLU < 99999999999999 AND ProdType <> 90 ORDER BY PLU",
                     -1, &q, nullptr);
  std::vector<std::vector<std::string>> tree;
  for (auto _ : state) {
    tree.assign(kTreeCategories, {});
    for (int cat = 1; cat <= kTreeCategories; ++cat) {
      sqlite3_bind_int(q, 1, cat - 1);
      while (sqlite3_step(q) == SQLITE_ROW)
        tree[static_cast<size_t>(cat - 1)].push_back(std::to_string(sqlite3_column_int64(q, 0)) + " " +
                                                     reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
      sqlite3_reset(q);
    }
  }
  sqlite3_finalize(q);
  size_t products = 0;
  for (const auto& c : tree) products += c.size();
  state.counters["products"] = static_cast<double>(products);
}
BENCHMARK(BM_PlainTreeRead)->Unit(benchmark::kMillisecond);

// ---- the catalogue editors' windows ----

constexpr int kListHeaders = 1000;

// frmProduct.DetailShow of one product with 1,000 key lists (three list combos, each with all of them).
void BM_ProductDetailShow(benchmark::State& state) {
  ReconnectAfterMainWindow();
  auto& c = Module1().SharedConnection->Sql();
  c.Execute("DELETE FROM ListHdrs WHERE ListNo>0");
  c.BeginTrans();
  for (int i = 1; i <= kListHeaders; ++i)
    c.ExecuteBound("INSERT INTO ListHdrs (ListNo, Description) VALUES (?, ?)",
                   {ado::Variant::FromI4(i), ado::Variant::FromText(brenlo::text::Format("List %04d", i))});
  c.CommitTrans();
  c.Execute("IF NOT EXISTS (SELECT * FROM Products WHERE PLU=4711) INSERT INTO Products (PLU, Description) VALUES (4711, 'Bench')");
  clsProducts products;
  SetCurrentTable(&products);
  ado::Recordset row;
  row.Open("SELECT * FROM Products WHERE PLU=4711", *Module1().SharedConnection, ado::adOpenStatic);
  for (auto _ : state) products.DetailShow(row);
  state.counters["lists"] = products.Product().dcListCond.list ? products.Product().dcListCond.list->Count() : 0;
  SetCurrentTable(nullptr);
}
BENCHMARK(BM_ProductDetailShow)->Unit(benchmark::kMillisecond);

// The same reads in plain SQLite: the product row and the three lists' rows.
void BM_PlainProductReads(benchmark::State& state) {
  Site& s = TheSite();
  sqlite3* db = nullptr;
  sqlite3_open((s.root + "/plain-lists.db").c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS ListHdrs (ListNo INTEGER PRIMARY KEY, Description TEXT);"
                   "CREATE TABLE IF NOT EXISTS Products (PLU INTEGER PRIMARY KEY, Description TEXT, Price1 REAL)",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN; DELETE FROM ListHdrs; INSERT OR IGNORE INTO Products VALUES (4711, 'Bench', 1.5)", nullptr, nullptr, nullptr);
  for (int i = 1; i <= kListHeaders; ++i)
    sqlite3_exec(db, brenlo::text::Format("INSERT INTO ListHdrs VALUES (%d, 'List %04d')", i, i).c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* product = nullptr;
  sqlite3_stmt* lists = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM Products WHERE PLU=4711", -1, &product, nullptr);
  sqlite3_prepare_v2(db, "SELECT ListNo, printf('%-5d', ListNo) || Description FROM ListHdrs ORDER BY ListNo", -1, &lists, nullptr);
  size_t rows = 0;
  for (auto _ : state) {
    while (sqlite3_step(product) == SQLITE_ROW) ++rows;
    sqlite3_reset(product);
    for (int combo = 0; combo < 3; ++combo) {
      std::vector<std::pair<int, std::string>> entries;
      while (sqlite3_step(lists) == SQLITE_ROW)
        entries.emplace_back(sqlite3_column_int(lists, 0), reinterpret_cast<const char*>(sqlite3_column_text(lists, 1)));
      sqlite3_reset(lists);
      rows += entries.size();
    }
  }
  sqlite3_finalize(product);
  sqlite3_finalize(lists);
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainProductReads)->Unit(benchmark::kMillisecond);

// A department renamed in its window and saved with Update: form, adapter, row and change script
// (against BM_PlainUpdateAndAppend).
void BM_DeptFormUpdate(benchmark::State& state) {
  ReconnectAfterMainWindow();
  Module1().SharedConnection->Execute("IF NOT EXISTS (SELECT * FROM Depts WHERE DptNo=71) INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (71, 0, 'x')");
  clsDepts depts;
  SetCurrentTable(&depts);
  ado::Recordset row;
  row.Open("SELECT * FROM Depts WHERE DptNo=71", *Module1().SharedConnection, ado::adOpenStatic);
  depts.DetailShow(row);
  frmDeptForm& f = depts.Dept();
  int n = 0;
  for (auto _ : state) {
    f.txtName.UserText("Name " + std::to_string(++n));
    f.CommandClick(1);
  }
  SetCurrentTable(nullptr);
}
BENCHMARK(BM_DeptFormUpdate)->Unit(benchmark::kMicrosecond);

// ---- the system configuration windows ----

// A detail form's window made and the form shown on a row, each time round; its controls counted.
template <class Form>
void ShowFormOnRow(benchmark::State& state, clsDBTable& adapter, const char* rowQuery, const char* shown, int width,
                   int height) {
  SetCurrentTable(&adapter);
  ado::Recordset row;
  row.Open(rowQuery, *Module1().SharedConnection, ado::adOpenStatic);
  for (auto _ : state) {
    Form form;
    DetailWindow window(form);
    window.resize(width, height);
    window.show();
    form.EnableEditControls(true);
    form.DetailShow(row);
    window.ShowControls();
    benchmark::DoNotOptimize(form.C(shown).text);
  }
  state.counters["controls"] = static_cast<double>(Form().Controls().size());
  SetCurrentTable(nullptr);
}

// The controls of a form by the plain widget that stands for each: line edits, check boxes, combos.
void CountPlainControls(const DetailForm& form, int& texts, int& checks, int& combos) {
  texts = checks = combos = 0;
  for (const auto& c : form.Controls()) {
    texts += c->kind == ControlKind::Text || c->kind == ControlKind::Label;
    checks += c->kind == ControlKind::Check || c->kind == ControlKind::Option;
    combos += c->kind == ControlKind::Combo;
  }
}

// frmCfgSys opened on the system row: its window made and every bound control shown.
void BM_CfgSysOpen(benchmark::State& state) {
  ReconnectAfterMainWindow();
  EnsureSystemRow();
  clsCfgSys sys;
  ShowFormOnRow<frmCfgSysForm>(state, sys, "SELECT * FROM CfgSys WHERE Numb=1", "txtShortName", 900, 700);
}
BENCHMARK(BM_CfgSysOpen)->Unit(benchmark::kMillisecond);

// The same row read by plain SQLite (a copy of its columns) into a plain Qt form of as many line
// edits, check boxes and combo boxes.
void BM_PlainCfgSysForm(benchmark::State& state) {
  ReconnectAfterMainWindow();
  EnsureSystemRow();
  ado::Recordset rs;
  rs.Open("SELECT * FROM CfgSys WHERE Numb=1", *Module1().SharedConnection, ado::adOpenStatic);
  const std::string path = TheSite().root + "/plain-cfgsys.db";
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  std::string create = "CREATE TABLE CfgSys (", insert = "INSERT INTO CfgSys VALUES (";
  for (int c = 0; c < rs.FieldCount(); ++c) {
    create += (c ? ", [" : "[") + rs.Fields(c).Name + "]";
    insert += c ? ", ?" : "?";
  }
  sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &ins, nullptr);
  for (int c = 0; c < rs.FieldCount(); ++c) {
    const ado::Variant v = rs.Get(c);
    if (v.IsNull() || v.IsEmpty()) sqlite3_bind_null(ins, c + 1);
    else sqlite3_bind_text(ins, c + 1, v.AsText().c_str(), -1, SQLITE_TRANSIENT);
  }
  sqlite3_step(ins);
  sqlite3_finalize(ins);
  int texts = 0, checks = 0, combos = 0;
  CountPlainControls(frmCfgSysForm(), texts, checks, combos);
  for (auto _ : state) {
    sqlite3_stmt* one = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM CfgSys WHERE Numb=1", -1, &one, nullptr);
    std::vector<QString> values;
    if (sqlite3_step(one) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(one); ++c) {
        const unsigned char* t = sqlite3_column_text(one, c);
        values.push_back(QString::fromUtf8(t ? reinterpret_cast<const char*>(t) : ""));
      }
    sqlite3_finalize(one);
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    auto* page = new QWidget;
    auto* layout = new QFormLayout(page);
    tabs->addTab(page, "General");
    size_t v = 0;
    auto next = [&] { return values.empty() ? QString() : values[v++ % values.size()]; };
    for (int i = 0; i < texts; ++i) layout->addRow("Text", new QLineEdit(next(), page));
    for (int i = 0; i < checks; ++i) {
      auto* box = new QCheckBox("Check", page);
      box->setChecked(next() != "0");
      layout->addRow(box);
    }
    for (int i = 0; i < combos; ++i) {
      auto* combo = new QComboBox(page);
      combo->addItem(next());
      layout->addRow("List", combo);
    }
    window.resize(900, 700);
    window.show();
    benchmark::DoNotOptimize(values.size());
  }
  sqlite3_close(db);
  state.counters["controls"] = texts + checks + combos;
}
BENCHMARK(BM_PlainCfgSysForm)->Unit(benchmark::kMillisecond);

constexpr int kBenchTills = 20;

// One server saved with Update in its window: the name changed and one till of twenty ticked or
// cleared, so the row, its script entry and the till list's block are written each time.
void BM_ServerUpdateWithTills(benchmark::State& state) {
  ReconnectAfterMainWindow();
  auto& c = Module1().SharedConnection->Sql();
  c.Execute("IF NOT EXISTS (SELECT * FROM Servers WHERE SrvNo=77) INSERT INTO Servers (SrvNo, Name) VALUES (77, 'Bench')");
  for (int t = 1; t <= kBenchTills; ++t)
    c.ExecuteBound("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=?) INSERT INTO CfgTills (TillNo, Name) VALUES (?, ?)",
                   {ado::Variant::FromI4(t), ado::Variant::FromI4(t), ado::Variant::FromText("Till")});
  clsServers servers;
  SetCurrentTable(&servers);
  ado::Recordset row;
  row.Open("SELECT * FROM Servers WHERE SrvNo=77", *Module1().SharedConnection, ado::adOpenStatic);
  servers.DetailShow(row);
  frmServerForm& f = servers.Server();
  int n = 0;
  for (auto _ : state) {
    ++n;
    f.txtName.UserText("Server " + std::to_string(n));
    f.lvServerTills.UserTick(n % kBenchTills, !f.lvServerTills.entries[static_cast<size_t>(n % kBenchTills)].ticked);
    f.CommandClick(1);
  }
  state.counters["barred"] = static_cast<double>(
      Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM SysValues WHERE FieldName='ServerTills00077'").AsI4());
  SetCurrentTable(nullptr);
}
BENCHMARK(BM_ServerUpdateWithTills)->Unit(benchmark::kMicrosecond);

// The same in plain SQLite: the server's UPDATE, the DELETE of its till rows and an INSERT per barred
// till in one transaction, then the two script files appended.
void BM_PlainServerUpdate(benchmark::State& state) {
  Site& s = TheSite();
  sqlite3* db = OpenPlain("CREATE TABLE IF NOT EXISTS S (SrvNo INTEGER PRIMARY KEY, Name TEXT); INSERT OR IGNORE INTO S VALUES (77, 'x');"
                          "CREATE TABLE IF NOT EXISTS V (FieldName TEXT, FieldIndex INT, PRIMARY KEY (FieldName, FieldIndex))");
  sqlite3_stmt* up = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "UPDATE S SET Name=? WHERE SrvNo=77", -1, &up, nullptr);
  sqlite3_prepare_v2(db, "DELETE FROM V WHERE FieldName='ServerTills00077'", -1, &del, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO V VALUES ('ServerTills00077', ?)", -1, &ins, nullptr);
  std::vector<bool> barred(kBenchTills, false);
  int n = 0;
  for (auto _ : state) {
    ++n;
    barred[static_cast<size_t>(n % kBenchTills)] = !barred[static_cast<size_t>(n % kBenchTills)];
    const std::string name = "Server " + std::to_string(n);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_text(up, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(up);
    sqlite3_reset(up);
    sqlite3_step(del);
    sqlite3_reset(del);
    for (int t = 0; t < kBenchTills; ++t) {
      if (!barred[static_cast<size_t>(t)]) continue;
      sqlite3_bind_int(ins, 1, t + 1);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    FILE* f = std::fopen((s.root + "/plain-servers.SQL").c_str(), "ab");
    std::fprintf(f, "-->TIMESTAMP: 17/12/2026 11:00\r\n UPDATE Servers\r\n SET [Name]='%s'\r\n WHERE SrvNo=77\r\n--->GO\r\n",
                 name.c_str());
    std::fclose(f);
    f = std::fopen((s.root + "/plain-sysvalues.SQL").c_str(), "ab");
    std::fprintf(f, "-->TIMESTAMP: 17/12/2026 11:00\r\nDELETE FROM [SysValues] WHERE [FieldName] = 'ServerTills00077'\r\n--->GO\r\n");
    for (int t = 0; t < kBenchTills; ++t)
      if (barred[static_cast<size_t>(t)])
        std::fprintf(f, " INSERT SysValues\r\n([FieldName],[FieldIndex])\r\n VALUES ('ServerTills00077', %d)\r\n--->GO\r\n", t + 1);
    std::fclose(f);
  }
  sqlite3_finalize(up);
  sqlite3_finalize(del);
  sqlite3_finalize(ins);
  sqlite3_close(db);
}
BENCHMARK(BM_PlainServerUpdate)->Unit(benchmark::kMicrosecond);

// ---- the tills: 255 till rows through the printer filter; 255 tills with 18 printers each ----

constexpr int kTills = 255;
const char* const kPrinterNames[18] = {"RECEIPT", "BILL", "SLIP", "REPORT", "KITCHEN1", "KITCHEN2", "KITCHEN3",
                                       "KITCHEN4", "KITCHEN5", "KITCHEN6", "KITCHEN7", "KITCHEN8", "KITCHEN9", "AUDIT",
                                       "CHEQUE", "EFT", "VOUCHER", "DISPLAY"};

void FillTills() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  auto& c = Module1().SharedConnection->Sql();
  c.Execute("DELETE FROM Printers");
  c.Execute("DELETE FROM CfgTills");
  c.BeginTrans();
  for (int t = 1; t <= kTills; ++t) {
    c.ExecuteBound("INSERT INTO CfgTills (TillNo, Name, PrRct, PrBil) VALUES (?, ?, ?, 'FFBILL')",
                   {ado::Variant::FromI4(t), ado::Variant::FromText(brenlo::text::Format("Till %d", t)),
                    ado::Variant::FromText(brenlo::text::Format("%02XRECEIPT", t % 255))});
    for (const char* name : kPrinterNames)
      c.ExecuteBound("INSERT INTO Printers (TillNo, Name) VALUES (?, ?)", {ado::Variant::FromI4(t), ado::Variant::FromText(name)});
  }
  c.CommitTrans();
}

// The rows of a query copied into a plain SQLite file under the same table name (text values).
sqlite3* PlainCopy(const std::string& file, const std::string& table, const std::string& query) {
  const std::string path = TheSite().root + "/" + file;
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  ado::Recordset rs;
  rs.Open(query, *Module1().SharedConnection, ado::adOpenStatic);
  std::string create = "CREATE TABLE " + table + " (", insert = "INSERT INTO " + table + " VALUES (";
  for (int c = 0; c < rs.FieldCount(); ++c) {
    create += (c ? ", [" : "[") + rs.Fields(c).Name + "]";
    insert += c ? ", ?" : "?";
  }
  sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &ins, nullptr);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    for (int c = 0; c < rs.FieldCount(); ++c) {
      const ado::Variant v = rs.Get(c);
      if (v.IsNull() || v.IsEmpty()) sqlite3_bind_null(ins, c + 1);
      else sqlite3_bind_text(ins, c + 1, v.AsText().c_str(), -1, SQLITE_TRANSIENT);
    }
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return db;
}

// Reads a plain query's rows into a model; printer columns ("Pr..." and "prDsp..") shown as the till list
// shows them ("--" or "Till n").
void PlainRows(sqlite3* db, const std::string& query, PlainModel& model, bool printerColumns) {
  model.rows.clear();
  sqlite3_stmt* all = nullptr;
  sqlite3_prepare_v2(db, query.c_str(), -1, &all, nullptr);
  model.cols = sqlite3_column_count(all);
  std::vector<bool> printer(static_cast<size_t>(model.cols), false);
  for (int c = 0; printerColumns && c < model.cols; ++c) {
    const std::string name = sqlite3_column_name(all, c);
    printer[static_cast<size_t>(c)] = (name.rfind("Pr", 0) == 0 && name.size() == 5) || name.rfind("prDsp", 0) == 0;
  }
  while (sqlite3_step(all) == SQLITE_ROW) {
    std::vector<QVariant> row;
    row.reserve(static_cast<size_t>(model.cols));
    for (int c = 0; c < model.cols; ++c) {
      const unsigned char* t = sqlite3_column_text(all, c);
      QString text = QString::fromUtf8(t ? reinterpret_cast<const char*>(t) : "");
      if (printer[static_cast<size_t>(c)] && text.size() >= 2)
        text = text.startsWith("FF") ? QString("--") : QString("Till %1").arg(text.left(2).toInt(nullptr, 16));
      row.push_back(text);
    }
    model.rows.push_back(std::move(row));
  }
  sqlite3_finalize(all);
}

// The till list (every column of 255 tills, printer columns through the adapter's filter), loaded and
// scrolled to its end.
void BM_TillList(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillTills();
  frmMain main;
  main.resize(1000, 700);
  main.show();
  main.db.ServerConnect("");
  main.db.LiveUse();
  main.db.LoginDo0("ko", "");
  for (auto _ : state) {
    main.frame->ToolDo("ID_ClearAll");
    main.frame->ToolDo("ID_CfgTill");
    main.grid->ug1->viewport()->repaint();
    ScrollToEnd(main.grid->ug1);
  }
  state.counters["rows"] = main.grid->model0->RecordRows();
}
BENCHMARK(BM_TillList)->Unit(benchmark::kMillisecond);

void BM_PlainTillList(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillTills();
  sqlite3* db = PlainCopy("plain-tills.db", "CfgTills", "SELECT * FROM CfgTills ORDER BY TillNo");
  QWidget frame;
  frame.resize(1000, 700);
  auto* view = new QTableView(&frame);
  view->setGeometry(0, 0, 1000, 600);
  frame.show();
  PlainModel model;
  for (auto _ : state) {
    view->setModel(nullptr);
    PlainRows(db, "SELECT * FROM CfgTills ORDER BY TillNo", model, true);
    view->setModel(&model);
    view->viewport()->repaint();
    ScrollToEnd(view);
  }
  view->setModel(nullptr);
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(model.rows.size());
}
BENCHMARK(BM_PlainTillList)->Unit(benchmark::kMillisecond);

// The printers' grid of 255 tills with 18 printers each: the first paint, then each till's printers
// opened in the child band.
void BM_PrintersGrid(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillTills();
  frmMain main;
  main.resize(1000, 700);
  main.show();
  main.db.ServerConnect("");
  main.db.LiveUse();
  main.db.LoginDo0("ko", "");
  for (auto _ : state) {
    main.frame->ToolDo("ID_ClearAll");
    main.frame->ToolDo("ID_Printers");
    main.grid->ug1->viewport()->repaint();
    for (int row = 0; row < kTills; ++row) {
      main.grid->ug1->setCurrentIndex(main.grid->model0->index(row, 0));
      main.grid->band1->viewport()->repaint();
    }
  }
  state.counters["child"] = main.grid->model1->RecordRows();
}
BENCHMARK(BM_PrintersGrid)->Unit(benchmark::kMillisecond);

void BM_PlainPrintersGrid(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillTills();
  sqlite3* db = PlainCopy("plain-printers.db", "Printers", "SELECT * FROM Printers ORDER BY TillNo, Name");
  // The table's primary key, as the plain reads of each till's printers would have it.
  sqlite3_exec(db, "CREATE UNIQUE INDEX PrintersPrimary ON Printers (TillNo, Name)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE CfgTills (TillNo INT)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "INSERT INTO CfgTills SELECT DISTINCT TillNo FROM Printers", nullptr, nullptr, nullptr);
  QWidget frame;
  frame.resize(1000, 700);
  auto* tills = new QTableView(&frame);
  tills->setGeometry(0, 0, 1000, 300);
  auto* printers = new QTableView(&frame);
  printers->setGeometry(0, 300, 1000, 300);
  frame.show();
  PlainModel tillModel, printerModel;
  for (auto _ : state) {
    tills->setModel(nullptr);
    PlainRows(db, "SELECT TillNo FROM CfgTills ORDER BY TillNo", tillModel, false);
    tills->setModel(&tillModel);
    tills->viewport()->repaint();
    for (int row = 0; row < kTills; ++row) {
      printers->setModel(nullptr);
      PlainRows(db, "SELECT * FROM Printers WHERE TillNo='" + tillModel.rows[static_cast<size_t>(row)][0].toString().toStdString() + "'",
                printerModel, false);
      printers->setModel(&printerModel);
      printers->viewport()->repaint();
    }
  }
  printers->setModel(nullptr);
  tills->setModel(nullptr);
  sqlite3_close(db);
  state.counters["child"] = static_cast<double>(printerModel.rows.size());
}
BENCHMARK(BM_PlainPrintersGrid)->Unit(benchmark::kMillisecond);

// ---- the till settings window, part 1 ----

// Till 2 with its printers set, and rows for the window's query lists and loyalty schemes.
void FillTillSettings() {
  auto& c = Module1().SharedConnection->Sql();
  c.Execute("DELETE FROM CfgTills WHERE TillNo=2");
  c.Execute("INSERT INTO CfgTills (TillNo, Name, PrBil, PrRct, LoySchemeUse1) VALUES (2, 'Bar', '01BILL', '02RECEIPT', 3)");
  for (const char* table : {"ScreenModes", "TimePlans", "Macros", "Loyalty5"}) {
    std::string clear = "DELETE FROM ";
    clear += table;
    c.Execute(clear);
  }
  c.Execute("DELETE FROM SysValues WHERE FieldName='TextScheme'");
  c.BeginTrans();
  for (int i = 1; i <= 10; ++i) {
    const ado::Variant n = ado::Variant::FromI4(i);
    c.ExecuteBound("INSERT INTO ScreenModes (ScrnNo, Description) VALUES (?, 'Screen')", {n});
    c.ExecuteBound("INSERT INTO TimePlans (PlanNo, Name) VALUES (?, 'Plan')", {n});
    c.ExecuteBound("INSERT INTO Macros (MacNo, Description) VALUES (?, 'Macro')", {n});
    c.ExecuteBound("INSERT INTO Loyalty5 (SchemeNo, Name) VALUES (?, 'Scheme')", {n});
    c.ExecuteBound("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('TextScheme', ?, 'Scheme')", {n});
  }
  c.CommitTrans();
}

// frmCfgTill showing till 2: its window made, every bound control, the 29 value lists (the query
// ones read again), the unbound settings, the rules and the two samples.
void BM_CfgTillShow(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillTillSettings();
  clsCfgTill till;
  ShowFormOnRow<frmCfgTillForm>(state, till, "SELECT * FROM CfgTills WHERE TillNo=2", "labRct", 1000, 750);
}
BENCHMARK(BM_CfgTillShow)->Unit(benchmark::kMillisecond);

// The same row and list rows read by plain SQLite into a plain Qt form of sixteen tabs with as many
// line edits, check boxes and combo boxes (the combos filled with their rows).
void BM_PlainCfgTillForm(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillTillSettings();
  sqlite3* db = PlainCopy("plain-cfgtill.db", "CfgTills", "SELECT * FROM CfgTills WHERE TillNo=2");
  const char* const lists[][2] = {{"ScreenModes", "SELECT ScrnNo, Description FROM ScreenModes"},
                                  {"TimePlans", "SELECT PlanNo, Name FROM TimePlans"},
                                  {"Macros", "SELECT MacNo, Description FROM Macros"},
                                  {"Loyalty5", "SELECT SchemeNo, Name FROM Loyalty5"},
                                  {"SysValues", "SELECT FieldIndex, sValue FROM SysValues WHERE FieldName='TextScheme'"}};
  std::vector<sqlite3*> listDbs;
  for (const auto& l : lists) {
    std::string file = "plain-";
    file += l[0];
    file += ".db";
    listDbs.push_back(PlainCopy(file, l[0], l[1]));
  }
  int texts = 0, checks = 0, combos = 0;
  CountPlainControls(frmCfgTillForm(), texts, checks, combos);
  for (auto _ : state) {
    auto read = [](sqlite3* from, const char* query) {
      std::vector<QString> values;
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(from, query, -1, &st, nullptr);
      while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
          const unsigned char* t = sqlite3_column_text(st, c);
          values.push_back(QString::fromUtf8(t ? reinterpret_cast<const char*>(t) : ""));
        }
      sqlite3_finalize(st);
      return values;
    };
    const std::vector<QString> values = read(db, "SELECT * FROM CfgTills");
    std::vector<QString> entries;
    for (size_t i = 0; i < listDbs.size(); ++i) {
      std::string all = "SELECT * FROM ";
      all += lists[i][0];
      std::vector<QString> more = read(listDbs[i], all.c_str());
      entries.insert(entries.end(), more.begin(), more.end());
    }
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    std::vector<QFormLayout*> pages;
    for (int p = 0; p < 16; ++p) {
      auto* page = new QWidget;
      pages.push_back(new QFormLayout(page));
      tabs->addTab(page, QString("Tab %1").arg(p));
    }
    size_t v = 0;
    auto next = [&] { return values.empty() ? QString() : values[v++ % values.size()]; };
    for (int i = 0; i < texts; ++i) pages[static_cast<size_t>(i % 16)]->addRow("Text", new QLineEdit(next()));
    for (int i = 0; i < checks; ++i) {
      auto* box = new QCheckBox("Check");
      box->setChecked(next() != "0");
      pages[static_cast<size_t>(i % 16)]->addRow(box);
    }
    for (int i = 0; i < combos; ++i) {
      auto* combo = new QComboBox;
      for (size_t e = 0; e < 5 && e < entries.size(); ++e) combo->addItem(entries[(e + static_cast<size_t>(i)) % entries.size()]);
      pages[static_cast<size_t>(i % 16)]->addRow("List", combo);
    }
    window.resize(1000, 750);
    window.show();
    benchmark::DoNotOptimize(values.size());
  }
  for (sqlite3* l : listDbs) sqlite3_close(l);
  sqlite3_close(db);
  state.counters["controls"] = texts + checks + combos;
}
BENCHMARK(BM_PlainCfgTillForm)->Unit(benchmark::kMillisecond);

// ---- the table plan: 50,000 customers in the main grid; a status level with 99 named categories ----

constexpr int kCustomers = 50000;

void FillCustomers() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  auto& c = Module1().SharedConnection->Sql();
  c.Execute("DELETE FROM Customers");
  c.BeginTrans();
  for (int i = 1; i <= kCustomers; ++i)
    c.ExecuteBound("INSERT INTO Customers (LastName, FirstName, Postcode) VALUES (?, ?, ?)",
                   {ado::Variant::FromText(brenlo::text::Format("Name %06d", i)), ado::Variant::FromText("Ann"),
                    ado::Variant::FromText(brenlo::text::Format("PC%04d", i % 10000))});
  c.CommitTrans();
}

// The customer list (active customers, every column) to the first paint.
void BM_MainGridCustomers(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillCustomers();
  frmMain main;
  main.resize(1000, 700);
  main.show();
  main.db.ServerConnect("");
  main.db.LiveUse();
  main.db.LoginDo0("ko", "");
  for (auto _ : state) {
    main.frame->ToolDo("ID_ClearAll");
    main.frame->ToolDo("ID_Customers");
    main.grid->ug1->viewport()->repaint();
  }
  main.grid->model0->ReadAllRows();   // the rows placed after the first paint
  state.counters["rows"] = main.grid->model0->RecordRows();
}
BENCHMARK(BM_MainGridCustomers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainCustomerGrid(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillCustomers();
  sqlite3* db = PlainCopy("plain-customers.db", "Customers", "SELECT * FROM Customers");
  QWidget frame;
  frame.resize(1000, 700);
  auto* view = new QTableView(&frame);
  view->setGeometry(0, 0, 1000, 600);
  frame.show();
  PlainModel model;
  for (auto _ : state) {
    view->setModel(nullptr);
    PlainRows(db, "SELECT * FROM Customers WHERE Active<>0 ORDER BY LastName, FirstName, Title", model, false);
    view->setModel(&model);
    view->viewport()->repaint();
  }
  view->setModel(nullptr);
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(model.rows.size());
}
BENCHMARK(BM_PlainCustomerGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// Categories 1 to 99 named, each with an analysis rule naming a level.
void FillCategoryRules() {
  auto& c = Module1().SharedConnection->Sql();
  c.BeginTrans();
  for (int n = 1; n <= 99; ++n) {
    c.ExecuteBound("UPDATE SysValues SET sValue=? WHERE FieldName='Category' AND FieldIndex=?",
                   {ado::Variant::FromText(brenlo::text::Format("Category %02d", n)), ado::Variant::FromI4(n)});
    c.ExecuteBound("UPDATE SysValues SET iValue=? WHERE FieldName='TableStatusAutoAnalysis' AND FieldIndex=?",
                   {ado::Variant::FromI4(n % 31), ado::Variant::FromI4(n)});
  }
  c.CommitTrans();
}

// frmTableStatusLevels2015.DetailShow of one level: the row, its lists and the analysis rule list.
void BM_StatusLevelDetailShow(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillCategoryRules();
  clsTableStatusLevels levels;
  SetCurrentTable(&levels);
  ado::Recordset row;
  row.Open("SELECT * FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=5", *Module1().SharedConnection,
           ado::adOpenStatic);
  for (auto _ : state) levels.DetailShow(row);
  state.counters["rules"] = static_cast<double>(levels.Levels().lvAutoAnalysis.entries.size());
  SetCurrentTable(nullptr);
}
BENCHMARK(BM_StatusLevelDetailShow)->Unit(benchmark::kMillisecond);

// The same rule texts by one joined query in plain SQLite.
void BM_PlainStatusLevelRules(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillCategoryRules();
  sqlite3* db = PlainCopy("plain-rules.db", "SysValues", "SELECT * FROM SysValues");
  sqlite3* levels = PlainCopy("plain-levels.db", "TableStatusLevels", "SELECT * FROM TableStatusLevels");
  sqlite3_close(levels);
  sqlite3_exec(db, ("ATTACH '" + TheSite().root + "/plain-levels.db' AS l").c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT c.FieldIndex, c.sValue, r.iValue, t.Text FROM SysValues c "
                     "LEFT JOIN SysValues r ON r.FieldName='TableStatusAutoAnalysis' AND r.FieldIndex=c.FieldIndex "
                     "LEFT JOIN l.TableStatusLevels t ON t.LevelNo=r.iValue AND CAST(t.SchemeNo AS INTEGER)=0 "
                     "WHERE c.FieldName='Category' AND CAST(c.FieldIndex AS INTEGER) BETWEEN 1 AND 99 AND c.sValue<>'' "
                     "ORDER BY CAST(c.FieldIndex AS INTEGER)",
                     -1, &q, nullptr);
  size_t rows = 0;
  for (auto _ : state) {
    std::vector<std::vector<std::string>> items;
    while (sqlite3_step(q) == SQLITE_ROW) {
      std::vector<std::string> item;
      for (int c = 0; c < 4; ++c) {
        const unsigned char* t = sqlite3_column_text(q, c);
        item.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      items.push_back(std::move(item));
    }
    sqlite3_reset(q);
    rows = items.size();
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  state.counters["rules"] = static_cast<double>(rows);
}
BENCHMARK(BM_PlainStatusLevelRules)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  using brenlo::bench::InOneRun;
  brenlo::bench::RatioReporter reporter(
      {InOneRun("manager grid over 100,000 products: load and first paint", "BM_MainGridBesidePlainView/page:0", "grid_s",
                "plain_s", 0.8),
       InOneRun("manager grid over 100,000 products: a painted page", "BM_MainGridBesidePlainView/page:1", "grid_s",
                "plain_s", 0.8),
       InOneRun("manager backup: ScriptDB1 of 50,000 products", "BM_BackupBesidePlain", "script_s", "dump_s", 0.33),
       InOneRun("manager restore: RunScriptFile of that script", "BM_BackupBesidePlain", "run_s", "insert_s", 0.33),
       InOneRun("manager data transfer: DatabaseToScript of 50,000 products", "BM_DatabaseToScriptBesidePlain", "script_s",
                "dump_s", 0.33),
       {"manager start on an existing site to the logged-on main window", brenlo::bench::Figure("BM_ManagerStart"),
        brenlo::bench::Figure::Fixed(0.1), 1.0}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  Module1().SharedConnection.reset();
  CloseDatabaseLibrary();
  // The site's databases and scripts (tens of megabytes a run) go with the run.
  if (!g_siteRoot.empty()) std::filesystem::remove_all(g_siteRoot);
  return 0;
}
