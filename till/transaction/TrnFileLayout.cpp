#include "till/transaction/TrnFileLayout.h"

#include <cstring>

#include "till/transaction/LeBytes.h"

namespace trnlayout {

namespace {
const VersionLayout kLayouts[] = {
    {0xAA10, false, false, kItem110, kPay170, true},
    {0xAA11, false, false, item5_def::kSize, kPay170, true},
    {0xAA12, true, false, kItem144, kPay170, true},
    {0xAA13, true, false, kItem144, kPay184, true},
    {0xAA14, true, false, kItem144, payment3_def::kSize, true},
    {0xAA15, true, false, kItem144, payment3_def::kSize, false},
    {0xAA16, true, true, kItem176, payment3_def::kSize, false},
    {0xAA17, true, true, kItem176, payment3_def::kSize, false},
    {0xAA18, true, true, item5_def::kSize, payment3_def::kSize, false},
};

// Offsets of the old 216-byte member part.
constexpr size_t kOldLines = 16, kOldLineLen = 41, kOldValue = 180, kOldLoyaltyId = 184,
                 kOldFlags = 204, kOldValue2 = 206, kOldValues = 210;
// Offsets in the current block.
constexpr size_t kNewLines = 16, kNewLineLen = 81, kNewValue = 664, kNewLoyaltyId = 668,
                 kNewFlags = 688, kNewValue2 = 690, kNewValues = 694;
constexpr size_t kOldCardPart = 780, kOldCardValue = 996, kNewCardValue = 1684;
}  // namespace

const VersionLayout* ForVersion(uint16_t version) {
  for (const VersionLayout& l : kLayouts)
    if (l.version == version) return &l;
  return nullptr;
}

bool ParseExtStrings(const uint8_t* p, size_t size, std::string& email, std::string& wifi) {
  if (size < 2) return false;
  uint16_t flags = brenlo::le::Get<uint16_t>(p);
  size_t at = 2;
  for (int bit = 0; bit < 2; ++bit) {
    if (!(flags & (1u << bit))) continue;
    if (size - at < 4) return false;
    uint32_t len = brenlo::le::Get<uint32_t>(p + at);
    at += 4;
    if (len == 0 || len > size - at) return false;
    size_t n = 0;
    while (n < len && p[at + n] != 0) ++n;
    (bit == 0 ? email : wifi).assign(reinterpret_cast<const char*>(p + at), n);
    at += len;
  }
  return true;
}

void MoveAA16Reasons(const uint8_t* raw176, item5_def& item) {
  for (int k = 0; k < 3; ++k) item.ReasonIx[static_cast<size_t>(k)] = brenlo::le::Get<uint16_t>(raw176 + 138 + 2 * k);
  item.ReasonIx[3] = 0;
  item.ReasonIx[4] = 0;
}

void ReadMember(const uint8_t* p, size_t size, bool oldLayout, memberblk_def& member) {
  uint8_t buf[memberblk_def::kSize];
  Encode(member, buf);
  if (!oldLayout) {
    std::memcpy(buf, p, size);
    Decode(buf, member);
    return;
  }
  // The member part of the old layout becomes a zeroed current member part.
  std::memset(buf, 0, memberblk_def::kMemberPartSize);
  std::memcpy(buf, p, 16);
  for (size_t line = 0; line < 4; ++line) {
    const uint8_t* src = p + kOldLines + line * kOldLineLen;
    size_t n = 0;
    while (n < kOldLineLen && src[n] != 0) ++n;
    if (n > kNewLineLen - 1) n = kNewLineLen - 1;
    std::memcpy(buf + kNewLines + line * kNewLineLen, src, n);
  }
  std::memcpy(buf + kNewValue, p + kOldValue, 4);
  std::memcpy(buf + kNewLoyaltyId, p + kOldLoyaltyId, 20);
  brenlo::le::Put<uint16_t>(buf + kNewFlags, brenlo::le::Get<uint16_t>(p + kOldFlags) & 0x3F);
  std::memcpy(buf + kNewValue2, p + kOldValue2, 4);
  std::memcpy(buf + kNewValues, p + kOldValues, 6);
  if (size == kOldMemberBlock) {
    std::memcpy(buf + memberblk_def::kMemberPartSize, p + kOldMemberPart, kOldCardPart);
    std::memcpy(buf + kNewCardValue, p + kOldCardValue, 2);
  }
  Decode(buf, member);
}

}  // namespace trnlayout
