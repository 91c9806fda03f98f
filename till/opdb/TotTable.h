// The record-table base of the till's operational database: one recordset over one table of one
// till's BRENLODB82, navigation that copies the current row into the derived object, typed column
// access by name, row changes, and the keyed totals operations on the columns TotQty and TotValue.
//
// A derived class names its table, sets its till and implements GetFields, PutFields, BuildKey and
// SetDefaultTill. Every operation runs on the calling thread's connection to the object's till.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/SysTime.h"
#include "platform/sql/Variant.h"

namespace brenlo::text {
class TextFileWriter;
}
namespace brenlo::sql {
class BoundStatement;
class FieldFinder;
class Recordset;
class SqlError;
}  // namespace brenlo::sql
namespace tilldb {
class CDBConn;
}

// A totals row as the totals classes hand it to their callers.
struct totrec_def {
  int32_t count = 0;          // TotQty rounded to a whole number (halves towards zero)
  double countExact = 0;      // TotQty as stored
  int32_t amount = 0;         // TotValue in cents
  double amountExact = 0;     // TotValue as stored
};

void TotRecClear(totrec_def& rec);
// Adds one totals record (both counts and both amounts) into another.
void TotRecAdd(totrec_def& to, const totrec_def& from);
// Currency units to cents, halves away from zero.
int32_t RoundCents(double amount);
// A count from a stored quantity: plus 0.4999 and truncated (minus for negatives): 2.5 gives 2,
// 2.5001 gives 3, -2.5 gives -2.
int32_t RoundCount(double quantity);

class CKWTotTable {
 public:
  CKWTotTable();
  virtual ~CKWTotTable();
  CKWTotTable(const CKWTotTable&) = delete;
  CKWTotTable& operator=(const CKWTotTable&) = delete;

  // Virtual operations, in this order.
  virtual int Update();            // PutFields and write the row; 0 when not open or on a database error
  virtual int GetFields() = 0;     // current row -> members
  virtual int PutFields() = 0;     // members -> current row, key columns included
  virtual int BuildKey() = 0;      // formats m_KeyQuery from the key members; 0 when no key can be built
  virtual void SetDefaultTill() = 0;
  virtual int BackupEnabled() { return 0; }
  virtual void* BackupControl() { return nullptr; }

  // Connection and opening.
  int SetTill(int till);           // 0 = this till; nonzero when the calling thread has a connection to it
  int GetTill() const { return m_Till; }
  int IsConnected();
  int OpenRS(const char* sql);
  int OpenRSStatic(const char* sql);
  // Rows of a SELECT read whole by one statement at open, for a walk that only reads them (no
  // statement a row); on SQLite the rows as they stood at open, taking no change.
  int OpenRSRead(const char* sql);
  // Every row of a SELECT read into the members in turn (GetFields) as the statement steps onto it,
  // and each(), until each() answers 0: no rows held, the values filled over the last row's. The class
  // reads its columns by name as from a recordset but writes none; each() must not use the database.
  // Closes an open recordset first; 0 when the SELECT fails (logged), else 1.
  int ReadEach(const char* sql, const std::function<int()>& each);
  int OpenRSAll();
  int OpenGet(const char* sql);    // 1 with the first row read, else 0 (the recordset stays open)
  int CloseRS();
  long RecordCount();              // rows of the table, -1 when it cannot be opened; stays open
  int EndOfFile();
  int BeginOfFile();
  int IsOpen() const { return m_Open; }

  // Navigation; each move that lands on a row calls GetFields.
  int MoveFirst(const char* sql);
  int MoveFirst(int alreadyOpen);
  int MoveLast(int alreadyOpen);
  int MoveToFirst();
  int MoveToLast();
  int MoveNext(int closeAtEnd);
  int MovePrevious(int closeAtStart);
  int Move(long rows);
  int Find(const char* criteria, int direction);
  // Next row of a totals walk with its FieldIndex and totals; false at the end (then closed).
  bool NextTot(int32_t& index, totrec_def& rec);

