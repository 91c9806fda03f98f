// SQL change scripts of operational rows and tables: batches ended by "--->GO", marker lines starting
// "-->", so that executing a script brings another database to the same content. The literal of a
// column value and the date-time literal are shared with other SQL texts of the till.
#pragma once
#include <ctime>
#include <string>

#include "db/SysTime.h"

namespace brenlo::sql {
class Recordset;
class Variant;
}  // namespace brenlo::sql
namespace brenlo::text {
class TextFileWriter;
}

// A builder starts a new line (a line break and one blank, counted as 1) before a name or a value
// once the current line holds this many characters.
constexpr int kScriptLineLimit = 71;

// Appends the SQL literal of a value to text; the result is the number of characters now on the last
// line written: the literal's length, or 0 after a byte array (its literal ends with a line break).
//   Null: NULL; 16/32-bit integers "%d"; float, double and decimal "%f"; currency as the system
//   converts it to text; date "%f" of the automation date minus 2.0; text without trailing blanks, quotes
//   doubled, in single quotes; bool 1 or 0; byte "%d"; bytes "0x" and hex pairs, at most 70 characters
//   a line, every line ended (empty: NULL); any other kind "??<variant type>??".
int SqlValueText(std::string& text, const brenlo::sql::Variant& value);
// The same literal written to an open script file.
int SqlValueToFile(brenlo::text::TextFileWriter& file, const brenlo::sql::Variant& value);

// "yyyy-mm-dd hh:mm:ss"; callers put it between single quotes.
std::string SqlDateTime(const SYSTEMTIME& when);
std::string SqlDateTime(time_t when);   // local time

// The INSERT statement of the recordset's current row (with the identity lines when identity is set).
int ScriptInsertRow(brenlo::text::TextFileWriter& file, brenlo::sql::Recordset& rs, const char* table, int identity);
int ScriptInsertRow(std::string& text, brenlo::sql::Recordset& rs, const char* table, int identity);

// Appends the whole named table of this till's operational database to the file at a system path:
// "-->TABLE:", the DELETE of every row, then one INSERT per row (between identity lines when identity
// is set). 1 done; 0 when the file cannot be opened, there is no connection, the name is not a plain
// table name, or a database error occurred (logged; the file then holds a partial script).
int ScriptTableToFile(const char* path, const char* table, int identity);

// True for a name that can stand as a table name in a script: letters, digits and underscores.
bool ScriptTableNameOk(const char* table);
