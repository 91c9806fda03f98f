// The end of day's two biggest binary export files against the plain form of the same work:
// "PRDSALES.CON" over 100,000 product sales rows and "SERVER.CON" for 1,000 servers (its pauses off),
// each beside a plain SQLite read of the same rows, folded into the same records and written with
// fwrite. The ratio is the counter "vs_plain" (the export's time over the plain form's).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/opdb/bench/BenchSite.h"

namespace {

using brenlo::text::Format;

// Both benchmarks share one site, which Site() fills on its first call and keeps for the whole
// process. In each iteration the export runs first and the plain form straight after it, each
// timed by its own clock readings and added to its own sum. The counter is one sum divided by the
// other, while the time the framework reports covers both sides. The plain functions build
// fixed-size records in memory, place quantity and value pairs with PutPair, and need a connection
// from OpenPlain. The product count gives 12,500 x 4 days x 2 bands = 100,000 rows.
constexpr int kProducts = 12500, kServers = 1000;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The database's text order (letter case and trailing blanks ignored), for the plain side's connections.
int TextOrder(void*, int an, const void* a, int bn, const void* b) {
  // Read as unsigned bytes because tolower is undefined for negative values other than EOF.
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  while (an > 0 && x[an - 1] == ' ') --an;
  while (bn > 0 && y[bn - 1] == ' ') --bn;
  for (int i = 0; i < an && i < bn; ++i) {
    const int cx = std::tolower(x[i]), cy = std::tolower(y[i]);
    if (cx != cy) return cx - cy;
  }
  // The common part is equal, so the shorter text sorts first. "Ab " and "ab" both have length 2
  // after trimming and give 0, which means equal.
  return an - bn;
}

sqlite3* OpenPlain(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // SQLite keeps collations per connection, so a statement that needs BRENLO can be prepared only
  // where it has been registered. The caller closes the connection.
  sqlite3_create_collation(db, "BRENLO", SQLITE_UTF8, nullptr, &TextOrder);
  return db;
}

bool Run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The site with 100,000 product sales rows (12,500 products, days 1 to 4, bands 1 and 2) and 1,000
// servers with 28 totals each, written straight into the databases (values stored scaled, as the SQL
// layer stores MONEY and DECIMAL(10,3)).
const brenlo::paths::TempRoot& Site() {
  // A static set by a lambda runs its body once, so the second benchmark finds the rows in place
  // and does not insert them again.
  static brenlo::paths::TempRoot* root = [] {
    auto* r = &brenlo::opdb::BenchSite();
    ExportSetServerPause(0);
    sqlite3* op = OpenPlain(r->Path("SQLDATA/BRENLODB82.db"));
    // One transaction holds all the inserts; without it SQLite would commit after every row.
    Run(op, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    // Quantities are stored times 1,000 and values times 10,000: 2000 is 2 units and 50000 is
    // 5.00, which the plain read turns into 500 cents.
    sqlite3_prepare_v2(op, "INSERT INTO ProdSales (TotType, TillNo, Day, Plu, PriceBand, TotQty, TotValue) VALUES (1, 1, ?, ?, ?, 2000, 50000)",
                       -1, &ins, nullptr);
    for (int plu = 1; plu <= kProducts; ++plu)
      for (int day = 1; day <= 4; ++day)
        for (int band = 1; band <= 2; ++band) {
          sqlite3_bind_int(ins, 1, day), sqlite3_bind_int(ins, 2, plu), sqlite3_bind_int(ins, 3, band);
          sqlite3_step(ins);
          // A stepped statement must be reset before new values can be bound to it.
          sqlite3_reset(ins);
        }
    sqlite3_finalize(ins);
    sqlite3_prepare_v2(op, "INSERT INTO SrvrSales (TotType, SrvrNo, TillNo, FieldName, FieldIndex, TotQty, TotValue) VALUES (1, ?, 1, ?, ?, 3000, 123400)",
                       -1, &ins, nullptr);
    // These eleven names at index 0 and the seventeen "payms" rows, 0 to 16, make the 28 totals of
    // a server.
    const char* singles[] = {"nosls", "sales", "voids", "vtrns", "svips", "refunds", "gratuity", "surplus", "itm_disc", "sub_prom", "loy_disc"};
    for (int s = 1; s <= kServers; ++s) {
      auto one = [&](const char* name, int index) {
        sqlite3_bind_int(ins, 1, s), sqlite3_bind_text(ins, 2, name, -1, SQLITE_STATIC), sqlite3_bind_int(ins, 3, index);
        sqlite3_step(ins);
        sqlite3_reset(ins);
      };
      for (const char* name : singles) one(name, 0);
      for (int i = 0; i <= 16; ++i) one("payms", i);
    }
    sqlite3_finalize(ins);
    Run(op, "COMMIT");
    sqlite3_close(op);
    // Each statement inserts 100 servers, so ten cover 1,000. kServers has to stay a multiple of
    // 100: with 1,050 the last batch would run on to 1,100.
    for (int s = 1; s <= kServers; s += 100) {
      std::string sql = "INSERT INTO Servers (SrvNo, Name, Auth, Drawer) VALUES ";
      for (int n = s; n < s + 100; ++n) sql += Format("%s(%d, 'Server %d', 3, 1)", n == s ? "" : ", ", n, n);
      DBExec(sql.c_str());
    }
    return r;
  }();
  return *root;
}

// Eight bytes: the quantity as a 4-byte float, then the cents as a 32-bit integer, in the
// machine's byte order. memcpy is used because the target is a byte buffer with no promised
// alignment.
void PutPair(uint8_t* at, double quantity, int64_t cents) {
  const float q = static_cast<float>(quantity);
  const int32_t v = static_cast<int32_t>(cents);
  std::memcpy(at, &q, 4);
  std::memcpy(at + 4, &v, 4);
}

// The product records by a plain read: the same grouped query, folded as it streams, written by fwrite.
bool PlainProducts(sqlite3* db, const std::string& path) {
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT Day, Plu, PriceBand, SUM(TotValue), SUM(TotQty) FROM ProdSales WHERE TotType=1 AND Day>0 "
                         "GROUP BY TotType, Day, Plu, PriceBand ORDER BY TotType, Day, Plu, PriceBand",
                         -1, &q, nullptr) != SQLITE_OK)
    return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return sqlite3_finalize(q), false;
  // The product number takes 8 bytes and each day 32 (four bands of 8). Seven days end at byte
  // 232, and the rest stays zero.
  uint8_t rec[264];
  bool have = false;
  int64_t plu = 0;
  while (sqlite3_step(q) == SQLITE_ROW) {
    const int day = sqlite3_column_int(q, 0), band = sqlite3_column_int(q, 2);
    const int64_t p = sqlite3_column_int64(q, 1);
    // A record gathers consecutive rows of one product. Rows come by day first, so bands 1 and 2
    // of a day share a record, and the same product on the next day starts another. The flag have
    // marks that a record is open, so a product number of 0 is not mistaken for none.
    if (!have || p != plu) {
      if (have) std::fwrite(rec, 1, sizeof rec, f);
      std::memset(rec, 0, sizeof rec);
      std::memcpy(rec, &p, 8);
      plu = p, have = true;
    }
    // Tested after the record is opened, so a product with only such days still gets a record,
    // holding just its number.
    if (day < 1 || day > 7) continue;
    const int b = band >= 1 && band <= 4 ? band : 1;
    // Day 2, band 2 lands at 8 + 32 + 8 = 48. A band outside 1 to 4 has been given the first
    // band's place.
    PutPair(rec + 8 + 32 * (day - 1) + 8 * (b - 1), sqlite3_column_int64(q, 4) / 1000.0, sqlite3_column_int64(q, 3) / 100);
  }
  // The loop writes a record only when the next one begins, so the last is written here; with no
  // rows the file stays empty.
  if (have) std::fwrite(rec, 1, sizeof rec, f);
  sqlite3_finalize(q);
  // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed write.
  return std::fclose(f) == 0;
}

