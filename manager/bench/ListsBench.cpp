// The key-list editor: a page of 100 buttons drawn by ListDisplay through the real touch engine
// offscreen up to its painted picture, against plain Qt painting the same 100 cells (rectangle, text
// and picture each) in one widget; and SaveList of a 1,000-button list after a format change (every
// row deleted, added again and scripted) against plain SQLite doing the same rows in one transaction
// plus the same file appends.
// Measured (optimised build, offscreen, shared machine at load 13): ListDisplay of a page of 100 keys
// (10 with pictures) to the painted screen 5.2-6.9 ms against 1.3-1.6 ms for one plain widget painting
// the same cells (about 4 times: every key is 12 or 13 engine calls for its four zones, each posted to
// the engine and applied to its cell); SaveList after a format change, 1,000 keys deleted, added
// and scripted, 31-55 ms against 2.6-4.7 ms plain (about 11 times: each row is added through a
// recordset and read back for its script entry, each a statement of its own that SQLite parses).
// The new-list wizard's Finish for 6 x 6 keys on 27 pages, and autofill of 36 keys from a category of
// 5,000 products, each against plain SQLite doing its rows (and the wizard's file appends).
// Measured (unoptimised test build, offscreen, shared machine at load 31): Finish 291 ms against
// 2.2 ms plain (about 130 times: the rows go in one transaction in 7 ms, but each of the 973 script
// entries is written by the database library, which reads its row back and formats every column);
// autofill 131 ms against 1.1 ms for the plain read of the category (about 120 times: the action
// picker builds its tree of all 5,000 products before it answers, and the category is read whole
// through a static recordset of every column).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "manager/bench/BenchSite.h"
#include "manager/lists/ListEngine.h"
#include "manager/lists/ListPicker.h"
#include "manager/lists/frmListWizard.h"
#include "manager/lists/frmList2005.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/clsDB.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

using namespace brenlo::manager;

namespace {

constexpr int kSide = 10;          // a page of 10 x 10
constexpr int kPages = 10;         // 1,000 buttons
constexpr int kPictures = 10;      // every tenth button has a picture

// The definition file below the site's root: the colours and two list panels of 100 keys each.
void WriteDefinition() {
  std::string text = "[COLOR]\r\n";
  for (int i = 0; i < 64; ++i)
    text += std::to_string(i * 4) + " " + std::to_string(255 - i * 3) + " " + std::to_string((i * 37) % 256) + "\r\n";
  text += "[ENDCOLOR]\r\nSCRN LISTS 1 x x 0 2 0\r\n";
  for (const char* panel : {"LIST10X10", "LIST20X5"}) {
    const bool square = panel[4] == '1';
    text += std::string("PANN ") + panel + " 0 0 B1 B1 2\r\nUNITS RELATIVE\r\nTOUCH ON\r\nBACK 5\r\nFORE 0\r\nSIZE 11B\r\n";
    text += square ? "PERIOD 9.8 9\r\nPOSITION 1 8 9.5 8.5\r\nCELL K 10 10\r\n" : "PERIOD 19.6 4.5\r\nPOSITION 1 8 19 4.2\r\nCELL K 20 5\r\n";
    text += "TOUCH OFF\r\nBACK 2\r\nPOSITION 1 1 43 6\r\nCELL TITLE\r\nENDPAN\r\n";
  }
  const std::string path = brenlo::paths::Map("Data\\KWGUI2005.KWF");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// The session's picture folder in use, on disk.
std::string ImagesFolder() {
  const std::string& folder = TheSite().db->ImgUseFolder();
  return !folder.empty() && folder[0] == '/' ? folder : brenlo::paths::Map(folder);
}

std::string ButtonText(int page, int n) { return brenlo::text::Format("Key %d|of page %d|", n, page); }

// List 40: 10 pages of 10 x 10, every button with its row, every tenth with a picture of its own.
void FillList() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  TheSite();
  WriteDefinition();
  const std::string images = ImagesFolder();
  std::filesystem::create_directories(images);
  for (int i = 0; i < kPictures; ++i) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(40 + i * 20, 120, 200 - i * 15));
    picture.save(QString::fromStdString(images + brenlo::text::Format("/Key%d.bmp", i)), "BMP");
  }
  auto& c = Module1().SharedConnection->Sql();
  c.Execute("DELETE FROM ListItems WHERE ListNo=40");
  c.Execute("DELETE FROM ListHdrs WHERE ListNo=40");
  c.Execute("INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Location) VALUES (40, 'Bench', 10, 10, 10, 'L')");
  c.BeginTrans();
  for (int p = 1; p <= kPages; ++p)
    for (int n = 1; n <= kSide * kSide; ++n)
      c.ExecuteBound("INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText, Foreground, Background, Size, mx, my,"
                     " FontSpecifier, AlignmentH, AlignmentV, Image, ImageScale, HideText, TextDefaultOnly)"
                     " VALUES (40, ?, ?, 21, ?, ?, 0, ?, 1, 0, 0, '11N', 1, 1, ?, 90, 0, 0)",
                     {ado::Variant::FromI4(p), ado::Variant::FromI4(n), ado::Variant::FromI4(p * 1000 + n),
                      ado::Variant::FromText(ButtonText(p, n)), ado::Variant::FromI4(3 + n % 20),
                      ado::Variant::FromText(n % 10 == 0 ? brenlo::text::Format("Key%d.bmp", n / 10 - 1) : std::string())});
  c.CommitTrans();
}

