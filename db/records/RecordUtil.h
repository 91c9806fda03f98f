// Steps shared by the record classes: binding a class to its table, the keyed lookup and the keyed
// save of the AddUpdate family.
#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

class CKWTable;

namespace brenlo::records {

// Sets the table name, the key columns (in order) and the ORDER BY text of a record class.
void BindTable(std::string& tableName, std::string (&keys)[7], std::string& order, const char* table,
               std::initializer_list<const char*> keyColumns, const char* orderText);

// Formats the lookup SELECT and loads its first row (OpenGet): nonzero when a row was found.
int OpenGetf(CKWTable& table, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The save of AddUpdate after its lookup: when the lookup found nothing, appends a row (failure:
// 0, nothing written) and calls resetExtras so that a new row never carries members of a row loaded
// earlier; then copies size bytes of source over the record and saves with Update(mode).
int SaveKeyed(CKWTable& table, int found, void* record, const void* source, size_t size,
              const std::function<void()>& resetExtras = {}, int mode = 0);

}  // namespace brenlo::records
