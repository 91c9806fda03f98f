// The smart-card reader's identifier of the card on it (CDevSCControl). No reader library is on this
// machine: the reader is a simulator that tests and drivers put a card on.
#pragma once
#include <cstdint>
#include <vector>

class CDevSCControl {
 public:
  // The identifier of the card on the reader, up to `size` bytes, in the byte order `mode` asks for (1
  // as read, 0 reversed): its length, 0 when no card is on the reader.
  static int GetUID(uint8_t* out, int size, int mode);
  // The simulator: the card whose identifier is `uid` put on the reader (an empty one takes it off).
  static void SimPresentUID(const std::vector<uint8_t>& uid);
};
