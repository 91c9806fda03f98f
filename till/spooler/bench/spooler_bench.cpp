// The spooler's hot paths against the plain operation they stand on; the counter "vs_plain" is the
// ratio of the plain time to ours (1.0: no overhead). The scan for the oldest of 1000 waiting jobs
// against a plain directory listing; the line reader over a 100 KB job against fgets; a local job
// handed over against writing the same bytes and renaming the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/spooler/LineReader.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/Spooler.h"
#include "till/spooler/SpoolWriter.h"

namespace {

using namespace brenlo::spooler;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;


brenlo::paths::TempRoot& Site() {
  static brenlo::paths::TempRoot* root = [] {
    auto* r = &brenlo::opdb::BenchSite();
    DBExec("INSERT INTO Printers (TillNo, Name, Active, Port, Link) VALUES (1, 'BENCH', 1, 'NUL', 4)");
    return r;
  }();
  return *root;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_ScanOf1000Jobs(benchmark::State& state) {
  brenlo::paths::TempRoot& root = Site();
  PrinterListLoad(1);
  const std::string folder = SpoolFolder(1, "BENCH");
  for (int i = 1; i <= 1000; ++i) {
    std::ofstream(folder + brenlo::text::Format("/01%04x.SP1", i)) << "line\r\n";
  }
  PrinterHoldSet(0, "BENCH", true);
  spoolr_look();   // the first scan only prepares the folders
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (PrinterEntry& p : PrinterList()) p.hasJob = false;
    benchmark::DoNotOptimize(spoolr_look());
    auto t1 = Clock::now();
    size_t n = 0;
    fs::file_time_type oldest = fs::file_time_type::max();
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
      ++n;
      if (e.last_write_time() < oldest) oldest = e.last_write_time();
    }
    benchmark::DoNotOptimize(n);
    auto t2 = Clock::now();
    ours += Seconds(t1 - t0);
    plain += Seconds(t2 - t1);
  }
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
  fs::remove_all(folder);
  (void)root;
}
BENCHMARK(BM_ScanOf1000Jobs)->Unit(benchmark::kMillisecond);

void BM_ReadLinesOf100KB(benchmark::State& state) {
  brenlo::paths::TempRoot& root = Site();
  std::string job;
  while (job.size() < 100 * 1024) job += "  2 Pint of Lager                 10.40\r\n\x1b!bold\r\n";
  root.Write("BENCH.TXT", job);
  PrinterEntry p;
  for (size_t start = 0; start < job.size();) {
    const size_t end = job.find('\n', start);
    std::string line = job.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    p.lines.push_back(line);
    start = end + 1;
  }
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    p.next = 0;
    ReadLine out;
    size_t bytes = 0;
    while (SpoolReadLine(p, out)) bytes += out.bytes.size();
    benchmark::DoNotOptimize(bytes);
    auto t1 = Clock::now();
    FILE* f = std::fopen(root.Path("BENCH.TXT").c_str(), "rb");
    char buf[256];
    size_t plainBytes = 0;
    while (f && std::fgets(buf, sizeof buf, f)) plainBytes += std::strlen(buf);
    if (f) std::fclose(f);
    benchmark::DoNotOptimize(plainBytes);
    auto t2 = Clock::now();
    ours += Seconds(t1 - t0);
    plain += Seconds(t2 - t1);
  }
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
}
BENCHMARK(BM_ReadLinesOf100KB)->Unit(benchmark::kMicrosecond);

void BM_CloseOfALocalJob(benchmark::State& state) {
  brenlo::paths::TempRoot& root = Site();
  const std::string text(2000, 'x');
  const std::string folder = SpoolFolder(1, "CLOSE");
  double ours = 0, plain = 0;
  int n = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SpoolJob* job = spoolw_open1("00CLOSE");
    SpoolWrite(job, text + "\n");
    benchmark::DoNotOptimize(spoolw_close(job, 1));
    auto t1 = Clock::now();
    const std::string tmp = root.Path(brenlo::text::Format("PLAIN%d.SP0", n)), done = root.Path(brenlo::text::Format("PLAIN%d.SP1", n));
    {
      std::ofstream out(tmp, std::ios::binary);
      out << text << "\r\n";
    }
    fs::rename(tmp, done);
    auto t2 = Clock::now();
    ++n;
    ours += Seconds(t1 - t0);
    plain += Seconds(t2 - t1);
  }
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
  fs::remove_all(folder);
}
BENCHMARK(BM_CloseOfALocalJob)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
