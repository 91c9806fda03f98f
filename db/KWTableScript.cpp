// Record-table base: the current row or the whole table as change-script text.
#include <vector>

#include "db/KWDB5App.h"
#include "db/KWTable.h"
#include "db/ScriptText.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

using brenlo::sql::SqlError;
using brenlo::sql::Variant;
using brenlo::sql::VarType;
using brenlo::text::Format;

namespace {
// Turns the current row, or every row of a table, into change-script text for a ScriptFile. The
// single-row calls gather the text in a string through ScriptRecordText and print it only when
// that succeeds. The whole-table call writes a heading and a DELETE batch, then streams one INSERT
// batch per row from the recordset. AAScriptAll and AAScriptAuto share m_ScriptFile: the first
// drops it when the rows are written, the second leaves it set.
constexpr int kLocScript = 1115;        // a row could not be turned into script text
constexpr int kLocScriptMove = 3;       // the next row could not be read (as MoveNext reports it)
constexpr size_t kScriptFlushAt = 1 << 18;   // text gathered before it goes to the file
}  // namespace

int CKWTable::ScriptRecordText(std::string& out, int operation, int go) {
  if (!m_Open) return 0;
  std::vector<std::string> keys;
  // The list ends at the first empty slot, so a key name stored after a gap is not used.
  for (int k = 0; k < 6 && !m_Keys[k].empty(); ++k) keys.push_back(m_Keys[k]);
  try {
    // A deleted row counts as success with nothing appended; the caller sees the empty text and
    // prints nothing.
    if (operation == kScriptExists && m_RS->IsDeleted()) return 1;
    std::vector<ScriptColumn> cols(static_cast<size_t>(m_RS->FieldCount()));
    for (size_t i = 0; i < cols.size(); ++i) {
      ScriptColumn& c = cols[i];
      const int index = static_cast<int>(i);
      c.name = m_RS->FieldName(index);
      try {
        c.value = m_RS->GetValue(index);
      } catch (const SqlError&) {
        c.value = Variant::Null();   // a value the provider does not deliver counts as NULL
      }
      // AppendScriptLiteral has no case of its own for an empty value and would write its
      // question-mark form. As Null the column drops out of the INSERT and SET lists.
      if (c.value.IsEmpty()) c.value = Variant::Null();
      const VarType type = m_RS->FieldType(index);
      // A 64-bit number delivered as Decimal would be written through a double, as
      // 5000000000.000000; converted to the column's own type it is written as plain digits.
      if ((type == VarType::I8 || type == VarType::UI8) && !c.value.IsNull()) c.value = c.value.ChangeType(type);
      c.accepted = SQLFieldFilter(c.name.c_str()) != 0;
    }
    return AppendRecordScript(out, m_TableName, m_Identity != 0, keys, cols, operation, go != 0) ? 1 : 0;
  } catch (const SqlError& e) {
    Report(e, kLocScript);
    return 0;
  }
}

int CKWTable::AAScriptRecord(ScriptFile* file, int operation, int go) {
  if (!file || operation == kScriptExists) return 0;
  std::string text;
  const int result = ScriptRecordText(text, operation, go);
  // The text is passed as an argument and not as the format, so a percent sign inside a value
  // stays as it is.
  if (result && !text.empty()) file->Printf("%s", text.c_str());
  return result;
}

int CKWTable::AAScriptRecord(ScriptFile* file) {
  if (!file) return 0;
  std::string text;
  const int result = ScriptRecordText(text, kScriptExists, 1);
  if (result && !text.empty()) file->Printf("%s", text.c_str());
  return result;
}

void CKWTable::AAScriptGo(ScriptFile* file) {
  if (file) file->WriteLine("--->GO");
}

int CKWTable::AAScriptAll(const char* path) {
  auto file = std::make_unique<ScriptFile>();
  const std::string disk = path ? brenlo::paths::Map(path) : std::string();
  // m_ScriptFile is replaced only after the open succeeds; on failure a file held from before
  // stays in place.
  if (disk.empty() || !file->Open(disk, true)) return 0;
  m_ScriptFile = std::move(file);
  m_ScriptFile->Printf("-->TABLE: %s\nDELETE FROM %s\n--->GO\n", m_TableName.c_str(), m_TableName.c_str());
  if (OpenRS(("SELECT * FROM " + m_TableName).c_str())) ScriptInsertRows(m_ScriptFile.get());
  m_ScriptFile.reset();
  return 1;
}

int CKWTable::ScriptInsertRows(ScriptFile* file) {
  if (!file || !m_Open) return 0;
  brenlo::sql::Recordset& rs = *m_RS;
  std::vector<std::string> names;
  std::vector<bool> accepted;
  std::vector<VarType> types;
  try {
    const int count = rs.FieldCount();
    for (int i = 0; i < count; ++i) {
      names.push_back(rs.FieldName(i));
      accepted.push_back(SQLFieldFilter(names.back().c_str()) != 0);
      types.push_back(rs.FieldType(i));
    }
    if (rs.IsEOF()) return 1;
    rs.MoveFirst();
  } catch (const SqlError&) {
    return 1;   // no first row: no rows
  }
  const ScriptInsertWriter writer(m_TableName, m_Identity != 0, names, accepted);
  const Variant null = Variant::Null();
  std::vector<Variant> changed(names.size());   // 64-bit columns' values given in another kind
  // Each entry points into the recordset's row, into changed or at null, so the row must be
  // appended before MoveNext.
  std::vector<const Variant*> values(names.size());
  std::string text;
  text.reserve(kScriptFlushAt + 4096);
  while (!rs.IsEOF()) {
    try {
      if (!rs.IsDeleted()) {
        const std::vector<Variant>* row = rs.RowAsRead();
        for (size_t i = 0; i < values.size(); ++i) {
          const Variant* v = &null;
          if (row) {
            v = &(*row)[i];
          } else {
            try {
              v = &rs.ValueAt(static_cast<int>(i));
            } catch (const SqlError&) {
              // a value the provider does not deliver counts as NULL
            }
          }
          if (v->IsEmpty()) v = &null;
          const VarType type = types[i];
          if ((type == VarType::I8 || type == VarType::UI8) && !v->IsNull() && v->Type() != type) {
            // Every column has its own slot in a vector that is never resized here, so pointers
            // already stored in values stay valid.
            changed[i] = v->ChangeType(type);
            v = &changed[i];
          }
          values[i] = v;
        }
        writer.Append(text, values.data(), true);
      }
    } catch (const SqlError& e) {
      // A row that fails is reported and left out. Append has already cut its partial text away,
      // so the rows gathered before it are intact and the walk goes on.
      Report(e, kLocScript);
    }
    if (text.size() >= kScriptFlushAt) {
      file->Write(text);
      text.clear();
    }
    try {
      rs.MoveNext();
    } catch (const SqlError& e) {
      Report(e, kLocScriptMove);
      // Without a next row the walk cannot go on, but the text gathered so far is still written
      // below.
      break;
    }
  }
  file->Write(text);
  return 1;
}

int CKWTable::AAScriptAuto(std::unique_ptr<ScriptFile> file) {
  m_ScriptFile = std::move(file);
  if (m_ScriptFile) m_ScriptFile->Printf("-->TABLE: %s\n", m_TableName.c_str());
  return 1;
}

int CKWTable::AAScriptAuto(const char* path) {
  auto file = std::make_unique<ScriptFile>();
  const std::string disk = path ? brenlo::paths::Map(path) : std::string();
  if (disk.empty() || !file->Open(disk, true)) file.reset();
  return AAScriptAuto(std::move(file));
}
