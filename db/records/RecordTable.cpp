#include "db/records/RecordTable.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "db/records/RecordUtil.h"

namespace brenlo::records {

namespace {

// The key columns as an ORDER BY list ("ScrnNo, PresetNo").
std::string JoinKeys(std::initializer_list<const char*> keys) {
  std::string order;
  for (const char* key : keys) order += (order.empty() ? "" : ", ") + std::string(key);
  return order;
}

}  // namespace

KeyedTable::KeyedTable(const char* table, std::initializer_list<const char*> keys) {
  BindTable(m_TableName, m_Keys, m_Order, table, keys, JoinKeys(keys).c_str());
}

int KeyedTable::Equ(int key) {
  return OpenGetf(*this, "SELECT * FROM %s WHERE %s=%d", m_TableName.c_str(), m_Keys[0].c_str(), key);
}

int KeyedTable::FirstKeyOf(const void* record, std::span<const FieldMap> map) const {
  for (const FieldMap& f : map) {
    if (f.count != 1 || strcasecmp(f.column, m_Keys[0].c_str()) != 0) continue;
    const auto* at = static_cast<const unsigned char*>(record) + f.offset;
    const bool isSigned = f.kind == FieldKind::Signed || f.kind == FieldKind::Short;
    if (!isSigned && f.kind != FieldKind::Unsigned) return 0;
    if (f.size == 1) return isSigned ? int(int8_t(at[0])) : int(at[0]);
    if (f.size == 2) {
      uint16_t v;
      std::memcpy(&v, at, 2);
      return isSigned ? int(int16_t(v)) : int(v);
    }
    if (f.size == 4) {
      int32_t v;
      std::memcpy(&v, at, 4);
      return v;
    }
    return 0;
  }
  return 0;
}

void KeyedTable::ReadMapped(void* record, std::span<const FieldMap> map) { ReadRecord(*this, record, map); }

void KeyedTable::WriteMapped(const void* record, std::span<const FieldMap> map) { WriteRecord(*this, record, map); }

int KeyedTable::SaveBytes(int found, void* record, const void* source, size_t size,
                          const std::function<void()>& resetExtras, int mode) {
  return SaveKeyed(*this, found, record, source, size, resetExtras, mode);
}

}  // namespace brenlo::records
