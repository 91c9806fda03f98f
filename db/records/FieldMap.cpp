/*
 * Converts between table columns and record fields, driven by a table of entries rather than code
 * for each class. ReadRecord and WriteRecord walk the map through ForEachColumn, which expands
 * numbered families and passes each column to ReadOne or WriteOne with its field address and mask.
 * Those two switch on the kind, and their cases must mirror each other for a row to survive a read
 * and a write. On reading, integers go through StoreInt, which keeps only the bytes that fit the
 * field.
 */
#include "db/records/FieldMap.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/KWTable.h"
#include "platform/text/Text.h"

namespace brenlo::records {
namespace {

// Packed records put integers at odd addresses, so wider values are copied out with memcpy instead
// of being read through a cast pointer. The bytes FF FF give -1 when signed and 65535 when not.
int64_t LoadInt(const uint8_t* p, size_t size, bool isSigned) {
  switch (size) {
    case 1: return isSigned ? int64_t(int8_t(*p)) : int64_t(*p);
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return isSigned ? int64_t(int16_t(v)) : int64_t(v);
    }
    case 4: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return isSigned ? int64_t(int32_t(v)) : int64_t(v);
    }
    // Any size other than 1, 2 or 4 is taken as 8 bytes, and isSigned has no effect there.
    default: {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return int64_t(v);
    }
  }
}

// Keeps the low bytes without a range check: 70000 stored in two bytes becomes 4464. Signed and
// unsigned fields need no separate case, as their bit patterns are the same.
void StoreInt(uint8_t* p, size_t size, int64_t value) {
  const uint64_t v = uint64_t(value);
  switch (size) {
    case 1: *p = uint8_t(v); break;
    case 2: { const uint16_t w = uint16_t(v); std::memcpy(p, &w, 2); break; }
    case 4: { const uint32_t w = uint32_t(v); std::memcpy(p, &w, 4); break; }
    default: std::memcpy(p, &v, 8); break;
  }
}

