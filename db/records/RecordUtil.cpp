#include "db/records/RecordUtil.h"

#include <cstdarg>
#include <cstring>

#include "db/KWTable.h"
#include "platform/text/Text.h"

namespace brenlo::records {

void BindTable(std::string& tableName, std::string (&keys)[7], std::string& order, const char* table,
               std::initializer_list<const char*> keyColumns, const char* orderText) {
  tableName = table;
  int i = 0;
  for (const char* key : keyColumns) keys[i++] = key;
  order = orderText ? orderText : "";
}

int OpenGetf(CKWTable& table, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string sql = brenlo::text::FormatV(fmt, args);
  va_end(args);
  return table.OpenGet(sql.c_str());
}

int SaveKeyed(CKWTable& table, int found, void* record, const void* source, size_t size,
              const std::function<void()>& resetExtras, int mode) {
  if (!found) {
    if (!table.AddNew()) return 0;
    if (resetExtras) resetExtras();
    mode = 0;   // a new row is always written whole
  }
  if (record != source) std::memmove(record, source, size);
  return table.Update(mode);
}

}  // namespace brenlo::records