  // Rows and statements.
  int AddNew(int read);
  int Delete();
  int DeleteAll();
  int Exec(const char* sql);
  int ZeroTotals(int totType, int day, int till);
  int32_t GetIdentity(int keepOpen);

  // Column access by name.
  int GetFieldValue(const char* name, brenlo::sql::Variant& value);
  // The current row's value without a copy, standing until the recordset moves or takes a put; null
  // (logged) when the column cannot be read.
  const brenlo::sql::Variant* PeekField(const char* name);
  int SetFieldValue(const char* name, const brenlo::sql::Variant& value);
  int GetFieldType(const char* name);   // variant type, -1 when unreadable

  // Typed readers: 1 read, 0 when the column cannot be read (output untouched). A NULL throws the
  // conversion error to the caller unless the reader says otherwise.
  int GetField(const char* name, int32_t& value);
  int GetField(const char* name, uint32_t& value);
  int GetField(const char* name, int16_t& value);     // low 16 bits of the 32-bit value
  int GetField(const char* name, uint16_t& value);
  int GetField(const char* name, int8_t& value);      // low 8 bits
  int GetField(const char* name, uint8_t& value);
  int GetFieldShort(const char* name, int16_t& value);   // converted to 16 bits (overflow throws)
  int GetFieldNull0(const char* name, int32_t& value);   // NULL reads as 0
  int32_t GetFieldInt(const char* name);                 // 0 when NULL or unreadable
  int GetField(const char* name, int64_t& value);
  int GetField(const char* name, uint64_t& value);
  int GetField(const char* name, std::string& value);    // NULL reads as ""
  // At most length characters, zero-filled after a shorter value, not terminated otherwise; when the
  // buffer ends in blanks, that run of blanks becomes zeros.
  int GetField(const char* name, char* buffer, int length);
  int GetField(const char* name, double& value);
  int GetField(const char* name, float& value);
  int GetFieldCents(const char* name, int32_t& cents);
  int GetField(const char* name, bool& value);
  int GetFieldFlag(const char* name, uint32_t mask, uint32_t& flags);   // ORs mask in when true
  int GetField(const char* name, SYSTEMTIME& value);     // NULL: 0
  int GetFieldDate(const char* name, double& oleDate);   // NULL: 0
  int GetFieldTime(const char* name, time_t& value, bool utc = false);   // local time unless utc; NULL: 0
  int GetField(const char* name, void* buffer, int length);   // bytes; NULL or empty: zero-filled, 0
  int IsFieldNull(const char* name);

  // Typed writers (written by Update); the result of SetFieldValue.
  int SetField(const char* name, int32_t value);
  int SetField(const char* name, uint64_t value);
  int SetField(const char* name, double value);
  int SetFieldDec(const char* name, double value);
  int SetFieldCents(const char* name, int32_t cents);
  int SetField(const char* name, bool value);
  int SetField(const char* name, const char* value);
  int SetField(const char* name, const std::string& value);
  int SetField(const char* name, const SYSTEMTIME& value);
  int SetFieldDate(const char* name, double oleDate);
  int SetFieldTime(const char* name, time_t value, bool utc = false);
  int SetField(const char* name, const void* data, int length);
  int SetFieldNull(const char* name);

  // Keyed totals on the row that BuildKey selects. Results: 0 done; -1 no connection; -2 no key;
  // -3 the keyed query could not be opened. Database errors are logged and thrown to the caller.
  int GetTotals(totrec_def& rec);              // current row; 0 and zeros at the end, else 1
  int TotGet(totrec_def& rec);                 // a missing row reads as zeros
  int TotAdd(int32_t cents, double quantity);  // both 0: nothing read or written
  int TotAdd(double amount, double quantity);
  int TotSet(int32_t cents, double quantity);
  int TotSet(double amount, double quantity);
  // While an object of this class lives, a TotAdd of the calling thread that would return a negative
  // result throws an SqlError instead (the consolidation folds one file in one database transaction).
  class StrictAdds {
   public:
    StrictAdds();
    ~StrictAdds();
    StrictAdds(const StrictAdds&) = delete;
    StrictAdds& operator=(const StrictAdds&) = delete;
  };

