// The record-table base: opening, navigation and row changes. Database errors are logged with the
// code of the failing operation and turn into the result 0.
#include "till/opdb/TotTable.h"

#include "platform/sql/Connection.h"
#include "platform/sql/FieldFinder.h"
#include "platform/sql/ReadRows.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"
#include "till/opdb/TillDBConn.h"

using brenlo::sql::CursorType;
using brenlo::sql::SqlError;

void TotRecClear(totrec_def& rec) { rec = totrec_def(); }

void TotRecAdd(totrec_def& to, const totrec_def& from) {
  to.count += from.count;
  to.countExact += from.countExact;
  to.amount += from.amount;
  to.amountExact += from.amountExact;
}

// The cast truncates towards zero, so the half is added in the direction of the sign: 0.126 gives
// 12.6 + 0.5 = 13.1, so 13, and -0.126 gives -13. The cents must fit 32 bits, about 21.4 million
// units either way, because a conversion out of range is undefined.
int32_t RoundCents(double amount) {
  if (amount > 0) return static_cast<int32_t>(amount * 100 + 0.5);
  if (amount < 0) return static_cast<int32_t>(amount * 100 - 0.5);
  return 0;
}

int32_t RoundCount(double quantity) {
  return quantity >= 0 ? static_cast<int32_t>(quantity + 0.4999) : static_cast<int32_t>(quantity - 0.4999);
}

CKWTotTable::CKWTotTable() : m_RS(std::make_unique<brenlo::sql::Recordset>()) {}

CKWTotTable::~CKWTotTable() { CloseRS(); }

std::string CKWTotTable::SqlLiteral(const char* text) { return brenlo::sql::QuoteLiteral(text ? text : ""); }

void CKWTotTable::LogError(const SqlError& error, int code) { DBLogComError(error, code, m_Till); }

// An open recordset is closed first, so a caller in the middle of a walk loses its position. When
// 0 is returned, changed is left untouched.
int CKWTotTable::ExecBound(const std::string& sql, const std::vector<brenlo::sql::Variant>& params, long* changed) {
  if (m_Open) CloseRS();
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn) return 0;
  try {
    const long n = conn->Connection().ExecuteBound(sql, params);
    if (changed) *changed = n;
    return 1;
  } catch (const brenlo::sql::ServerError& e) {
    conn->Connection().ClearErrors();
    // 2627 is the server's duplicate key error. CTillVars::Write relies on the -1: it is not above
    // 0, so its loop goes round again and the UPDATE finds the row the other thread added.
    if (e.Native() == 2627 && changed) {
      *changed = -1;
      return 1;
    }
    LogTableError(e, 12);
    return 0;
  } catch (const SqlError& e) {
    conn->Connection().ClearErrors();
    LogTableError(e, 12);
    return 0;
  }
}

void CKWTotTable::LogTableError(const SqlError& error, int code) {
  DBLogTableError(m_TableName.c_str(), error, code, m_Till);
}

int CKWTotTable::SetTill(int till) {
  m_Till = till;
  return tilldb::CDBConn::GetConnection(1, till) != nullptr;
}

int CKWTotTable::IsConnected() {
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  return conn && conn->IsOpen();
}

// The common way to open a recordset. The callers differ in cursor type, log code and whether the
// rows are read whole.
int CKWTotTable::OpenWith(const char* sql, int cursorType, int errorCode, bool whole) {
  if (m_Open) CloseRS();
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn) return 0;
  try {
    // Set at each open, because the recordset object is reused and would otherwise keep the choice
    // of the open before.
    m_RS->ReadWhole(whole);
    m_RS->Open(conn->Connection(), sql ? sql : "", static_cast<CursorType>(cursorType), false);
    m_Open = 1;
    return 1;
  } catch (const SqlError& e) {
    // A CloseRS that failed above leaves m_Open at 1, so it is cleared here and later calls do not
    // use a recordset that did not open.
    m_Open = 0;
    LogError(e, errorCode);
    return 0;
  }
}

int CKWTotTable::OpenRS(const char* sql) { return OpenWith(sql, m_CursorType, 5); }

int CKWTotTable::OpenRSStatic(const char* sql) { return OpenWith(sql, 3, 30); }

int CKWTotTable::OpenRSRead(const char* sql) { return OpenWith(sql, m_CursorType, 5, true); }