// The editor on list 40 over a frame of its own (shown offscreen), as the browser opens it.
struct Editor {
  QWidget frame;
  frmList2005 form;
  explicit Editor(const ListEngineApi* engine) {
    SetListEngine(engine);
    frame.resize(1024, 768);
    frame.show();
    form.framList = &frame;
    ado::Recordset row;
    row.Open("SELECT ListNo FROM ListHdrs WHERE ListNo=40", *Module1().SharedConnection, ado::adOpenStatic);
    form.DetailShowList(&row, "L");
  }
  ~Editor() {
    form.CloseMe();
    SetListEngine(nullptr);
  }
};

// The engine's screen painted whole as it stands (the reading waits for every posted call first).
void PaintPreview(const ListEngineApi& e, const std::string& panel) {
  KWTRect r{};
  e.KWTGetRect(panel.c_str(), &r);
  if (auto* screen = static_cast<QWidget*>(e.KWTScreenHandle())) (void)screen->grab();
}

void BM_ListDisplayRealEngine(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillList();
  Editor ed(nullptr);
  const ListEngineApi& e = ListEngine();
  if (!ed.form.PreviewOpen) {
    state.SkipWithError("the touch engine did not open the preview");
    return;
  }
  int16_t page = 1;
  for (auto _ : state) {
    page = static_cast<int16_t>(page % kPages + 1);
    ed.form.ListDisplay(page, 0);
    PaintPreview(e, ed.form.PreviewPanel);
  }
  state.counters["buttons"] = ed.form.List.Buttons();
}
BENCHMARK(BM_ListDisplayRealEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

// One widget painting the 100 cells of a page: a rectangle in the back colour, the text in the text
// colour, and the picture (read once) at 90 percent, centred.
class PlainPage : public QWidget {
 public:
  struct Cell {
    QColor back, fore;
    QString text;
    int picture = -1;
  };
  std::vector<Cell> cells;
  std::vector<QPixmap> pictures;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int w = width() / kSide, h = (height() - 60) / kSide;
    QFont font = painter.font();
    font.setPointSize(11);
    painter.setFont(font);
    for (size_t i = 0; i < cells.size(); ++i) {
      const Cell& c = cells[i];
      const QRect box(static_cast<int>(i % kSide) * w, 60 + static_cast<int>(i / kSide) * h, w - 2, h - 2);
      painter.fillRect(box, c.back);
      painter.setPen(Qt::black);
      painter.drawRect(box.adjusted(0, 0, -1, -1));
      if (c.picture >= 0) {
        const QPixmap& p = pictures[static_cast<size_t>(c.picture)];
        const QSize fit = p.size().scaled(box.size() * 0.9, Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(box.center() - QPoint(fit.width() / 2, fit.height() / 2), fit), p);
      }
      painter.setPen(c.fore);
      painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, c.text);
    }
  }
};

