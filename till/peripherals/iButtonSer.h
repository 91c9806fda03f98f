// iButton clerk keys through a DS2480B serial 1-Wire line driver on one of the till's serial ports
// ("iButtonPort" above 0). A worker thread, "ThreadiButton", finds the adapter, then searches the bus
// every 250 ms for a key of family 0x01 and keeps its identity (all 0xFF when none is on).
#pragma once
#include <cstdint>
#include <memory>
#include <thread>

class CiButtonSer {
 public:
  static CiButtonSer& Instance();
  ~CiButtonSer();
  // Starts the worker once: 1 started (or already), 0 for port 0 (nothing started).
  int Start(int port);
  // Ends the worker, waiting up to 3000 ms: 1 when it ended (or none ran), 0 when it is still busy (it
  // is then left to end on its own).
  int Stop();
  // The key identity; the new-key flag goes into *changed (when given) and is cleared. 1.
  int GetKey(uint8_t key[8], bool* changed = nullptr);
  // Whether the worker found its adapter and polls the bus.
  bool Running() const;
  // Back to the state at start after a Stop: for tests and tools.
  void Reset();

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::thread worker_;
  bool started_ = false;
};

// The 1-Wire check byte (CRC-8, x^8 + x^5 + x^4 + 1) of the bytes; a ROM number is valid when the
// check over all 8 of its bytes is 0.
uint8_t OneWireCrc8(const uint8_t* bytes, int count);
