// The device layer's hot paths beside their floors: the scanner poll with nothing waiting against a bare
// FIONREAD and read on the same pseudo-terminal, and a keylock read through the terminal library and
// the simulator's socket against a bare send and receive of the same packet.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/Library.h"
#include "platform/paths/TempRoot.h"
#include "platform/posio/Posio.h"
#include "platform/serial/SerialPort.h"
#include "platform/testkit/RawIo.h"
#include "till/devsio/DevSio.h"
#include "till/peripherals/Scanner.h"

namespace {

void BM_ScannerPollIdle(benchmark::State& state) {
  brenlo::testkit::PtyPair pty;
  brenlo::serial::SetComPath(2, pty.SlavePath());
  ScannerReset();
  ScannerPoll(2);
  for (auto _ : state) benchmark::DoNotOptimize(ScannerPoll(2));
  ScannerClose();
  ScannerReset();
}
BENCHMARK(BM_ScannerPollIdle);

void BM_RawFionreadRead(benchmark::State& state) {
  brenlo::testkit::PtyPair pty;
  brenlo::testkit::RawFile device;
  device.Open(pty.SlavePath(), brenlo::testkit::RawFile::Mode::kDeviceNoWait);
  char c;
  for (auto _ : state) {
    const int waiting = device.Waiting();
    if (waiting > 0) benchmark::DoNotOptimize(device.Read(&c, 1));
    benchmark::DoNotOptimize(waiting);
  }
}
BENCHMARK(BM_RawFionreadRead);

// posiosim's socket served from a thread of this process.
struct Served {
  Served() {
    brenlo::devpanel5::ResetLibrary();
    server.Listen("\\\\.\\POSIO_2K", nullptr);
    device.SetKeyCode(0x0105);
    thread = std::thread([this] {
      while (!stop)
        server.Poll(10, [](void* c, uint32_t code, uint8_t* b, size_t n, int* e) {
          return static_cast<brenlo::posio::SimDevice*>(c)->Answer(code, b, n, e);
        }, &device);
    });
  }
  ~Served() {
    brenlo::devpanel5::ResetLibrary();
    stop = true;
    thread.join();
  }
  brenlo::paths::TempRoot root;
  brenlo::posio::SimDevice device;
  brenlo::posio::SocketServer server;
  std::atomic<bool> stop{false};
  std::thread thread;
};

void BM_KeyCodeThroughTheLibrary(benchmark::State& state) {
  Served served;
  for (auto _ : state) benchmark::DoNotOptimize(KeyCode());
}
BENCHMARK(BM_KeyCodeThroughTheLibrary);

void BM_RawSendReceive(benchmark::State& state) {
  Served served;
  brenlo::testkit::LocalPacketClient client;
  client.Connect(served.server.Path());
  uint8_t packet[7] = {0x1C, 0x20, 0x22, 0x00, 1, 0, 0};
  uint8_t answer[16];
  for (auto _ : state) {
    client.Send(packet, sizeof packet);
    benchmark::DoNotOptimize(client.Receive(answer, sizeof answer));
  }
}
BENCHMARK(BM_RawSendReceive);

}  // namespace

BENCHMARK_MAIN();