void BM_PlainQtPage(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillList();
  PlainPage page;
  const std::string images = ImagesFolder();
  for (int i = 0; i < kPictures; ++i) page.pictures.emplace_back(QString::fromStdString(images + brenlo::text::Format("/Key%d.bmp", i)));
  page.resize(1024, 768);
  page.show();
  int p = 1;
  for (auto _ : state) {
    p = p % kPages + 1;
    page.cells.clear();
    for (int n = 1; n <= kSide * kSide; ++n)
      page.cells.push_back({QColor::fromHsv((3 + n % 20) * 5, 120, 200), Qt::black,
                            QString::fromStdString(ButtonText(p, n)).replace('|', '\n').trimmed(), n % 10 == 0 ? n / 10 - 1 : -1});
    (void)page.grab();
  }
  state.counters["buttons"] = static_cast<double>(page.cells.size());
}
BENCHMARK(BM_PlainQtPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// SaveList after each format change between 10 x 10 and 20 x 5: the 1,000 rows deleted, added again
// and each scripted from the row as stored (the editor's own work in memory is not timed).
void BM_SaveListAfterFormatChange(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillList();
  static const ListEngineApi none{};   // no preview: the save alone
  Editor ed(&none);
  int format = 0;
  for (auto _ : state) {
    state.PauseTiming();
    format = 1 - format;
    ed.form.Control("cmbFormat")->UserPick(format);   // as the user picks it in the format combo
    state.ResumeTiming();
    ed.form.SaveList(false);
  }
  state.counters["buttons"] = ed.form.List.NPages * ed.form.List.Buttons();
  auto& sql = Module1().SharedConnection->Sql();
  state.counters["stored"] = sql.QueryValue("SELECT COUNT(*) FROM ListItems WHERE ListNo=40").AsI4();
  state.counters["rows"] = sql.QueryValue("SELECT Rows FROM ListHdrs WHERE ListNo=40").AsI4();
  if (ed.form.SaveFailed) state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveListAfterFormatChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// Plain SQLite: the header updated, the list's rows deleted and 1,000 prepared inserts in one
// transaction, then the script's time stamp, delete and 1,000 row statements appended to a file.
void BM_PlainSqliteListSave(benchmark::State& state) {
  BenchSite& s = TheSite();
  sqlite3* db = OpenPlain("CREATE TABLE IF NOT EXISTS ListHdrs (ListNo INTEGER PRIMARY KEY, Rows INT, Cols INT, NPages INT); "
                          "CREATE TABLE IF NOT EXISTS ListItems (ListNo INT, PageNo INT, ItemNo INT, FuncType INT, FuncValue INT, "
                          "ItemText TEXT, Foreground INT, Background INT, FontSpecifier TEXT, mx INT, my INT, AlignmentV INT, "
                          "AlignmentH INT, Image TEXT, ImageScale INT, HideText INT, TextDefaultOnly INT, "
                          "PRIMARY KEY (ListNo, PageNo, ItemNo)); INSERT OR IGNORE INTO ListHdrs VALUES (40, 10, 10, 10)");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO ListItems VALUES (40, ?, ?, 21, ?, ?, 0, ?, '11N', 0, 0, 1, 1, ?, 90, 0, 0)", -1, &ins, nullptr);
  const std::string file = s.root + "/plain-lists.SQL";
  int format = 0;
  for (auto _ : state) {
    format = 1 - format;
    const int rows = format ? 20 : 10, cols = format ? 5 : 10;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const std::string header = brenlo::text::Format("UPDATE ListHdrs SET Rows=%d, Cols=%d WHERE ListNo=40", rows, cols);
    sqlite3_exec(db, header.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "DELETE FROM ListItems WHERE ListNo=40", nullptr, nullptr, nullptr);
    std::vector<std::string> statements;
    statements.reserve(kPages * kSide * kSide);
    for (int p = 1; p <= kPages; ++p)
      for (int n = 1; n <= kSide * kSide; ++n) {
        const std::string text = ButtonText(p, n), image = n % 10 == 0 ? brenlo::text::Format("Key%d.bmp", n / 10 - 1) : "";
        sqlite3_bind_int(ins, 1, p);
        sqlite3_bind_int(ins, 2, n);
        sqlite3_bind_int(ins, 3, p * 1000 + n);
        sqlite3_bind_text(ins, 4, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 5, 3 + n % 20);
        sqlite3_bind_text(ins, 6, image.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        statements.push_back(brenlo::text::Format(
            " INSERT ListItems\r\n ([ListNo], [PageNo], [ItemNo], [FuncType], [FuncValue], [ItemText], [Foreground]\r\n"
            " , [Background], [Size], [mx], [my], [FontSpecifier], [AlignmentH], [AlignmentV], [Image], [ImageScale]\r\n"
            " , [HideText], [TextDefaultOnly])\r\n VALUES (40, %d, %d, 21, %d, '%s', 0, %d, 1, 0, 0, '11N', 1, 1, '%s', 90\r\n"
            " , 0, 0)\r\n--->GO\r\n",
            p, n, p * 1000 + n, text.c_str(), 3 + n % 20, image.c_str()));
      }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    FILE* f = std::fopen(file.c_str(), "ab");
    std::fprintf(f, "-->TIMESTAMP: 17/12/2026 11:00\r\n UPDATE ListHdrs SET [Rows]=%d, [Cols]=%d WHERE ListNo=40\r\n--->GO\r\n"
                    "DELETE FROM ListItems WHERE ListNo=40\r\n--->GO\r\n", rows, cols);
    for (const std::string& line : statements) std::fputs(line.c_str(), f);
    std::fclose(f);
  }
  sqlite3_finalize(ins);
  sqlite3_close(db);
  state.counters["buttons"] = kPages * kSide * kSide;
}
BENCHMARK(BM_PlainSqliteListSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// The new-list wizard's Finish for a 6 x 6 list of 27 pages (972 blank keys): the header and rows in
// one transaction, then the header's and every row's script entry.
void BM_ListWizardFinish(benchmark::State& state) {
  ReconnectAfterMainWindow();
  TheSite();
  frmListWizardForm wizard;
  wizard.Control("txtListNo")->UserText("41");
  wizard.Control("txtNPages")->UserText("27");
  wizard.Control("txtDescription")->UserText("Bench wizard");
  wizard.Location.assign(1, 'L');
  wizard.Rows = wizard.Cols = 6;
  for (auto _ : state)
    if (!wizard.ListSave()) state.SkipWithError("the save failed");
  auto& sql = Module1().SharedConnection->Sql();
  state.counters["rows"] = sql.QueryValue("SELECT COUNT(*) FROM ListItems WHERE ListNo=41").AsI4();
}
BENCHMARK(BM_ListWizardFinish)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// Plain SQLite: the header and 972 prepared inserts after the deletes in one transaction, then the
// script's time stamp, the header's and every row's statement appended to a file.
void BM_PlainSqliteWizardFinish(benchmark::State& state) {
  BenchSite& s = TheSite();
  sqlite3* db = OpenPlain("CREATE TABLE IF NOT EXISTS WizHdrs (ListNo INTEGER PRIMARY KEY, Rows INT, Cols INT, SelMin INT, SelMax INT, "
                          "NPages INT, Description TEXT, Location TEXT); "
                          "CREATE TABLE IF NOT EXISTS WizItems (ListNo INT, PageNo INT, ItemNo INT, FuncType INT, FuncValue INT, "
                          "ItemText TEXT, Foreground INT, Background INT, Size INT, mx INT, my INT, PRIMARY KEY (ListNo, PageNo, ItemNo))");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO WizItems VALUES (41, ?, ?, 0, 0, '', 0, 0, 1, 0, 0)", -1, &ins, nullptr);
  const std::string file = s.root + "/plain-wizard.SQL";
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN; DELETE FROM WizHdrs WHERE ListNo=41; "
                     "INSERT INTO WizHdrs VALUES (41, 6, 6, 0, 1, 27, 'Bench wizard', 'L'); DELETE FROM WizItems WHERE ListNo=41",
                 nullptr, nullptr, nullptr);
    for (int p = 1; p <= 27; ++p)
      for (int n = 1; n <= 36; ++n) {
        sqlite3_bind_int(ins, 1, p);
        sqlite3_bind_int(ins, 2, n);
        sqlite3_step(ins);
        sqlite3_reset(ins);
      }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    FILE* f = std::fopen(file.c_str(), "ab");
    std::fputs("-->NOTMASTER\r\n-->TIMESTAMP: 17/12/2026 11:00\r\n INSERT ListHdrs\r\n ([ListNo], [Description], [Rows], [Cols], "
               "[NPages], [Location])\r\n VALUES (41, 'Bench wizard', 6, 6, 27, 'L')\r\n--->GO\r\n",
               f);
    for (int p = 1; p <= 27; ++p)
      for (int n = 1; n <= 36; ++n)
        std::fprintf(f, " INSERT ListItems\r\n([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText]\r\n ,[Foreground],"
                        "[Background],[Size],[mx],[my],[FontSpecifier],[AlignmentH]\r\n ,[AlignmentV],[Image],[ImageScale],"
                        "[HideText],[TextDefaultOnly])\r\n VALUES (41, %d, %d, 0, 0, '', 0, 0, 1, 0, 0, '', 1, 1, '', 90, 0, 0)\r\n"
                        "--->GO\r\n",
                     p, n);
    std::fclose(f);
  }
  sqlite3_finalize(ins);
  sqlite3_close(db);
  state.counters["rows"] = 27 * 36;
}
BENCHMARK(BM_PlainSqliteWizardFinish)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// Autofill of a 6 x 6 area from product 1 in its analysis category, the catalogue's 5,000 products:
// the picker loaded (its tree of every product) and answered at once, the category read, 36 keys
// filled with their products' texts (no preview).
void BM_AutoFill36Keys(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillList();
  FillProducts(5000, 1);
  static const ListEngineApi none{};
  Editor ed(&none);
  SetListPickerDialog([](ListPicker& p) {
    p.Expand("Products");
    p.currentKey = "KEY:21:1";
    p.OK();
  });
  ed.form.AreaSet = true;
  ed.form.AreaTop = ed.form.AreaLeft = 1;
  ed.form.AreaWidth = ed.form.AreaHeight = 6;
  ed.form.CurPage = 1;
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 6; ++c) ed.form.Current(static_cast<int16_t>(ed.form.CellIndex(r, c) + 1)).Selected = true;
  for (auto _ : state) ed.form.AutoFill(true);
  SetListPickerDialog(nullptr);
  state.counters["last"] = static_cast<double>(ed.form.Current(static_cast<int16_t>(ed.form.CellIndex(6, 6) + 1)).FuncValue);
}
BENCHMARK(BM_AutoFill36Keys)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Plain SQLite: the same category of 5,000 products read in PLU order from a plain file.
void BM_PlainSqliteGroupRead(benchmark::State& state) {
  sqlite3* db = OpenPlain("CREATE TABLE IF NOT EXISTS GroupProducts (PLU INTEGER PRIMARY KEY, Description TEXT, ProdCat INT, "
                          "dept INT); CREATE INDEX IF NOT EXISTS GroupProductsCat ON GroupProducts (ProdCat)");
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM GroupProducts", -1, &count, nullptr);
  sqlite3_step(count);
  const bool empty = sqlite3_column_int(count, 0) == 0;
  sqlite3_finalize(count);
  if (empty) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO GroupProducts VALUES (?, ?, ?, 0)", -1, &ins, nullptr);
    for (int i = 1; i <= 5000; ++i) {
      const std::string d = brenlo::text::Format("Product %06d", i);
      sqlite3_bind_int(ins, 1, i);
      sqlite3_bind_text(ins, 2, d.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 3, 0);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM GroupProducts WHERE ProdCat=0 AND PLU>=1 ORDER BY PLU", -1, &read, nullptr);
  long rows = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(read, 1));
      ++rows;
    }
    sqlite3_reset(read);
  }
  sqlite3_finalize(read);
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PlainSqliteGroupRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