// Lends each row to the object through m_ReadRow and m_Reading while GetFields runs, so a class
// reads its columns as it would from a recordset. each() then finds the values in the members.
int CKWTotTable::ReadEach(const char* sql, const std::function<int()>& each) {
  if (m_Open) CloseRS();
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn || !sql) return 0;
  // The row function has no result with which to stop the read, so this local type is thrown to
  // leave ReadRows early. It is caught below and counts as success.
  struct Enough {};
  brenlo::sql::FieldFinder names;
  // Clears the two pointers on the way out, also when GetFields throws something other than
  // SqlError. They point at locals of this call and would dangle otherwise.
  struct Reading {
    CKWTotTable& table;
    ~Reading() {
      table.m_Reading = nullptr;
      table.m_ReadRow = nullptr;
    }
  } reading{*this};
  try {
    brenlo::sql::ReadRows(
        conn->Connection(), sql, [&](std::vector<std::string> columns) { names.Reset(std::move(columns)); },
        [&](const std::vector<brenlo::sql::Variant>& row) {
          m_Reading = &names;
          m_ReadRow = &row;
          // An error in one row is logged and the walk goes on: each() is still called, and the
          // members not reached keep the values of the row before.
          try {
            GetFields();
          } catch (const SqlError& e) {
            LogError(e, 5);
          }
          m_Reading = nullptr;
          m_ReadRow = nullptr;
          if (!each()) throw Enough{};
        });
  } catch (const Enough&) {
  } catch (const SqlError& e) {
    LogError(e, 5);
    return 0;
  }
  return 1;
}

int CKWTotTable::OpenRSAll() {
  std::string sql = "SELECT * FROM " + m_TableName;
  if (!m_OrderColumn.empty()) sql += " ORDER BY " + m_OrderColumn;
  return OpenRS(sql.c_str());
}

int CKWTotTable::OpenGet(const char* sql) {
  if (!OpenRS(sql)) return 0;
  if (m_RS->IsEOF()) return 0;
  try {
    GetFields();
    return 1;
  } catch (const SqlError& e) {
    LogError(e, 5);
    return 0;
  }
}

int CKWTotTable::CloseRS() {
  // Closing what is not open counts as done. A close that fails leaves m_Open set, so a later call
  // tries again.
  if (!m_Open) return 1;
  try {
    m_RS->Close();
    m_Open = 0;
    return 1;
  } catch (const SqlError& e) {
    LogError(e, 6);
    return 0;
  }
}

long CKWTotTable::RecordCount() {
  std::string sql = "SELECT * FROM " + m_TableName;
  if (!OpenRSStatic(sql.c_str())) return -1;
  return m_RS->RecordCount();
}

// A recordset that is not open counts as being at its end, and below at its beginning, so a loop
// on either test stops.
int CKWTotTable::EndOfFile() { return !m_Open || m_RS->IsEOF(); }

int CKWTotTable::BeginOfFile() { return !m_Open || m_RS->IsBOF(); }

// A move that left the recordset on a row reads it into the members.
int CKWTotTable::AfterMove(bool landed) {
  // Without a row the members keep what they held, so callers must check the result before using
  // them.
  if (!landed) return 0;
  GetFields();
  return 1;
}

int CKWTotTable::MoveFirst(const char* sql) {
  if (!OpenRS(sql)) return 0;
  try {
    // An empty result is closed again here, whereas OpenGet leaves it open.
    if (m_RS->IsEOF()) {
      CloseRS();
      return 0;
    }
    return AfterMove(true);
  } catch (const SqlError& e) {
    LogError(e, 1);
    return 0;
  }
}

// The whole table unless the recordset is open already; false (closed again) when it has no row.
bool CKWTotTable::OpenAllRows(int alreadyOpen) {
  // A nonzero alreadyOpen opens nothing: it answers whether a recordset is open now, whatever
  // query it came from.
  if (alreadyOpen) return m_Open;
  if (!OpenRSAll()) return false;
  if (m_RS->IsEOF()) {
    CloseRS();
    return false;
  }
  return true;
}

int CKWTotTable::MoveToEnd(bool last, int errorCode) {
  if (!m_Open) return 0;
  try {
    // End and beginning both true means there are no rows, so there is nothing to move to.
    if (m_RS->IsEOF() && m_RS->IsBOF()) return 0;
    if (last) m_RS->MoveLast();
    else m_RS->MoveFirst();
    return AfterMove(!m_RS->IsBOF() && !m_RS->IsEOF());
  } catch (const SqlError& e) {
    LogError(e, errorCode);
    return 0;
  }
}

// A literal 0 picks this overload, not the one taking SQL text, because int is the exact match.
// With 0 the whole table is opened afresh.
int CKWTotTable::MoveFirst(int alreadyOpen) { return OpenAllRows(alreadyOpen) ? MoveToEnd(false, 1) : 0; }

int CKWTotTable::MoveLast(int alreadyOpen) { return OpenAllRows(alreadyOpen) ? MoveToEnd(true, 3) : 0; }

int CKWTotTable::MoveToFirst() { return MoveToEnd(false, 76); }

