// The change-script writer behind the Script functions: one script file open for appending and one
// record table per table number (1 to 37) that the calls have needed.
#pragma once
#include "db/KWDB8.h"
#include <cstdint>
#include <memory>
#include <string>

#include "db/KWTable.h"

class CScripter {
 public:
  static constexpr int kTables = 40;

  CScripter();
  virtual ~CScripter();
  CScripter(const CScripter&) = delete;
  CScripter& operator=(const CScripter&) = delete;

  int Start(const char* path);   // 1 when the file opened for appending
  int Print(const char* text);   // 0 without a file
  // Operation codes: 1 insert, 0 update, 5 update with byte arrays, -1 delete of the row, -2 delete
  // of every row, 2 update-or-insert of the row. 1 when a statement was written.
  int Write(int table, int operation, ScriptKey key1, ScriptKey key2, ScriptKey key3);
  int CopyAll(int table);        // the whole table: 1 when written
  int GetTableName(int table, std::string& name);
  int Stop();

 private:
  int Setup(int table);
  // The row condition of a table number; false when a key cannot be put into it safely.
  bool Condition(int table, ScriptKey key1, ScriptKey key2, ScriptKey key3, std::string& out) const;

  std::string m_Path;
  std::unique_ptr<ScriptFile> m_Stream;
  std::unique_ptr<CKWTable> m_Tables[kTables];
};

