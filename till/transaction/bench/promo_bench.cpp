// The promotion engine against plain passes over the same data. RecalcPromos of a sale of 200 lines
// with 10 subtotal promotion lines against plain SQLite keyed reads of the sale's products (one per
// line); RunMixMatch of 200 lines and 100 offers against a plain pass with one hash look-up per line and
// matching level. The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/KWDB8.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kLines = 200;
constexpr int kPromoLines = 10;
constexpr int kProducts = 20;
constexpr int kOffers = 100;
constexpr uint64_t kFirstPlu = 5001;

void Exec(const std::string& sql, benchmark::State& state) {
  if (DBExec(sql.c_str()) != 1) state.SkipWithError(("setup failed: " + sql).c_str());
}

// The site's products, promotions and offers, made once for the run.
const std::string& Site(benchmark::State& state) {
  static std::string root;
  if (!root.empty()) return root;
  root = brenlo::opdb::BenchSite().Root();
  for (int p = 0; p < kOffers; ++p)
    Exec(brenlo::text::Format("INSERT INTO Products (PLU, Description, Price1, PriceType) VALUES (%llu, 'P%d', 3.50, 2)",
                              static_cast<unsigned long long>(kFirstPlu + static_cast<uint64_t>(p)), p),
         state);
  for (int n = 1; n <= kPromoLines; ++n)
    Exec(brenlo::text::Format("INSERT INTO Promos (PromNo, Type, pcValue, Usage, Description) VALUES (%d, 0, %d, 3, "
                              "'Off %d')",
                              n, n, n),
         state);
  // Offer n: two of product n for 5.00.
  for (int n = 1; n <= kOffers; ++n) {
    Exec(brenlo::text::Format("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES (%d, 1, %llu)", n,
                              static_cast<unsigned long long>(kFirstPlu + static_cast<uint64_t>(n - 1))),
         state);
    Exec(brenlo::text::Format("INSERT INTO MixMatchPlus (MMNo, Enable, UseTP, DateStart, DateEnd, MMAction, MMParam1, "
                              "OfferGroupID1, Count1) VALUES (%d, 1, 0, '20000101', '99991231', 2, 500, %d, 2)",
                              n, n),
         state);
  }
  PromoLoadAll();
  return root;
}

// A sale of 200 lines over `products` PLUs, with a subtotal promotion line after every 20th line.
void MakeSale(CTransaction& t, int products, bool promotions) {
  t.SetTrnNo((1u << 24) | 7000u);
  t.Begin(0);
  for (int i = 0; i < kLines; ++i) {
    t.AddProductItem(kFirstPlu + static_cast<uint64_t>(i % products), 1, 0, 0, 1, 0, 0, 0);
    if (promotions && (i + 1) % (kLines / kPromoLines) == 0) {
      item5_def line;
      line.PluID = syspl::kSubtotalPromo + static_cast<uint64_t>((i + 1) / (kLines / kPromoLines));
      line.LineFlags = static_cast<uint16_t>(1u << itemflags::kSubtotalKindShift);
      line.Quantity = line.QuantityOriginal = 1;
      line.VATBand = 255;
      t.AppendItem(line);
    }
  }
}

void BM_RecalcPromosAgainstKeyedReads(benchmark::State& state) {
  const std::string root = Site(state);
  CTransaction t;
  MakeSale(t, kProducts, true);
  sqlite3* db = nullptr;
  sqlite3_stmt* read = nullptr;
  if (sqlite3_open((root + "/SQLDATA/BRENLODB81.db").c_str(), &db) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT * FROM Products WHERE PLU=?1", -1, &read, nullptr) != SQLITE_OK) {
    state.SkipWithError("plain database not opened");
    sqlite3_close(db);
    return;
  }
  double ours = 0, plain = 0;
  int64_t found = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    t.RecalcPromos();
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < t.ItemCount(); ++i) {
      sqlite3_bind_int64(read, 1, static_cast<int64_t>(t.GetItem(i)->PluID));
      if (sqlite3_step(read) == SQLITE_ROW) found += sqlite3_column_count(read) > 0;
      sqlite3_reset(read);
    }
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  sqlite3_finalize(read);
  sqlite3_close(db);
  // Both sides did their work: the promotions were valued and the products were there.
  if (t.GetItem(kLines / kPromoLines)->Amount == 0 || found == 0) state.SkipWithError("nothing was calculated");
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_RecalcPromosAgainstKeyedReads)->Unit(benchmark::kMillisecond);

void BM_RunMixMatchAgainstHashLookups(benchmark::State& state) {
  Site(state);
  CTransaction t;
  MakeSale(t, kOffers, false);
  t.SetNoSave(1);   // the engine alone, without the file write that follows a changed run
  // The plain pass: the index the offers build, one look-up per line and level (PLU, department,
  // group, department of one-PLU buckets).
  struct Key {
    int64_t id;
    int type;
    bool operator==(const Key& o) const { return id == o.id && type == o.type; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<int64_t>()(k.id) * 31u + static_cast<size_t>(k.type); }
  };
  std::unordered_map<Key, int, KeyHash> index;
  for (int n = 1; n <= kOffers; ++n) index[Key{static_cast<int64_t>(kFirstPlu) + n - 1, 1}] = n;
  double ours = 0, plain = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    RunMixMatch(t, 1);
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < t.ItemCount(); ++i) {
      const item5_def& it = *t.GetItem(i);
      const Key keys[4] = {{static_cast<int64_t>(it.PluID), 1}, {it.dptno, 2}, {it.grpno, 3}, {it.dptno, 5}};
      for (const Key& k : keys)
        if (index.find(k) != index.end()) {
          ++hits;
          break;
        }
    }
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  int deals = 0;
  for (int i = 0; i < t.ItemCount(); ++i) deals += (t.GetItem(i)->LineFlags & itemflags::kMixMatch) != 0;
  if (deals == 0 || hits == 0) state.SkipWithError("no deal was made");
  state.counters["deals"] = deals;
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_RunMixMatchAgainstHashLookups)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