int CKWTotTable::MoveToLast() { return MoveToEnd(true, 77); }

// 0 stands for the end as well as for a database error. The error path returns without closing,
// whatever closeAtEnd says.
int CKWTotTable::MoveNext(int closeAtEnd) {
  if (!m_Open) return 0;
  try {
    if (!m_RS->IsEOF()) m_RS->MoveNext();
    if (!m_RS->IsEOF()) return AfterMove(true);
  } catch (const SqlError& e) {
    LogError(e, 2);
    return 0;
  }
  if (closeAtEnd) CloseRS();
  return 0;
}

int CKWTotTable::MovePrevious(int closeAtStart) {
  if (!m_Open) return 0;
  try {
    if (!m_RS->IsBOF()) m_RS->MovePrevious();
    if (!m_RS->IsBOF()) return AfterMove(true);
  } catch (const SqlError& e) {
    LogError(e, 4);
    return 0;
  }
  if (closeAtStart) CloseRS();
  return 0;
}

// A move past either end gives 0 and leaves the recordset open there.
int CKWTotTable::Move(long rows) {
  if (!m_Open) return 0;
  try {
    m_RS->Move(rows);
    return AfterMove(!m_RS->IsBOF() && !m_RS->IsEOF());
  } catch (const SqlError& e) {
    LogError(e, 75);
    return 0;
  }
}

int CKWTotTable::Find(const char* criteria, int direction) {
  if (!m_Open) return 0;
  try {
    bool found = m_RS->Find(criteria ? criteria : "", direction);
    return AfterMove(found && !m_RS->IsEOF() && !m_RS->IsBOF());
  } catch (const SqlError& e) {
    LogError(e, 1034);
    return 0;
  }
}

// Steps before it reads, so the row the recordset stands on at the call is passed over; a caller
// that has just moved to the first row must take that one itself.
bool CKWTotTable::NextTot(int32_t& index, totrec_def& rec) {
  if (!MoveNext(1)) return false;
  index = FieldIndex;
  GetTotals(rec);
  return true;
}

// With read nonzero the new row's values replace the members; with 0 the members stay as set,
// ready for Update to write through PutFields.
int CKWTotTable::AddNew(int read) {
  if (!m_Open) return 0;
  try {
    m_RS->AddNew();
    if (read) GetFields();
    return 1;
  } catch (const SqlError& e) {
    LogError(e, 11);
    return 0;
  }
}

// The members are the source: PutFields copies them into the row, so they must be filled before
// the call, key columns included.
int CKWTotTable::Update() {
  if (!m_Open) return 0;
  try {
    PutFields();
    m_RS->Update();
    return 1;
  } catch (const SqlError& e) {
    try {
      // Drops the pending edit so that it does not stay on the recordset; an error here is ignored
      // in favour of the first one, logged below.
      m_RS->CancelUpdate();
    } catch (const SqlError&) {
    }
    LogError(e, 12);
    return 0;
  }
}

int CKWTotTable::Delete() {
  if (!m_Open) return 0;
  try {
    m_RS->Delete();
    return 1;
  } catch (const SqlError& e) {
    LogTableError(e, 19);
    return 0;
  }
}

int CKWTotTable::DeleteAll() {
  // Without a table name the statement would end after FROM.
  if (m_TableName.empty()) return 0;
  return Exec(("DELETE FROM " + m_TableName).c_str());
}

int CKWTotTable::Exec(const char* sql) {
  if (m_Open) CloseRS();
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  return conn ? conn->Exec(sql) : 0;
}

int CKWTotTable::ZeroTotals(int totType, int day, int till) {
  std::string sql = brenlo::text::Format("UPDATE %s SET TotQty=0, TotValue=0 WHERE TotType=%d AND Day=%d",
                                         m_TableName.c_str(), totType, day);
  // Low 16 bits of zero mean no till condition: till 0 clears the rows of all tills for that type
  // and day, and till 3 adds AND TillNo=3.
  if (till & 0xFFFF) sql += brenlo::text::Format(" AND TillNo=%d", till);
  return Exec(sql.c_str());
}

int32_t CKWTotTable::GetIdentity(int keepOpen) {
  if (!keepOpen) CloseRS();
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn) return 0;
  try {
    // IDENT_CURRENT gives the table's last identity from any session, so it is the caller's own
    // row only if no other connection has inserted since.
    brenlo::sql::Variant v = conn->Connection().QueryValue(
        "SELECT IDENT_CURRENT(" + brenlo::sql::QuoteLiteral(m_TableName) + ") AS 'LastID'");
    return v.IsEmpty() || v.IsNull() ? 0 : v.AsI4();
  } catch (const SqlError& e) {
    LogError(e, 798);
    return 0;
  }
}
