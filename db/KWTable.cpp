// Record-table base: opening, navigation, typed readers and writers.
#include "db/KWTable.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "platform/sql/FieldFinder.h"
#include "platform/sql/ReadRows.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

using brenlo::sql::CursorType;
using brenlo::sql::SqlError;
using brenlo::sql::Variant;
using brenlo::sql::VarType;

namespace {

// Location codes of the log's "Error at" lines.
enum : int {
  // Some codes are shared, so a log line names a kind of operation and not one method: 2 comes
  // from both MoveFirst(sql) and MoveLast(sql), 1034 from Move and Find, and 6 from the dynamic
  // opens, OpenGet's load and ReadEach.
  kLocMoveFirst = 1, kLocMoveFirstSql = 2, kLocMoveNext = 3, kLocMoveLast = 4, kLocMovePrevious = 5,
  kLocOpenRS = 6, kLocOpenStatic = 7, kLocClose = 8, kLocRead = 9, kLocWrite = 10, kLocOpenTable = 26,
  kLocDateRead = 791, kLocDateWrite = 792, kLocMove = 1034, kLocEndOfFile = 4500, kLocBOF = 4501,
};

// Null is a database NULL, Empty a variant that holds no value; the integer and text readers treat
// both alike, the double, amount and date readers do not.
bool IsNullOrEmptyValue(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

// Whole numbers that a 32-bit integer holds as they are, without a coercion.
bool FitsI4AsItStands(const Variant& v) {
  const VarType t = v.Type();
  return t == VarType::I4 || t == VarType::I2 || t == VarType::UI1 || t == VarType::Bool;
}

const int32_t kErrNotUpdatable = static_cast<int32_t>(0x800A0CB3);   // adErrFeatureNotAvailable

// Thrown by the double, amount and date readers, which refuse NULL, while the int, short and text
// readers turn it into 0 or an empty text.
SqlError NullReadError() { return SqlError(brenlo::sql::kErrTypeMismatch, "Invalid use of Null"); }

// A value x in units, as hundredths rounded half away from zero; false when it does not fit 32 bits.
bool AmountHundredths(const Variant& v, int32_t& out) {
  long double hundredths;
  if (v.Type() == VarType::Currency) {
    // Integer division cuts toward zero, so adding 50 with the sign of the value rounds half away
    // from zero: 12.345 is 123450, plus 50 is 123500, divided by 100 gives 1235; -12.345 gives
    // -1235 in the same way.
    const long long cy = v.RawInt();   // ten-thousandths
    hundredths = (cy >= 0 ? cy + 50 : cy - 50) / 100;
  } else if (v.Type() == VarType::Decimal) {
    const brenlo::sql::Decimal d = v.RawDecimal();
    // Multiplying before the scale is taken off keeps the third decimal for the rounding: 12.345
    // is mantissa 12345 with scale 3, becomes 1234500, then 1234.5, and the added 0.5 and the cut
    // give 1235.
    long double x = static_cast<long double>(d.mantissa) * 100.0L;
    for (int i = 0; i < d.scale; ++i) x /= 10.0L;
    hundredths = std::trunc(x >= 0 ? x + 0.5L : x - 0.5L);
  } else {
    const double x = v.ChangeType(VarType::R8).RawDouble() * 100.0;
    hundredths = std::trunc(x >= 0 ? x + 0.5 : x - 0.5);
  }
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused too. It must come before the cast, which is undefined for a value outside the range;
  // out stays untouched on refusal.
  if (!(hundredths >= std::numeric_limits<int32_t>::min() && hundredths <= std::numeric_limits<int32_t>::max()))
    return false;
  out = static_cast<int32_t>(hundredths);
  return true;
}

// Decimal of a double with as many places as a double carries beside its whole part.
brenlo::sql::Decimal DecimalOfDouble(double value) {
  const double magnitude = std::fabs(value);
  // Digits before the decimal point, at least 1. Values below 1 are taken out first because log10
  // of 0 is minus infinity and could not be cast to an int.
  int whole = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  // Fifteen significant digits in all, with 0 to 10 of them as decimals: 12345678.9 has 8 whole
  // digits and gets scale 7, 1234.5 would get 11 and is held to 10, and 1e16 would get -2 and is
  // raised to 0.
  int scale = 15 - whole;
  if (scale > 10) scale = 10;
  if (scale < 0) scale = 0;
  return brenlo::sql::Decimal::FromDouble(value, scale);
}

}  // namespace

// m_RS is never null while the object lives: the navigation methods use it without a test, so code
// that drops a recordset must put a fresh one in its place.
CKWTable::CKWTable() : m_RS(std::make_shared<brenlo::sql::Recordset>()) {}

// A copy shares the recordset itself and not just its settings, so moving one copy moves the
// cursor of the others.
CKWTable::CKWTable(const CKWTable& other) { ShareFrom(other); }

CKWTable& CKWTable::operator=(const CKWTable& other) {
  // Without this test a self-assignment would close the recordset it is about to share.
  if (this == &other) return *this;
  CloseRS();   // lets go of this object's own recordset first (closed only when no copy uses it)
  m_CloneRS.reset();
  // CloseRS leaves the table bound while a clone is held, so the binding is undone here, before
  // ShareFrom overwrites m_Conn.
  if (m_Conn) m_Conn->Unbind(this);
  m_Conn = nullptr;
  ShareFrom(other);
  return *this;
}

// Expects an object that holds no binding, since m_Conn is overwritten without an Unbind. The
// connection's count of open recordsets is not raised: it counts recordsets, not the tables that
// share them, and the last user takes the one count off in CloseRS.
void CKWTable::ShareFrom(const CKWTable& other) {
  m_TableName = other.m_TableName;
  m_ScriptFile = other.m_ScriptFile;
  m_UpdateMode = other.m_UpdateMode;
  for (int i = 0; i < 7; ++i) m_Keys[i] = other.m_Keys[i];
  m_Order = other.m_Order;
  m_Dirty = other.m_Dirty;
  m_RS = other.m_RS;
  m_CloneRS = other.m_CloneRS;
  m_Open = other.m_Open;
  m_Identity = other.m_Identity;
  m_NewRow = other.m_NewRow;
  m_XmlStep = other.m_XmlStep;
  m_Conn = other.m_Conn;
  // The row pointer belongs to a load or a ReadEach running in the other object and would dangle
  // here once that ends.
  m_Row = nullptr;
  // Bound as well, so that a closing connection detaches every user of the recordset.
  if (m_Conn) m_Conn->Bind(this);
}

CKWTable::~CKWTable() {
  // CloseRS comes first because it needs m_Conn to lower the count of open recordsets; with a
  // clone held it keeps the binding, which the following lines then undo.
  CloseRS();
  m_CloneRS.reset();
  if (m_Conn) m_Conn->Unbind(this);
  m_RS.reset();
}

int CKWTable::ImportCSVBody(CStdioFile&, int) { return 0; }
int CKWTable::FieldFilter(const char*, std::string&) { return 1; }
int CKWTable::SQLFieldFilter(const char*) { return 1; }

const char* CKWTable::GetKeyName(int i) const {
  // The pointer leads into m_Keys and holds only until that key is changed. Null stands for an
  // index outside 0 to 5 as well as for a key without a name.
  if (i < 0 || i > 5 || m_Keys[i].empty()) return nullptr;
  return m_Keys[i].c_str();
}

void CKWTable::Report(const SqlError& error, int location) {
  // Besides the log line this stores the error for DBGetError, and it logs and then clears the
  // provider errors of the calling thread's pooled connection.
  KWDBApp().ReportTableError(m_TableName.c_str(), error, location);
}

// ---- opening and closing ----

int CKWTable::OpenWith(const char* source, int cursor, bool isTable, int location, CDBConn* connection, bool whole) {
  // Whatever was open is given up before the source is looked at, so a null source or a failed
  // open leaves the table closed and does not bring back the earlier recordset.
  if (m_Open) CloseRS();
  if (!source) return 0;
  // Without a connection given, the calling thread's pooled one is used, and opened first if there
  // is none.
  CDBConn* conn = connection ? connection : KWDBApp().GetConnection(1);
  if (!conn) return 0;
  try {
    // Set at every open, also to false, because a recordset whose open failed is used again by the
    // next one and would keep the earlier setting.
    m_RS->ReadWhole(whole);
    m_RS->Open(conn->Connection(), source, static_cast<CursorType>(cursor), isTable);
  } catch (const SqlError& e) {
    Report(e, location);
    return 0;
  }
  if (m_Conn && m_Conn != conn) {   // a clone left on another connection goes with it
    m_CloneRS.reset();
    m_Conn->Unbind(this);
  }
  m_Conn = conn;
  conn->Bind(this);
  // Raised once for each successful open; CloseRS lowers it when the last table sharing the
  // recordset lets go.
  ++conn->m_OpenRecordsets;
  m_Open = 1;
  return 1;
}

int CKWTable::OpenTable() {
  // The source here is the bare table name, which the true flag tells the recordset; the other
  // opens pass SQL.
  if (!OpenWith(m_TableName.c_str(), static_cast<int>(CursorType::Keyset), true, kLocOpenTable)) return 0;
  m_NewRow = 0;
  return 1;
}

int CKWTable::OpenRS(const char* sql) {
  if (!OpenWith(sql, static_cast<int>(CursorType::Dynamic), false, kLocOpenRS)) return 0;
  m_NewRow = 0;
  return 1;
}

int CKWTable::OpenRSRead(const char* sql) {
  // Same cursor as OpenRS, but the rows are read whole and so take no puts. Use OpenRS for a row
  // that is to be changed.
  if (!OpenWith(sql, static_cast<int>(CursorType::Dynamic), false, kLocOpenRS, nullptr, true)) return 0;
  m_NewRow = 0;
  return 1;
}

int CKWTable::OpenRSStatic(const char* sql) {
  // Unlike the other opens this leaves m_NewRow as it was, which holds for Count as well.
  return OpenWith(sql, static_cast<int>(CursorType::Static), false, kLocOpenStatic);
}

int CKWTable::OpenRSOn(CDBConn* connection, const char* sql) {
  if (!connection) return 0;
  if (!OpenWith(sql, static_cast<int>(CursorType::Dynamic), false, kLocOpenRS, connection)) return 0;
  m_NewRow = 0;
  return 1;
}

int CKWTable::OpenRSAll() {
  std::string sql = "SELECT * FROM " + m_TableName;
  if (!m_Order.empty()) sql += " ORDER BY " + m_Order;
  return OpenRS(sql.c_str());
}

int CKWTable::OpenGet(const char* sql) {
  // No row and a failed open both give 0. After success the recordset stays open on the loaded
  // row, so the caller can write to it or move on.
  if (!OpenRS(sql) || EndOfFile()) return 0;
  return Load(kLocOpenRS);
}

int CKWTable::ReadEach(const char* sql, const std::function<int()>& each) {
  // Closes this table's own recordset and opens none in its place: the rows go straight from the
  // connection to the callback. The result is 1 for no rows and for a walk that the callback
  // ended, 0 only when the statement or its reading fails.
  if (m_Open) CloseRS();
  if (!sql) return 0;
  CDBConn* conn = KWDBApp().GetConnection(1);
  if (!conn) return 0;
  // Thrown from the row callback to leave ReadRows early when the caller has seen enough. It is a
  // type of its own so that the handlers below do not take it for a database error.
  struct Enough {};
  brenlo::sql::FieldFinder names;
  // Clears both pointers on every way out, including an exception thrown by the caller's function;
  // they point to a local object and to a row that ReadRows owns.
  struct Reading {
    CKWTable& table;
    ~Reading() {
      table.m_Reading = nullptr;
      table.m_Row = nullptr;
    }
  } reading{*this};
  try {
    brenlo::sql::ReadRows(
        conn->Connection(), sql, [&](std::vector<std::string> columns) { names.Reset(std::move(columns)); },
        [&](const std::vector<Variant>& row) {
          // While this is set, Peek reads from the given row by column name and SetField refuses
          // to write.
          m_Reading = &names;
          m_Row = &row;
          try {
            StructureTo();
          } catch (const SqlError& e) {
            // A row that fails to convert is reported, but the callback still runs for it, with
            // whatever StructureTo had filled in by then.
            Report(e, kLocRead);
          }
          // Cleared before the callback, which therefore works on the record's members: a GetField
          // in it would go to the table's own recordset and not to this row.
          m_Reading = nullptr;
          m_Row = nullptr;
          if (!each()) throw Enough{};
        });
  } catch (const Enough&) {
  } catch (const SqlError& e) {
    Report(e, kLocOpenRS);
    return 0;
  }
  return 1;
}

int CKWTable::CloseRS() {
  // The pointer leads into the recordset's current row, so it goes before the recordset does.
  m_Row = nullptr;
  int result = 1;
  if (m_Open) {
    if (SoleUser()) {   // a recordset that copies still walk stays open for them
      try {
        m_RS->Close();
      } catch (const SqlError& e) {
        Report(e, kLocClose);
        // A failed close only changes the result; the table still ends up closed with a fresh
        // recordset. A table that was not open gives 1.
        result = 0;
      }
      if (m_Conn) --m_Conn->m_OpenRecordsets;
    }
    // A closed recordset still knows its connection: a fresh one is detached from it.
    m_RS = std::make_shared<brenlo::sql::Recordset>();
  }
  m_Open = 0;
  if (m_Conn && !m_CloneRS) {   // a clone keeps the table bound to the clone's connection
    m_Conn->Unbind(this);
    m_Conn = nullptr;
  }
  return result;
}

void CKWTable::ConnectionClosing() {
  // Closes the recordset even when copies share it, because each copy is bound to the connection
  // as well. Errors are dropped, and m_Conn is cleared without an Unbind, so neither CloseRS nor
  // the destructor touches the connection afterwards.
  m_Row = nullptr;
  try {
    m_RS->Close();
  } catch (const SqlError&) {
  }
  m_RS = std::make_shared<brenlo::sql::Recordset>();
  m_CloneRS.reset();
  m_Conn = nullptr;
  m_Open = 0;
}

long CKWTable::Count() { return Count(("SELECT * FROM " + m_TableName).c_str()); }

long CKWTable::Count(const char* sql) {
  // Counting replaces the recordset the table had open, so a walk in progress is lost, and the
  // static one stays open afterwards. Failure gives -1, which keeps it apart from 0 rows.
  if (!OpenRSStatic(sql)) return -1;
  try {
    return m_RS->RecordCount();
  } catch (const SqlError& e) {
    Report(e, kLocOpenStatic);
    return -1;
  }
}

// ---- navigation ----

int CKWTable::Load(int location) {
  // The record class reads the row as it was read, without the recordset's checks per column, until
  // it puts a value or the load ends.
  const std::vector<Variant>* outer = m_Row;
  // A load can run inside another when StructureTo moves this same table. The inner one must not
  // leave the outer with a stale pointer, so on the way out the row is fetched anew if an outer
  // load is active, and cleared otherwise.
  m_Row = m_RS->RowAsRead();
  try {
    StructureTo();
    m_Row = outer ? m_RS->RowAsRead() : nullptr;
    return 1;
  } catch (const SqlError& e) {
    m_Row = outer ? m_RS->RowAsRead() : nullptr;
    Report(e, location);
    return 0;
  }
}

int CKWTable::MoveEndLoad(bool last, int location) {
  try {
    // An empty result is an ordinary outcome: it gives 0 here without a move that could raise an
    // error and without a log line.
    if (m_RS->IsEOF()) return 0;
    if (last)
      m_RS->MoveLast();
    else
      m_RS->MoveFirst();
    if (m_RS->IsEOF()) return 0;
  } catch (const SqlError& e) {
    Report(e, location);
    return 0;
  }
  return Load(location);
}

// Each call runs the query over the whole table again, in m_Order when that is set, so it also
// drops the position of an earlier walk.
int CKWTable::MoveFirst() { return OpenRSAll() ? MoveEndLoad(false, kLocMoveFirst) : 0; }
int CKWTable::MoveLast() { return OpenRSAll() ? MoveEndLoad(true, kLocMoveLast) : 0; }

int CKWTable::MoveFirst(const char* sql) {
  // With a statement the recordset is opened anew; with null the one already open is used, and a
  // closed table gives 0.
  if (sql ? !OpenRS(sql) : !m_Open) return 0;
  return MoveEndLoad(false, kLocMoveFirstSql);
}

int CKWTable::MoveLast(const char* sql) {
  if (sql ? !OpenRS(sql) : !m_Open) return 0;
  return MoveEndLoad(true, kLocMoveFirstSql);
}

int CKWTable::MoveNext() {
  try {
    m_RS->MoveNext();
    // The result 0 stands for the end of the rows and for an error alike. When only the load
    // fails, the cursor already stands on the new row, so EndOfFile gives 0 there.
    if (m_RS->IsEOF()) return 0;
  } catch (const SqlError& e) {
    Report(e, kLocMoveNext);
    return 0;
  }
  return Load(kLocMoveNext);
}

int CKWTable::MovePrevious() {
  try {
    m_RS->MovePrevious();
    if (m_RS->IsBOF()) return 0;
  } catch (const SqlError& e) {
    Report(e, kLocMovePrevious);
    return 0;
  }
  return Load(kLocMovePrevious);
}

int CKWTable::Move(int n) {
  if (!m_Open) return 0;
  // Staying on the row counts as success, but the record's members are not loaded again.
  if (n == 0) return 1;
  try {
    m_RS->Move(n);
    // Only the end that lies in the direction of the move is tested: EOF going forward, BOF going
    // back.
    if (n > 0 ? m_RS->IsEOF() : m_RS->IsBOF()) return 0;
  } catch (const SqlError& e) {
    Report(e, kLocMove);
    return 0;
  }
  return Load(kLocMove);
}

int CKWTable::Find(const char* criteria, int direction) {
  if (!m_Open || !criteria) return 0;
  try {
    if (!m_RS->Find(criteria, direction)) return 0;
    // A negative direction searches backward, so running out of rows shows as BOF there and as EOF
    // otherwise.
    if (direction < 0 ? m_RS->IsBOF() : m_RS->IsEOF()) return 0;
  } catch (const SqlError& e) {
    Report(e, kLocMove);
    return 0;
  }
  return Load(kLocMove);
}

int CKWTable::EndOfFile() {
  // A closed table and a failed test both count as the end, so a loop that runs until EndOfFile
  // stops in either case.
  if (!m_Open) return 1;
  try {
    return m_RS->IsEOF() ? 1 : 0;
  } catch (const SqlError& e) {
    // Logged only, so the error that DBGetError gives is not replaced; BOF, in contrast, remembers
    // its failure.
    KWDBApp().LogTableError(m_TableName.c_str(), e, kLocEndOfFile);
    return 1;
  }
}

int CKWTable::BOF() {
  if (!m_Open) return 1;
  try {
    return m_RS->IsBOF() ? 1 : 0;
  } catch (const SqlError& e) {
    Report(e, kLocBOF);
    return 1;
  }
}

// ---- readers ----

const Variant* CKWTable::Peek(const char* column) {
  // All readers come through here. It hands out the value in place, without a copy, so the pointer
  // must be used before the next move, put or close. Null means the failure has already been
  // reported, and callers just return 0.
  try {
    if (!column) throw SqlError(brenlo::sql::kErrItemNotFound, "Item cannot be found in the collection.");
    if (m_Reading && m_Row) {   // a row of ReadEach
      const int index = m_Reading->Find(column);
      if (index < 0 || static_cast<size_t>(index) >= m_Row->size())
        throw SqlError(brenlo::sql::kErrItemNotFound,
                       "Item cannot be found in the collection corresponding to the requested name or ordinal.");
      return &(*m_Row)[static_cast<size_t>(index)];
    }
    const int index = m_RS->FieldIndex(column);
    if (index < 0) (void)m_RS->GetValue(column);   // throws the recordset's own error for the name
    // During a load the value comes from the row as read; outside a load, or once a put has
    // cleared m_Row, it comes from the recordset.
    if (m_Row && static_cast<size_t>(index) < m_Row->size()) return &(*m_Row)[static_cast<size_t>(index)];
    return &m_RS->ValueAt(index);
  } catch (const SqlError& e) {
    Report(e, kLocRead);
    return nullptr;
  }
}

int CKWTable::GetField(const char* column, Variant& value) {
  const Variant* v = Peek(column);
  if (!v) return 0;
  value = *v;
  return 1;
}

namespace {
// Runs a typed conversion of a value read; a refused coercion is reported like a failed read.
template <class Convert>
int ConvertTableRead(const std::string& table, Convert&& convert) {
  try {
    // The conversions assign their output last, so a refused coercion leaves the caller's variable
    // as it was.
    return convert();
  } catch (const SqlError& e) {
    KWDBApp().ReportTableError(table.c_str(), e, kLocRead);
    return 0;
  }
}

// The column read as a 32-bit integer, then taken to the width of T (its low bits).
template <class T>
int ReadTableInt32As(CKWTable& table, const char* column, T& value) {
  int v32 = 0;
  if (!table.GetField(column, v32)) return 0;
  // A value too wide for T loses its high bits without an error: 300 read into an unsigned char
  // gives 44, and 70000 into an unsigned short gives 4464.
  value = static_cast<T>(v32);
  return 1;
}
}  // namespace

int CKWTable::GetField(const char* column, int& value) {
  const Variant* read = Peek(column);
  if (!read) return 0;
  const Variant& v = *read;
  if (v.Type() == VarType::I4) {   // the common case, as it stands
    value = static_cast<int>(v.RawInt());
    return 1;
  }
  return ConvertTableRead(m_TableName, [&] {
    // NULL and empty give 0 with result 1, so a caller that must tell NULL from 0 has to ask
    // IsNull.
    value = IsNullOrEmptyValue(v) ? 0 : static_cast<int>(FitsI4AsItStands(v) ? v.RawInt() : v.ChangeType(VarType::I4).RawInt());
    return 1;
  });
}

int CKWTable::GetField(const char* column, long& value) { return ReadTableInt32As(*this, column, value); }

int CKWTable::GetField(const char* column, short& value) {
  const Variant* read = Peek(column);
  if (!read) return 0;
  const Variant& v = *read;
  return ConvertTableRead(m_TableName, [&] {
    // Goes through the 16-bit coercion and does not cut the low bits as the unsigned short reader
    // does.
    value = IsNullOrEmptyValue(v) ? 0 : static_cast<short>(v.Type() == VarType::I2 ? v.RawInt() : v.ChangeType(VarType::I2).RawInt());
    return 1;
  });
}

int CKWTable::GetField(const char* column, unsigned short& value) { return ReadTableInt32As(*this, column, value); }
int CKWTable::GetField(const char* column, char& value) { return ReadTableInt32As(*this, column, value); }
int CKWTable::GetField(const char* column, unsigned char& value) { return ReadTableInt32As(*this, column, value); }

int CKWTable::GetField(const char* column, double& value) {
  const Variant* read = Peek(column);
  if (!read) return 0;
  const Variant& v = *read;
  return ConvertTableRead(m_TableName, [&] {
    // NULL is an error here: it is logged, the result is 0 and value keeps what it held. Ask
    // IsNull first for a column that may be NULL.
    if (v.IsNull()) throw NullReadError();
    value = v.IsEmpty() ? 0.0 : v.ChangeType(VarType::R8).RawDouble();
    return 1;
  });
}

int CKWTable::GetFieldDec(const char* column, double& value) { return GetField(column, value); }

int CKWTable::GetFieldAmt(const char* column, int& amount) {
  const Variant* read = Peek(column);
  if (!read) return 0;
  const Variant& v = *read;
  return ConvertTableRead(m_TableName, [&] {
    // Amounts are whole hundredths: a column of 12.5 gives 1250. NULL is refused, an empty value
    // gives 0, and a result beyond 32 bits is reported as an overflow and not cut.
    if (v.IsNull()) throw NullReadError();
    int32_t hundredths = 0;
    if (!v.IsEmpty() && !AmountHundredths(v, hundredths))
      throw SqlError(brenlo::sql::kErrOverflow, "Arithmetic overflow: amount out of range");
    amount = hundredths;
    return 1;
  });
}

int CKWTable::GetFieldAmt(const char* column, long& amount) {
  int a = 0;
  if (!GetFieldAmt(column, a)) return 0;
  amount = a;
  return 1;
}

int CKWTable::GetField(const char* column, uint64_t& value) {
  const Variant* read = Peek(column);
  if (!read) return 0;
  const Variant& v = *read;
  // NULL gives 0 as the result without a log line and leaves value untouched, unlike the int
  // reader, which sets 0 and succeeds.
  if (IsNullOrEmptyValue(v)) return 0;
  return ConvertTableRead(m_TableName, [&] {
    if (v.Type() == VarType::UI8) {
      value = static_cast<uint64_t>(v.RawInt());
      return 1;
    }
    const brenlo::sql::Decimal d = v.ChangeType(VarType::Decimal).RawDecimal();
    int64_t whole = d.mantissa;
    // Drops the decimals without rounding: 1234.56 has mantissa 123456 and scale 2, and gives
    // 1234.
    for (int i = 0; i < d.scale; ++i) whole /= 10;
    value = whole < 0 ? 0 : static_cast<uint64_t>(whole);   // a value that does not fit gives 0
    return 1;
  });
}

int CKWTable::GetField(const char* column, SYSTEMTIME& value) {
  const Variant* read = Peek(column);
  if (!read) return 0;
  const Variant& v = *read;
  try {
    if (v.IsNull()) throw NullReadError();
    // An empty value becomes date 0, which in OLE dates is 30 December 1899.
    const double date = v.IsEmpty() ? 0.0 : v.ChangeType(VarType::R8).RawDouble();
    if (!OleDateToSystemTime(date, value))
      throw SqlError(brenlo::sql::kErrOverflow, "Date out of range");
    return 1;
  } catch (const SqlError& e) {
    // Reported without the table name, under the date location code.
    KWDBApp().ReportError(e, kLocDateRead);
    return 0;
  }
}

int CKWTable::GetField(const char* column, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  std::string text;
  if (!GetField(column, text)) return 0;
  // One byte is kept for the closing zero: with size 5, "ABCDEFG" gives "ABCD". A cut is not
  // reported.
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  // Trailing blanks go after the cut, so blanks inside a longer text can go too: "AB  CD" with
  // size 5 is cut to "AB  " and ends as "AB".
  for (size_t i = n; i > 0 && buffer[i - 1] == ' '; --i) buffer[i - 1] = 0;
  return 1;
}

int CKWTable::GetField(const char* column, std::string& value) {
  const Variant* read = Peek(column);
  if (!read) return 0;
  const Variant& v = *read;
  return ConvertTableRead(m_TableName, [&] {
    value = IsNullOrEmptyValue(v) ? std::string() : v.AsText();
    return 1;
  });
}

int CKWTable::GetField(const char* column, void* buffer, int& length) {
  const Variant* read = Peek(column);
  if (!read) return 0;
  const Variant& v = *read;
  if (v.Type() != VarType::Bytes || !buffer) return 0;
  const std::vector<uint8_t>& bytes = v.RawBytes();
  // On entry length is the room in the buffer, on return the number of bytes copied. Longer data
  // is cut without notice, so ask GetFieldSize first; a negative length counts as 0.
  const size_t n = std::min(bytes.size(), static_cast<size_t>(std::max(length, 0)));
  if (n) std::memcpy(buffer, bytes.data(), n);
  length = static_cast<int>(n);
  return 1;
}

int CKWTable::GetField(const char* column, std::vector<uint8_t>& bytes) {
  const Variant* read = Peek(column);
  // NULL is not of the Bytes type, so it gives 0 without a log line and leaves the vector as it
  // was.
  if (!read || read->Type() != VarType::Bytes) return 0;
  bytes.assign(read->RawBytes().begin(), read->RawBytes().end());
  return 1;
}

int CKWTable::GetFieldSize(const char* column, int& size) {
  const Variant* read = Peek(column);
  if (!read) return 0;
  const Variant& v = *read;
  if (v.Type() != VarType::Bytes) return 0;
  size = static_cast<int>(v.RawBytes().size());
  return 1;
}

int CKWTable::GetFieldBit(const char* column, int mask, int& flags) {
  int value = 0;
  if (!GetField(column, value)) return 0;
  // Bits are only added, never cleared, so the caller starts from flags of 0 and collects several
  // columns: flags 1 with mask 4 and a nonzero column give 5.
  if (value) flags |= mask;
  return 1;
}

int CKWTable::IsSet(const char* column) {
  int value = 0;
  // Gives the column's number itself and not just 1: a column holding 5 gives 5. An unreadable
  // column counts as not set.
  return GetField(column, value) ? value : 0;
}

int CKWTable::IsNull(const char* column) {
  const Variant* read = Peek(column);
  // A column that cannot be read counts as NULL, after Peek has logged the failure.
  if (!read) return 1;
  const Variant& v = *read;
  return IsNullOrEmptyValue(v) ? 1 : 0;
}

int CKWTable::GetFieldType(const char* column) {
  const Variant* read = Peek(column);
  if (!read) return -1;
  const Variant& v = *read;
  return static_cast<int>(v.Type());
}

// ---- writers ----

int CKWTable::SetField(const char* column, const Variant& value) {
  // The row as read does not show the put, so it is given up and later reads in the same load see
  // the new value. In ReadEach it is kept, being the only source of values there.
  if (!m_Reading) m_Row = nullptr;
  try {
    if (!column) throw SqlError(brenlo::sql::kErrItemNotFound, "Item cannot be found in the collection.");
    // A row of ReadEach takes no put, as rows read whole take none: it stays as read.
    if (m_Reading) throw SqlError(kErrNotUpdatable, "Current Recordset does not support updating.");
    m_RS->PutValue(column, value);
    return 1;
  } catch (const SqlError& e) {
    Report(e, kLocWrite);
    // Lets a caller check a whole run of SetField calls by one number instead of by each result.
    ++m_PutsRefused;
    return 0;
  }
}

int CKWTable::SetField(const char* column, int value) { return SetField(column, Variant::FromI4(value)); }

int CKWTable::SetField(const char* column, long value) {
  // A Windows long is 32 bits; a wider value is kept whole rather than cut.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return SetField(column, Variant::FromI8(value));
  return SetField(column, Variant::FromI4(static_cast<int32_t>(value)));
}

int CKWTable::SetField(const char* column, short value) { return SetField(column, Variant::FromI2(value)); }
int CKWTable::SetField(const char* column, uint64_t value) { return SetField(column, Variant::FromUI8(value)); }

int CKWTable::SetField(const char* column, const char* value) {
  // A null pointer writes NULL, while an empty text is written as a text.
  return SetField(column, value ? Variant::FromText(value) : Variant::Null());
}

int CKWTable::SetField(const char* column, char* value) { return SetField(column, static_cast<const char*>(value)); }

int CKWTable::SetField(const char* column, const std::string& value) {
  return SetField(column, Variant::FromText(value));
}

int CKWTable::SetField(const char* column, double value) { return SetField(column, Variant::FromR8(value)); }

int CKWTable::SetFieldDec(const char* column, double value) {
  return SetField(column, Variant::FromDecimal(DecimalOfDouble(value)));
}

int CKWTable::SetFieldAmt(const char* column, long amount) {
  // Hundredths to the ten-thousandths of the currency type: 1235 becomes 123500, which GetFieldAmt
  // reads back as 1235.
  return SetField(column, Variant::FromCurrency(static_cast<int64_t>(amount) * 100));
}

int CKWTable::SetFieldAmt(const char* column, int amount) { return SetFieldAmt(column, static_cast<long>(amount)); }

int CKWTable::SetField(const char* column, SYSTEMTIME& value) {
  double date = 0;
  if (!SystemTimeToOleDate(value, date)) {
    KWDBApp().ReportError(SqlError(brenlo::sql::kErrTypeMismatch, "Invalid date"), kLocDateWrite);
    // Counted here because a date that cannot be converted never reaches the SetField that counts
    // refused puts.
    ++m_PutsRefused;
    return 0;
  }
  return SetField(column, Variant::FromR8(date));
}

int CKWTable::SetField(const char* column, const void* data, int length) {
  // Null data with length 0 is accepted and writes an empty byte value, not NULL; SetFieldNull
  // writes NULL.
  if ((!data && length > 0) || length < 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  return SetField(column, Variant::FromBytes(std::vector<uint8_t>(bytes, bytes + length)));
}

int CKWTable::SetFieldNull(const char* column) { return SetField(column, Variant::Null()); }
