// The offer and reference editors' lists against plain SQLite giving the same rows.
//   The offer group editor's TreesLoad (both trees: the groups with their entries, and the 5,000
//   products by category with the departments and groups) against plain SQLite's joins of the same
//   rows kept as the nodes' keys and texts.
//   OfferTreeLoad over 100 offer groups of 50 entries each (PLUs among 5,000 products, departments
//   and groups), every entry's name looked up, against one joined plain SQLite query that gives the
//   same nodes' keys and texts; the analysis categories' list opened with its types shown as group
//   texts (every row's type through the list's filter) against a plain join of the categories with
//   their groups.
// Measured (unoptimised test build, wall time, the machine busy with a test run): the editor's two
// trees of 5,705 nodes 279 ms against 64 ms for the plain joins (about 4.4 times: the rows come through
// the SQL layer's translation into recordsets of variants, and each node is kept by its key).
// Measured (optimised build, wall time, shared machine at load 14-18): the tree of 5,602 nodes 95-120 ms
// against 2.4-2.8 ms for the plain join (about 40 times: each of the 5,000 entries' names is a query of
// its own through the SQL layer's translation, as the editor looks them up one by one); the analysis
// list of 99 categories 5.4 ms against 45 us for the plain join (about 120 times: the list's opening
// makes sure of its first row, reads the groups, loads the grid's recordset, and each shown type goes
// through the filter).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "manager/offers/OfferTree.h"
#include "manager/offers/frmOfferGroups.h"
#include "manager/reference/clsAnalysis.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/clsDB.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

using namespace brenlo::manager;

namespace {

constexpr int kGroups = 100, kEntries = 50, kProducts = 5000, kDepts = 50, kItemGroups = 50;

class NoForms : public FormHost {
 public:
  void OpenForm(const std::string&, int, int) override {}
};

struct Site {
  std::string root;
  clsDB* db = nullptr;
  sqlite3* plain = nullptr;
};

// The kind and ID of entry e of group g: PLUs, departments, groups, excluded PLUs, departments by PLU.
void EntryOf(int g, int e, int& kind, long long& id) {
  static const int kinds[5] = {1, 2, 3, 4, 5};
  kind = kinds[e % 5];
  id = kind == 1 || kind == 4 ? 1000 + (g * kEntries + e) % kProducts : kind == 3 ? 1 + e % kItemGroups : 1 + e % kDepts;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "plain: %s\n", error ? error : "?");
    std::exit(1);
  }
}

