// Change-script text of one row: INSERT, UPDATE, DELETE and the existence-test form, with the
// literal forms and the 70-column wrapping of the script format. Line ends are "\n" here; the script
// file turns them into CR LF.
#pragma once
#include "db/KWDB8Api.h"
#include <string>
#include <vector>

#include "platform/sql/Variant.h"

// One column of the row, in row order.
struct ScriptColumn {
  std::string name;
  brenlo::sql::Variant value;   // Null for a value the provider did not deliver
  bool accepted = true;         // the table's column filter takes it
};

enum : int {
  kScriptInsert = 1,       // INSERT of the row
  kScriptUpdate = 0,       // UPDATE, byte arrays left out
  kScriptUpdateAll = 5,    // UPDATE with byte arrays
  kScriptDelete = -1,      // DELETE by the keys
  kScriptExists = 2,       // IF EXISTS (...) UPDATE ... ELSE INSERT ... (always ends with the GO line)
};

// Appends the statement for the row; false for an unknown operation code. A value the literal
// conversion refuses throws brenlo::sql::SqlError (nothing is appended then).
KWDB8_API bool AppendRecordScript(std::string& out, const std::string& table, bool identity,
                        const std::vector<std::string>& keys, const std::vector<ScriptColumn>& columns,
                        int operation, bool go);

// The INSERT statements of many rows of one table, each as AppendRecordScript writes it: what the
// columns' names give (the quoted name, the "V$DIRTY" mark, the table's filter) is worked out once.
class KWDB8_API ScriptInsertWriter {
 public:
  ScriptInsertWriter(const std::string& table, bool identity, const std::vector<std::string>& names,
                     const std::vector<bool>& accepted);
  // Appends the row's INSERT, its values in column order (Null for a value not delivered), and the GO
  // line when go; a value the literal conversion refuses throws, with nothing appended.
  void Append(std::string& out, const brenlo::sql::Variant* const* values, bool go) const;

 private:
  struct Column {
    std::string quoted;
    bool accepted;
    bool dirty;   // "V$DIRTY": inserted as 1
  };
  std::vector<Column> columns_;
  std::string begin_, head_, end_;
};

// Appends one value as a T-SQL literal; returns the characters it put on the current line (0 after
// a hexadecimal literal, which ends its last line).
KWDB8_API size_t AppendScriptLiteral(std::string& out, const brenlo::sql::Variant& value);