// Copies bytes so that unaligned fields work, which limits T to trivially copyable types.
// std::string fields must not go through here.
template <class T>
T LoadAs(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void StoreAs(uint8_t* p, const T& v) {
  std::memcpy(p, &v, sizeof v);
}

// Reads one column into one field.
void ReadOne(CKWTable& t, const char* col, uint8_t* p, const FieldMap& f, uint16_t mask) {
  // The scalar cases read into a local and store it only on success, so a failed read leaves the
  // field alone.
  switch (f.kind) {
    case FieldKind::Signed:
    case FieldKind::Unsigned:
    case FieldKind::Short: {
      int v = 0;
      if (t.GetField(col, v)) StoreInt(p, f.size, v);
      break;
    }
    case FieldKind::UInt64: {
      uint64_t v = LoadAs<uint64_t>(p);
      if (t.GetField(col, v)) StoreAs(p, v);
      break;
    }
    case FieldKind::Text:
      t.GetField(col, reinterpret_cast<char*>(p), f.size);
      break;
    case FieldKind::String:
      // The address must hold a live std::string, so this kind suits plain structures and not
      // records that are passed around as raw bytes.
      t.GetField(col, *reinterpret_cast<std::string*>(p));
      break;
    case FieldKind::Money: {
      int v = 0;
      if (t.GetFieldAmt(col, v)) StoreAs<int32_t>(p, v);
      break;
    }
    case FieldKind::Double: {
      double v = 0;
      if (t.GetField(col, v)) StoreAs(p, v);
      break;
    }
    case FieldKind::FloatDec: {
      double v = 0;
      if (t.GetFieldDec(col, v)) StoreAs(p, float(v));
      break;
    }
    case FieldKind::Char1: {
      char buf[2] = {0, 0};
      if (t.GetField(col, buf, sizeof buf)) *p = uint8_t(buf[0]);
      break;
    }
    case FieldKind::LowBits:
    case FieldKind::NonZero: {
      int v = 0;
      if (!t.GetField(col, v)) break;
      // The position of the lowest mask bit is the distance between the column's value and its
      // place in the word: mask 0x0008 gives 3.
      const int shift = std::countr_zero(unsigned(mask));
      // Other flags share this word, so only the bits of the mask are cleared before the new ones
      // go in.
      uint64_t word = uint64_t(LoadInt(p, f.size, false)) & ~uint64_t(mask);
      if (f.kind == FieldKind::NonZero) {
        if (v != 0) word |= mask;
      } else {
        // With mask 0x0008 a column value of 1 sets 0x0008, while 2 becomes 0x0010 and is masked
        // away. The mask keeps too large a value from spilling into neighbouring flags.
        word |= (uint64_t(uint32_t(v)) << shift) & mask;
      }
      StoreInt(p, f.size, int64_t(word));
      break;
    }
    case FieldKind::Time: {
      SYSTEMTIME st = LoadAs<SYSTEMTIME>(p);
      if (t.GetField(col, st)) StoreAs(p, st);
      break;
    }
    case FieldKind::DateNum: {
      char buf[10] = {};
      // Leading zeros vanish in the number and come back through "%08d" on writing: "00001234" is
      // held as 1234.
      if (t.GetField(col, buf, sizeof buf)) StoreAs<int32_t>(p, int32_t(std::atoi(buf)));
      break;
    }
  }
}

// Writes one field into one column.
void WriteOne(CKWTable& t, const char* col, const uint8_t* p, const FieldMap& f, uint16_t mask) {
  switch (f.kind) {
    case FieldKind::Signed:
      t.SetField(col, int(LoadInt(p, f.size, true)));
      break;
    case FieldKind::Unsigned:
      // Zero-extension matters for narrow fields: a two-byte 65535 is written as 65535, where the
      // Signed kind would write -1.
      t.SetField(col, int(LoadInt(p, f.size, false)));
      break;
    case FieldKind::Short:
      t.SetField(col, short(LoadInt(p, f.size, true)));
      break;
    case FieldKind::UInt64:
      t.SetField(col, LoadAs<uint64_t>(p));
      break;
    case FieldKind::Text: {
      // A caller's record may lack the terminator: never read past the field.
      const char* s = reinterpret_cast<const char*>(p);
      t.SetField(col, std::string(s, strnlen(s, f.size)));
      break;
    }
    case FieldKind::String:
      t.SetField(col, *reinterpret_cast<const std::string*>(p));
      break;
    case FieldKind::Money:
      t.SetFieldAmt(col, int(LoadAs<int32_t>(p)));
      break;
    case FieldKind::Double:
      t.SetField(col, LoadAs<double>(p));
      break;
    case FieldKind::FloatDec:
      t.SetFieldDec(col, double(LoadAs<float>(p)));
      break;
    case FieldKind::Char1: {
      const char s[2] = {char(*p), 0};
      t.SetField(col, s);
      break;
    }
    case FieldKind::LowBits: {
      const uint64_t word = uint64_t(LoadInt(p, f.size, false));
      // Reverses the shift made on reading: word 0x000A with mask 0x0008 gives 1.
      t.SetField(col, int((word & mask) >> std::countr_zero(unsigned(mask))));
      break;
    }
    case FieldKind::NonZero: {
      const uint64_t word = uint64_t(LoadInt(p, f.size, false));
      t.SetField(col, (word & mask) ? 1 : 0);
      break;
    }
    case FieldKind::Time: {
      SYSTEMTIME st = LoadAs<SYSTEMTIME>(p);
      t.SetField(col, st);
      break;
    }
    case FieldKind::DateNum:
      t.SetField(col, brenlo::text::Format("%08d", int(LoadAs<int32_t>(p))));
      break;
  }
}

bool IsFlagKind(FieldKind k) { return k == FieldKind::LowBits || k == FieldKind::NonZero; }

// Runs fn(column, field address, mask) over every column of the map, families expanded.
template <class Byte, class Fn>
void ForEachColumn(Byte* record, std::span<const FieldMap> map, Fn fn) {
  // Byte is const when writing and plain when reading, so both directions share one walk and
  // cannot differ in column order or addresses.
  for (const FieldMap& f : map) {
    // The name of a single column is used as it stands; only a family's name is treated as a
    // format.
    if (f.count <= 1) {
      fn(f.column, record + f.offset, f, f.mask);
      continue;
    }
    for (int i = 0; i < f.count; ++i) {
      const std::string col = brenlo::text::Format(f.column, i + 1);
      // A flag family stays in one word and moves its mask, while other families step through an
      // array. For "Dsp%d" with first mask 0x0002, Dsp1 uses 0x0002 and Dsp9 uses 0x0200. The mask
      // has 16 bits, so a family must end within them.
      if (IsFlagKind(f.kind))
        fn(col.c_str(), record + f.offset, f, uint16_t(f.mask << i));
      else
        fn(col.c_str(), record + f.offset + size_t(i) * f.size, f, f.mask);
    }
  }
}

}  // namespace

// The record must be of the type the map was built from; offsets are applied to the bare address
// without a check.
void ReadRecord(CKWTable& table, void* record, std::span<const FieldMap> map) {
  ForEachColumn(static_cast<uint8_t*>(record), map,
                [&](const char* col, uint8_t* p, const FieldMap& f, uint16_t mask) { ReadOne(table, col, p, f, mask); });
}

void WriteRecord(CKWTable& table, const void* record, std::span<const FieldMap> map) {
  ForEachColumn(static_cast<const uint8_t*>(record), map,
                [&](const char* col, const uint8_t* p, const FieldMap& f, uint16_t mask) {
                  WriteOne(table, col, p, f, mask);
                });
}

// With size 5, "ABCDEFG" is stored as "ABCD" and a zero. Null gives an empty text, and size 0
// writes nothing. Bytes after the zero keep their old content.
void CopyText(char* field, size_t size, const char* text) {
  if (size == 0) return;
  const size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) std::memcpy(field, text, n);
  field[n] = 0;
}

}  // namespace brenlo::records
