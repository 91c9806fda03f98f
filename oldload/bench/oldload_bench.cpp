// The old-format loader's hot paths, each beside a plain limit run in the same go; the counter
// "vs_plain" is the limit's time over ours (1 would be as fast as the limit):
// - a walk of 100,000 old products through DLprod_first/next against a plain fread of the data file's
//   records;
// - 100,000 btAdds in random order into a new table against writing the same final files with one plain
//   fwrite each;
// - the till's card table: opening a 60,000-card "DATA\CCTAB.DAT" and 10,000 finds against a plain read,
//   std::sort and std::lower_bound of the same records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "oldload/RecFile.h"
#include "oldload/Relicload.h"
#include "oldload/btree/BtEngine.h"
#include "oldload/recfile/OldTables.h"
#include "platform/file/File.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/BenchRatio.h"

namespace bt = brenlo::oldload::bt;
namespace ol = brenlo::oldload;

namespace {

using Clock = std::chrono::steady_clock;
// The earlier point comes first, and the result keeps its fraction: 1,500 microseconds apart gives
// 0.0015.
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// One 156-byte record: "1A" at 0, a name in the 18 bytes from 2, the binary number at 20 and its
// key at 146. The bytes not set stay zero, so the same number makes the same record each time.
std::vector<unsigned char> Product(int32_t plu) {
  std::vector<unsigned char> r(156, 0);
  std::memcpy(r.data(), "1A", 2);
  std::snprintf(reinterpret_cast<char*>(r.data()) + 2, 18, "Product %d", plu);
  std::memcpy(r.data() + 20, &plu, 4);
  char key[16];
  // Eight hex digits with leading zeros make byte order equal number order: 255 becomes "000000ff"
  // and sorts before 256, "00000100".
  std::snprintf(key, sizeof key, "%08x", static_cast<unsigned>(plu));
  std::memcpy(r.data() + 146, key, 8);
  return r;
}

// 100,000 products in random order below <root>/old/DATA; true when made.
bool MakeProducts(const std::string& folder, int n) {
  std::filesystem::create_directories(folder + "/DATA");
  std::vector<int32_t> plus(static_cast<size_t>(n));
  std::iota(plus.begin(), plus.end(), 1);
  // The fixed seed repeats the same insertion order, so runs can be compared.
  std::shuffle(plus.begin(), plus.end(), std::mt19937(7));
  // The key covers the eight hex digits and the zero byte after them, 146 to 154.
  const bt::KeyDef key{146, 9};
  if (bt::btCreate(folder + "/DATA/PROD", 156, &key, 1, 0) != 1) return false;
  const int h = bt::btOpen(folder + "/DATA/PROD");
  if (h <= 0) return false;
  for (int32_t plu : plus)
    if (bt::btAdd(h, Product(plu).data()) != 1) return false;
  // The close belongs to making the table: filClose's sync clears the busy flag, and filOpen
  // refuses a file that still has it set.
  return bt::btClose(h) == 1;
}

void BM_ProductWalk(benchmark::State& state) {
  static brenlo::paths::TempRoot root;
  static const std::string folder = root.Path("old");
  // A static, so the table is made once per process and outside both timed spans; a failure is
  // remembered too.
  static const bool made = MakeProducts(folder, 100000);
  if (!made) {
    state.SkipWithError("the product table cannot be made");
    return;
  }
  // The base is the folder above DATA, since MakeProducts adds "/DATA" itself.
  ol::RelicloadBaseDir(folder.c_str());
  double ours = 0, plain = 0;
  long read = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // Opening and closing count in our time, as fopen and fclose do in the plain time.
    if (ol::DLprod_open() != 0) {
      state.SkipWithError("DLprod_open failed");
      return;
    }
    unsigned char r[156];
    long n = 0;
    // Any nonzero code ends the walk, an error as well as the end, so the "records" counter shows
    // how far it got.
    for (int rc = ol::DLprod_first(r); rc == 0; rc = ol::DLprod_next(r)) ++n;
    ol::DLprod_close();
    const auto t1 = Clock::now();
    std::FILE* f = std::fopen((folder + "/DATA/PROD.dt").c_str(), "rb");
    long m = 0;
    if (f) {
      // Record n starts at 157 + (n - 1) * 156, so this seek to byte 313 begins the plain read at
      // record 2.
      std::fseek(f, 157 + 156, SEEK_SET);
      while (std::fread(r, sizeof r, 1, f) == 1) ++m;
      std::fclose(f);
    }
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(m);
    ours += Seconds(t0, t1);
    plain += Seconds(t1, t2);
    read = n;
  }
  state.counters["records"] = double(read);
  // The ratio is taken from the summed times, not averaged over passes: 2 s plain against 4 s ours
  // gives 0.5.
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["plain_s"] = plain / double(state.iterations());
}
BENCHMARK(BM_ProductWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RandomAdds(benchmark::State& state) {
  brenlo::paths::TempRoot root;
  double ours = 0, plain = 0;
  int round = 0;
  for (auto _ : state) {
    char name[16];
    // Each round needs its own folder, because filCreate refuses a name that already exists.
    std::snprintf(name, sizeof name, "t%d", round++);
    const std::string folder = root.Path(name);
    const auto t0 = Clock::now();
    // Our time includes the folder, the shuffle and the building of the records as well as the
    // adds and the close.
    if (!MakeProducts(folder, 100000)) {
      state.SkipWithError("the table cannot be made");
      return;
    }
    const auto t1 = Clock::now();
    // Reading the finished files back falls between t1 and t2 and counts for neither side.
    std::vector<uint8_t> dt, nx;
    brenlo::file::ReadWholeFile(folder + "/DATA/PROD.dt", dt);
    brenlo::file::ReadWholeFile(folder + "/DATA/PROD.nx0", nx);
    const auto t2 = Clock::now();
    // The pairs hold pointers, so no file bytes are copied inside the timed span.
    for (const auto& [name, bytes] : {std::make_pair("/plain.dt", &dt), std::make_pair("/plain.nx0", &nx)}) {
      std::FILE* f = std::fopen((folder + name).c_str(), "wb");
      if (f) {
        std::fwrite(bytes->data(), 1, bytes->size(), f);
        std::fclose(f);
      }
    }
    const auto t3 = Clock::now();
    ours += Seconds(t0, t1);
    plain += Seconds(t2, t3);
  }
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
}
BENCHMARK(BM_RandomAdds)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CardTableOpenAndFind(benchmark::State& state) {
  static brenlo::paths::TempRoot root;
  static std::vector<std::array<unsigned char, 14>> cards;
  // The library may call this function several times while it settles the iteration count; the
  // cards and their file are made only on the first call.
  if (cards.empty()) {
    std::mt19937_64 rng(60000);
    std::string file;
    for (int i = 0; i < 60000; ++i) {
      std::array<unsigned char, 14> r{};
      std::memcpy(r.data(), "1A", 2);
      // Sixteen digits starting with 4000, then one from the index: a draw of 42 at i = 13 gives
      // "40000000000000423".
      const std::string digits = std::to_string(4000000000000000ULL + rng() % 999999999999ULL) + std::to_string(i % 10);
      ol::CardPack(digits.c_str(), r.data() + 2, ol::kCardDigits);
      const int16_t table = int16_t(i % 500);
      std::memcpy(r.data() + 12, &table, 2);
      cards.push_back(r);
      file.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    root.Write("DATA/CCTAB.DAT", file);
  }
  std::vector<size_t> probes(10000);
  std::mt19937 pick(10000);
  // Probes are drawn before timing and may repeat; both sides look up the same ones.
  for (size_t& p : probes) p = pick() % cards.size();
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ol::RecFileOpen(root.Root().c_str());
    int found = 0;
    for (size_t p : probes) {
      // The call gets a copy, so nothing it writes into the buffer can change the cards that later
      // probes and the plain side use.
      std::array<unsigned char, 14> r = cards[p];
      found += ol::RecFileFindAdd(r.data(), int(r.size()));
    }
    ol::RecFileClose();
    const auto t1 = Clock::now();
    // The limit: the same file read whole, its entries sorted, each probe a lower_bound.
    std::vector<uint8_t> bytes;
    brenlo::file::ReadWholeFile(root.Path("DATA/CCTAB.DAT"), bytes);
    struct Entry {
      std::array<unsigned char, 10> card;
      uint32_t offset;
    };
    std::vector<Entry> index;
    index.reserve(bytes.size() / 14);
    // The bound leaves out a partial record at the end: 30 bytes give records at 0 and 14, and the
    // 2 left over are not read.
    for (size_t at = 0; at + 14 <= bytes.size(); at += 14) {
      if (std::memcmp(&bytes[at], "1A", 2) != 0) continue;
      Entry e{};
      std::memcpy(e.card.data(), &bytes[at + 2], 10);
      e.offset = uint32_t(at);
      index.push_back(e);
    }
    // Arrays compare byte by byte as unsigned values; the lower_bound below must use this same
    // order.
    std::sort(index.begin(), index.end(), [](const Entry& a, const Entry& b) { return a.card < b.card; });
    int plainFound = 0;
    for (size_t p : probes) {
      std::array<unsigned char, 10> card;
      std::memcpy(card.data(), cards[p].data() + 2, 10);
      auto it = std::lower_bound(index.begin(), index.end(), card, [](const Entry& e, const std::array<unsigned char, 10>& c) { return e.card < c; });
      // lower_bound gives the first card not less than the probe, which may be a different card or
      // the end, hence both tests.
      plainFound += it != index.end() && it->card == card;
    }
    const auto t2 = Clock::now();
    // A miss on either side would mean the two times measure different work, so the pass is
    // dropped before its times are added.
    if (found != int(probes.size()) || plainFound != int(probes.size())) {
      state.SkipWithError("a card was not found");
      return;
    }
    ours += Seconds(t0, t1);
    plain += Seconds(t1, t2);
  }
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["plain_s"] = plain / double(state.iterations());
}
BENCHMARK(BM_CardTableOpenAndFind)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::InOneRun;
  // The benchmark and counter names repeat those set above and must change with them.
  // BM_RandomAdds sets only "vs_plain" and is not listed here.
  return brenlo::bench::RatioMain(
      argc, argv,
      {InOneRun("old products: 100,000 walked by DLprod_first/next", "BM_ProductWalk", "ours_s", "plain_s", 0.5),
       InOneRun("card table: 60,000 cards opened, 10,000 finds", "BM_CardTableOpenAndFind", "ours_s", "plain_s", 0.8)});
}
