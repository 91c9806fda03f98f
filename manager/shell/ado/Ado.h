// The recordset layer of the manager (the data-access objects its forms and adapters were written
// against): connections that open from the session's connection strings, recordsets over tables,
// queries, memory and data shapes, with fields that know their type number, sizes, value and original
// value, bookmarks, Find by a parsed criterion, and the change events an adapter listens to.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/Connection.h"
#include "platform/sql/Variant.h"

namespace brenlo::sql {
class Recordset;
struct ColumnType;
}

namespace brenlo::manager::ado {

using brenlo::sql::Variant;
using brenlo::sql::VarType;

// Field type numbers, as forms and adapters compare them.
enum DataType : int {
  adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6, adDate = 7,
  adBSTR = 8, adBoolean = 11, adVariant = 12, adUnsignedTinyInt = 17, adBigInt = 20, adBinary = 128,
  adChar = 129, adNumeric = 131, adDBTimeStamp = 135, adChapter = 136, adVarChar = 200,
  adLongVarChar = 201, adVarBinary = 204, adLongVarBinary = 205,
};
// Reasons and statuses of the change events.
enum EventReason : int { adRsnAddNew = 1, adRsnDelete = 2, adRsnUpdate = 3, adRsnUndoUpdate = 4, adRsnUndoAddNew = 5,
                         adRsnFirstChange = 11 };
enum EventStatus : int { adStatusOK = 1, adStatusErrorsOccurred = 2, adStatusCantDeny = 3, adStatusCancel = 4 };
enum CursorTypeEnum : int { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum : int { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum EditModeEnum : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum SearchDirection : int { adSearchBackward = -1, adSearchForward = 1 };

// Result code of a change that an event handler cancelled.
inline constexpr int32_t kErrOperationCancelled = static_cast<int32_t>(0x800A0E80);

// The type number of a declared column type.
int TypeOfColumn(const brenlo::sql::ColumnType& type);
// The type number of a value kind (fields without a declared type).
int TypeOfVariant(VarType kind);
// The value kind a field of a type number holds (memory recordsets convert into it).
VarType VariantOfType(int type);

class Recordset;

struct Field {
  std::string Name;
  int Type = adEmpty;
  long DefinedSize = 0;
  Variant Value;
  Variant OriginalValue;
  // Bytes of a text or binary value; the defined size of other types; 0 for NULL.
  long ActualSize() const;
};

// Listener of a recordset's change events (the data controls and the adapters behind them). A
// handler cancels by setting the status to adStatusCancel or by throwing.
class RecordsetEvents {
 public:
  virtual ~RecordsetEvents() = default;
  virtual void WillChangeRecord(int reason, long count, int& status, Recordset& rs) {}
  virtual void RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                    Recordset& rs) {}
};

// A connection opened from a connection string of the session: "Initial Catalog" names the database,
// "provider=MSDataShape" lets recordsets take the SHAPE forms.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int ConnectionTimeout = 15;
  // Opens; user and password given here (when not empty) are added to the string's own.
  void Open(const std::string& connectionString, const std::string& user = {}, const std::string& password = {});
  void Close();
  bool IsOpen() const;
  bool IsShape() const { return shape_; }
  // Open from this connection string (as Open was given it, with any user and password) and settled
  // (no transaction, no IDENTITY_INSERT): a caller may take it instead of opening another.
  bool OpenAs(const std::string& connectionString) const;
  void SetDefaultDatabase(const std::string& name);
  std::string DefaultDatabase() const;
  long Execute(const std::string& tsql);
  long ExecuteBound(const std::string& tsql, const std::vector<Variant>& params);
  brenlo::sql::Connection& Sql() { return *conn_; }

 private:
  std::unique_ptr<brenlo::sql::Connection> conn_;
  std::string openedWith_;
  bool shape_ = false;
};

class Cursor;

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  int CursorType = adOpenForwardOnly;
  int LockType = adLockReadOnly;
  // Rows of a table or query read in steps: Open places the first KeysInSteps rows and the others
  // as they are reached or read by ReadRows (0: all at Open).
  long KeysInSteps = 0;

