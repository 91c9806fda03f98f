// The record-table base: one recordset bound to one table of the configuration database (or to the
// rows of one SELECT), with navigation, typed access to the current row's columns by name, changes,
// copies, CSV import and change-script output. Every record class derives from it: its constructor
// sets the table name, key columns, order column and identity flag, and it moves the current row into
// and out of its record structure through StructureTo and StructureFrom.
//
// Methods return nonzero for success and 0 for failure; database errors are reported to the library
// log and the last error (DBGetError), never thrown.
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/StdioFile.h"
#include "db/SysTime.h"
#include "platform/text/Text.h"   // TextFileWriter: the change-script file

namespace brenlo::sql {
class FieldFinder;
class Recordset;
class Variant;
class SqlError;
}  // namespace brenlo::sql

class CDBConn;

// A change-script file: a text file written with CR LF line ends.
using ScriptFile = brenlo::text::TextFileWriter;

class KWDB8_API CKWTable {
 public:
  CKWTable();
  // A copy takes the names, flags and change-script file member by member and shares the recordset
  // (and its clone): both walk the same rows. The shared recordset is closed when its last user
  // closes or goes, so a copy goes on reading after the object it was made from is gone.
  CKWTable(const CKWTable& other);
  CKWTable& operator=(const CKWTable& other);

  // Virtual operations, in this order.
  virtual int AddNew();                  // appends a row to the open recordset and loads it
  virtual ~CKWTable();

 protected:
  virtual int ImportCSVBody(CStdioFile& file, int mode);   // the record class's CSV reader; base 0

 public:
  virtual int StructureTo() = 0;         // current row -> record structure
  virtual int StructureFrom() = 0;       // record structure -> current row (reads m_UpdateMode)
  virtual int FieldFilter(const char* column, std::string& value);   // XML import; base 1
  virtual int SQLFieldFilter(const char* column);                    // copies and scripts; base 1

  // Opening and closing.
  int OpenTable();                       // whole table, keyset cursor
  int OpenRS(const char* sql);           // rows of a SELECT, dynamic cursor
  int OpenRSAll();                       // "SELECT * FROM <table> [ORDER BY <order column>]"
  // Rows of a SELECT read whole by one statement at open, for a walk that only reads them: no
  // statement a row; MoveFirst(nullptr) walks them. On SQLite they are the rows as they stood at open
  // and take no change; on the server rows come in pages as for any walk.
  int OpenRSRead(const char* sql);
  int OpenGet(const char* sql);          // OpenRS and load the first row; 0 when none
  // Every row of a SELECT loaded in turn (StructureTo) as the statement steps onto it, and each(),
  // until each() answers 0: no rows held, the values filled over the last row's. The record reads its
  // columns by name as from a recordset but writes none; each() must not use the database. Closes an
  // open recordset first; 0 when the SELECT fails (reported), else 1.
  int ReadEach(const char* sql, const std::function<int()>& each);
  long Count();                          // rows of the table; -1 when it cannot be opened
  long Count(const char* sql);

  // Navigation; each loads the row it reaches (StructureTo).
  int MoveFirst();
  int MoveLast();
  int MoveFirst(const char* sql);        // null: the recordset already open
  int MoveLast(const char* sql);
  int MoveNext();
  int MovePrevious();
  int Move(int n);
  int Find(const char* criteria, int direction);
  int EndOfFile();                       // nonzero past the last row, when closed or unreadable
  int BOF();                             // nonzero before the first row or when closed

  // Typed readers of the current row (1 read, 0 failed: output unchanged).
  int GetField(const char* column, int& value);
  int GetField(const char* column, long& value);      // a 32-bit value
  int GetField(const char* column, short& value);
  int GetField(const char* column, unsigned short& value);
  int GetField(const char* column, char& value);
  int GetField(const char* column, unsigned char& value);
  int GetField(const char* column, double& value);
  int GetFieldDec(const char* column, double& value);
  int GetFieldAmt(const char* column, int& amount);   // hundredths, halves away from zero
  int GetFieldAmt(const char* column, long& amount);
  int GetField(const char* column, uint64_t& value);
  int GetField(const char* column, SYSTEMTIME& value);
  int GetField(const char* column, char* buffer, int size);   // trailing blanks removed
  int GetField(const char* column, std::string& value);       // the text as stored
  int GetField(const char* column, void* buffer, int& length);  // byte arrays
  int GetField(const char* column, std::vector<uint8_t>& bytes);  // a byte array whole, into bytes' room
  int GetFieldSize(const char* column, int& size);
  int GetFieldBit(const char* column, int mask, int& flags);
  int IsSet(const char* column);
  int IsNull(const char* column);
  int GetFieldType(const char* column);

  // Typed writers into the current row (written by Update).
  int SetField(const char* column, int value);
  int SetField(const char* column, long value);
  int SetField(const char* column, short value);
  int SetField(const char* column, uint64_t value);
  int SetField(const char* column, const char* value);
  int SetField(const char* column, char* value);
  int SetField(const char* column, const std::string& value);
  int SetField(const char* column, double value);
  int SetFieldDec(const char* column, double value);
  int SetFieldAmt(const char* column, long amount);   // hundredths -> currency
  int SetFieldAmt(const char* column, int amount);
  int SetField(const char* column, SYSTEMTIME& value);
  int SetField(const char* column, const void* data, int length);
  int SetFieldNull(const char* column);

