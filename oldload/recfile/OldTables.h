// The small sorted tables of the older till program: servers, card links, restaurant tables,
// departments and groups. Every record begins with its status ("1A" live, "ZZ" deleted) and its key.
#pragma once
#include <cstdint>

#include "oldload/recfile/RecTable.h"

namespace brenlo::oldload {

enum class OldTable { kServers, kCardLinks, kTables, kDepartments, kGroups };

inline constexpr uint16_t kServerRecordSize = 758;
inline constexpr uint16_t kCardLinkRecordSize = 14;
inline constexpr uint16_t kTableRecordSize = 28;
inline constexpr uint16_t kDeptRecordSize = 36;
inline constexpr uint16_t kGroupRecordSize = 34;
inline constexpr int kCardDigits = 20;          // a card number: 20 packed digits in 10 bytes
inline constexpr int kCardBytes = 10;
inline constexpr int kCardValueOffset = 12;     // the card link's signed 16-bit value (a table number)
inline constexpr int kCardEntryValueOffset = 14;

// The descriptor of one table (a closed table) whose names are joined to `base`.
RecTable MakeOldTable(OldTable which, const RecBase* base);

// The status word of a live record ("1A" read as a little-endian 16-bit number).
inline constexpr uint16_t kLiveMark = 0x4131;
void SetLive(void* record);

// Card numbers: digits packed two a byte, high nibble first; nibble 15 ends a shorter number.
void CardPack(const char* digits, unsigned char* out, int count);
// One character per nibble up to the first above 9 or `count` digits; ended by a zero byte (out holds
// count + 1 characters).
void CardUnpack(const unsigned char* packed, char* out, int count);

}  // namespace brenlo::oldload
