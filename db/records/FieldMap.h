// Column <-> field mapping of the record classes. A record (a packed record structure, or a plain
// struct of a class's members) is described by a table of entries: column name, byte offset of the
// field, kind of conversion, width; one routine reads a row into the record and one writes it back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

class CKWTable;

namespace brenlo::records {

enum class FieldKind : uint8_t {
  Signed,     // integer field of 1, 2 or 4 bytes; written as a 32-bit integer
  Unsigned,   // the same, zero-extended when written
  Short,      // integer field written as a 16-bit value
  UInt64,     // BIGINT column
  Text,       // char[size]: at most size-1 characters and a zero
  String,     // std::string field
  Money,      // int32 hundredths <-> MONEY
  Double,     // double field <-> FLOAT column
  FloatDec,   // float field <-> DECIMAL column
  Char1,      // one character <-> a one-character text
  LowBits,    // bits of a flag word (mask): the column's low bits on reading, the number on writing
  NonZero,    // bit(s) of a flag word (mask): set when the column is not 0; written as 0 or 1
  Time,       // SYSTEMTIME field <-> DATETIME column
  DateNum,    // int32 field <-> an eight-digit text ("%08d")
};

struct FieldMap {
  const char* column;   // with "%d" for a family of count columns numbered from 1
  uint16_t offset;      // of the field (of the first member of a family)
  FieldKind kind;
  uint8_t size;         // bytes of one field; for the flag kinds, of the flag word
  uint16_t mask;        // flag kinds: bits of the first column; the next of a family is shifted by 1
  uint8_t count;        // 1, or the size of the family
};

// Reads the mapped columns of the table's current row into the record. A column that cannot be read
// leaves its field as it was (the table reports it).
void ReadRecord(CKWTable& table, void* record, std::span<const FieldMap> map);
// Writes the record's mapped fields into the columns of the table's current row.
void WriteRecord(CKWTable& table, const void* record, std::span<const FieldMap> map);

// Copies text into a char[size] field: at most size-1 characters and a terminating zero.
void CopyText(char* field, size_t size, const char* text);

}  // namespace brenlo::records

// Entry builders (offsetof needs the macro form).
#define REC_FIELD(rec, field, column, kind) \
  brenlo::records::FieldMap{column, offsetof(rec, field), brenlo::records::FieldKind::kind, sizeof(rec::field), 0, 1}
#define REC_FAMILY(rec, field, column, kind, n)                                                       \
  brenlo::records::FieldMap{column, offsetof(rec, field), brenlo::records::FieldKind::kind,          \
                            sizeof(rec::field) / (n), 0, n}
#define REC_FLAG(rec, field, column, kind, bits) \
  brenlo::records::FieldMap{column, offsetof(rec, field), brenlo::records::FieldKind::kind, sizeof(rec::field), bits, 1}
#define REC_FLAGS(rec, field, column, kind, firstBit, n) \
  brenlo::records::FieldMap{column, offsetof(rec, field), brenlo::records::FieldKind::kind, sizeof(rec::field), firstBit, n}