  // Change-script statements of the current row (see till/opdb/SqlScript.h). ScriptInsert: 0 when
  // the recordset is not open; identity adds the identity lines when the class has an identity column.
  // Database errors while reading the row reach the caller.
  int ScriptInsert(std::string& text, int identity);
  int ScriptInsert(brenlo::text::TextFileWriter& file, int identity);
  int ScriptUpdate(std::string& text);     // every non-key column, WHERE on the key columns
  int ScriptUpdate(brenlo::text::TextFileWriter& file);
  int ScriptDelete(std::string& text);
  int ScriptDelete(brenlo::text::TextFileWriter& file);
  int ScriptDeleteId(std::string& text, int32_t id);   // WHERE on the first key column
  int ScriptDeleteId(brenlo::text::TextFileWriter& file, int32_t id);
  // Appends the whole table to the file at a system path; 0 when it cannot be opened for appending.
  int ScriptAll(const char* path);

  // Real-time backup (till/opdb/RealTimeBackup.h) of a class whose BackupControl gives its block:
  // ScriptForBackup appends the current row's statement (1 insert with identity lines, 2 update,
  // 3 delete) to the pending text and wakes the backup thread; the builder's result, or 0.
  int ScriptForBackup(int kind);
  int RTBURequestFull();                 // 1
  int RTBUStatus(int32_t& errorState);   // the error state; the result is the request flag
  int RTBUStop();                        // 1 when no thread is left

  // One statement with bound values ('?') on the calling thread's connection to the object's till: 1
  // done, with the rows it changed through `changed`; 0 on a database error (logged). With `changed`
  // given, a key that is there already (a row another thread has just added) is 1 with -1 rows, not
  // logged.
  int ExecBound(const std::string& sql, const std::vector<brenlo::sql::Variant>& params, long* changed);

  // Database error lines with the object's till (and table name).
  void LogError(const brenlo::sql::SqlError& error, int code);
  void LogTableError(const brenlo::sql::SqlError& error, int code);

  const std::string& TableName() const { return m_TableName; }
  const std::string& KeyQuery() const { return m_KeyQuery; }

  // Shared key members.
  int32_t TotType = 0;
  int32_t FieldIndex = 0;
  const char* FieldName = nullptr;   // owned by the caller
  int32_t Day = 0;

 protected:
  brenlo::sql::Recordset& RS() { return *m_RS; }
  // A key's values written in their order over those of the key written before into the same list,
  // each in place, so that a run for another key allocates nothing.
  class KeyValues {
   public:
    KeyValues(std::vector<brenlo::sql::Variant>& values, size_t from) : m_Values(values), m_At(from) {}
    KeyValues& I4(int32_t v) { return Next().SetI4(v), *this; }
    KeyValues& UI8(uint64_t v) { return Next().SetUI8(v), *this; }
    KeyValues& Text(const char* cp1252) { return Next().SetText(cp1252), *this; }
    // Where the next value would go: the end of the values written.
    size_t End() const { return m_At; }

   private:
    brenlo::sql::Variant& Next() {
      if (m_At == m_Values.size()) m_Values.emplace_back();
      return m_Values[m_At++];
    }
    std::vector<brenlo::sql::Variant>& m_Values;
    size_t m_At;
  };
  // For a class that gives its key without writing its key query first: the key as a condition of '?'s
  // ("TotType=? AND ...", one text kept for every key of the object) with its values written into `key`
  // in the condition's order. Null (the default, or no key to bind): a totals addition reads the key
  // from the query BuildKey writes, and `key` may hold values written before.
  virtual const std::string* BindKey(KeyValues& key);
  // A text as a T-SQL literal for key queries ('O''Brien').
  static std::string SqlLiteral(const char* text);
  // The row PutFields writes, with `extra` after its fields, added by one kept INSERT on the connection
  // given, its values converted to the columns' types as a recordset's row is; failures are thrown.
  void InsertWritten(tilldb::CDBConn* conn, std::initializer_list<std::pair<const char*, brenlo::sql::Variant>> extra);

