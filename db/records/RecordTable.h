// The part the record classes share: a class states its table, its key columns, its field map and what
// differs (its own lookups, saves and conversions), and inherits the rest from one of these.
#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <type_traits>

#include "db/KWDB8Api.h"
#include "db/KWTable.h"
#include "db/records/FieldMap.h"

namespace brenlo::records {

// A table bound to its name and key columns, ordered by them, with the lookup of the first key column;
// read and written by column name only (no record), or the base of RecordTable.
class KWDB8_API KeyedTable : public CKWTable {
 public:
  // The row whose first key column holds key; nonzero when found.
  int Equ(int key);
  int StructureTo() override { return 1; }
  int StructureFrom() override { return 1; }

 protected:
  KeyedTable(const char* table, std::initializer_list<const char*> keys);
  void Unordered() { m_Order.clear(); }   // OpenRSAll without ORDER BY

  // RecordTable's steps on its record (the map's fields), kept out of line in the library.
  int FirstKeyOf(const void* record, std::span<const FieldMap> map) const;
  void ReadMapped(void* record, std::span<const FieldMap> map);
  void WriteMapped(const void* record, std::span<const FieldMap> map);
  int SaveBytes(int found, void* record, const void* source, size_t size, const std::function<void()>& resetExtras,
                int mode);
};

// A table whose row is the record Rec, held in m_Rec (value-initialised: a plain record is all zero) and
// read and written through the class's field map. AddUpdate saves a record as the row of its first key
// column (the key's value taken from the record through the map), appending the row when there is none.
// A class declares its own Equ, AddUpdate, StructureTo or StructureFrom where its table differs.
template <class Rec>
class KWDB8_API RecordTable : public KeyedTable {
 public:
  int AddUpdate(Rec& rec) {
    return SaveRecord(rec, [this](const Rec& r) { return Equ(FirstKeyOf(&r, map_)); });
  }
  int StructureTo() override {
    ReadMapped(&m_Rec, map_);
    return 1;
  }
  int StructureFrom() override {
    WriteMapped(&m_Rec, map_);
    return 1;
  }

  Rec m_Rec{};

 protected:
  RecordTable(const char* table, std::initializer_list<const char*> keys, std::span<const FieldMap> map = {})
      : KeyedTable(table, keys), map_(map) {}

  // AddUpdate's save: lookup finds the record's row (it is given a copy, as it loads m_Rec, which may be
  // rec itself); without one a row is appended, resetExtras clearing the members beside the record, and
  // the record is saved with Update(mode).
  template <class Lookup>
  int SaveRecord(const Rec& rec, Lookup lookup, const std::function<void()>& resetExtras = {}, int mode = 0) {
    static_assert(std::is_trivially_copyable_v<Rec>, "the keyed save copies the record's bytes");
    const Rec copy = rec;
    return SaveBytes(lookup(copy), &m_Rec, &copy, sizeof copy, resetExtras, mode);
  }

  std::span<const FieldMap> map_;
};

}  // namespace brenlo::records
