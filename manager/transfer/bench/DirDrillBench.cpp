// The folder walker over a tree of 20,000 files (100 folders of 200 files, two levels), against a
// plain recursive walk of the same tree that only counts the files (std::filesystem).
// Measured (optimised build, shared machine): the walker 150-170 ms CPU against 11-16 ms for the plain
// walk (ratio about 10). The walker lists each folder twice (subfolders, then files per pattern), learns
// each entry's kind by a stat of its full path where the plain walk takes it from the listing, sorts
// each listing and builds every path it reports; most of its time is the kernel's path look-ups.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "manager/transfer/CDirDrill.h"
#include "platform/text/Text.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 200;

const std::string& Tree() {
  static const std::string root = [] {
    std::string dir = std::filesystem::temp_directory_path().string() + "/dirdrill_bench_" + std::to_string(getpid());
    for (int f = 0; f < kFolders; ++f) {
      const std::string folder = dir + brenlo::text::Format("/g%02d/f%03d", f / 10, f);
      std::filesystem::create_directories(folder);
      for (int n = 0; n < kFilesPerFolder; ++n) {
        if (FILE* out = std::fopen((folder + brenlo::text::Format("/file%03d.txt", n)).c_str(), "w")) std::fclose(out);
      }
    }
    return dir;
  }();
  return root;
}

double g_plainNs = 0;

long PlainWalk() {
  long files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Tree()))
    if (e.is_regular_file()) ++files;
  return files;
}

void BM_PlainWalk(benchmark::State& state) {
  long files = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(files = PlainWalk());
  g_plainNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
              static_cast<double>(state.iterations());
  if (files != kFolders * kFilesPerFolder) state.SkipWithError("the plain walk did not find every file");
  state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

void BM_DirDrill(benchmark::State& state) {
  brenlo::manager::CDirDrill d;
  long files = 0;
  d.NewFile = [&](const std::string&, bool&) { ++files; };
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    files = 0;
    d.BeginSearch(Tree());
    benchmark::DoNotOptimize(files);
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                    static_cast<double>(state.iterations());
  if (files != kFolders * kFilesPerFolder) state.SkipWithError("the walker did not report every file");
  state.SetItemsProcessed(state.iterations() * files);
  if (g_plainNs > 0) state.counters["ratio"] = ns / g_plainNs;
}
BENCHMARK(BM_DirDrill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(Tree(), ec);
  return 0;
}