Site& TheSite() {
  static Site s = [] {
    Site site;
    char tmpl[] = "/tmp/offers_bench_XXXXXX";
    site.root = mkdtemp(tmpl);
    brenlo::paths::SetInstallRoot(site.root);
    std::filesystem::create_directories(site.root + "/UPDSQL/NOW");
    site.db = new clsDB;
    SetSession(site.db);
    if (!site.db->ServerConnect("") || !site.db->LoginDo0("ko", "")) {
      std::fprintf(stderr, "no session below %s\n", site.root.c_str());
      std::exit(1);
    }
    site.db->LiveUse();
    ado::Connection& c = *Module1().SharedConnection;
    sqlite3_open((site.root + "/plain.db").c_str(), &site.plain);
    Exec(site.plain,
         "CREATE TABLE Products (PLU INTEGER PRIMARY KEY, Description TEXT, ProdCat INT DEFAULT 0, ProdType INT DEFAULT 0);"
         "CREATE TABLE Depts (DptNo INTEGER PRIMARY KEY, Name TEXT);"
         "CREATE TABLE Groups (GrpNo INTEGER PRIMARY KEY, Name TEXT);"
         "CREATE TABLE OfferGroups (OfferGroupID INTEGER PRIMARY KEY, OfferGroupName TEXT);"
         "CREATE TABLE OfferGroupEntries (OfferGroupID INT, OfferGroupType INT, ID INT, PRIMARY KEY (OfferGroupID, OfferGroupType, ID));"
         "CREATE TABLE SysValues (FieldName TEXT, FieldIndex INT, iValue INT, sValue TEXT, PRIMARY KEY (FieldName, FieldIndex));"
         "BEGIN");
    c.Execute("DELETE FROM Depts");
    c.Execute("DELETE FROM Groups");
    for (int p = 0; p < kProducts; ++p) {
      const std::string v = brenlo::text::Format("(%d, 'Product %d')", 1000 + p, p);
      c.Execute("INSERT INTO Products (PLU, Description) VALUES " + v);
      Exec(site.plain, "INSERT INTO Products (PLU, Description) VALUES " + v);
    }
    for (int d = 1; d <= kDepts; ++d) {
      const std::string v = brenlo::text::Format("(%d, 'Dept name %d')", d, d);
      c.Execute("INSERT INTO Depts (DptNo, Name) VALUES " + v);
      Exec(site.plain, "INSERT INTO Depts VALUES " + v);
    }
    for (int g = 1; g <= kItemGroups; ++g) {
      const std::string v = brenlo::text::Format("(%d, 'Group name %d')", g, g);
      c.Execute("INSERT INTO Groups (GrpNo, Name) VALUES " + v);
      Exec(site.plain, "INSERT INTO Groups VALUES " + v);
    }
    for (int g = 1; g <= kGroups; ++g) {
      const std::string v = brenlo::text::Format("(%d, 'Offer %d')", g, g);
      c.Execute("INSERT INTO OfferGroups (OfferGroupID, OfferGroupName) VALUES " + v);
      Exec(site.plain, "INSERT INTO OfferGroups VALUES " + v);
      for (int e = 0; e < kEntries; ++e) {
        int kind = 0;
        long long id = 0;
        EntryOf(g, e, kind, id);
        const std::string ev = brenlo::text::Format("(%d, %d, %lld)", g, kind, id);
        c.Execute("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES " + ev);
        Exec(site.plain, "INSERT INTO OfferGroupEntries VALUES " + ev);
      }
    }
    // The analysis categories and groups as a new database seeds them.
    ado::Recordset rs;
    rs.Open("SELECT FieldName, FieldIndex, iValue, sValue FROM SysValues WHERE FieldName IN ('Category', 'AnalysisGroup')", c,
            ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
      Exec(site.plain, brenlo::text::Format("INSERT INTO SysValues VALUES ('%s', %d, %d, '%s')", rs.Get(0).AsText().c_str(),
                                            rs.Get(1).AsI4(), rs.Get(2).AsI4(), rs.Get(3).AsText().c_str()));
    Exec(site.plain, "COMMIT");
    return site;
  }();
  return s;
}

void BM_OfferTreeLoad(benchmark::State& state) {
  TheSite();
  DragTree tree("sst1");
  for (auto _ : state) OfferTreeLoad(tree);
  state.counters["nodes"] = static_cast<double>(tree.Count());
}
BENCHMARK(BM_OfferTreeLoad)->Unit(benchmark::kMillisecond);

void BM_PlainOfferTreeJoin(benchmark::State& state) {
  sqlite3* db = TheSite().plain;
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT g.OfferGroupID, g.OfferGroupName, e.OfferGroupType, e.ID, "
                     "COALESCE(CASE WHEN e.OfferGroupType IN (1, 4) THEN p.Description WHEN e.OfferGroupType IN (2, 5) THEN d.Name "
                     "ELSE r.Name END, 'unknown') "
                     "FROM OfferGroups g LEFT JOIN OfferGroupEntries e ON e.OfferGroupID = g.OfferGroupID "
                     "LEFT JOIN Products p ON e.OfferGroupType IN (1, 4) AND p.PLU = e.ID "
                     "LEFT JOIN Depts d ON e.OfferGroupType IN (2, 5) AND d.DptNo = e.ID "
                     "LEFT JOIN Groups r ON e.OfferGroupType = 3 AND r.GrpNo = e.ID "
                     "ORDER BY g.OfferGroupID, e.OfferGroupType, e.ID",
                     -1, &q, nullptr);
  std::vector<std::pair<std::string, std::string>> nodes;
  for (auto _ : state) {
    nodes.clear();
    int last = -1;
    while (sqlite3_step(q) == SQLITE_ROW) {
      const int g = sqlite3_column_int(q, 0);
      const std::string gs = std::to_string(g);
      if (g != last) {
        nodes.emplace_back(OfferGroupKey(gs), gs + " " + reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
        for (int kind : {1, 2, 5, 3, 4}) nodes.emplace_back(OfferGroupKey(gs) + "T" + std::to_string(kind) + "#", OfferKindText(kind));
        last = g;
      }
      if (sqlite3_column_type(q, 2) == SQLITE_NULL) continue;
      const int kind = sqlite3_column_int(q, 2);
      const std::string id = std::to_string(sqlite3_column_int64(q, 3));
      std::string text = kind == 2 || kind == 5 ? "Dept " : kind == 3 ? "Group " : "";
      text += id;
      text += ' ';
      text += reinterpret_cast<const char*>(sqlite3_column_text(q, 4));
      nodes.emplace_back(OfferEntryKey(gs, std::to_string(kind), id), text);
    }
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
  state.counters["nodes"] = static_cast<double>(nodes.size() + 2);
}
BENCHMARK(BM_PlainOfferTreeJoin)->Unit(benchmark::kMillisecond);

void BM_OfferGroupsTreesLoad(benchmark::State& state) {
  TheSite();
  frmOfferGroupsForm f;
  for (auto _ : state) f.TreesLoad();
  state.counters["nodes"] = static_cast<double>(f.sst1.Count() + f.sst2.Count());
}
BENCHMARK(BM_OfferGroupsTreesLoad)->Unit(benchmark::kMillisecond);

// Plain SQLite: the groups with their entries (as BM_PlainOfferTreeJoin) and the source tree's
// categories with their products, departments and groups, each node's key and text built.
void BM_PlainOfferGroupsTrees(benchmark::State& state) {
  sqlite3* db = TheSite().plain;
  sqlite3_stmt *entries = nullptr, *products = nullptr, *items = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT g.OfferGroupID, g.OfferGroupName, e.OfferGroupType, e.ID, "
                     "COALESCE(CASE WHEN e.OfferGroupType IN (1, 4) THEN p.Description WHEN e.OfferGroupType IN (2, 5) THEN d.Name "
                     "ELSE r.Name END, 'unknown') "
                     "FROM OfferGroups g LEFT JOIN OfferGroupEntries e ON e.OfferGroupID = g.OfferGroupID "
                     "LEFT JOIN Products p ON e.OfferGroupType IN (1, 4) AND p.PLU = e.ID "
                     "LEFT JOIN Depts d ON e.OfferGroupType IN (2, 5) AND d.DptNo = e.ID "
                     "LEFT JOIN Groups r ON e.OfferGroupType = 3 AND r.GrpNo = e.ID "
                     "ORDER BY g.OfferGroupID, e.OfferGroupType, e.ID",
                     -1, &entries, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT s.FieldIndex, s.sValue, p.PLU, p.Description FROM SysValues s "
                     "LEFT JOIN Products p ON p.ProdCat = s.FieldIndex - 1 AND p.PLU < 99999999999999 AND p.ProdType <> 90 "
                     "WHERE s.FieldName = 'Category' AND s.sValue <> '' AND s.FieldIndex <= 99 ORDER BY s.FieldIndex, p.PLU",
                     -1, &products, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT 2, DptNo, Name FROM Depts WHERE DptNo > 0 UNION ALL SELECT 3, GrpNo, Name FROM Groups WHERE GrpNo > 0 "
                     "ORDER BY 1, 2",
                     -1, &items, nullptr);
  const auto text = [](sqlite3_stmt* q, int column) {
    const unsigned char* t = sqlite3_column_text(q, column);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  std::vector<std::pair<std::string, std::string>> nodes;
  for (auto _ : state) {
    nodes.clear();
    int last = -1;
    while (sqlite3_step(entries) == SQLITE_ROW) {
      const std::string gs = std::to_string(sqlite3_column_int(entries, 0));
      if (sqlite3_column_int(entries, 0) != last) {
        nodes.emplace_back(OfferGroupKey(gs), gs + " " + text(entries, 1));
        for (int kind : {1, 2, 5, 3, 4}) nodes.emplace_back(OfferGroupKey(gs) + "T" + std::to_string(kind) + "#", OfferKindText(kind));
        last = sqlite3_column_int(entries, 0);
      }
      if (sqlite3_column_type(entries, 2) == SQLITE_NULL) continue;
      const int kind = sqlite3_column_int(entries, 2);
      const std::string id = std::to_string(sqlite3_column_int64(entries, 3));
      nodes.emplace_back(OfferEntryKey(gs, std::to_string(kind), id),
                         std::string(kind == 2 || kind == 5 ? "Dept " : kind == 3 ? "Group " : "") + id + " " + text(entries, 4));
    }
    sqlite3_reset(entries);
    int lastCategory = -1;
    while (sqlite3_step(products) == SQLITE_ROW) {
      const int c = sqlite3_column_int(products, 0);
      if (c != lastCategory) nodes.emplace_back("#C" + std::to_string(c) + "#", text(products, 1));
      lastCategory = c;
      if (sqlite3_column_type(products, 2) == SQLITE_NULL) continue;
      const std::string plu = std::to_string(sqlite3_column_int64(products, 2));
      nodes.emplace_back("ID#T1#I" + plu + "#", plu + " " + text(products, 3));
    }
    sqlite3_reset(products);
    while (sqlite3_step(items) == SQLITE_ROW) {
      const std::string n = std::to_string(sqlite3_column_int(items, 1));
      nodes.emplace_back("ID#T" + std::to_string(sqlite3_column_int(items, 0)) + "#I" + n + "#", n + " " + text(items, 2));
    }
    sqlite3_reset(items);
  }
  sqlite3_finalize(entries);
  sqlite3_finalize(products);
  sqlite3_finalize(items);
  state.counters["nodes"] = static_cast<double>(nodes.size() + 4);
}
BENCHMARK(BM_PlainOfferGroupsTrees)->Unit(benchmark::kMillisecond);

void BM_AnalysisListWithGroups(benchmark::State& state) {
  TheSite();
  MemoryGrid grid;
  NoForms forms;
  MainFrame frame(*TheSite().db, grid, forms);
  SetFrame(&frame);
  size_t shown = 0;
  for (auto _ : state) {
    frame.ToolDo("ID_Analysis");
    shown = 0;
    for (auto rs = grid.list->Clone(); !rs->IsEOF(); rs->MoveNext()) {
      GridCell cell;
      cell.key = "iValue";
      cell.value = rs->Get("iValue");
      shown += frame.Grid().FilterShown(cell).AsText().size();
    }
  }
  state.counters["rows"] = static_cast<double>(grid.list ? grid.list->RecordCount() : 0);
  frame.CloseCurrentTable();
  SetFrame(nullptr);
  benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_AnalysisListWithGroups)->Unit(benchmark::kMillisecond);

void BM_PlainAnalysisJoin(benchmark::State& state) {
  sqlite3* db = TheSite().plain;
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT c.FieldName, c.FieldIndex, c.sValue, COALESCE(g.sValue, '?\?\?') FROM SysValues c "
                     "LEFT JOIN SysValues g ON g.FieldName = 'AnalysisGroup' AND g.FieldIndex = c.iValue "
                     "WHERE c.FieldName = 'Category' AND c.FieldIndex > 0 AND c.FieldIndex <= 99 ORDER BY c.FieldIndex",
                     -1, &q, nullptr);
  size_t rows = 0, shown = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      ++rows;
      shown += std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 3))).size();
    }
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
  state.counters["rows"] = static_cast<double>(rows);
  benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_PlainAnalysisJoin)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Module1().SharedConnection.reset();
  CloseDatabaseLibrary();
  return 0;
}
