/*
 * Drives the receive ring without a socket: a helper writes a datagram straight into the ring's
 * write area and commits it, and the tests compare the store result and the read and write
 * positions. Equal positions mean an empty ring.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "till/network/RecvRing.h"

using namespace brenlo::network;

namespace {

// Receives a datagram of `size` bytes whose header announces `length` payload bytes.
CYQNetRing::Store Receive(CYQNetRing& ring, int size, int length, uint8_t mark = 0x5A) {
  uint8_t* area = ring.WriteArea();
  std::memset(area, mark, static_cast<size_t>(size));
  // The length field takes bytes 9 and 10, so a datagram under 11 bytes has no room for it.
  if (size >= 11) PutU16(area + 9, static_cast<uint16_t>(length));
  return ring.Commit(size);
}

// With the writer at 100 a 1012-byte packet ends at 1112. A reader standing there is refused,
// since equal positions would read as empty. A refused datagram leaves the write position where it
// was.
TEST(RecvRingTest, StoreRulesForShortDatagramsAndRoom) {
  constexpr int kPacket = kPktHeaderSize + 1000;   // 1012 bytes
  struct Case {
    const char* name;
    int read, write, size, length;
    CYQNetRing::Store expected;
    int writeAfter;
  } cases[] = {
      {"eleven bytes", 0, 0, 11, 0, CYQNetRing::Store::kShortL1, 0},
      {"fewer than announced", 0, 0, 62, 100, CYQNetRing::Store::kShortL2, 0},
      {"empty ring", 0, 0, kPacket, 1000, CYQNetRing::Store::kStored, kPacket},
      {"reader 1000 ahead of the end", 100 + kPacket + 1000, 100, kPacket, 1000, CYQNetRing::Store::kFull, 100},
      {"reader exactly at the end", 100 + kPacket, 100, kPacket, 1000, CYQNetRing::Store::kFull, 100},
      {"reader 1444 ahead of the end", 100 + kPacket + 1444, 100, kPacket, 1000, CYQNetRing::Store::kStored,
       100 + kPacket},
      {"end beyond the wrap point wraps", 2000, 64000, kPacket, 1000, CYQNetRing::Store::kStored, 0},
      {"wrap onto a reader near the start", 1000, 64000, kPacket, 1000, CYQNetRing::Store::kFull, 64000},
  };
  for (const Case& c : cases) {
    // A new ring for each case, so no position carries over.
    CYQNetRing ring;
    ring.SetPositions(c.read, c.write);
    EXPECT_EQ(Receive(ring, c.size, c.length), c.expected) << c.name;
    EXPECT_EQ(ring.WritePos(), c.writeAfter) << c.name;
  }
}

TEST(RecvRingTest, ReaderFollowsTheWrapAndDropsWhatDoesNotFit) {
  CYQNetRing ring;
  ring.SetPositions(64000, 64000);
  ASSERT_EQ(Receive(ring, 112, 100, 0x11), CYQNetRing::Store::kStored);   // ends at 64112 > wrap point
  EXPECT_EQ(ring.WritePos(), 0);
  ASSERT_EQ(Receive(ring, 20, 8, 0x22), CYQNetRing::Store::kStored);
  uint8_t buf[kPktMaxSize];
  bool copied = false;
  ASSERT_TRUE(ring.Read(buf, sizeof buf, &copied));
  EXPECT_TRUE(copied);
  // Offset 20 lies past the 12-byte header, in the payload filled with the first packet's mark.
  EXPECT_EQ(buf[20], 0x11);
  EXPECT_EQ(ring.ReadPos(), 0);
  // A buffer too small for the packet: the packet is taken all the same.
  ASSERT_TRUE(ring.Read(buf, 12, &copied));
  // The second packet has 20 bytes, the buffer 12: Read still returns true and moves past it.
  EXPECT_FALSE(copied);
  EXPECT_TRUE(ring.Empty());
  EXPECT_FALSE(ring.Read(buf, sizeof buf, &copied));
}

// The write position advances by header plus announced length, 12 + 3 = 15, not by the 16 bytes
// received.
TEST(RecvRingTest, PaddedDatagramIsStoredAtItsAnnouncedSize) {
  CYQNetRing ring;
  ASSERT_EQ(Receive(ring, 16, 3), CYQNetRing::Store::kStored);   // 15 bytes and one pad byte
  EXPECT_EQ(ring.WritePos(), 15);
}

}  // namespace
