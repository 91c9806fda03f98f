#include "till/exchange/ScriptDone.h"

#include <cstdint>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/SettingsRecords.h"
#include "platform/file/File.h"
#include "platform/text/Text.h"

namespace brenlo::exchange {
namespace {

constexpr const char* kField = "DMScriptDone";

uint64_t Fnv1a(uint64_t hash, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

uint64_t Hash(const std::string& text, uint64_t hash = 14695981039346656037ull) {
  return Fnv1a(hash, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The row of a name: its index among the marks (the name itself never reaches the SQL).
int Slot(const std::string& name) { return static_cast<int>(Hash(brenlo::text::ToUpper(name)) & 0x7fffffff); }

// The script's name and bytes hashed, with its size; empty when it cannot be read.
std::string Mark(const std::string& path, const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!brenlo::file::ReadWholeFile(path, bytes)) return std::string();
  uint64_t hash = Hash(brenlo::text::ToUpper(name) + '\n');
  hash = Fnv1a(hash, bytes.data(), bytes.size());
  return brenlo::text::Format("%016llx:%zu", static_cast<unsigned long long>(hash), bytes.size());
}

}  // namespace

bool ScriptDoneWrite(const std::string& path, const std::string& name) {
  const std::string mark = Mark(path, name);
  return !mark.empty() && ScriptDoneClear(name) &&
         DBExec(brenlo::text::Format("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) "
                                     "VALUES ('%s', %d, 0, 0, '%s')",
                                     kField, Slot(name), mark.c_str()).c_str()) == 1;
}

bool ScriptDoneIs(const std::string& path, const std::string& name) {
  CSysValue rec;
  if (!rec.Equ(kField, Slot(name))) return false;
  const std::string mark = Mark(path, name);
  return !mark.empty() && rec.m_Rec.sValue == mark;
}

bool ScriptDoneClear(const std::string& name) {
  return DBExec(brenlo::text::Format("DELETE FROM SysValues WHERE FieldName='%s' AND FieldIndex=%d", kField,
                                     Slot(name)).c_str()) == 1;
}

}  // namespace brenlo::exchange
