// The serving side of the built-in file commands (1 to 5, 7 to 10, 66, 100): every path a request
// names is confined below the installation root and to the folders open to the requesting till
// (PeerFolders.h); a refused path fails as its command fails.
#pragma once
#include <cstdint>
#include <mutex>

#include "till/network/Packet.h"

namespace brenlo::network {

struct CPartner;

// The puts open on a till, per requesting till and in all: each holds a file open until its last
// block, its end or its idle time-out. Beyond either bound a put is refused with kPutBusy.
class PutSlots {
 public:
  static constexpr int kPerTill = 16;
  static constexpr int kInAll = 64;
  bool Take(int source);
  void Give(int source);
  int Open() const;
  int Open(int source) const;

 private:
  mutable std::mutex lock_;
  int perTill_[256] = {};
  int all_ = 0;
};

uint16_t ServeOpenRead(uint16_t code, const uint8_t* request, uint8_t* reply, uint16_t* length, CPartner& partner);
uint16_t ServeNextBlock(uint8_t* reply, uint16_t* length, CPartner& partner);
uint16_t ServeOpenWrite(uint16_t code, int source, const uint8_t* request, uint8_t* reply, uint16_t* length,
                        CPartner& partner, PutSlots& slots);
uint16_t ServePutBlock(const uint8_t* request, int requestLength, CPartner& partner);
uint16_t ServeRename(const uint8_t* request, CPartner& partner);
uint16_t ServeRemove(const uint8_t* request, CPartner& partner);
uint16_t ServeExists(int source, const uint8_t* request);
uint16_t ServeDirList(int source, uint32_t thread, const uint8_t* request, uint8_t* reply, uint16_t* length);
uint16_t ServeOldest(int source, const uint8_t* request, uint8_t* reply, uint16_t* length);

// Removes what other tills left in the temporary folder: puts never ended and list files never
// fetched, untouched for kLeftoverAgeSeconds before now (seconds since 1970). The number removed.
int CleanPeerLeftovers(uint32_t now);

inline constexpr int kPathField = 250;
inline constexpr int kBlockMax = 1412;        // data bytes of a block
inline constexpr int kFirstBlockMax = 1408;   // the first block of a fetch also carries the time
// The answer to a put beyond the bounds of PutSlots: that of a till that can make no temporary file
// at the moment, which the requester takes as a failed put and tries again later.
inline constexpr uint16_t kPutBusy = 101;
inline constexpr uint64_t kPutMaxBytes = 64ull << 20;   // one file put by another till
inline constexpr int kTransferIdleMaxMs = 30000;        // a transfer untouched this long is ended
inline constexpr int kListNamesMax = 10000;             // names in one list file (66)
inline constexpr int kListFilesPerTill = 16;            // list files one till may leave unfetched
inline constexpr uint32_t kLeftoverAgeSeconds = 600;
inline constexpr const char* kPutTempPrefix = "YQPUT";   // temporary file of a put: prefix, till, 6 characters

}  // namespace brenlo::network