  // Changes. Update fails when the recordset took none of the record's puts and refused some (a
  // recordset that cannot be written: read whole, or the rows of a SELECT of expressions or of many
  // tables); a record that put nothing new saves as before.
  int Update(int mode);
  int Delete();
  int CancelUpdate();
  int DeleteAll();
  int Exec(const std::string& sql);
  long GetIdentity();
  int CopyFrom(CKWTable& other);
  int ImportCSV(const char* csvPath, const char* scriptPath, int mode);

  // Change scripts. Operation codes: 1 INSERT, 0 UPDATE (byte arrays left out), 5 UPDATE with byte
  // arrays, -1 DELETE by keys.
  int AAScriptRecord(ScriptFile* file, int operation, int go);
  int AAScriptRecord(ScriptFile* file);                 // IF EXISTS ... UPDATE ... ELSE INSERT
  int AAScriptAll(const char* path);                    // the whole table
  // Every row of the open recordset, from its first, as an INSERT with its GO line: the columns'
  // names, filter and types worked out once for all rows. A row whose value has no literal form is
  // reported and left out; a failed move ends the rows (one before the first: none).
  int ScriptInsertRows(ScriptFile* file);
  int AAScriptAuto(std::unique_ptr<ScriptFile> file);   // attaches (null: ends auto-scripting)
  int AAScriptAuto(const char* path);                   // opens for appending and attaches
  static void AAScriptGo(ScriptFile* file);

  // XML product import (its own source file).
  static int XmlLoadFile(const char* path, const char* rootName);

  // Names and flags.
  std::string& get_Name() { return m_TableName; }
  const char* GetKeyName(int i) const;
  int DirtyGet() const { return m_Dirty; }
  void DirtySet(int dirty) { m_Dirty = dirty; }
  int IsOpen() const { return m_Open; }
  int UpdateMode() const { return m_UpdateMode; }

  // Called when the connection under the recordset goes away.
  void ConnectionClosing();

 protected:
  int OpenRSStatic(const char* sql);
  // Opens the rows of a SELECT (dynamic cursor) on a given connection that is not the thread's
  // pooled one (a whole-table copy from another database); the table is bound to it while open.
  int OpenRSOn(CDBConn* connection, const char* sql);
  int CloseRS();
  int Clone();
  int CopyFromClone();
  int GetField(const char* column, brenlo::sql::Variant& value);
  int SetField(const char* column, const brenlo::sql::Variant& value);
  int ImportCSVError(const char* line);                 // nonzero: go on with the next line
  static int CSVParse(const char* line, int& pos, std::string& field);
  static int CSVParse(const char* line, int& pos, int& value);
  int XmlLoadNode(std::string& xml);

  // Set by the record class's constructor.
  std::string m_TableName;
  std::shared_ptr<ScriptFile> m_ScriptFile;   // auto-script file while attached (copies share it)
  int m_UpdateMode = 0;
  std::string m_Keys[7];                      // leading non-empty names of the first six
  std::string m_Order;                        // ORDER BY list of OpenRSAll, may be empty
  int m_Dirty = 0;
  std::shared_ptr<brenlo::sql::Recordset> m_RS;        // shared by copies of this object
  std::shared_ptr<brenlo::sql::Recordset> m_CloneRS;
  int m_Open = 0;
  int m_Identity = 0;                         // key column is an identity column
  int m_NewRow = 0;                           // set by AddNew
  int m_XmlStep = 0;
  int m_PutsRefused = 0;                      // puts refused since Update began taking the record

 private:
  int OpenWith(const char* source, int cursor, bool isTable, int location, CDBConn* connection = nullptr,
               bool whole = false);
  int MoveEndLoad(bool last, int location);   // first or last row of the open recordset, loaded
  int Load(int location);
  // The current row's value of a column as the recordset holds it, without a copy: it stands until
  // the recordset moves, takes a put or closes. Null when it cannot be read (reported).
  const brenlo::sql::Variant* Peek(const char* column);
  void Report(const brenlo::sql::SqlError& error, int location);
  void ShareFrom(const CKWTable& other);   // the copy's members and the shared recordset
  bool SoleUser() const { return m_RS.use_count() == 1; }
  int CopyRowFrom(brenlo::sql::Recordset& source, bool skipNull);
  // Change-script text of the current row (operation codes of AAScriptRecord; 2 = existence test).
  int ScriptRecordText(std::string& out, int operation, int go);
  CDBConn* m_Conn = nullptr;                  // connection the recordset stands on
  const std::vector<brenlo::sql::Variant>* m_Row = nullptr;   // the row as read, while a load reads it
  brenlo::sql::FieldFinder* m_Reading = nullptr;               // its columns' names, while ReadEach reads
};
