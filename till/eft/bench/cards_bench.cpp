// The card range tables at a site's size: building "PAYCARDS.TXT" from 5,000 ranges and 50 rules, and the
// look-ups of one card (IinLookup, PayCardsCheck), each against a plain read of the same files (every
// line read and split at ";", nothing compared). The counter vs_plain_read is the operation's time as a
// multiple of the plain read's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/eft/YQEft.h"

namespace {

constexpr int kRanges = 5000, kRules = 50;

// A root with the two files: ranges of six-digit prefixes, scheme names of ten kinds; rules on those
// names, an OTHER and an ANY.
struct Site {
  brenlo::paths::TempRoot root;
  CYQEft driver;
  Site() {
    std::string iin, meth;
    for (int i = 0; i < kRanges; ++i)
      iin += brenlo::text::Format("%06d;%06d;16,19;%d;%d;x;x;x;SCHEME %d CARD\r\n", 100000 + i * 100, 100000 + i * 100 + 99,
                                  i % 2, i % 3 == 0 ? 0 : 1, i % 10);
    for (int r = 0; r < kRules - 2; ++r) meth += brenlo::text::Format("%d,SCHEME %d\r\n", r % 30 + 1, r % 12);
    meth += "40,OTHER\r\n41,ANY\r\n";
    root.Write("DATA/IINTable.txt", iin);
    root.Write("DATA/PAYMETH.TXT", meth);
    driver.started = 1;
    YQEft::BuildPayCards(&driver);
  }
};

Site& TheSite() {
  static Site s;
  return s;
}

// Every line of a file read and split into its fields.
size_t PlainRead(const char* relative) {
  std::FILE* f = std::fopen(brenlo::paths::Map(relative).c_str(), "rb");
  size_t fields = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    for (const char* p = line; *p; ++p) fields += *p == ';';
  std::fclose(f);
  return fields;
}

double SecondsOf(size_t (*fn)(), int rounds) {
  const auto start = std::chrono::steady_clock::now();
  size_t sink = 0;
  for (int i = 0; i < rounds; ++i) sink += fn();
  benchmark::DoNotOptimize(sink);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void Ratio(benchmark::State& state, double seconds, size_t (*plain)()) {
  state.counters["vs_plain_read"] = seconds / SecondsOf(plain, 20);
}

size_t ReadBoth() { return PlainRead("DATA\\IINTable.txt") + PlainRead("DATA\\PAYMETH.TXT"); }
size_t ReadIin() { return PlainRead("DATA\\IINTable.txt"); }
size_t ReadPayCards() { return PlainRead("DATA\\PAYCARDS.TXT"); }

void BM_BuildPayCards(benchmark::State& state) {
  Site& s = TheSite();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) YQEft::BuildPayCards(&s.driver);
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  Ratio(state, each, &ReadBoth);
}
BENCHMARK(BM_BuildPayCards)->Unit(benchmark::kMillisecond);

// The last range of the table: the look-up reads the whole file.
void BM_IinLookupOfOneCard(benchmark::State& state) {
  Site& s = TheSite();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(YQEft::IinLookup(&s.driver, "5999001111111111"));
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  Ratio(state, each, &ReadIin);
}
BENCHMARK(BM_IinLookupOfOneCard)->Unit(benchmark::kMicrosecond);

void BM_PayCardsCheckOfOneCard(benchmark::State& state) {
  Site& s = TheSite();
  FixedSet(YQEft::Record().cardNumber, "5999001111111111");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(YQEft::PayCardsCheck(&s.driver, 41));
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  Ratio(state, each, &ReadPayCards);
}
BENCHMARK(BM_PayCardsCheckOfOneCard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
