// The inter-till packet: a 12-byte little-endian header and a payload of at most 1432 bytes, as
// every till sends it on UDP port 2005. Fields are read and written byte by byte, never by a cast.
#pragma once
#include <cstdint>
#include <cstring>

namespace brenlo::network {

inline constexpr int kPktHeaderSize = 12;
inline constexpr int kPktMaxSize = 1444;                     // one datagram
inline constexpr int kPayloadMax = kPktMaxSize - kPktHeaderSize;   // 1432
// What the site key's seal adds behind a packet on the wire (PacketSeal.h), and the largest datagram.
inline constexpr int kSealSize = 24;
inline constexpr int kDatagramMax = kPktMaxSize + kSealSize;
inline constexpr uint16_t kMagicRequest = 0xCDEF;
inline constexpr uint16_t kMagicReply = 0xFEDC;
inline constexpr uint16_t kYQNetPort = 2005;

inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline int16_t GetS16(const uint8_t* p) { return static_cast<int16_t>(GetU16(p)); }
inline int32_t GetS32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Copies a text into a fixed field of size bytes, cut to size - 1 characters and terminated.
inline void PutText(uint8_t* field, int size, const char* text) {
  int n = 0;
  if (text)
    while (n < size - 1 && text[n]) ++n;
  std::memcpy(field, text ? text : "", static_cast<size_t>(n));
  std::memset(field + n, 0, static_cast<size_t>(size - n));
}
// Reads a fixed text field of size bytes that may lack its terminator.
inline void GetText(const uint8_t* field, int size, char* out, int outSize) {
  int n = 0;
  while (n < size && n < outSize - 1 && field[n]) ++n;
  std::memcpy(out, field, static_cast<size_t>(n));
  out[n] = 0;
}

// Header fields of `CYQNet::YQNetPkt_def`.
struct YQNetPktHeader {
  uint16_t magic = 0;
  uint8_t source = 0;        // till that sent this packet
  uint32_t thread = 0;       // requesting thread's id; a reply carries the request's value
  uint8_t destination = 0;
  uint8_t sequence = 0;
  uint16_t length = 0;       // payload bytes
  uint8_t status = 0;        // 0 in a request; the low byte of the server's result in a reply
};

inline void EncodeHeader(const YQNetPktHeader& h, uint8_t* p) {
  PutU16(p + 0, h.magic);
  p[2] = h.source;
  PutU32(p + 3, h.thread);
  p[7] = h.destination;
  p[8] = h.sequence;
  PutU16(p + 9, h.length);
  p[11] = h.status;
}

inline YQNetPktHeader DecodeHeader(const uint8_t* p) {
  YQNetPktHeader h;
  h.magic = GetU16(p + 0);
  h.source = p[2];
  h.thread = GetU32(p + 3);
  h.destination = p[7];
  h.sequence = p[8];
  h.length = GetU16(p + 9);
  h.status = p[11];
  return h;
}

// One packet buffer: header then payload; every buffer that holds a packet has room for a datagram.
struct YQNetPkt_def {
  uint8_t bytes[kPktMaxSize] = {};
  uint8_t* payload() { return bytes + kPktHeaderSize; }
  const uint8_t* payload() const { return bytes + kPktHeaderSize; }
  YQNetPktHeader header() const { return DecodeHeader(bytes); }
  void setHeader(const YQNetPktHeader& h) { EncodeHeader(h, bytes); }
  uint16_t length() const { return GetU16(bytes + 9); }
  int size() const { return kPktHeaderSize + length(); }
};

// The payload length of a request, from the payload a handler was given (always that of a packet buffer).
inline uint16_t RequestPayloadLength(const uint8_t* payload) { return GetU16(payload - kPktHeaderSize + 9); }

}  // namespace brenlo::network