// The server records by a plain read: the servers, then their totals in one grouped query.
bool PlainServers(sqlite3* config, sqlite3* op, const std::string& path) {
  std::map<int, std::vector<uint8_t>> recs;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(config, "SELECT SrvNo, Name, Auth, Password, Drawer, FlipView FROM Servers ORDER BY SrvNo", -1, &q,
                         nullptr) != SQLITE_OK)
    return false;
  std::vector<int> order;
  while (sqlite3_step(q) == SQLITE_ROW) {
    // Zeroed first, so a server without totals still gets a full record and places not filled
    // below read as 0.
    std::vector<uint8_t> rec(758, 0);
    const int n = sqlite3_column_int(q, 0);
    const uint16_t fields[] = {static_cast<uint16_t>(n)};
    std::memcpy(&rec[2], fields, 2);
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
    // The name has bytes 4 to 25; a longer one is cut at 22 so that it cannot run into the numbers
    // at 26.
    std::memcpy(&rec[4], name, std::min<size_t>(std::strlen(name), 22));
    for (int c = 2; c <= 5; ++c) {
      const uint16_t v = static_cast<uint16_t>(sqlite3_column_int(q, c));
      // Columns 2 to 5 go to offsets 26, 28, 30 and 32. SQLite reads a NULL column as 0.
      std::memcpy(&rec[26 + 2 * (c - 2)], &v, 2);
    }
    recs[n] = std::move(rec);
    order.push_back(n);
  }
  sqlite3_finalize(q);
  if (sqlite3_prepare_v2(op,
                         "SELECT SrvrNo, FieldName, FieldIndex, SUM(TotValue), SUM(TotQty) FROM SrvrSales WHERE TotType=1 "
                         "GROUP BY SrvrNo, FieldName, FieldIndex",
                         -1, &q, nullptr) != SQLITE_OK)
    return false;
  const std::map<std::string, size_t> places = {{"sales", 36},     {"voids", 44},    {"vtrns", 52},     {"svips", 60},
                                                {"refunds", 68},   {"gratuity", 348}, {"surplus", 356}, {"itm_disc", 364},
                                                {"sub_prom", 372}, {"loy_disc", 380}};
  while (sqlite3_step(q) == SQLITE_ROW) {
    auto it = recs.find(sqlite3_column_int(q, 0));
    // Totals of a number that is not in Servers have no record to go to and are left out.
    if (it == recs.end()) continue;
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
    const int index = sqlite3_column_int(q, 2);
    const double quantity = sqlite3_column_int64(q, 4) / 1000.0;
    const int64_t cents = sqlite3_column_int64(q, 3) / 100;
    // Payment 16 starts at 76 + 128 = 204. "nosls" is a single byte holding only the count, so
    // 3000 is stored as 3; the other names take a pair at their listed offset, and unknown names
    // are ignored.
    if (name == "payms" && index >= 0 && index <= 16) PutPair(&it->second[76 + 8 * index], quantity, cents);
    else if (name == "nosls" && index == 0) it->second[34] = static_cast<uint8_t>(quantity);
    else if (auto p = places.find(name); p != places.end() && index == 0) PutPair(&it->second[p->second], quantity, cents);
  }
  sqlite3_finalize(q);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  for (int n : order) std::fwrite(recs[n].data(), 1, 758, f);
  return std::fclose(f) == 0;
}

