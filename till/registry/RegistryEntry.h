// `yqtrx_def`: the 26-byte registry entry of an open table split or server tab. The same bytes stand
// in every transaction file header behind its version word and travel in command 41; they are read
// and written field by field, little-endian.
#pragma once
#include <cstdint>

#include "till/network/Packet.h"
#include "till/transaction/TrnRecords.h"

namespace brenlo::registry {

struct yqtrx_def {
  static constexpr int kSize = 26;
  uint16_t TblNo = 0;        // 0: a server tab
  uint16_t Split = 0;        // 0..15; 0 for a tab
  uint16_t SrvNo = 0;        // owner; the key of a tab
  uint32_t TrnNo = 0;        // 0: reserved, not begun
  uint16_t TillActive = 0;   // till that has it open now; 0 free
  uint16_t Drawer = 0;
  uint16_t ExtDevice = 0;    // hand-held device, 0 none
  uint16_t SavedByTill = 0;  // till that holds the latest copy of the file
  uint32_t SavedTime = 0;    // of that save, seconds since 1970
  uint16_t StateFlags = 0;
  uint16_t GroupNo = 0;      // table group, 0 none

  void Encode(uint8_t* p) const {
    using network::PutU16;
    using network::PutU32;
    PutU16(p + 0, TblNo);
    PutU16(p + 2, Split);
    PutU16(p + 4, SrvNo);
    PutU32(p + 6, TrnNo);
    PutU16(p + 10, TillActive);
    PutU16(p + 12, Drawer);
    PutU16(p + 14, ExtDevice);
    PutU16(p + 16, SavedByTill);
    PutU32(p + 18, SavedTime);
    PutU16(p + 22, StateFlags);
    PutU16(p + 24, GroupNo);
  }
  static yqtrx_def Decode(const uint8_t* p) {
    using network::GetU16;
    using network::GetU32;
    yqtrx_def e;
    e.TblNo = GetU16(p + 0);
    e.Split = GetU16(p + 2);
    e.SrvNo = GetU16(p + 4);
    e.TrnNo = GetU32(p + 6);
    e.TillActive = GetU16(p + 10);
    e.Drawer = GetU16(p + 12);
    e.ExtDevice = GetU16(p + 14);
    e.SavedByTill = GetU16(p + 16);
    e.SavedTime = GetU32(p + 18);
    e.StateFlags = GetU16(p + 22);
    e.GroupNo = GetU16(p + 24);
    return e;
  }
  bool Closed() const;
  bool Void() const;
  bool operator==(const yqtrx_def&) const = default;
};

// One flag word for the entry and the header's StateFlags: the transaction's bits, and those only the
// registry and the pay-at-table link use.
namespace regflags {
using trnflags::kBillPrinted;
using trnflags::kBegunOffLine;
using trnflags::kClosed;
using trnflags::kPaidInOut;
using trnflags::kPaymentPending;
using trnflags::kSavedOffLine;
using trnflags::kVoid;
constexpr uint16_t kExcluded = trnflags::kWastage;   // bit 6: no table states, no events, recovered as closed
constexpr uint16_t kLodged = 1u << 7;                // lodged at a bill-reference terminal
constexpr uint16_t kScratch = 1u << 8;               // the consistency check's mark, clear outside it
constexpr uint16_t kConsolidated = 1u << 10;         // set by the consolidation pass
constexpr uint16_t kPayAtTableLock = 1u << 11;       // locked by a pay-at-table terminal
}  // namespace regflags

inline bool yqtrx_def::Closed() const { return (StateFlags & regflags::kClosed) != 0; }
inline bool yqtrx_def::Void() const { return (StateFlags & regflags::kVoid) != 0; }

// Order of the list: table, split, and for table 0 the server. 0: the same place.
inline int ComparePlace(const yqtrx_def& a, const yqtrx_def& b) {
  if (a.TblNo != b.TblNo) return a.TblNo < b.TblNo ? -1 : 1;
  if (a.TblNo == 0) return a.SrvNo == b.SrvNo ? 0 : a.SrvNo < b.SrvNo ? -1 : 1;
  return a.Split == b.Split ? 0 : a.Split < b.Split ? -1 : 1;
}

// Registry error codes (the calling thread's last error).
enum RegError : int {
  kRegOk = 0,
  kRegNoReply = 1,
  kRegNotFound = 2,
  kRegBadSummary = 4,
  kRegNoSplitRemote = 22,
  kRegNoSplit = -20,
  kRegNoNumber = 55,
  kRegMoveNotRegistered = 70,
  kRegMoveOtherTab = 71,
  kRegMoveTabTaken = 72,
  kRegMoveSplitTaken = 73,
  kRegInUse = 90,
  kRegOtherServer = 91,
};

}  // namespace brenlo::registry