  std::string m_TableName;
  std::string m_OrderColumn;
  std::string m_KeyNames[7];
  int m_KeyCount = 0;
  int32_t m_Till = 0;
  int m_HasIdentity = 0;
  int m_CursorType = 2;   // dynamic; 3 static
  std::string m_KeyQuery;
  int m_Open = 0;

 private:
  int OpenWith(const char* sql, int cursorType, int errorCode, bool whole = false);
  int AfterMove(bool landed);
  bool OpenAllRows(int alreadyOpen);
  int MoveToEnd(bool last, int errorCode);
  // One statement that adds to the row of the key's condition in place; the number of rows changed.
  long AddInPlace(const std::string& condition, const brenlo::sql::Variant& amount, double quantity, bool centsForm);
  // The same with `values`: the amount, the quantity as R8, then the values of the condition's '?'s when
  // `bound` (kept: one statement per table), else the condition as it stands; on the connection given
  // (null: the till's).
  long RunAddition(tilldb::CDBConn* conn, const std::string& condition, const std::vector<brenlo::sql::Variant>& values,
                   bool bound, bool centsForm);
  // The addition (its amount as TotAddValue's) through the key the class binds itself, on the open
  // connection given: true with the
  // result when it was made or failed, false when the class binds none or no row changed (noRow: the
  // row is then made by InsertFirst).
  bool AddBoundKey(tilldb::CDBConn* conn, double value, int32_t cents, double quantity, bool centsForm, int& result,
                   bool& noRow);
  // An addition of either form (centsForm: the amount in cents, as Currency; else value, as R8): the bound
  // key's update, then its first row's insert, else the keyed recordset.
  int TotAddValue(double value, int32_t cents, double quantity, bool centsForm);
  int TotAddKeyed(const brenlo::sql::Variant& amount, double quantity, int32_t cents, bool centsForm);
  int TotSetKeyed(const brenlo::sql::Variant& amount, double quantity, int errorCode);
  // A key's first addition, after its update found no row: one kept INSERT of the fields PutFields
  // writes and the totals, converted to the columns' types as a recordset's row is. True with the result
  // when it was made (a failure is logged and thrown as the recordset's add throws it); false when another
  // connection made the row first, so the addition goes to that row.
  bool InsertFirst(tilldb::CDBConn* conn, const brenlo::sql::Variant& amount, double quantity, bool centsForm,
                   int& result);
  // The log lines of an addition that failed (adding: a new row, else an update of the row there).
  void LogAddFailure(const brenlo::sql::SqlError& error, bool centsForm, bool adding);
  // The server's number for a row whose key another row holds.
  static constexpr int kDuplicateKey = 2627;

  std::unique_ptr<brenlo::sql::Recordset> m_RS;
  // The row of ReadEach and its columns' names, while it reads one.
  const std::vector<brenlo::sql::Variant>* m_ReadRow = nullptr;
  brenlo::sql::FieldFinder* m_Reading = nullptr;
  // The values of the last bound addition (amount, quantity, then the key), written over by the next.
  std::vector<brenlo::sql::Variant> m_AddValues;
  // The kept statement of this table's bound addition and what it was taken for: held while the
  // connection, the table, the condition and the form are the same, so that a run needs neither its text
  // nor its look-up by the text.
  struct KeptAddition {
    const tilldb::CDBConn* conn = nullptr;
    uint64_t serial = 0;
    bool centsForm = false;
    std::string table, condition;
    brenlo::sql::BoundStatement* statement = nullptr;
  } m_KeptAddition;
  // While InsertFirst runs PutFields: the fields it writes, in order, instead of a recordset's row.
  std::vector<std::pair<std::string, brenlo::sql::Variant>>* m_Written = nullptr;
};
