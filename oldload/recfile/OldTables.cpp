/*
 * Describes five small tables to the generic record-table code: MakeOldTable fills a RecTable with
 * sizes, a file name and callbacks, and touches no file itself. rfOpen then asks isInactive about
 * each record and has buildEntry make an index entry from a live one. Entries start with the
 * record's 4-byte file offset and carry the key from byte 4, a layout the compare callbacks and
 * RecTable's offset reader depend on. CardPack and CardUnpack convert between digit text and the
 * packed form that is the card links' key.
 */
#include "oldload/recfile/OldTables.h"

#include <cstring>

namespace brenlo::oldload {
namespace {

int Sign(int d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

uint16_t U16(const void* p, int at) {
  uint16_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(p) + at, sizeof v);
  return v;
}

void PutOffset(void* entry, uint32_t offset) { std::memcpy(entry, &offset, sizeof offset); }

// Servers: offset, number, a mark cleared at open.
int ServerBuild(void* entry, const void* record, uint32_t offset) {
  PutOffset(entry, offset);
  const uint16_t number = U16(record, 2);
  std::memcpy(static_cast<unsigned char*>(entry) + 4, &number, 2);
  // rfWrite rebuilds an entry through this too, so writing a server back also clears its mark.
  std::memset(static_cast<unsigned char*>(entry) + 6, 0, 4);
  return 0;
}

// Tables, departments, groups: offset and number.
int NumberBuild(void* entry, const void* record, uint32_t offset) {
  PutOffset(entry, offset);
  const uint16_t number = U16(record, 2);
  std::memcpy(static_cast<unsigned char*>(entry) + 4, &number, 2);
  return 0;
}

// The difference is taken in int: 0 against 65535 gives -65535, not a wrapped 16-bit value.
int NumberCompare(const void* a, const void* b) { return Sign(int(U16(a, 4)) - int(U16(b, 4))); }

// Card links: offset, the packed card number, the value widened to 32 bits.
int CardBuild(void* entry, const void* record, uint32_t offset) {
  auto* e = static_cast<unsigned char*>(entry);
  PutOffset(e, offset);
  std::memcpy(e + 4, static_cast<const unsigned char*>(record) + 2, kCardBytes);
  int16_t value;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + kCardValueOffset, sizeof value);
  const int32_t wide = value;
  std::memcpy(e + kCardEntryValueOffset, &wide, sizeof wide);
  return 0;
}

// Digits are packed high nibble first, so byte order is digit order. The end nibble 15 puts a
// shorter number after its extensions: "12" (12 F0) follows "123" (12 3F).
int CardCompare(const void* a, const void* b) {
  return Sign(std::memcmp(static_cast<const unsigned char*>(a) + 4, static_cast<const unsigned char*>(b) + 4, kCardBytes));
}

int MarkDeleted(void* record) {
  std::memcpy(record, "ZZ", 2);
  return 0;
}

int IsInactive(const void* record) { return std::memcmp(record, "1A", 2) != 0; }

}  // namespace

void SetLive(void* record) { std::memcpy(record, "1A", 2); }

RecTable MakeOldTable(OldTable which, const RecBase* base) {
  RecTable t;
  t.markDeleted = &MarkDeleted;
  t.isInactive = &IsInactive;
  t.base = base;
  t.compare = &NumberCompare;
  t.buildEntry = &NumberBuild;
  t.entrySize = 6;
  t.initialCapacity = 50;
  switch (which) {
    case OldTable::kServers:
      t.buildEntry = &ServerBuild;
      t.recordSize = kServerRecordSize;
      t.entrySize = 10;
      t.fileName = "DATA\\SRVR.DAT";
      break;
    case OldTable::kCardLinks:
      t.compare = &CardCompare;
      // A nonzero keyBytes makes RecTable compare these bytes itself instead of calling compare,
      // so the range must cover the same key as CardCompare.
      t.keyAt = 4;
      t.keyBytes = kCardBytes;
      t.buildEntry = &CardBuild;
      t.recordSize = kCardLinkRecordSize;
      t.entrySize = 18;
      t.initialCapacity = 20;
      t.fileName = "DATA\\CCTAB.DAT";
      break;
    case OldTable::kTables:
      t.recordSize = kTableRecordSize;
      t.fileName = "DATA\\TABLE.DAT";
      break;
    case OldTable::kDepartments:
      t.recordSize = kDeptRecordSize;
      t.fileName = "DATA\\DEPT.DAT";
      break;
    case OldTable::kGroups:
      t.recordSize = kGroupRecordSize;
      t.fileName = "DATA\\GROUP.DAT";
      break;
  }
  return t;
}

void CardPack(const char* digits, unsigned char* out, int count) {
  if (count <= 0) return;
  // The nibbles are ORed in, so the bytes must start at zero; an odd count rounds up, 5 digits
  // taking 3 bytes.
  std::memset(out, 0, size_t(count + 1) / 2);
  for (int i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(digits[i]);
    const unsigned nibble = c == 0 ? 15u : (c & 0x0Fu);
    out[i / 2] |= static_cast<unsigned char>(i % 2 == 0 ? nibble << 4 : nibble);
    if (c == 0) break;
  }
}

void CardUnpack(const unsigned char* packed, char* out, int count) {
  int n = 0;
  for (; n < count; ++n) {
    const unsigned nibble = n % 2 == 0 ? packed[n / 2] >> 4 : packed[n / 2] & 0x0Fu;
    if (nibble > 9) break;
    out[n] = char('0' + nibble);
  }
  out[n < 0 ? 0 : n] = 0;
}

}  // namespace brenlo::oldload
