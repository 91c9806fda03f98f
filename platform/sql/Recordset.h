// A recordset over one table or the rows of one SELECT: the stand-in for an ADO server-side recordset.
//
// Row membership is fixed when the recordset opens (keyset, dynamic and static alike), so that
// updating rows while walking neither drops nor repeats one. Puts are pending until Update; AddNew
// makes a pending row that reads back at once; columns never put are left out of the INSERT so that
// defaults and identity apply. Delete leaves the row current with the status "deleted".
//
// Every failure throws SqlError (ADO's codes: kErrBof when there is no current row, kErrItemNotFound
// for an unknown column, kErrClosed on a closed recordset) and is added to the connection's errors.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/ColumnType.h"
#include "platform/sql/Connection.h"

namespace brenlo::sql {

enum class CursorType { ForwardOnly = 0, Keyset = 1, Dynamic = 2, Static = 3 };

class RecordsetImpl;

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // source is a table name when isTable is true (adCmdTable), else a single-table SELECT. The
  // recordset stands on its first row, if any.
  void Open(Connection& connection, const std::string& source, CursorType cursor, bool isTable);
  void Close();                       // no error when already closed
  bool IsOpen() const;

  bool IsEOF() const;                 // past the last row (or no rows)
  bool IsBOF() const;                 // before the first row (or no rows)
  void MoveFirst();
  void MoveLast();
  void MoveNext();                    // at EOF: throws kErrBof
  void MovePrevious();                // at BOF: throws kErrBof
  void Move(long n);                  // relative to the current row; may land on BOF or EOF
  long RecordCount() const;           // number of rows; -1 when the cursor cannot tell

  // ADO Find: "Column op value" with op one of = <> < > <= >= LIKE; values 'text' (with * or % as
  // wildcard for LIKE), numbers, #date#. Searches from the current row in direction 1 or -1; no
  // match leaves the recordset at EOF (forward) or BOF (backward). Returns true on a match.
  bool Find(const std::string& criteria, int direction);

  int FieldCount() const;
  std::string FieldName(int index) const;
  int FieldIndex(std::string_view name) const;        // case-blind; -1 when none
  VarType FieldType(int index) const;                 // the kind the column delivers
  long FieldDefinedSize(int index) const;             // declared length of text/binary columns
  Variant GetValue(const std::string& name) const;    // throws kErrItemNotFound / kErrBof
  Variant GetValue(int index) const;
  // The value GetValue gives, without its copy, for a reader of many rows: it stands until the
  // recordset moves, takes a put or closes.
  const Variant& ValueAt(int index) const;
  // The current row's values in field order, without copies, while the recordset stands on a row
  // as read, nothing put nor added (else null: ValueAt gives them); they stand until it moves.
  const std::vector<Variant>* RowAsRead() const;

  // Puts into the current or pending row; texts are converted into numeric, date and bit columns as
  // the provider did. Written by Update.
  void PutValue(const std::string& name, const Variant& value);
  void PutValue(int index, const Variant& value);

  void AddNew();
  void Update();                      // writes the pending row or changes; no-op when none
  void CancelUpdate();
  void Delete();                      // deletes the current row; it stays current, IsDeleted()
  bool IsDeleted() const;
  bool HasPendingChanges() const;     // AddNew or a put waits for Update

  // An independent cursor over the same rows; it stays usable while this one appends.
  std::unique_ptr<Recordset> Clone() const;

  Connection* ActiveConnection() const;

  // Position of the current row among the recordset's rows (0 first; -1 before the first, the row
  // count after the last), and a move to such a position: the bookmarks of the manager's recordsets.
  long Position() const;
  void MoveToPosition(long position);
  // Row ids read in steps (a keyed recordset on SQLite): Open reads the first `first` ids and the
  // others as positions beyond them are reached, or by ReadKeys, still as the rows stood at Open
  // (through a read-only connection of its own). 0, the default, reads them all at Open. Set before
  // Open; RecordCount and MoveLast read every id first, a Find by key as far as the row found where
  // the ids stand in the order of the rows' numbers (else every id).
  void ReadKeysInSteps(long first);
  long KeysRead() const;              // rows known so far (all of them once KeysComplete)
  bool KeysComplete() const;
  void ReadKeys(long more);           // reads up to `more` further ids
  // Rows read whole by the SELECT itself at Open (SQLite), for a reader that walks them: one statement
  // where a keyed recordset reads the ids first and then each row by its id. The rows are the SELECT's,
  // typed as a keyed recordset types them, as they stood at Open; the recordset is then read-only (a
  // put, AddNew or Delete fails as on a SELECT of expressions). Set before Open; off by default. On the
  // server it changes nothing: rows come in pages anyway.
  void ReadWhole(bool on);
  // The declared column type of a field of a table column; false for an expression.
  bool FieldDeclaredType(int index, ColumnType& type) const;
  // Rows read ahead, for a view's one paint: the next row read (a keyed recordset on SQLite) reads
  // the rows after it in the direction of the move with it, up to `rows` in all, among the ids read
  // so far, by one statement. Each serves the first move onto it, once, while the connection writes
  // nothing; it is the row as the database held it at that read. 0, the default, drops those not
  // served and reads each row by itself again. On the server rows come in pages anyway.
  void ReadAhead(long rows);

 private:
  std::unique_ptr<RecordsetImpl> impl_;
  friend class RecordsetImpl;
};

// ADO Find's criterion "Column op value", parsed once and matched against values; recordsets that the
// manager keeps in memory find their rows with it too.
struct FindCriterion {
  std::string column, op;
  Variant value;
  bool like = false;
  static bool Parse(const std::string& text, FindCriterion& out);
  bool Matches(const Variant& v) const;
};

}  // namespace brenlo::sql
