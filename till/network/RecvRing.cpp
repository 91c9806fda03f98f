#include "till/network/RecvRing.h"

#include <cstring>

namespace brenlo::network {

CYQNetRing::Store CYQNetRing::Commit(int received) {
  if (received < kPktHeaderSize) return Store::kShortL1;
  const int size = kPktHeaderSize + GetU16(ring_ + write_ + 9);
  if (received < size) return Store::kShortL2;
  const int next = Next(write_, size);
  // The reader must stay at least one whole datagram ahead of the next write position; equal
  // positions would read as an empty ring.
  if (read_ >= next && read_ - next < kPktMaxSize) return Store::kFull;
  write_ = next;
  return Store::kStored;
}

bool CYQNetRing::Read(uint8_t* buffer, int size, bool* copied) {
  if (Empty()) return false;
  const int packet = kPktHeaderSize + GetU16(ring_ + read_ + 9);
  *copied = packet <= size;
  if (*copied) std::memcpy(buffer, ring_ + read_, static_cast<size_t>(packet));
  read_ = Next(read_, packet);
  return true;
}

}  // namespace brenlo::network