void BM_ProductSalesConAgainstPlain(benchmark::State& state) {
  const brenlo::paths::TempRoot& site = Site();
  sqlite3* op = OpenPlain(site.Path("SQLDATA/BRENLODB82.db"));
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int written = ExportProductSalesCon(site.Path("PRDSALES.CON").c_str());
    const auto t1 = std::chrono::steady_clock::now();
    const bool plainWritten = PlainProducts(op, site.Path("plain.con"));
    const auto t2 = std::chrono::steady_clock::now();
    if (!written || !plainWritten) {
      state.SkipWithError("a file was not written");
      break;
    }
    ours += Seconds(t0, t1), plain += Seconds(t1, t2);
  }
  sqlite3_close(op);
  // The ratio is total over total, so long iterations weigh more than short ones. The test avoids
  // a division by zero when no iteration was completed.
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ProductSalesConAgainstPlain)->Unit(benchmark::kMillisecond);

void BM_ServersConAgainstPlain(benchmark::State& state) {
  const brenlo::paths::TempRoot& site = Site();
  // Two connections are needed because the servers and their totals are in different database
  // files.
  sqlite3* config = OpenPlain(site.Path("SQLDATA/BRENLODB81.db"));
  sqlite3* op = OpenPlain(site.Path("SQLDATA/BRENLODB82.db"));
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int written = ExportServersCon(site.Path("SERVER.CON").c_str());
    const auto t1 = std::chrono::steady_clock::now();
    const bool plainWritten = PlainServers(config, op, site.Path("plain.srv"));
    const auto t2 = std::chrono::steady_clock::now();
    if (!written || !plainWritten) {
      state.SkipWithError(written ? sqlite3_errmsg(op) : "SERVER.CON was not written");
      break;
    }
    ours += Seconds(t0, t1), plain += Seconds(t1, t2);
  }
  sqlite3_close(op);
  sqlite3_close(config);
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ServersConAgainstPlain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
