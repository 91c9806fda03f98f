// The contactless reader's poll against the PC/SC call it stands on: the presence check the reader
// thread makes on each poll, through the reader library the till loads from its Exe folder, against
// SCardGetStatusChange called alone on the same reader. It needs a PC/SC service with the virtual
// reader: run it under scripts/vpcd (which gives VPCD_PORT); elsewhere it says so and measures nothing.
#include <benchmark/benchmark.h>
#include <winscard.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/peripherals/SCLink.h"

namespace {

double PollSeconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The reader the library takes for the pattern: the last whose name holds it.
std::string PollReader(SCARDCONTEXT context, const std::string& pattern) {
  DWORD length = 0;
  if (SCardListReaders(context, nullptr, nullptr, &length) != SCARD_S_SUCCESS) return std::string();
  std::vector<char> list(length + 1, '\0');
  if (SCardListReaders(context, nullptr, list.data(), &length) != SCARD_S_SUCCESS) return std::string();
  std::string found;
  for (const char* name = list.data(); *name; name += std::string(name).size() + 1)
    if (std::string(name).find(pattern) != std::string::npos) found = name;
  return found;
}

void BM_ReaderPollAgainstGetStatusChange(benchmark::State& state) {
  if (!std::getenv("VPCD_PORT")) {
    state.SkipWithError("no PC/SC service of its own: run it under scripts/vpcd");
    return;
  }
  brenlo::paths::TempRoot root;
  std::error_code ec;
  std::filesystem::create_directories(root.Path("Exe"), ec);
  std::filesystem::create_symlink(DEVCHIPCARD_LIBRARY, root.Path("Exe/DevChipCard.so"), ec);
  SCARDCONTEXT context = 0;
  if (ec || !CDevSCLink::Load() || !CDevSCLink::Init("Virtual PCD") ||
      SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS) {
    state.SkipWithError("the reader library or the virtual reader is not there");
    CDevSCLink::Unload();
    return;
  }
  const std::string reader = PollReader(context, "Virtual PCD");
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int present = CDevSCLink::IsCardPresent();
    const auto t1 = std::chrono::steady_clock::now();
    SCARD_READERSTATE rs{};
    rs.szReader = reader.c_str();
    rs.dwCurrentState = SCARD_STATE_UNAWARE;
    const LONG r = SCardGetStatusChange(context, 30, &rs, 1);
    const auto t2 = std::chrono::steady_clock::now();
    if (present != 0 || r != SCARD_S_SUCCESS || !(rs.dwEventState & SCARD_STATE_EMPTY)) state.SkipWithError("a card on the reader");
    ours += PollSeconds(t0, t1);
    plain += PollSeconds(t1, t2);
  }
  SCardReleaseContext(context);
  CDevSCLink::Close();
  CDevSCLink::Unload();
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ReaderPollAgainstGetStatusChange)->Iterations(2000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
