// The change-script writer behind the Script functions: one script file open for appending and one
// record table per table number (1 to 37) that the calls have needed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "db/KWTable.h"

// A key argument of ScriptWrite: a number, or the address of a zero-terminated text for the tables
// whose key is a text (pointer-wide, so that an address fits).
using ScriptKey = intptr_t;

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
  // of every row. 1 when a statement was written.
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

extern "C" {
// 0 opened; 1 the file cannot be opened; 555 a script is already open.
int ScriptStart(const char* path);
// 0 written; 1 nothing written; 501 no script open.
int ScriptPrint(const char* text);
int ScriptWrite(int table, int operation, ScriptKey key1, ScriptKey key2, ScriptKey key3);
int ScriptCopyAll(int table);
// 0 the name copied (at most length bytes, the rest zero-filled); 1 no such table; 501 no script.
int ScriptGetName(int table, char* buffer, int length);
// 0 closed; 501 no script open.
int ScriptStop();
// A whole table of any database as a change-script block: 1 written, 0 failed.
int ScriptAll(const char* database, const char* connection, const char* table, const char* path, int identity);
}
