// The product window's aids over a configuration of 50,000 products in 99 categories: the search of
// Other Products typed to the last product ("5", "50" ... "50000", each step from where the last left
// the list) against plain SQLite's indexed look-up of the same five prefixes, and the Links tab's
// product tree loaded against a plain SQLite read of the same categories and products.
// Measured (unoptimised test build, offscreen, shared machine at load 45): the search 8.0 ms against
// 38 us plain (about 210 times: each keystroke walks the list's rows from the current one, comparing
// their numbers, where SQLite seeks its index); the tree 1.64 s against 71 ms plain (23 times: the
// products come through the SQL layer's translation into a recordset of variants, and each becomes a
// tree node with its key, text and tag).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "manager/bench/BenchSite.h"
#include "manager/catalogue/clsProducts.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"

using namespace brenlo::manager;

namespace {

constexpr int kWindowProducts = 50000;
constexpr int kWindowCategories = 99;

void BM_ProductSearchToTheLast(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillProducts(kWindowProducts, kWindowCategories);
  clsProducts products;
  SetCurrentTable(&products);
  frmProductForm& f = products.Product();
  f.Activate();
  for (auto _ : state) {
    f.ugPlu.selectedEntry = 0;
    f.ugPlu.topEntry = 0;
    std::string typed;
    for (char ch : std::string("50000")) f.txtSearch.UserText(typed += ch);
  }
  if (f.ugPlu.selectedEntry < 0 || f.ugPlu.entries[static_cast<size_t>(f.ugPlu.selectedEntry)].key != "50000")
    state.SkipWithError("the search did not reach the last product");
  state.counters["rows"] = static_cast<double>(f.ugPlu.entries.size());
  SetCurrentTable(nullptr);
}
BENCHMARK(BM_ProductSearchToTheLast)->Unit(benchmark::kMicrosecond);

sqlite3* PlainProducts() {
  sqlite3* db = OpenPlain(
      "CREATE TABLE IF NOT EXISTS Products (PLU INTEGER PRIMARY KEY, Description TEXT, ProdCat INT, ProdType INT);"
      "CREATE TABLE IF NOT EXISTS Categories (FieldIndex INTEGER PRIMARY KEY, sValue TEXT);"
      "DELETE FROM Products; DELETE FROM Categories;");
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* add = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Products (PLU, Description, ProdCat, ProdType) VALUES (?, ?, ?, 0)", -1, &add, nullptr);
  for (int i = 1; i <= kWindowProducts; ++i) {
    const std::string d = "Product " + std::to_string(i);
    sqlite3_bind_int(add, 1, i);
    sqlite3_bind_text(add, 2, d.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(add, 3, i % kWindowCategories);
    sqlite3_step(add);
    sqlite3_reset(add);
  }
  sqlite3_finalize(add);
  sqlite3_prepare_v2(db, "INSERT INTO Categories (FieldIndex, sValue) VALUES (?, ?)", -1, &add, nullptr);
  for (int i = 1; i <= kWindowCategories; ++i) {
    const std::string n = "Category " + std::to_string(i);
    sqlite3_bind_int(add, 1, i);
    sqlite3_bind_text(add, 2, n.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(add);
    sqlite3_reset(add);
  }
  sqlite3_finalize(add);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return db;
}

// Plain SQLite: each prefix typed looked up by the primary key's index.
void BM_PlainProductSearchToTheLast(benchmark::State& state) {
  sqlite3* db = PlainProducts();
  sqlite3_stmt* find = nullptr;
  sqlite3_prepare_v2(db, "SELECT PLU FROM Products WHERE PLU>=? ORDER BY PLU LIMIT 1", -1, &find, nullptr);
  long long last = 0;
  for (auto _ : state) {
    for (long long prefix : {5LL, 50LL, 500LL, 5000LL, 50000LL}) {
      sqlite3_bind_int64(find, 1, prefix);
      if (sqlite3_step(find) == SQLITE_ROW) last = sqlite3_column_int64(find, 0);
      sqlite3_reset(find);
    }
  }
  if (last != kWindowProducts) state.SkipWithError("the plain search did not reach the last product");
  sqlite3_finalize(find);
  sqlite3_close(db);
}
BENCHMARK(BM_PlainProductSearchToTheLast)->Unit(benchmark::kMicrosecond);

void BM_ProductTreeLoad(benchmark::State& state) {
  ReconnectAfterMainWindow();
  FillProducts(kWindowProducts, kWindowCategories);
  clsProducts products;
  SetCurrentTable(&products);
  frmProductForm& f = products.Product();
  for (auto _ : state) {
    f.LoadProductTree();
    benchmark::DoNotOptimize(f.sstp1.Count());
  }
  if (f.sstp1.Count() < static_cast<size_t>(kWindowProducts)) state.SkipWithError("the tree misses products");
  state.counters["nodes"] = static_cast<double>(f.sstp1.Count());
  SetCurrentTable(nullptr);
}
BENCHMARK(BM_ProductTreeLoad)->Unit(benchmark::kMillisecond);

// Plain SQLite: the categories, then the products in number order, kept as the tree keeps them.
void BM_PlainProductTreeRead(benchmark::State& state) {
  sqlite3* db = PlainProducts();
  sqlite3_stmt *cats = nullptr, *rows = nullptr;
  sqlite3_prepare_v2(db, "SELECT FieldIndex, sValue FROM Categories ORDER BY FieldIndex", -1, &cats, nullptr);
  sqlite3_prepare_v2(db, "SELECT PLU, Description, ProdCat FROM Products WHERE ProdType<>90 ORDER BY PLU", -1, &rows, nullptr);
  size_t read = 0;
  for (auto _ : state) {
    std::vector<std::pair<long long, std::string>> nodes;
    while (sqlite3_step(cats) == SQLITE_ROW)
      nodes.emplace_back(sqlite3_column_int64(cats, 0), reinterpret_cast<const char*>(sqlite3_column_text(cats, 1)));
    sqlite3_reset(cats);
    while (sqlite3_step(rows) == SQLITE_ROW)
      nodes.emplace_back(sqlite3_column_int64(rows, 0), reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
    sqlite3_reset(rows);
    read = nodes.size();
  }
  if (read != static_cast<size_t>(kWindowProducts + kWindowCategories)) state.SkipWithError("the plain rows differ");
  sqlite3_finalize(cats);
  sqlite3_finalize(rows);
  sqlite3_close(db);
}
BENCHMARK(BM_PlainProductTreeRead)->Unit(benchmark::kMillisecond);

}  // namespace
