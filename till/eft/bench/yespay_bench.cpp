// One request-output round of the Yespay card driver on a local folder (the sale's request written under
// its working name and moved into the folder, the wait until the program took it, the output read once
// its size held and its block read into a card record) against the same files written and read by hand
// (the request written and renamed, the output read as soon as it is there and its key lines split).
// The Yespay program is a thread that answers both alike. The counter vs_plain is the driver's median
// round as a multiple of the hand round's (the two taken in turn). What the monitor does with the
// transaction afterwards (the registry and the transaction file) is not part of the round.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/eft/bench/HandFiles.h"
#include "till/eft/ExchangeFiles.h"
#include "till/eft/Yespay.h"
#include "till/eft/testing/ScriptedEft.h"

namespace {

const std::string kOutput = "1=2\n2=0\n3=1\n4=AUTH1\n6=VISA\n37=2712\n38=1234\n99=0\n";

// The driver as the till configures it, without the configuration rows (not part of the round).
class BenchDriver final : public CYQEftYespay {
 public:
  int Configure() override { return 0; }
};

using eftbench::ReadAll;
using eftbench::WriteRenamed;

// The Yespay program: each request taken (removed) and answered with the output; each look wakes the
// driver's waits, so that they look again at once as the hand round does.
struct Program {
  std::string in, out;
  std::atomic<int> stop{0};
  std::thread thread;
  explicit Program(const std::string& folder)
      : in(folder + "/INPUT001000000000.TXT"), out(folder + "/OUTPUT001000000000.TXT") {
    thread = std::thread([this] {
      std::string text;
      while (!stop) {
        if (!ReadAll(in, text)) {
          YQEft::Signal();
          std::this_thread::yield();
          continue;
        }
        std::remove(in.c_str());
        WriteRenamed(out, kOutput);
        YQEft::Signal();
      }
    });
  }
  ~Program() {
    stop = 1;
    thread.join();
  }
};

struct Site {
  brenlo::paths::TempRoot root;
  brenlo::eft::testing::ScriptedUi ui;
  BenchDriver driver;
  std::string folder;
  Site() {
    g_TillNo = 1;
    brenlo::paths::MakeDirs(root.Path("YESPAY"));
    brenlo::paths::MakeDirs(root.Path("DATA"));
    folder = root.Path("YESPAY");
    YQEft::SetUi(&ui);
    Eft().saveFiles = 0;
    driver.exchangePath = "YESPAY\\";
  }
};

Site& TheSite() {
  static Site s;
  return s;
}

// The driver's round: the request handed over and taken, the output read once settled, its block read.
bool DriverRound(Site& s, const Program& p) {
  EftRecord& r = YQEft::Record();
  r = EftRecord{};
  r.amount = 1234;
  if (s.driver.Send(eftsend::kSale) != 0 || s.driver.Wait(0) != 1) return false;
  eftfiles::ArrivingFile output(p.out);
  std::string text;
  YQEft::WaitFor(10000, 100, [&] { return output.Settled() && eftfiles::ReadText(p.out, text); });
  std::remove(p.out.c_str());
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  size_t at = 0;
  yespay::Block block;
  EftRecord result;
  return yespay::ReadBlock(lines, at, result, block) && result.payment.Amount == 1234;
}

// The same files by hand.
bool HandRound(const Program& p) {
  WriteRenamed(p.in, "1=001000000\n2=0\n3=12.34\n97=SV  0\n99=0\n");
  std::string text;
  while (!ReadAll(p.out, text) || text.size() != kOutput.size()) std::this_thread::yield();
  std::remove(p.out.c_str());
  int amount = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    if (line.rfind("38=", 0) == 0) amount = std::atoi(line.c_str() + 3);
    at = end + 1;
  }
  return amount == 1234;
}

void BM_YespayRound(benchmark::State& state) {
  Site& s = TheSite();
  Program program(s.folder);
  for (auto _ : state)
    if (!DriverRound(s, program)) state.SkipWithError("the driver's round failed");
  // The two rounds taken in turn, so that both meet the same load; the median of each.
  constexpr int kRounds = 41;
  std::vector<double> driver, hand;
  for (int i = 0; i < kRounds; ++i) {
    const auto a = std::chrono::steady_clock::now();
    DriverRound(s, program);
    const auto b = std::chrono::steady_clock::now();
    if (!HandRound(program)) state.SkipWithError("the hand round failed");
    const auto c = std::chrono::steady_clock::now();
    driver.push_back(std::chrono::duration<double>(b - a).count());
    hand.push_back(std::chrono::duration<double>(c - b).count());
  }
  std::sort(driver.begin(), driver.end());
  std::sort(hand.begin(), hand.end());
  state.counters["vs_plain"] = driver[kRounds / 2] / hand[kRounds / 2];
}
BENCHMARK(BM_YespayRound)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
