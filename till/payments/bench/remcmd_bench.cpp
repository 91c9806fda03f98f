// One scan of the master's remote-command folder holding 256 command files that wait for their tills
// (nothing for the master itself), against a plain read of the same folder's names. The ratio is the
// counter "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/payments/remote/RemoteCommands.h"
#include "till/transaction/GlobalStatus.h"

namespace {

constexpr int kFiles = 256;

// A master till 1 of tills 1 to 255 whose folder holds a command for each other till and one file
// that no scan takes.
const brenlo::paths::TempRoot& Site() {
  static brenlo::paths::TempRoot* root = [] {
    auto* r = &brenlo::opdb::BenchSite();
    g_IsMaster = 1;
    DBExec("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
    DBExec("UPDATE CfgSys SET TillLow=1, Tills=255, Master=1 WHERE Numb=1");
    CfgSysCacheLoad();
    CGlobalStatus::Init();
    brenlo::paths::MakeDirs(r->Path("DATA/REMIN"));
    for (int till = 2; till <= kFiles; ++till)
      r->Write(brenlo::text::Format("DATA/REMIN/TILL%03d.TXT", till), "OPEN\r\n");
    r->Write("DATA/REMIN/NOTES.TXT", "kept by the back office\r\n");
    return r;
  }();
  return *root;
}

void BM_PollOver256Files(benchmark::State& state) {
  const std::string folder = Site().Path("DATA/REMIN");
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    RemCmdPoll();
    auto t1 = std::chrono::steady_clock::now();
    std::vector<std::string> names;
    brenlo::file::FileList(folder, "*", [&](const std::string& name, uint32_t) { names.push_back(name); });
    benchmark::DoNotOptimize(names.data());
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_PollOver256Files)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
