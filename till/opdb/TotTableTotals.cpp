// Keyed totals of the record-table base. An addition is one statement that adds to the row in place,
// so that two threads adding to the same row never lose an update; only when no row changed is the row
// added (and when another thread added it first, the addition goes to that row).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sql/Recordset.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TotTable.h"

using brenlo::sql::SqlError;
using brenlo::sql::Variant;

namespace {

// Where `word` (upper case, starting with a blank) stands in `text` with its letters in any case; npos
// when it is absent.
size_t FindWordNoCase(const std::string& text, const char* word, size_t from) {
  const size_t n = std::strlen(word);
  for (size_t at = text.find(word[0], from); at != std::string::npos && at + n <= text.size();
       at = text.find(word[0], at + 1)) {
    size_t k = 1;
    while (k < n) {
      char c = text[at + k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != word[k]) break;
      ++k;
    }
    if (k == n) return at;
  }
  return std::string::npos;
}

// The condition of a key query "SELECT ... FROM <table> WHERE <condition> [GROUP BY ...] [ORDER BY ...]";
// empty when it has none. Read at every addition, so it is found in place rather than in a copy.
std::string TotKeyCondition(const std::string& keyQuery) {
  const size_t at = FindWordNoCase(keyQuery, " WHERE ", 0);
  if (at == std::string::npos) return {};
  size_t end = keyQuery.size();
  for (const char* tail : {" GROUP BY ", " ORDER BY "}) end = std::min(end, FindWordNoCase(keyQuery, tail, at));
  return keyQuery.substr(at + 7, end - at - 7);
}

// A key condition "Col=literal AND ..." whose literals are whole numbers and texts, read as the same
// condition with '?'s and the literals' values, so that every key of a table runs one statement.
// False for any other condition (it then runs as written).
bool TotBindKeyCondition(const std::string& condition, std::string& shape, std::vector<Variant>& values) {
  shape.clear();
  values.clear();
  const size_t n = condition.size();
  size_t i = 0;
  auto blanks = [&] {
    while (i < n && (condition[i] == ' ' || condition[i] == '\t')) ++i;
  };
  for (;;) {
    blanks();
    const size_t nameAt = i;
    if (i < n && condition[i] == '[') {
      i = condition.find(']', i);
      if (i == std::string::npos) return false;
      ++i;
    } else {
      while (i < n && (std::isalnum(static_cast<unsigned char>(condition[i])) || condition[i] == '_')) ++i;
    }
    if (i == nameAt) return false;
    shape.append(condition, nameAt, i - nameAt).append("=?");
    blanks();
    if (i >= n || condition[i] != '=') return false;
    ++i;
    blanks();
    if (i < n && condition[i] == '\'') {
      std::string text;
      for (++i;; ++i) {
        if (i >= n) return false;
        if (condition[i] == '\'') {
          if (i + 1 < n && condition[i + 1] == '\'') {
            text += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        text += condition[i];
      }
      values.push_back(Variant::FromText(std::move(text)));
    } else {
      const size_t numberAt = i;
      if (i < n && condition[i] == '-') ++i;
      const size_t digitsAt = i;
      while (i < n && condition[i] >= '0' && condition[i] <= '9') ++i;
      if (i == digitsAt || i - digitsAt > 18) return false;
      const long long number = std::stoll(condition.substr(numberAt, i - numberAt));
      values.push_back(number >= INT32_MIN && number <= INT32_MAX ? Variant::FromI4(static_cast<int32_t>(number))
                                                                  : Variant::FromI8(number));
    }
    blanks();
    if (i == n) return true;
    if (n - i < 4 || std::toupper(static_cast<unsigned char>(condition[i])) != 'A' ||
        std::toupper(static_cast<unsigned char>(condition[i + 1])) != 'N' ||
        std::toupper(static_cast<unsigned char>(condition[i + 2])) != 'D' || !(condition[i + 3] == ' ' || condition[i + 3] == '\t'))
      return false;
    i += 3;
    shape.append(" AND ");
  }
}

// Cents as a Currency value's ten-thousandths.
int64_t TotCentsCurrency(int32_t cents) { return static_cast<int64_t>(cents) * 100; }
Variant TotCentsValue(int32_t cents) { return Variant::FromCurrency(TotCentsCurrency(cents)); }

}  // namespace

int CKWTotTable::GetTotals(totrec_def& rec) {
  TotRecClear(rec);
  if (EndOfFile()) return 0;
  double qty = 0, value = 0;
  GetField("TotQty", qty);
  GetField("TotValue", value);
  rec.countExact = qty;
  rec.count = RoundCount(qty);
  rec.amountExact = value;
  rec.amount = RoundCents(value);
  return 1;
}

int CKWTotTable::TotGet(totrec_def& rec) {
  TotRecClear(rec);
  if (!IsConnected()) return -1;
  if (!BuildKey()) return -2;
  if (!OpenRS(m_KeyQuery.c_str())) return -3;
  try {
    GetTotals(rec);
  } catch (const SqlError& e) {
    LogError(e, 31);
    CloseRS();
    throw;
  }
  CloseRS();
  return 0;
}

// "UPDATE <table> SET TotValue=TotValue+?, TotQty=TotQty+? WHERE <key>"; the rows changed. An addition
// of cents adds to the stored value in whole cents (rounded half away from zero, as GetTotals reads it),
// so a stored 1.125 plus 100 cents becomes 2.13.
long CKWTotTable::AddInPlace(const std::string& condition, const Variant& amount, double quantity, bool centsForm) {
  thread_local std::string keyShape;
  thread_local std::vector<Variant> key, values;
  const bool bound = TotBindKeyCondition(condition, keyShape, key);
  values.clear();
  values.push_back(amount);
  values.push_back(Variant::FromR8(quantity));
  if (bound) values.insert(values.end(), key.begin(), key.end());
  return RunAddition(nullptr, bound ? keyShape : condition, values, bound, centsForm);
}

long CKWTotTable::RunAddition(tilldb::CDBConn* conn, const std::string& condition, const std::vector<Variant>& values,
                              bool bound, bool centsForm) {
  if (!conn) conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn) throw SqlError(brenlo::sql::kErrConnect, "No connection");
  // A statement with the key bound is one per table and kept (and held by this object while it serves);
  // a key written out runs as a text.
  KeptAddition& kept = m_KeptAddition;
  if (bound && kept.statement && kept.conn == conn && kept.serial == conn->Serial() && kept.centsForm == centsForm &&
      kept.condition == condition && kept.table == m_TableName)
    return kept.statement->Execute(values);
  thread_local std::string sql;
  sql.assign("UPDATE ").append(m_TableName).append(" SET TotValue=").append(centsForm ? "ROUND(TotValue,2)" : "TotValue");
  sql.append("+?, TotQty=TotQty+? WHERE ").append(condition);
  if (!bound) return conn->Connection().ExecuteBound(sql, values);
  kept = KeptAddition{conn, conn->Serial(), centsForm, m_TableName, condition, &conn->Kept(sql)};
  return kept.statement->Execute(values);
}

const std::string* CKWTotTable::BindKey(KeyValues&) { return nullptr; }

bool CKWTotTable::AddBoundKey(tilldb::CDBConn* conn, double value, int32_t cents, double quantity, bool centsForm,
                              int& result, bool& noRow) {
  // The addition's values, then the key's: written over the last addition's in place (a fold adds to
  // some hundreds of rows a sale).
  std::vector<Variant>& values = m_AddValues;
  if (values.size() < 2) values.resize(2);
  if (centsForm) values[0].SetCurrency(TotCentsCurrency(cents));
  else values[0].SetR8(value);
  values[1].SetR8(quantity);
  noRow = false;
  KeyValues key(values, 2);
  const std::string* condition = BindKey(key);
  if (!condition) return false;
  values.resize(key.End());
  CloseRS();
  try {
    if (RunAddition(conn, *condition, values, true, centsForm) <= 0) {
      noRow = true;
      return false;
    }
  } catch (const SqlError& e) {
    LogError(e, 5);
    result = -3;
    return true;
  }
  result = 0;
  return true;
}

int CKWTotTable::TotAddKeyed(const Variant& amount, double quantity, int32_t cents, bool centsForm) {
  const std::string condition = TotKeyCondition(m_KeyQuery);
  if (condition.empty()) return -2;
  CloseRS();
  bool adding = false;
  try {
    for (int attempt = 0;; ++attempt) {
      adding = false;
      try {
        if (AddInPlace(condition, amount, quantity, centsForm) > 0) return 0;
      } catch (const SqlError& e) {
        LogError(e, 5);
        return -3;
      }
      if (!OpenRS(m_KeyQuery.c_str())) return -3;
      if (!m_RS->IsEOF()) {   // another thread's row arrived in between
        CloseRS();
        continue;
      }
      adding = true;
      try {
        m_RS->AddNew();
        PutFields();
        if (centsForm) SetFieldCents("TotValue", cents);
        else SetFieldValue("TotValue", amount);
        SetField("TotQty", quantity);
        m_RS->Update();
        CloseRS();
        return 0;
      } catch (const brenlo::sql::ServerError& e) {
        if (e.Native() != kDuplicateKey || attempt > 0) throw;
        // Another thread added the row first: add to it.
        m_RS->CancelUpdate();
        CloseRS();
        if (tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(0, m_Till)) conn->Connection().ClearErrors();
      }
    }
  } catch (const SqlError& e) {
    try {
      if (m_Open) m_RS->CancelUpdate();
    } catch (const SqlError&) {
    }
    CloseRS();
    LogAddFailure(e, centsForm, adding);
    throw;
  }
}

void CKWTotTable::LogAddFailure(const SqlError& error, bool centsForm, bool adding) {
  LogPrintf("CKWTotTable::TotAdd %d was %s", centsForm ? 1 : 2, adding ? "ADD" : "UPDATE");
  LogPrintf("CKWTotTable::TotAdd %s", m_KeyQuery.c_str());
  LogError(error, centsForm ? 32 : 33);
}

namespace {
thread_local int t_StrictAdds = 0;

// In a strict scope a failed addition is raised like a database error, so that the caller's database
// transaction rolls back instead of keeping part of its additions.
int StrictResult(int rc, const std::string& table) {
  if (rc < 0 && t_StrictAdds > 0)
    throw SqlError(brenlo::sql::kErrConnect, brenlo::text::Format("totals addition to %s failed (%d)", table.c_str(), rc));
  return rc;
}
}  // namespace

CKWTotTable::StrictAdds::StrictAdds() { ++t_StrictAdds; }
CKWTotTable::StrictAdds::~StrictAdds() { --t_StrictAdds; }

int CKWTotTable::TotAdd(int32_t cents, double quantity) {
  if (cents == 0 && quantity == 0.0) return 0;
  return TotAddValue(0, cents, quantity, true);
}

int CKWTotTable::TotAdd(double amount, double quantity) {
  if (amount == 0.0 && quantity == 0.0) return 0;
  return TotAddValue(amount, 0, quantity, false);
}

int CKWTotTable::TotAddValue(double value, int32_t cents, double quantity, bool centsForm) {
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn || !conn->IsOpen()) return StrictResult(-1, m_TableName);
  int rc = 0;
  bool noRow = false;
  if (AddBoundKey(conn, value, cents, quantity, centsForm, rc, noRow)) return StrictResult(rc, m_TableName);
  const Variant amount = centsForm ? TotCentsValue(cents) : Variant::FromR8(value);
  if (!BuildKey()) return StrictResult(-2, m_TableName);
  if (noRow && InsertFirst(conn, amount, quantity, centsForm, rc)) return StrictResult(rc, m_TableName);
  return StrictResult(TotAddKeyed(amount, quantity, cents, centsForm), m_TableName);
}

int CKWTotTable::TotSetKeyed(const Variant& amount, double quantity, int errorCode) {
  if (!OpenRS(m_KeyQuery.c_str())) return -3;
  try {
    if (m_RS->IsEOF()) {
      m_RS->AddNew();
      PutFields();
    }
    SetFieldValue("TotValue", amount);
    SetField("TotQty", quantity);
    m_RS->Update();
  } catch (const SqlError& e) {
    try {
      m_RS->CancelUpdate();
    } catch (const SqlError&) {
    }
    CloseRS();
    LogError(e, errorCode);
    throw;
  }
  CloseRS();
  return 0;
}

int CKWTotTable::TotSet(int32_t cents, double quantity) {
  if (!IsConnected()) return -1;
  if (!BuildKey()) return -2;
  return TotSetKeyed(TotCentsValue(cents), quantity, 34);
}

int CKWTotTable::TotSet(double amount, double quantity) {
  if (!IsConnected()) return -1;
  if (!BuildKey()) return -2;
  return TotSetKeyed(Variant::FromCurrency(static_cast<int64_t>(amount * 10000 + (amount < 0 ? -0.5 : 0.5))),
                     quantity, 35);
}
