// Command 41, the registry request of a slave to the master: an 80-byte request with a sub-operation
// and one or two entries, and its reply, encoded and decoded field by field.
#pragma once
#include <cstdint>
#include <vector>

#include "till/registry/RegistryEntry.h"

namespace brenlo::network {
class CYQNet;
}

namespace brenlo::registry {

inline constexpr int kRegRequestLength = 80;
inline constexpr int kListMax = 53;       // entries in one list reply: 26 x 53 + 28 = 1406 bytes
inline constexpr int kListBytes = 1388;   // byte budget of one list reply
inline constexpr int kGroupsMax = 231;    // 6-byte group records in one reply
// Packet status of the master's registry handlers on a till that registered as master and lost the role.
inline constexpr uint16_t kNotMasterAnyMore = 5;

enum RegSubOp : uint16_t {
  kRegOpen = 100, kRegNextSplit = 101, kRegDispatch = 102, kRegRegister = 103, kRegLastTrnno = 104,
  kRegDrop = 105, kRegFind = 106, kRegFindNext = 107, kRegRelease = 108, kRegList = 109,
  kRegPurgeDrawer = 110, kRegListBytes = 111, kRegStatus = 112, kRegRemoveEmpty = 113, kRegByNumber = 120,
  kRegGroups = 130, kRegGroupLock = 132,
};

namespace regreq {
// Flags at offset 14 of the request.
constexpr uint16_t kForce = 1, kCreate = 2, kLock = 2, kClosedToo = 4, kAllTables = 8, kTableValue = 16,
                   kExclusive = 32;
// Flags at offset 14 of the reply.
constexpr uint16_t kNoMore = 1, kResult = 2, kNoMoreRecords = 2;
}  // namespace regreq

struct RegRequest {
  uint16_t subOp = 0;
  uint16_t entries = 1;
  uint32_t size = 0;          // maximum entries (109), byte budget (111), maximum records (130)
  uint16_t flags = 0;
  uint32_t custTable = 0;     // 102
  uint32_t bookingId = 0;     // 102
  uint32_t tableValue = 0;    // 102 with kTableValue
  yqtrx_def a, b;

  void Encode(uint8_t* p) const;
  static RegRequest Decode(const uint8_t* p);
};

struct RegReply {
  uint32_t code = 0;          // error or status at offset 2
  uint16_t count = 0;         // entries, records or a found flag at offset 8
  uint16_t flags = 0;         // offset 14
  int16_t split = 0;          // 101: at offset 30
  uint32_t number = 0;        // 104: at offset 34
  std::vector<uint8_t> body;  // bytes from offset 28 on
  int length = 0;             // payload length

  yqtrx_def Entry(int i = 0) const { return yqtrx_def::Decode(body.data() + i * yqtrx_def::kSize); }
  static RegReply Decode(const uint8_t* p, int length);
};

// Writes the reply header (code 41, error or status, count, flags); the body is written by the caller.
void EncodeRegReply(uint8_t* p, uint32_t code, uint16_t count, uint16_t flags);

// Sends a command 41 request to the master through YQNetMasterRequest. False with the caller's last
// error set (1 for no reply or a transport error, else the reply's status) when no usable reply came.
bool SendRegRequest(network::CYQNet& net, const RegRequest& request, RegReply& reply, int* lastError);

}  // namespace brenlo::registry
