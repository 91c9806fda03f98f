// The pole display driver beside plain code: a text request while the display's port is full (its reader
// reads nothing) against a plain locked push onto a list, and one marquee step down to the library's
// write against a plain write of its 26 bytes to the same port.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "platform/dynlib/DynLib.h"
#include "platform/file/FileCopy.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/serial/SerialPort.h"
#include "platform/testkit/RawIo.h"
#include "till/base/Globals.h"
#include "till/peripherals/PoleDisplay.h"

namespace {

// The driver started on a pseudo-terminal as port 3, the library installed below a root of its own.
struct Pole {
  brenlo::paths::TempRoot root;
  brenlo::testkit::PtyPair pty;
  CLineDisplayQarnSeries driver;
  bool ok = false;
  Pole() {
    g_Platform = 9;
    brenlo::serial::SetComPath(3, pty.SlavePath());
    brenlo::paths::MakeDirs(root.Path("EXE"));
    ok = brenlo::file::CopyFileReplacing(brenlo::dynlib::ProgramFolder() + "/DevPoleDisp.so",
                                         root.Path("EXE/DevPoleDisp.so")) &&
         driver.Start(3) == 1;
  }
};

void BM_PoleTextOnAFullPort(benchmark::State& state) {
  Pole pole;
  if (!pole.ok) return state.SkipWithError("the pole display did not start");
  // Fill the port: the display thread's next write waits on it.
  const std::string line(20, 'x');
  for (int i = 0; i < 400; ++i) pole.driver.DisplayText(1, 1, line.c_str());
  long n = 0;
  for (auto _ : state) {
    pole.driver.DisplayText(1, 1, "TOTAL          12.50");
    if (++n % 1000 == 0) {   // the queue kept short, as the till's clears keep it
      state.PauseTiming();
      pole.driver.DisplayClear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PoleTextOnAFullPort);

void BM_PlainLockedPush(benchmark::State& state) {
  std::mutex lock;
  std::condition_variable wake;
  std::list<std::string> jobs;
  long n = 0;
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> hold(lock);
      char text[21];
      std::snprintf(text, sizeof text, "%-20.20s", "TOTAL          12.50");
      jobs.emplace_back(text);
    }
    wake.notify_all();
    if (++n % 1000 == 0) {
      state.PauseTiming();
      jobs.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PlainLockedPush);

// The display's side read all the time, so that writes never wait.
struct Drained {
  brenlo::testkit::PtyPair& pty;
  std::atomic<bool> stop{false};
  std::thread reader;
  explicit Drained(brenlo::testkit::PtyPair& p) : pty(p) {
    reader = std::thread([this] {
      char buffer[4096];
      while (!stop) pty.Receive(buffer, sizeof buffer, 50);
    });
  }
  ~Drained() {
    stop = true;
    reader.join();
  }
};

void BM_PoleMarqueeStep(benchmark::State& state) {
  Pole pole;
  if (!pole.ok) return state.SkipWithError("the pole display did not start");
  Drained drained(pole.pty);
  pole.driver.DisplayMarquee(2, "Thank you for your visit");
  for (auto _ : state) pole.driver.MarqueeStep();
  pole.driver.Stop();
}
BENCHMARK(BM_PoleMarqueeStep);

void BM_PlainWrite26(benchmark::State& state) {
  brenlo::testkit::PtyPair pty;
  Drained drained(pty);
  brenlo::serial::SerialPort port;
  if (!port.Open(pty.SlavePath()) || !port.ConfigureFromZero(9600)) return state.SkipWithError("no port");
  const std::string bytes = "\x1b[K\x1b[LThank you for your v";
  for (auto _ : state) benchmark::DoNotOptimize(port.Write(bytes.data(), static_cast<int>(bytes.size()), 1000));
}
BENCHMARK(BM_PlainWrite26);

}  // namespace

BENCHMARK_MAIN();
