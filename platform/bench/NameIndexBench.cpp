// The case-blind look-up in a folder of a month of history (BENCH_NAMES files, default 3,000,000,
// named as the master names its history files): the first look-up of a new name, which lists the
// folder and builds its index, against a plain listing of the same folder (readdir alone, the least
// that any index of it costs); then a look-up of a new name in the indexed folder; and the memory
// the index holds, in bytes a name (the process's resident size before and after the first look-up).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/paths/NameIndex.h"
#include "platform/text/Text.h"

namespace {

long Names() {
  const char* n = std::getenv("BENCH_NAMES");
  return n && *n ? std::atol(n) : 3000000;
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * sysconf(_SC_PAGESIZE);
}

struct Folder {
  std::string path;
  Folder() {
    char tmpl[] = "/tmp/brenlo_nameindexbench_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    path = tmpl;
    for (long i = 0; i < Names(); ++i) {
      const std::string name = path + brenlo::text::Format("/%08lx.TRN", 0x01000000L + i);
      const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0600);
      if (fd < 0) std::abort();
      ::close(fd);
    }
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

void BM_PlainListing(benchmark::State& state) {
  const std::string& path = TheFolder().path;
  for (auto _ : state) {
    long n = 0;
    DIR* d = ::opendir(path.c_str());
    while (const dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
    benchmark::DoNotOptimize(n);
  }
}

void BM_FirstLookUpListsAndIndexes(benchmark::State& state) {
  const std::string& path = TheFolder().path;
  long grown = -1;
  for (auto _ : state) {
    state.PauseTiming();
    brenlo::paths::NameIndexForget();
    const long before = ResidentBytes();
    state.ResumeTiming();
    benchmark::DoNotOptimize(brenlo::paths::NameIndexFind(path, "0F000000.TRN"));
    state.PauseTiming();
    // The first index only: later ones reuse the memory the forgotten one gave back.
    if (grown < 0) grown = ResidentBytes() - before;
    state.ResumeTiming();
  }
  state.counters["index_bytes_a_name"] = static_cast<double>(grown) / static_cast<double>(Names());
}

void BM_LookUpOfANewNameIndexed(benchmark::State& state) {
  const std::string& path = TheFolder().path;
  brenlo::paths::NameIndexFind(path, "0F000000.TRN");
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(brenlo::paths::NameIndexFind(path, brenlo::text::Format("0E%06lX.TRN", i++)));
}

}  // namespace

BENCHMARK(BM_PlainListing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstLookUpListsAndIndexes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LookUpOfANewNameIndexed)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
