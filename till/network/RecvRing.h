// The 64 KB receive ring of the network thread: datagrams are received straight into it, back to
// back, and never split; the packet-processing threads copy them out oldest first. Not locked
// itself: its owner holds the ring lock around every call.
#pragma once
#include <cstdint>

#include "till/network/Packet.h"

namespace brenlo::network {

class CYQNetRing {
 public:
  static constexpr int kSize = 65536;
  // A packet that would end beyond this offset sends the next one to the start of the ring, so
  // that a whole datagram always fits behind the write position.
  static constexpr int kWrapAt = kSize - kPktMaxSize;

  enum class Store { kStored, kShortL1, kShortL2, kFull };

  // Where the next datagram is to be received: kDatagramMax free bytes (a packet and its seal).
  uint8_t* WriteArea() { return ring_ + write_; }
  // Takes the datagram of `received` bytes just received at WriteArea(): stores it unless it is
  // shorter than its header (L1) or than header + length (L2), or the ring has no room behind it.
  Store Commit(int received);
  // Takes the oldest packet: false when the ring is empty. *copied tells whether it fitted the
  // buffer; a packet too large for the buffer is dropped all the same.
  bool Read(uint8_t* buffer, int size, bool* copied);

  bool Empty() const { return read_ == write_; }
  int WritePos() const { return write_; }
  int ReadPos() const { return read_; }
  const uint8_t* At(int offset) const { return ring_ + offset; }
  void Reset() { read_ = write_ = 0; }
  // For tests: puts both positions where a case needs them.
  void SetPositions(int read, int write) {
    read_ = read;
    write_ = write;
  }
  // The offset after a packet of `size` bytes stored at `offset`.
  static int Next(int offset, int size) {
    int next = offset + size;
    return next > kWrapAt ? 0 : next;
  }

 private:
  uint8_t ring_[kSize + kSealSize] = {};   // the seal of a packet at kWrapAt lies behind the ring
  int write_ = 0;
  int read_ = 0;
};

}  // namespace brenlo::network
