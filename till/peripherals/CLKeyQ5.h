// The coded clerk-key reader of the terminal model of platform 6: 11-byte frames on serial port 6
// (38400 baud, 8 data bits, odd parity, DTR and RTS raised): 0xB8, the key's 8 bytes, their check byte
// (the sum of bytes 0 to 8, modulo 256), 0xFB. The background tick polls it; the clerk-key check reads
// the last good key, which stays after the key is taken away.
#pragma once
#include <cstdint>
#include <mutex>

class CLKeyQ5 {
 public:
  static CLKeyQ5& Instance();
  // Opens the port on the first call only (a failed open is not tried again).
  void Open();
  // Reads what the port holds into the frame; a frame left unfinished for 400 ms is dropped.
  void Poll(int elapsedMs);
  // The key identity (all 0xFF until a first good frame); 1.
  int GetKey(uint8_t key[8]);
  static uint8_t Checksum(const uint8_t* bytes, int count);
  // Back to the state at start (port not opened, no key): for tests and tools.
  void Reset();
  // Bytes of the frame read so far and not yet finished or dropped: for tests and tools.
  int Pending();

 private:
  void OpenLocked();
  std::recursive_mutex lock_;
  bool opened_ = false;
  uint8_t frame_[11] = {};
  int fill_ = 0;
  uint8_t key_[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int timer_ = 0;
};
