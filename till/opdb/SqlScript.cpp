/*
 * Builds SQL text from database rows, so that running the script on another database repeats their
 * content. SqlValueText turns one column value into a literal, and the insert, update and delete
 * builders put these together into batches closed by a "--->GO" line. Most builders come in pairs:
 * one appends to a string, the other calls it and writes the result to an open file.
 * ScriptTableToFile and ScriptAll dump a whole table as a DELETE followed by one INSERT per row;
 * the first opens its own recordset, the second moves the record object's own row.
 */
#include "till/opdb/SqlScript.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/Variant.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TotTable.h"

using brenlo::sql::Recordset;
using brenlo::sql::SqlError;
using brenlo::sql::Variant;
using brenlo::sql::VarType;
using brenlo::text::Format;
using brenlo::text::TextFileWriter;

namespace {

// A byte-array literal: "0x" and the pairs, at most 70 characters a line, each line ended.
void BytesLiteral(std::string& text, const std::vector<uint8_t>& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string line = "0x";
  for (uint8_t b : bytes) {
    if (line.size() + 2 > 70) {
      text += line;
      text += '\n';
      line.clear();
    }
    line += kHex[b >> 4];
    line += kHex[b & 15];
  }
  text += line;
  text += '\n';
}

// Text as written to a script file: every "\n" becomes CR LF through the one text-file helper.
bool WriteScript(TextFileWriter& file, const std::string& text) {
  // The text goes in as an argument and not as the format, because column values may contain
  // percent signs. Empty text counts as written.
  return text.empty() || file.Printf("%s", text.c_str());
}

// New line before a name or a value once the line is full.
void BreakIfFull(std::string& text, int& counter) {
  // The check comes before an item and not inside it, so a name or value is not split here and a
  // line may run past the limit by the length of its last item. The 1 counts the blank that opens
  // the new line.
  if (counter >= kScriptLineLimit) {
    text += "\n ";
    counter = 1;
  }
}

// SQL Server accepts explicit values for an identity column only while this setting is ON, and for
// one table at a time in a session, so each ON needs its OFF before another table follows.
void IdentityLine(std::string& text, const char* table, const char* state) {
  text += Format("SET IDENTITY_INSERT %s %s\n--->GO\n", table, state);
}

}  // namespace

int SqlValueText(std::string& text, const Variant& value) {
  // Text is appended to what the caller already has, so the length of the literal is measured from
  // here.
  const size_t before = text.size();
  switch (value.Type()) {
    case VarType::Null:
      text += "NULL";
      break;
    case VarType::I2:
    case VarType::I4:
      text += Format("%d", static_cast<int32_t>(value.RawInt()));
      break;
    case VarType::R4:
    case VarType::R8:
      text += Format("%f", value.RawDouble());
      break;
    case VarType::Currency:
      text += value.AsText();
      break;
    // Noon on 15 March 2023 is 45000.5 as an automation date and is written as 44998.500000.
    case VarType::Date:
      // SQL Server counts days from 1 January 1900, the automation date from 30 December 1899.
      text += Format("%f", value.RawDouble() - 2.0);
      break;
    case VarType::Text: {
      std::string quoted = "'";
      // The value Joe's with two trailing blanks becomes 'Joe''s'. Without the doubling, the quote
      // inside the value would end the literal early.
      for (char c : brenlo::text::TrimRight(value.RawText())) {
        if (c == '\'') quoted += '\'';
        quoted += c;
      }
      text += quoted + "'";
      break;
    }
    case VarType::Bool:
      text += value.RawInt() ? "1" : "0";
      break;
    case VarType::Decimal:
      text += Format("%f", value.RawDecimal().ToDouble());
      break;
    case VarType::UI1:
      // The cast keeps the byte unsigned, so 200 is written as 200 and not as a negative number.
      text += Format("%d", static_cast<int>(static_cast<uint8_t>(value.RawInt())));
      break;
    case VarType::Bytes:
      if (value.RawBytes().empty()) {
        text += "NULL";
        break;
      }
      BytesLiteral(text, value.RawBytes());
      return 0;
    default:
      // This is no valid literal: the statement fails when run instead of storing a wrong value,
      // and the number tells which kind of value has no case here.
      text += Format("??%d??", static_cast<int>(value.Type()));
      break;
  }
  return static_cast<int>(text.size() - before);
}

int SqlValueToFile(TextFileWriter& file, const Variant& value) {
  std::string text;
  int count = SqlValueText(text, value);
  WriteScript(file, text);
  return count;
}

std::string SqlDateTime(const SYSTEMTIME& when) {
  return Format("%04d-%02d-%02d %02d:%02d:%02d", when.wYear, when.wMonth, when.wDay, when.wHour, when.wMinute,
                when.wSecond);
}

