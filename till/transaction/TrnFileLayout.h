// Record sizes and blocks of each transaction-file version, and the conversions of older layouts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "till/transaction/TrnRecords.h"

namespace trnlayout {

constexpr size_t kItem110 = 110, kItem142 = 142, kItem144 = 144, kItem176 = 176;
constexpr size_t kPay170 = 170, kPay184 = 184;
constexpr size_t kEftRequest = 286;
constexpr size_t kOldMemberPart = 216, kOldMemberBlock = 998;
constexpr size_t kPayVatCreditBandEnd = 207;   // old payments end before it
constexpr uint16_t kMaxGates = 200;
constexpr long long kMaxFileSize = 64ll * 1024 * 1024;

struct VersionLayout {
  uint16_t version;
  bool hasExt;
  bool hasExtStrings;
  size_t itemSize;
  size_t paySize;
  bool oldMember;
};

// Layout of a version 0xAA10..0xAA18; null for any other.
const VersionLayout* ForVersion(uint16_t version);

// Extended strings block: u16 flags, then per string a u32 length (with the zero) and the bytes.
// False when a length runs past the block.
bool ParseExtStrings(const uint8_t* p, size_t size, std::string& email, std::string& wifi);

// Version 0xAA16 items kept the void, VIP and refund reasons at item offsets 138, 140 and 142.
void MoveAA16Reasons(const uint8_t* raw176, item5_def& item);

// Member data of `size` bytes (904 / 1686, or the old 216 / 998) into the block; the old layout is
// converted.
void ReadMember(const uint8_t* p, size_t size, bool oldLayout, memberblk_def& member);

}  // namespace trnlayout
