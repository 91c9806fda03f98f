// A site's sustained sales a minute: three tills of scripts/site on this machine (till 1 the master),
// each sold at a given rate by sitedrive for 30 seconds, then the time until siterecon finds every sale
// in the master's totals. Reports the sales offered and folded a minute beside the machine's load (the
// one-minute load average and the cores), since the tills share the machine with whatever else runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"

namespace {

constexpr int kTills = 3, kSeconds = 30;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = 0;
  in >> one;
  return one;
}

int Run(const std::string& command) { return std::system(command.c_str()); }

void BM_SiteSales(benchmark::State& state) {
  const int perTill = static_cast<int>(state.range(0));
  brenlo::paths::TempRoot folder;
  const std::string site = folder.Path("site");
  const std::string env = "SITE_DIR=" + Quoted(site) + " SITE_BUILD=" + Quoted(BRENLO_BUILD_DIR) +
                          " SITE_NET=127.0.25 SITE_MANAGER=0 BRENLO_NETPORT=" +
                          std::to_string(21000 + (perTill * 7) % 9000) + " ";
  const std::string script = std::string(BRENLO_SOURCE_DIR) + "/scripts/site";
  const std::string bin = std::string(BRENLO_BUILD_DIR) + "/bin/";
  if (Run(env + Quoted(script) + " start " + std::to_string(kTills) + " >/dev/null") != 0) {
    state.SkipWithError("the site did not start");
    return;
  }
  double offered = 0, folded = 0, load = 0;
  for (auto _ : state) {
    std::string drive;
    for (int n = 1; n <= kTills; ++n)
      drive += brenlo::text::Format("%s --root %s --till %d run %d %d >/dev/null & ", Quoted(bin + "sitedrive").c_str(),
                                    Quoted(site + brenlo::text::Format("/till%02d", n)).c_str(), n, perTill, kSeconds);
    const auto start = std::chrono::steady_clock::now();
    Run("(" + drive + "wait)");
    load = LoadAverage();
    bool reconciled = false;
    for (int i = 0; i < 240 && !reconciled; ++i) {
      reconciled = Run(Quoted(bin + "siterecon") + " check " + Quoted(site) + " >/dev/null 2>&1") == 0;
      if (!reconciled) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60.0;
    if (!reconciled) state.SkipWithError("the sales did not all reach the master's totals within two minutes");
    offered = static_cast<double>(perTill) * kTills;
    const std::string report = folder.Path("recon.txt");
    Run(Quoted(bin + "siterecon") + " check " + Quoted(site) + " >" + Quoted(report) + " 2>&1");
    std::ifstream in(report);
    long long sold = 0;
    for (std::string line; std::getline(in, line);)
      if (std::sscanf(line.c_str(), "all tills: sold %lld", &sold) == 1) break;
    folded = static_cast<double>(sold) / minutes;
  }
  Run(env + Quoted(script) + " stop >/dev/null 2>&1");
  state.counters["offered_per_minute"] = offered;
  state.counters["folded_per_minute"] = folded;
  state.counters["load_1min"] = load;
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

BENCHMARK(BM_SiteSales)->ArgName("per_till_a_minute")->Arg(100)->Arg(333)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