std::string SqlDateTime(time_t when) {
  struct tm parts {};
  localtime_r(&when, &parts);
  // The tm structure counts years from 1900 and months from 0, so 124 and 0 stand for January
  // 2024.
  return Format("%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                parts.tm_hour, parts.tm_min, parts.tm_sec);
}

int ScriptInsertRow(std::string& text, Recordset& rs, const char* table, int identity) {
  // A closed recordset adds nothing and gives 0. The end of the rows is not tested here, so the
  // caller must stand on a row.
  if (!rs.IsOpen()) return 0;
  if (identity) IdentityLine(text, table, "ON");
  const std::string head = Format("INSERT %s\n", table);
  text += head;
  int counter = static_cast<int>(head.size());
  const int columns = rs.FieldCount();
  for (int i = 0; i < columns; ++i) {
    BreakIfFull(text, counter);
    // The opening bracket or the comma is part of each name, so columns Id and Name give
    // "([Id],[Name])" once the bracket after the loop is added.
    const std::string name = Format("%c[%s]", i == 0 ? '(' : ',', rs.FieldName(i).c_str());
    text += name;
    counter += static_cast<int>(name.size());
  }
  text += ")\n VALUES (";
  // The length of " VALUES (", which begins the new line.
  counter = 9;
  for (int i = 0; i < columns; ++i) {
    // The break comes before the comma, so a continued line starts with a blank, the comma and
    // then the value. Values follow the same column order as the names above.
    BreakIfFull(text, counter);
    if (i > 0) {
      text += ", ";
      counter += 2;
    }
    counter += SqlValueText(text, rs.GetValue(i));
  }
  text += ")\n--->GO\n";
  if (identity) IdentityLine(text, table, "OFF");
  return 1;
}

int ScriptInsertRow(TextFileWriter& file, Recordset& rs, const char* table, int identity) {
  // The statement is built completely before it is written, so the file receives it in one call.
  std::string text;
  int result = ScriptInsertRow(text, rs, table, identity);
  WriteScript(file, text);
  return result;
}

bool ScriptTableNameOk(const char* table) {
  if (!table || !*table) return false;
  for (const char* c = table; *c; ++c) {
    // The ranges are spelled out so that the locale has no say in what counts as a letter. A dot,
    // blank or bracket is refused, so "dbo.Items" does not pass, nor does a null or empty name.
    const bool ok = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_';
    if (!ok) return false;
  }
  return true;
}

namespace {

void TableHead(std::string& text, const char* table, int identity) {
  // The DELETE makes the script repeatable: rows from an earlier run are gone before the inserts,
  // which would otherwise meet their own keys. Both marker lines start with "--", which SQL reads
  // as a comment.
  text += Format("-->TABLE: %s\nDELETE FROM %s\n--->GO\n", table, table);
  if (identity) IdentityLine(text, table, "ON");
}

}  // namespace

int ScriptTableToFile(const char* path, const char* table, int identity) {
  // A table name cannot be bound: anything but a plain name is refused before it reaches SQL text.
  if (!ScriptTableNameOk(table)) {
    LogPrintf("ScriptTableToFile bad table name");
    return 0;
  }
  TextFileWriter file;
  // Opened for appending, so several tables can be collected in one script by calling this once
  // for each.
  if (!path || !file.Open(brenlo::paths::Map(path), true)) return 0;
  std::string head;
  TableHead(head, table, identity);
  WriteScript(file, head);
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, 0);
  // The head is already in the file at this point, so a result of 0 from here on can leave a
  // DELETE without all of its rows.
  if (!conn || !conn->IsOpen()) {
    file.Close();
    return 0;
  }
  Recordset rs;
  try {
    rs.Open(conn->Connection(), Format("SELECT * FROM %s", table), brenlo::sql::CursorType::Dynamic, false);
    // Identity is passed as 0 because the head has already switched it on for the whole table;
    // with 1, the OFF after the first row would end it for the rows that follow.
    for (; !rs.IsEOF(); rs.MoveNext()) ScriptInsertRow(file, rs, table, 0);
    rs.Close();
  } catch (const SqlError& e) {
    file.Close();
    DBLogComError(e, 775, 0);
    return 0;
  }
  if (identity) {
    std::string tail;
    IdentityLine(tail, table, "OFF");
    WriteScript(file, tail);
  }
  return file.Close() ? 1 : 0;
}

// --- Statements of a record class's current row -------------------------------------------------

int CKWTotTable::ScriptInsert(std::string& text, int identity) {
  if (!m_Open) return 0;
  // The caller's wish counts only if the table has an identity column, since SQL Server rejects
  // the setting for a table without one.
  return ScriptInsertRow(text, RS(), m_TableName.c_str(), identity && m_HasIdentity);
}

