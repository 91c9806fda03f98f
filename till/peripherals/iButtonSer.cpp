// The iButton reader's worker: the DS2480B's detection, bus reset and accelerated ROM search.
#include "till/peripherals/iButtonSer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "till/base/Log.h"
#include "till/devsio/DevSio.h"

namespace {

constexpr int kPollMs = 250;
constexpr int kStopWaitMs = 3000;
constexpr uint8_t kSpeed = 4;    // flexible speed
constexpr uint8_t kBaud = 0;     // 9600 baud

const uint8_t* CrcTable() {
  static const auto table = [] {
    static uint8_t t[256];
    for (int i = 0; i < 256; ++i) {
      uint8_t crc = 0, byte = static_cast<uint8_t>(i);
      for (int b = 0; b < 8; ++b) {
        const bool mix = (crc ^ byte) & 1;
        crc >>= 1;
        if (mix) crc ^= 0x8C;
        byte >>= 1;
      }
      t[i] = crc;
    }
    return t;
  }();
  return table;
}

}  // namespace

uint8_t OneWireCrc8(const uint8_t* bytes, int count) {
  uint8_t crc = 0;
  for (int i = 0; i < count; ++i) crc = CrcTable()[crc ^ bytes[i]];
  return crc;
}

struct CiButtonSer::State {
  int port = 0;
  std::atomic<bool> keepRunning{false};
  std::atomic<bool> running{false};
  std::mutex lock;                 // identity, flag, and the worker's end
  std::condition_variable wake;
  bool ended = false;
  uint8_t key[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  bool newKey = false;

  // The worker's own: adapter and search state.
  bool commandMode = true;
  uint8_t rom[8] = {};
  int lastDiscrepancy = 0;
  int lastFamilyDiscrepancy = 0;
  bool lastDevice = false;

  bool Write(const std::vector<uint8_t>& bytes) {
    const int n = static_cast<int>(bytes.size());
    return DevSioWrite(port, reinterpret_cast<const char*>(bytes.data()), n, 20) == n;
  }
  // Up to n bytes, as long as they keep coming within 500 ms.
  int Read(uint8_t* out, int n) {
    int got = 0;
    while (got < n) {
      int r = DevSioReadw(port, reinterpret_cast<char*>(out + got), n - got, 10);
      if (r <= 0) break;
      got += r;
    }
    return got;
  }
  void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  bool Detect() {
    commandMode = true;
    DevSioSetBreak(port, 1);
    Pause(10);
    DevSioSetBreak(port, 0);
    Pause(5);
    DevSioClear(port);
    if (!Write({0xC1})) return false;   // the timing byte: no answer
    Pause(5);
    DevSioClear(port);
    if (!Write({0x17, 0x45, 0x5B, 0x0F, static_cast<uint8_t>(0x91 | kBaud)})) return false;
    uint8_t answer[5] = {};
    if (Read(answer, 5) != 5) return false;
    return (answer[3] & 0xF1) == 0 && (answer[3] & 0x0E) == kBaud && (answer[4] & 0xF0) == 0x90 &&
           (answer[4] & 0x0C) == kBaud;
  }

  bool Reset() {
    std::vector<uint8_t> block;
    if (!commandMode) block.push_back(0xE3);
    block.push_back(static_cast<uint8_t>(0xC1 | kSpeed));
    commandMode = true;
    DevSioClear(port);
    uint8_t answer = 0;
    if (Write(block) && Read(&answer, 1) == 1 && ((answer & 3) == 1 || (answer & 3) == 2)) return true;
    Detect();
    return false;
  }

  void ClearSearch() {
    lastDiscrepancy = lastFamilyDiscrepancy = 0;
    lastDevice = false;
  }

  bool First() {
    ClearSearch();
    return Next();
  }

  bool Next() {
    if (lastDevice) {
      ClearSearch();
      return false;
    }
    if (!Reset()) {
      lastDiscrepancy = lastFamilyDiscrepancy = 0;
      return false;
    }
    uint8_t directions[16] = {};
    if (lastDiscrepancy != 0) {
      for (int i = 0; i < lastDiscrepancy - 1; ++i)
        if (rom[i / 8] >> (i % 8) & 1) directions[(2 * i + 1) / 8] |= static_cast<uint8_t>(1 << ((2 * i + 1) % 8));
      const int i = lastDiscrepancy - 1;
      directions[(2 * i + 1) / 8] |= static_cast<uint8_t>(1 << ((2 * i + 1) % 8));
    }
    std::vector<uint8_t> block;
    if (commandMode) block.push_back(0xE1);
    block.push_back(0xF0);
    block.push_back(0xE3);
    block.push_back(static_cast<uint8_t>(0xB1 | kSpeed));
    block.push_back(0xE1);
    block.insert(block.end(), directions, directions + 16);
    block.push_back(0xE3);
    block.push_back(static_cast<uint8_t>(0xA1 | kSpeed));
    commandMode = true;
    DevSioClear(port);
    uint8_t answer[17] = {};
    if (!Write(block) || Read(answer, 17) != 17) {
      Detect();
      ClearSearch();
      return false;
    }
    const uint8_t* bits = answer + 1;
    uint8_t found[8] = {};
    int discrepancy = 0;
    for (int i = 0; i < 64; ++i) {
      const bool flag = bits[(2 * i) / 8] >> ((2 * i) % 8) & 1;
      const bool bit = bits[(2 * i + 1) / 8] >> ((2 * i + 1) % 8) & 1;
      if (bit) found[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
      if (flag && !bit) {
        discrepancy = i + 1;
        if (i < 8) lastFamilyDiscrepancy = i + 1;
      }
    }
    if (OneWireCrc8(found, 8) != 0 || lastDiscrepancy == 63 || found[0] == 0) {
      ClearSearch();
      return false;
    }
    lastDiscrepancy = discrepancy;
    if (discrepancy == 0) lastDevice = true;
    std::memcpy(rom, found, 8);
    return true;
  }

  void Run() {
    RegThread("ThreadiButton");
    const int failed = DevSioOpenInit(port, 9600, 0, 1);
    if (failed != 0) {
      LogPrintf("CiButtonSer::Init failed (%d) port %d", failed, port);
    } else if (!Detect()) {
      LogPrintf("CiButtonSer::Init failed to find and setup DS2480B on COM%d\n", port);
      DevSioClose(port);
    } else {
      running = true;
      while (keepRunning) {
        {
          std::unique_lock<std::mutex> hold(lock);
          wake.wait_for(hold, std::chrono::milliseconds(kPollMs), [this] { return !keepRunning.load(); });
        }
        if (!keepRunning) break;
        uint8_t identity[8];
        std::memset(identity, 0xFF, 8);
        for (bool more = First(); more; more = Next())
          if (rom[0] == 0x01) {
            std::memcpy(identity, rom, 8);
            break;
          }
        std::lock_guard<std::mutex> hold(lock);
        if (std::memcmp(identity, key, 8) != 0) {
          std::memcpy(key, identity, 8);
          newKey = true;
        }
      }
      DevSioClose(port);
      running = false;
    }
    UnregThread();
    std::lock_guard<std::mutex> hold(lock);
    ended = true;
    wake.notify_all();
  }
};

CiButtonSer& CiButtonSer::Instance() {
  static CiButtonSer reader;
  return reader;
}

CiButtonSer::~CiButtonSer() {
  if (!worker_.joinable()) return;
  if (Stop() == 0 && worker_.joinable()) worker_.detach();
}

int CiButtonSer::Start(int port) {
  if (started_) return 1;
  started_ = true;
  state_ = std::make_shared<State>();
  state_->port = port;
  if (port == 0) return 0;
  state_->keepRunning = true;
  std::shared_ptr<State> state = state_;
  worker_ = std::thread([state] { state->Run(); });
  return 1;
}

int CiButtonSer::Stop() {
  if (!worker_.joinable()) return 1;
  std::shared_ptr<State> state = state_;
  bool ended;
  {
    std::unique_lock<std::mutex> hold(state->lock);
    state->keepRunning = false;
    state->wake.notify_all();
    ended = state->wake.wait_for(hold, std::chrono::milliseconds(kStopWaitMs), [&] { return state->ended; });
  }
  if (ended) {
    worker_.join();
    return 1;
  }
  worker_.detach();   // it keeps its state and ends on its own
  return 0;
}

int CiButtonSer::GetKey(uint8_t key[8], bool* changed) {
  if (!state_) {
    std::memset(key, 0xFF, 8);
    if (changed) *changed = false;
    return 1;
  }
  std::lock_guard<std::mutex> hold(state_->lock);
  std::memcpy(key, state_->key, 8);
  if (changed) *changed = state_->newKey;
  state_->newKey = false;
  return 1;
}

bool CiButtonSer::Running() const { return state_ && state_->running; }

void CiButtonSer::Reset() {
  Stop();
  started_ = false;
  state_.reset();
}
