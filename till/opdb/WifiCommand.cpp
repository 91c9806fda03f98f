/*
 * Turns Wi-Fi code requests and replies into fixed byte layouts and back, and answers such
 * requests. WifiNetHandler decodes a request, runs it on a CWiFiMan of its own and encodes the
 * resulting record. An encoder and its decoder must agree on every offset, also between tills, so
 * a layout change has to reach both ends.
 */
#include "till/opdb/WifiCommand.h"

#include <cstring>

#include "till/opdb/WiFiMan.h"
#include "till/base/Log.h"

namespace {

void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// Writes the lowest byte first whatever the machine's own order, one byte at a time because reply
// fields sit at unaligned offsets such as 2 and 6. Status 777 becomes 09 03 00 00.
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 128 or more shifted by 24
  // would overflow.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Offsets of the reply.
constexpr size_t kStatusAt = 2, kIdAt = 6, kTypeAt = 10, kStateAt = 14, kTimeAt = 18, kCodeAt = 34,
                 kUsedAt = 134, kPadAt = 138;
// 18 + 16 = 34, 34 + 100 = 134 and 138 + 4 = 142: a changed structure or size stops the build
// instead of silently moving fields.
static_assert(kTimeAt + sizeof(SYSTEMTIME) == kCodeAt, "CreationTime is eight u16 before the code");
static_assert(kCodeAt + kWifiCodeField == kUsedAt, "the code field is 100 characters");
static_assert(kPadAt + 4 == kWifiReplySize, "the reply is 142 bytes");
static_assert(8 + 4 == kWifiRequestSize, "the request is 12 bytes");

}  // namespace

void EncodeWifiRequest(const WifiRequest& r, uint8_t out[kWifiRequestSize]) {
  PutU16(out, kYqCmdWifi);
  PutU16(out + 2, r.subOp);
  PutU32(out + 4, static_cast<uint32_t>(r.id));
  PutU32(out + 8, r.trnNo);
}

bool DecodeWifiRequest(const uint8_t* in, size_t length, WifiRequest& r) {
  if (!in || length < kWifiRequestSize || GetU16(in) != kYqCmdWifi) return false;
  r.subOp = GetU16(in + 2);
  r.id = static_cast<int32_t>(GetU32(in + 4));
  r.trnNo = GetU32(in + 8);
  return true;
}

void EncodeWifiReply(const WifiReply& r, uint8_t out[kWifiReplySize]) {
  // The zeros end a short code and fill the last four bytes. A code of the full 100 characters has
  // no terminator, which is why DecodeWifiReply also stops at the field's length.
  std::memset(out, 0, kWifiReplySize);
  PutU16(out, kYqCmdWifi);
  PutU32(out + kStatusAt, static_cast<uint32_t>(r.status));
  PutU32(out + kIdAt, static_cast<uint32_t>(r.id));
  PutU32(out + kTypeAt, static_cast<uint32_t>(r.type));
  PutU32(out + kStateAt, static_cast<uint32_t>(r.state));
  // The day of the week stands before the day, as in SYSTEMTIME; the decoder fills the structure
  // by position, so this order has to stay.
  const uint16_t t[8] = {r.creationTime.wYear,   r.creationTime.wMonth,  r.creationTime.wDayOfWeek,
                         r.creationTime.wDay,    r.creationTime.wHour,   r.creationTime.wMinute,
                         r.creationTime.wSecond, r.creationTime.wMilliseconds};
  for (int i = 0; i < 8; ++i) PutU16(out + kTimeAt + 2 * i, t[i]);
  std::memcpy(out + kCodeAt, r.code.data(), std::min(r.code.size(), kWifiCodeField));
  PutU32(out + kUsedAt, static_cast<uint32_t>(r.usedInTrnno));
}

bool DecodeWifiReply(const uint8_t* in, size_t length, WifiReply& r) {
  if (!in || length < kWifiReplySize || GetU16(in) != kYqCmdWifi) return false;
  r.status = static_cast<int32_t>(GetU32(in + kStatusAt));
  r.id = static_cast<int32_t>(GetU32(in + kIdAt));
  r.type = static_cast<int32_t>(GetU32(in + kTypeAt));
  r.state = static_cast<int32_t>(GetU32(in + kStateAt));
  uint16_t t[8];
  for (int i = 0; i < 8; ++i) t[i] = GetU16(in + kTimeAt + 2 * i);
  r.creationTime = SYSTEMTIME{t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]};
  size_t n = 0;
  while (n < kWifiCodeField && in[kCodeAt + n] != 0) ++n;
  r.code.assign(reinterpret_cast<const char*>(in + kCodeAt), n);
  r.usedInTrnno = static_cast<int32_t>(GetU32(in + kUsedAt));
  return true;
}

int WifiNetHandler(int sourceTill, const uint8_t* request, int requestLength, uint8_t* reply, int* replyLength) {
  WifiReply out;
  WifiRequest in;
  CWiFiMan wifi;
  // A negative length becomes 0 and is refused; cast directly, -1 would turn into a huge size and
  // pass the length check.
  if (!DecodeWifiRequest(request, requestLength < 0 ? 0 : static_cast<size_t>(requestLength), in)) {
    LogPrintf("CWiFiMan command 113 from till %d: request of %d bytes refused", sourceTill, requestLength);
    out.status = kWifiRowFailed;
  } else if (in.subOp == kWifiReserve) {
    out.status = wifi.ReserveLocal();
  } else if (in.subOp == kWifiMarkUsed) {
    out.status = wifi.MarkUsedLocal(in.id, in.trnNo);
  } else {
    LogPrintf("CWiFiMan command 113 from till %d: unknown sub-operation %d", sourceTill, in.subOp);
    out.status = kWifiRowFailed;
  }
  // A failed reservation can leave in the record a row that another process took, so the members
  // are copied only on success; otherwise the reply carries the status and zeros.
  if (out.status == 0) {
    out.id = wifi.ID;
    out.type = wifi.Type;
    out.state = wifi.State;
    out.creationTime = wifi.CreationTime;
    out.code = wifi.Data;
    out.usedInTrnno = wifi.UsedInTrnno;
  }
  EncodeWifiReply(out, reply);
  *replyLength = static_cast<int>(kWifiReplySize);
  return 0;
}
