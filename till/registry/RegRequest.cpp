/*
 * Carries command 41 between its structs and flat packet bytes at fixed offsets. A caller fills a
 * RegRequest and SendRegRequest encodes it straight into the net's send buffer, waits for the
 * master and unpacks the answer with RegReply::Decode. RegRequest::Decode and EncodeRegReply are
 * the opposite halves, for the answering side.
 */
#include "till/registry/RegRequest.h"

#include <cstring>

#include "till/network/Packet.h"
#include "till/network/YQNet.h"

namespace brenlo::registry {

using network::GetU16;
using network::GetU32;
using network::PutU16;
using network::PutU32;

void RegRequest::Encode(uint8_t* p) const {
  // No field covers bytes 2 to 5, so without this they would carry whatever the buffer held
  // before.
  std::memset(p, 0, kRegRequestLength);
  PutU16(p, 41);
  PutU16(p + 6, subOp);
  PutU16(p + 8, entries);
  PutU32(p + 10, size);
  PutU16(p + 14, flags);
  PutU32(p + 16, custTable);
  PutU32(p + 20, bookingId);
  PutU32(p + 24, tableValue);
  a.Encode(p + 28);
  // Entry a fills bytes 28 to 53 and b 54 to 79, which ends exactly at kRegRequestLength.
  b.Encode(p + 54);
}

RegRequest RegRequest::Decode(const uint8_t* p) {
  RegRequest r;
  r.subOp = GetU16(p + 6);
  r.entries = GetU16(p + 8);
  r.size = GetU32(p + 10);
  r.flags = GetU16(p + 14);
  r.custTable = GetU32(p + 16);
  r.bookingId = GetU32(p + 20);
  r.tableValue = GetU32(p + 24);
  r.a = yqtrx_def::Decode(p + 28);
  r.b = yqtrx_def::Decode(p + 54);
  return r;
}

void EncodeRegReply(uint8_t* p, uint32_t code, uint16_t count, uint16_t flags) {
  PutU16(p, 41);
  PutU32(p + 2, code);
  PutU16(p + 8, count);
  PutU16(p + 14, flags);
}

RegReply RegReply::Decode(const uint8_t* p, int length) {
  // A reply shorter than its fields reads the missing bytes as 0.
  uint8_t buf[network::kPayloadMax] = {};
  const int n = length < 0 ? 0 : length > network::kPayloadMax ? network::kPayloadMax : length;
  if (p && n) std::memcpy(buf, p, static_cast<size_t>(n));
  RegReply r;
  r.length = n;
  r.code = GetU32(buf + 2);
  r.count = GetU16(buf + 8);
  r.flags = GetU16(buf + 14);
  // Offsets 30 and 34 are also the Split and TrnNo of an entry starting at 28. The signed cast
  // turns 0xFFFF into -1.
  r.split = static_cast<int16_t>(GetU16(buf + 30));
  r.number = GetU32(buf + 34);
  r.body.assign(buf + 28, buf + network::kPayloadMax);
  return r;
}

bool SendRegRequest(network::CYQNet& net, const RegRequest& request, RegReply& reply, int* lastError) {
  uint8_t* buffer = net.GetSendBuffer();
  request.Encode(buffer);
  int status = 0, error = 0;
  const uint8_t* payload = network::YQNetMasterRequest(net, kRegRequestLength, &status, &error);
  if (!payload || error != 0) {
    *lastError = status ? status : 1;
    return false;
  }
  // Here a reply did arrive, but its status refuses the request; reply stays untouched.
  if (status != 0) {
    *lastError = status;
    return false;
  }
  int length = 0;
  net.GetReply(&length, nullptr, nullptr);
  reply = RegReply::Decode(payload, length);
  return true;
}

}  // namespace brenlo::registry