int CKWTotTable::ScriptInsert(TextFileWriter& file, int identity) {
  std::string text;
  int result = ScriptInsert(text, identity);
  WriteScript(file, text);
  return result;
}

int CKWTotTable::ScriptUpdate(std::string& text) {
  Recordset& rs = RS();
  const std::string head = Format("UPDATE %s\n SET ", m_TableName.c_str());
  text += head;
  int counter = static_cast<int>(head.size());
  // Filled in while the SET list is built, so the WHERE part can find each key column by position;
  // -1 marks a key name that has no column in the recordset.
  std::vector<int> keyColumn(m_KeyCount, -1);
  bool first = true;
  const int columns = rs.FieldCount();
  for (int i = 0; i < columns; ++i) {
    BreakIfFull(text, counter);
    const std::string name = rs.FieldName(i);
    bool isKey = false;
    for (int k = 0; k < m_KeyCount; ++k)
      if (brenlo::text::EqualNoCase(name, m_KeyNames[k])) {
        keyColumn[k] = i;
        isKey = true;
      }
    if (isKey) continue;
    // A flag and not the column index decides on the comma, because the first columns may be keys
    // that were skipped.
    if (!first) {
      text += ", ";
      counter += 2;
    }
    first = false;
    const std::string column = Format("[%s]=", name.c_str());
    text += column;
    counter += static_cast<int>(column.size());
    counter += SqlValueText(text, rs.GetValue(i));
  }
  text += "\n";
  if (m_KeyCount > 0) {
    text += " WHERE ";
    bool firstKey = true;
    for (int k = 0; k < m_KeyCount; ++k) {
      if (keyColumn[k] < 0) continue;
      if (!firstKey) text += " AND ";
      firstKey = false;
      text += Format("%s=", rs.FieldName(keyColumn[k]).c_str());
      // The length is not counted here, as the WHERE part is written without line breaks between
      // its conditions.
      SqlValueText(text, rs.GetValue(keyColumn[k]));
    }
    text += "\n";
  }
  text += "--->GO\n";
  return 1;
}

int CKWTotTable::ScriptUpdate(TextFileWriter& file) {
  std::string text;
  int result = ScriptUpdate(text);
  WriteScript(file, text);
  return result;
}

int CKWTotTable::ScriptDelete(std::string& text) {
  Recordset& rs = RS();
  text += Format("DELETE FROM %s", m_TableName.c_str());
  if (m_KeyCount > 0) {
    text += " WHERE ";
    bool firstKey = true;
    for (int k = 0; k < m_KeyCount; ++k) {
      // Only the key columns of the current row are read, so the caller must stand on the row to
      // be deleted.
      const int i = rs.FieldIndex(m_KeyNames[k]);
      if (i < 0) continue;
      if (!firstKey) text += " AND ";
      firstKey = false;
      text += Format("[%s]=", rs.FieldName(i).c_str());
      SqlValueText(text, rs.GetValue(i));
    }
  }
  text += "\n--->GO\n";
  return 1;
}

int CKWTotTable::ScriptDelete(TextFileWriter& file) {
  std::string text;
  int result = ScriptDelete(text);
  WriteScript(file, text);
  return result;
}

int CKWTotTable::ScriptDeleteId(std::string& text, int32_t id) {
  text += Format("DELETE FROM %s", m_TableName.c_str());
  // Needs no current row, so it also serves for a row that is already gone. Only the first key
  // name is used: in a table with a key of several columns, the id selects all rows sharing that
  // first value.
  if (m_KeyCount > 0) text += Format(" WHERE [%s]=%d", m_KeyNames[0].c_str(), id);
  text += "\n--->GO\n";
  return 1;
}

int CKWTotTable::ScriptDeleteId(TextFileWriter& file, int32_t id) {
  std::string text;
  int result = ScriptDeleteId(text, id);
  WriteScript(file, text);
  return result;
}

int CKWTotTable::ScriptAll(const char* path) {
  TextFileWriter file;
  if (!path || !file.Open(brenlo::paths::Map(path), true)) return 0;
  const char* table = m_TableName.c_str();
  std::string head;
  TableHead(head, table, m_HasIdentity);
  WriteScript(file, head);
  const std::string select = Format("SELECT * FROM %s", table);
  // This moves the object's own recordset, so the row it stood on before the call is lost.
  // Identity is 0 for each row because the head and the tail enclose all of them.
  for (int more = MoveFirst(select.c_str()); more; more = MoveNext(1)) ScriptInsert(file, 0);
  if (m_HasIdentity) {
    std::string tail;
    IdentityLine(tail, table, "OFF");
    WriteScript(file, tail);
  }
  file.Close();
  return 1;
}
