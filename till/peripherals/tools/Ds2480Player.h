// Plays a DS2480B serial 1-Wire line driver with iButtons on its bus, on the far end of a serial line
// (a pseudo-terminal): answers the configuration, the bus reset and the accelerated ROM search as the
// adapter does. For devdrive and the tests of the iButton reader.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/serial/SerialPort.h"

class Ds2480Player {
 public:
  // The ROM numbers (8 bytes each) of the buttons on the bus.
  explicit Ds2480Player(std::vector<std::vector<uint8_t>> roms) : roms_(std::move(roms)) {}
  bool Open(const std::string& device);
  // Answers until stop is set (checked every 50 ms).
  void Run(const std::atomic<bool>& stop);
  // The same over a line the caller reads (waiting at most 50 ms; bytes read) and writes.
  using ReadFn = std::function<int(char* buffer, int length)>;
  using WriteFn = std::function<void(const char* data, int length)>;
  void Run(const std::atomic<bool>& stop, const ReadFn& read, const WriteFn& write);
  void SetRoms(std::vector<std::vector<uint8_t>> roms);

 private:
  void Byte(uint8_t b, std::vector<uint8_t>& out);
  std::vector<uint8_t> Search(const uint8_t* directions);

  brenlo::serial::SerialPort port_;
  std::mutex romsLock_;
  std::vector<std::vector<uint8_t>> roms_;
  bool dataMode_ = false;
  bool accelerator_ = false;
  std::vector<uint8_t> collected_;
};