  // Opens a query, a table name or (on a shape connection) a SHAPE text. A source that is not a
  // SELECT, SHAPE or plain name is refused.
  void Open(const std::string& source, Connection& connection, int cursorType = adOpenDynamic,
            int lockType = adLockOptimistic);
  // Fields appended to a closed recordset make it a memory recordset when it opens without a source.
  void AppendField(const std::string& name, int type, long definedSize);
  void OpenInMemory();
  void Close();
  bool IsOpen() const;
  int State() const { return IsOpen() ? 1 : 0; }
  const std::string& Source() const { return source_; }
  Connection* ActiveConnection() const { return connection_; }

  bool IsEOF() const;
  bool IsBOF() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(long n);
  long RecordCount() const;
  long RowsRead() const;        // rows placed so far (RecordCount's once RowsComplete)
  bool RowsComplete() const;
  void ReadRows(long more);
  // Rows read ahead by one read for a view's paint (see brenlo::sql::Recordset::ReadAhead); 0 drops
  // those not served.
  void ReadAhead(long rows);
  int EditMode() const { return editMode_; }

  // Bookmarks: a row's place in the recordset; a clone's bookmarks are the original's.
  long Bookmark() const;
  void SetBookmark(long bookmark);
  // A second cursor over the same rows (memory rows and shape chapters included).
  std::unique_ptr<Recordset> Clone() const;
  // Finds the next row (from the current one, after skip rows) matching "Column op value"; none
  // leaves EOF (forward) or BOF (backward). The criterion is parsed, never put into SQL.
  bool Find(const std::string& criteria, long skip = 0, int direction = adSearchForward);
  // Opens the source again; Resync reads the current row again.
  void Requery();
  void Resync();

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const Field& Fields(int index) const;
  const Field& Fields(const std::string& name) const;
  int FieldIndex(const std::string& name) const;   // case-blind; -1 when none
  Variant Get(const std::string& name) const { return Fields(name).Value; }
  Variant Get(int index) const { return Fields(index).Value; }
  void Put(const std::string& name, const Variant& value);
  void Put(int index, const Variant& value);
  // The child recordset of a shape's chapter field on the current row (null when the field is none
  // or there is no current row). Changes made through it reach the child table.
  std::shared_ptr<Recordset> Chapter(const std::string& name = "Chapter1");

  void AddNew();
  // A changed row writes only the fields whose value differs from the one read (a field put back to
  // it writes nothing, whoever changed the stored row since); a row put back whole is written whole.
  void Update();
  void CancelUpdate();
  void Delete();

  void SetEvents(RecordsetEvents* events) { events_ = events; }
  RecordsetEvents* Events() const { return events_; }

 private:
  friend class ShapeCursor;
  void Adopt(std::unique_ptr<Cursor> cursor);
  void LoadCurrent();
  // Before a changed row is written: the cursor keeps only the fields whose value differs from the one
  // read (all of them when none does).
  void KeepChangedFieldsOnly();
  int FieldOrThrow(const std::string& name) const;
  // Raises WillChangeRecord; throws when a handler cancels.
  void Will(int reason);
  void Complete(int reason, const brenlo::sql::SqlError* error);
  void CheckOpen() const;

  std::unique_ptr<Cursor> cursor_;
  std::vector<Field> fields_;
  std::vector<int> chapterFields_;
  Connection* connection_ = nullptr;
  // Keeps a shared connection alive while the recordset is open, as the session replaces its
  // connection while recordsets opened on the old one (the login's profile rows) stay in use.
  std::shared_ptr<Connection> keep_;
  std::string source_;
  int editMode_ = adEditNone;
  RecordsetEvents* events_ = nullptr;
};

}  // namespace brenlo::manager::ado
