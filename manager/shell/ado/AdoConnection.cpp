// Connections of the recordset layer over the SQL layer.
#include "platform/sql/ConnectionImpl.h"
#include "manager/shell/ado/Ado.h"
#include "platform/text/Text.h"

namespace brenlo::manager::ado {

// Wraps one SQL-layer connection and passes most calls straight to it. What it adds is the memory
// of how it was opened: Open records the shape provider and the full string, and OpenAs uses that
// string to tell whether the connection can be taken again.
Connection::Connection() : conn_(std::make_unique<brenlo::sql::Connection>()) {}
Connection::~Connection() = default;

void Connection::Open(const std::string& connectionString, const std::string& user, const std::string& password) {
  std::string cs = connectionString;
  if (!user.empty()) cs += ";User Id=" + user;
  if (!password.empty()) cs += ";Password=" + password;
  shape_ = false;
  for (const auto& [key, value] : brenlo::sql::ParseConnectionString(cs))
    if (brenlo::text::EqualNoCase(key, "provider") && brenlo::text::EqualNoCase(value, "MSDataShape")) shape_ = true;
  // Cleared before the attempt and set after it, so an Open that throws leaves OpenAs answering
  // false.
  openedWith_.clear();
  conn_->Open(cs);
  openedWith_ = cs;
}

// The string must match exactly, including what Open appended: "A" opened with user u is matched
// by "A;User Id=u". Close keeps the string, hence the separate check that the connection is open.
bool Connection::OpenAs(const std::string& connectionString) const {
  return !openedWith_.empty() && openedWith_ == connectionString && conn_->IsOpen() && conn_->Settled();
}

void Connection::Close() { conn_->Close(); }
bool Connection::IsOpen() const { return conn_->IsOpen(); }
void Connection::SetDefaultDatabase(const std::string& name) { conn_->UseDatabase(name); }
std::string Connection::DefaultDatabase() const { return conn_->CurrentDatabase(); }
long Connection::Execute(const std::string& tsql) { return conn_->Execute(tsql); }
long Connection::ExecuteBound(const std::string& tsql, const std::vector<Variant>& params) {
  return conn_->ExecuteBound(tsql, params);
}

}  // namespace brenlo::manager::ado
