// One request-result-confirmation round of the channel-file card driver on a local folder (the channel
// claimed in the till's channel file, the request written, the result read once settled, the
// confirmation written, its result read, the channel freed) against the same files written and read by
// hand (the channel file opened, locked, marked and unmarked, the request and the confirmation written
// under a working name and renamed, each result read as soon as it is there). The payment program is a
// thread that answers both alike. The counter vs_plain is the driver's median round as a multiple of
// the hand round's (the two taken in turn); the driver's second look at each result (the size rule) is
// excluded: the program wakes the driver's wait at every look of its own, so that the second look
// follows the first at once.
#include <benchmark/benchmark.h>
#include <sys/file.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/eft/bench/HandFiles.h"
#include "till/eft/EftCw.h"
#include "till/eft/YQEft.h"
#include "till/eft/testing/ScriptedEft.h"
#include "till/screen/CardReader.h"

namespace {

const std::string kTrack = "4111111111111111=27091010000";
const std::string kResult = "0,1,,,,0927,,,,M123,TID1,VISA,,77,AUTH1,,APPROVED\n";
const std::string kConfirmed = "0,1,,,,,,,,,,,,77,AUTH1,,CONFIRMED\n";

// The driver as the till configures it, without the configuration rows (not part of the round).
class BenchDriver final : public CYQEftCW {
 public:
  int Configure() override { return 0; }
};

using eftbench::ReadAll;
using eftbench::WriteRenamed;

// Waits for a file, looking again at once; each look wakes the driver's wait too, so that its second
// look at a result follows its first without a pause of its own.
std::string WaitFile(const std::string& path, const std::atomic<int>& stop, bool remove) {
  std::string text;
  while (!stop) {
    if (ReadAll(path, text)) {
      if (remove) std::remove(path.c_str());
      return text;
    }
    YQEft::Signal();
    std::this_thread::yield();
  }
  return text;
}

// The payment program on channel 0: request, result; confirmation, result; for every round.
struct Program {
  std::string in, out, cnf;
  std::atomic<int> stop{0};
  std::thread thread;
  explicit Program(const std::string& folder)
      : in(folder + "/T0000000.in"), out(folder + "/T0000000.out"), cnf(folder + "/T0000000.cnf") {
    thread = std::thread([this] {
      while (!stop) {
        if (WaitFile(in, stop, true).empty()) break;
        WriteRenamed(out, kResult);
        if (WaitFile(cnf, stop, true).empty()) break;
        std::remove(out.c_str());
        WriteRenamed(out, kConfirmed);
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
  std::string folder, channels;
  Site() {
    g_TillNo = 1;
    brenlo::paths::MakeDirs(root.Path("EXCH/POS"));
    folder = root.Path("EXCH");
    channels = root.Path("EXCH/POS/G0001.OCC");
    YQEft::SetUi(&ui);
    Eft().timeoutMs = 10000;
    driver.exchangePath = "EXCH\\";
    driver.channelFolder = "EXCH\\POS\\";
    driver.channelsPerTill = 10;
    driver.SessionReset();
  }
};

Site& TheSite() {
  static Site s;
  return s;
}

// The driver's round, as the common flow runs it for an approved, confirmed sale.
bool DriverRound(Site& s) {
  EftRecord& r = YQEft::Record();
  r = EftRecord{};
  r.flags = eftflags::kSwiped;
  r.amount = 1234;
  std::memcpy(g_CardBuffer, kTrack.c_str(), kTrack.size() + 1);
  if (s.driver.Send(eftsend::kSale) != 0 || s.driver.Wait(0) != 1) return false;
  if (s.driver.Send(eftsend::kConfirmSale) != 0 || s.driver.Wait(2) != 1) return false;
  s.driver.EndRequest();
  return r.confirmResult == 'A';
}

// One slot of the channel file marked ('1') or freed ('0') under an exclusive lock.
void MarkChannel(const std::string& path, char mark) {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  flock(fileno(f), LOCK_EX);
  char line[128] = {};
  std::fgets(line, sizeof line, f);
  line[0] = mark;
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(line, 1, std::strlen(line), f);
  std::fflush(f);
  flock(fileno(f), LOCK_UN);
  std::fclose(f);
}

// The same files by hand.
bool HandRound(Site& s, const Program& p) {
  static const std::atomic<int> never{0};
  MarkChannel(s.channels, '1');
  const std::string request =
      "T,001,01,0000,,;" + kTrack + "?0,,,,,12.34,,,,,,,,,,,,000000000 S  0 \n";
  std::remove(p.out.c_str());
  WriteRenamed(p.in, request);
  const std::string result = WaitFile(p.out, never, false);
  std::remove(p.out.c_str());
  WriteRenamed(p.cnf, "1,AUTH1,0077,\n");
  const std::string confirmed = WaitFile(p.out, never, false);
  MarkChannel(s.channels, '0');
  return result == kResult && confirmed == kConfirmed;
}

void BM_ChannelRound(benchmark::State& state) {
  Site& s = TheSite();
  Program program(s.folder);
  for (auto _ : state)
    if (!DriverRound(s)) state.SkipWithError("the driver's round failed");
  // The two rounds taken in turn, so that both meet the same load; the median of each.
  constexpr int kRounds = 41;
  std::vector<double> driver, hand;
  for (int i = 0; i < kRounds; ++i) {
    const auto a = std::chrono::steady_clock::now();
    DriverRound(s);
    const auto b = std::chrono::steady_clock::now();
    if (!HandRound(s, program)) state.SkipWithError("the hand round failed");
    const auto c = std::chrono::steady_clock::now();
    driver.push_back(std::chrono::duration<double>(b - a).count());
    hand.push_back(std::chrono::duration<double>(c - b).count());
  }
  std::sort(driver.begin(), driver.end());
  std::sort(hand.begin(), hand.end());
  state.counters["vs_plain"] = driver[kRounds / 2] / hand[kRounds / 2];
}
BENCHMARK(BM_ChannelRound)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HandRound(benchmark::State& state) {
  Site& s = TheSite();
  Program program(s.folder);
  for (auto _ : state)
    if (!HandRound(s, program)) state.SkipWithError("the hand round failed");
}
BENCHMARK(BM_HandRound)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
