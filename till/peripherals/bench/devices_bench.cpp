// The device layer's hot paths beside their floors: the scanner poll with nothing waiting against a bare
// FIONREAD and read on the same pseudo-terminal, and a keylock read through the terminal library and
// the simulator's socket against a bare send and receive of the same packet.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/Library.h"
#include "platform/paths/TempRoot.h"
#include "platform/posio/Posio.h"
#include "platform/serial/SerialPort.h"
#include "till/devsio/DevSio.h"
#include "till/peripherals/Scanner.h"

namespace {

struct Pty {
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    slave = ::ptsname(master);
  }
  ~Pty() { ::close(master); }
  int master = -1;
  std::string slave;
};

void BM_ScannerPollIdle(benchmark::State& state) {
  Pty pty;
  brenlo::serial::SetComPath(2, pty.slave);
  ScannerReset();
  ScannerPoll(2);
  for (auto _ : state) benchmark::DoNotOptimize(ScannerPoll(2));
  ScannerClose();
  ScannerReset();
}
BENCHMARK(BM_ScannerPollIdle);

void BM_RawFionreadRead(benchmark::State& state) {
  Pty pty;
  int fd = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  char c;
  for (auto _ : state) {
    int waiting = 0;
    ::ioctl(fd, FIONREAD, &waiting);
    if (waiting > 0) benchmark::DoNotOptimize(::read(fd, &c, 1));
    benchmark::DoNotOptimize(waiting);
  }
  ::close(fd);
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
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, served.server.Path().c_str(), sizeof addr.sun_path - 1);
  ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  uint8_t packet[7] = {0x1C, 0x20, 0x22, 0x00, 1, 0, 0};
  uint8_t answer[16];
  for (auto _ : state) {
    ::send(fd, packet, sizeof packet, 0);
    benchmark::DoNotOptimize(::recv(fd, answer, sizeof answer, 0));
  }
  ::close(fd);
}
BENCHMARK(BM_RawSendReceive);

}  // namespace

BENCHMARK_MAIN();
