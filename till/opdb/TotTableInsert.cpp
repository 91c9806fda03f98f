// A key's first addition as one kept INSERT: the row a recordset's AddNew and Update would make, with
// the same values converted to the columns' types by the statement's translation, in one round trip.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/sql/ServerError.h"
#include "till/base/Log.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TotTable.h"

using brenlo::sql::SqlError;
using brenlo::sql::Variant;

namespace {

// Sets the fields PutFields writes aside for the time it runs.
class WrittenFields {
 public:
  WrittenFields(std::vector<std::pair<std::string, Variant>>*& slot, std::vector<std::pair<std::string, Variant>>& into)
      : slot_(slot) {
    slot_ = &into;
  }
  ~WrittenFields() { slot_ = nullptr; }
  WrittenFields(const WrittenFields&) = delete;
  WrittenFields& operator=(const WrittenFields&) = delete;

 private:
  std::vector<std::pair<std::string, Variant>>*& slot_;
};

}  // namespace

void CKWTotTable::InsertWritten(tilldb::CDBConn* conn, std::initializer_list<std::pair<const char*, Variant>> extra) {
  thread_local std::vector<std::pair<std::string, Variant>> fields;
  thread_local std::string sql;
  thread_local std::vector<Variant> values;
  fields.clear();
  {
    WrittenFields written(m_Written, fields);
    PutFields();
  }
  for (const auto& [name, value] : extra) fields.emplace_back(name, value);
  sql.assign("INSERT INTO ").append(m_TableName).append(" (");
  values.clear();
  for (size_t k = 0; k < fields.size(); ++k) {
    sql.append(k ? ", [" : "[").append(fields[k].first).append("]");
    values.push_back(fields[k].second);
  }
  sql.append(") VALUES (");
  for (size_t k = 0; k < fields.size(); ++k) sql.append(k ? ", ?" : "?");
  sql.append(")");
  // A double reaches an exact column as the recordset puts it there: its decimal digits, rounded by the
  // column half away from zero (not the binary value rounded by the server).
  for (Variant& v : values)
    if (v.Type() == brenlo::sql::VarType::R8) v = v.ChangeType(brenlo::sql::VarType::Decimal);
  conn->Kept(sql).Execute(values);
}

bool CKWTotTable::InsertFirst(tilldb::CDBConn* conn, const Variant& amount, double quantity, bool centsForm,
                              int& result) {
  try {
    InsertWritten(conn, {{"TotValue", amount}, {"TotQty", Variant::FromR8(quantity)}});
  } catch (const SqlError& e) {
    const auto* server = dynamic_cast<const brenlo::sql::ServerError*>(&e);
    if (server && server->Native() == kDuplicateKey) {
      // Another connection added the row first: add to it.
      conn->Connection().ClearErrors();
      return false;
    }
    LogAddFailure(e, centsForm, true);
    throw;
  }
  result = 0;
  return true;
}
