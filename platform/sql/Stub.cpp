// Temporary: links the layer's interface until each part is implemented.
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace brenlo::sql {

namespace {
[[noreturn]] void StubNotImplemented(const char* what) {
  throw SqlError(kErrFail, std::string(what) + ": not implemented");
}
}  // namespace

class ConnectionImpl {};
class RecordsetImpl {};

Decimal Decimal::FromDouble(double, int) { StubNotImplemented("Decimal"); }
double Decimal::ToDouble() const { StubNotImplemented("Decimal"); }
std::string Decimal::ToString() const { StubNotImplemented("Decimal"); }
bool Decimal::Parse(const std::string&, Decimal&) { StubNotImplemented("Decimal"); }

Variant Variant::Null() { StubNotImplemented("Variant"); }
Variant Variant::FromI2(int16_t) { StubNotImplemented("Variant"); }
Variant Variant::FromI4(int32_t) { StubNotImplemented("Variant"); }
Variant Variant::FromI8(int64_t) { StubNotImplemented("Variant"); }
Variant Variant::FromUI8(uint64_t) { StubNotImplemented("Variant"); }
Variant Variant::FromR4(float) { StubNotImplemented("Variant"); }
Variant Variant::FromR8(double) { StubNotImplemented("Variant"); }
Variant Variant::FromBool(bool) { StubNotImplemented("Variant"); }
Variant Variant::FromCurrency(int64_t) { StubNotImplemented("Variant"); }
Variant Variant::FromDecimal(Decimal) { StubNotImplemented("Variant"); }
Variant Variant::FromDate(double) { StubNotImplemented("Variant"); }
Variant Variant::FromText(std::string) { StubNotImplemented("Variant"); }
Variant Variant::FromBytes(std::vector<uint8_t>) { StubNotImplemented("Variant"); }
Variant Variant::ChangeType(VarType) const { StubNotImplemented("Variant"); }
int32_t Variant::AsI4() const { StubNotImplemented("Variant"); }
int64_t Variant::AsI8() const { StubNotImplemented("Variant"); }
double Variant::AsR8() const { StubNotImplemented("Variant"); }
std::string Variant::AsText() const { StubNotImplemented("Variant"); }
Decimal Variant::AsDecimal() const { StubNotImplemented("Variant"); }
int64_t Variant::AsCurrency() const { StubNotImplemented("Variant"); }
bool Variant::AsBool() const { StubNotImplemented("Variant"); }
bool Variant::operator==(const Variant&) const { StubNotImplemented("Variant"); }

Connection::Connection() : impl_(std::make_unique<ConnectionImpl>()) {}
Connection::~Connection() = default;
void Connection::Open(const std::string&) { StubNotImplemented("Open"); }
void Connection::Close() {}
bool Connection::IsOpen() const { return false; }
long Connection::Execute(const std::string&) { StubNotImplemented("Execute"); }
long Connection::ExecuteBound(const std::string&, const std::vector<Variant>&) { StubNotImplemented("Execute"); }
Variant Connection::QueryValue(const std::string&, const std::vector<Variant>&) { StubNotImplemented("Query"); }
void Connection::UseDatabase(const std::string&) { StubNotImplemented("Use"); }
std::string Connection::CurrentDatabase() const { return {}; }
bool Connection::DatabaseExists(const std::string&) const { return false; }
void Connection::BeginTrans() { StubNotImplemented("BeginTrans"); }
void Connection::CommitTrans() { StubNotImplemented("CommitTrans"); }
void Connection::RollbackTrans() { StubNotImplemented("RollbackTrans"); }
std::string Connection::Property(const std::string&) const { return {}; }
const std::vector<ProviderError>& Connection::Errors() const { static std::vector<ProviderError> e; return e; }
void Connection::ClearErrors() {}
std::string Connection::DisplayString() const { return {}; }
std::string Connection::MaskPassword(const std::string& s) { return s; }
std::string QuoteLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) { out += c; if (c == '\'') out += '\''; }
  return out + "'";
}
std::string QuoteName(const std::string& name) {
  std::string out = "[";
  for (char c : name) { out += c; if (c == ']') out += ']'; }
  return out + "]";
}

Recordset::Recordset() : impl_(std::make_unique<RecordsetImpl>()) {}
Recordset::~Recordset() = default;
void Recordset::Open(Connection&, const std::string&, CursorType, bool) { StubNotImplemented("Recordset"); }
void Recordset::Close() {}
bool Recordset::IsOpen() const { return false; }
bool Recordset::IsEOF() const { return true; }
bool Recordset::IsBOF() const { return true; }
void Recordset::MoveFirst() { StubNotImplemented("Recordset"); }
void Recordset::MoveLast() { StubNotImplemented("Recordset"); }
void Recordset::MoveNext() { StubNotImplemented("Recordset"); }
void Recordset::MovePrevious() { StubNotImplemented("Recordset"); }
void Recordset::Move(long) { StubNotImplemented("Recordset"); }
long Recordset::RecordCount() const { return -1; }
bool Recordset::Find(const std::string&, int) { StubNotImplemented("Recordset"); }
int Recordset::FieldCount() const { return 0; }
std::string Recordset::FieldName(int) const { StubNotImplemented("Recordset"); }
int Recordset::FieldIndex(const std::string&) const { return -1; }
VarType Recordset::FieldType(int) const { StubNotImplemented("Recordset"); }
long Recordset::FieldDefinedSize(int) const { StubNotImplemented("Recordset"); }
Variant Recordset::GetValue(const std::string&) const { StubNotImplemented("Recordset"); }
Variant Recordset::GetValue(int) const { StubNotImplemented("Recordset"); }
void Recordset::PutValue(const std::string&, const Variant&) { StubNotImplemented("Recordset"); }
void Recordset::PutValue(int, const Variant&) { StubNotImplemented("Recordset"); }
void Recordset::AddNew() { StubNotImplemented("Recordset"); }
void Recordset::Update() { StubNotImplemented("Recordset"); }
void Recordset::CancelUpdate() { StubNotImplemented("Recordset"); }
void Recordset::Delete() { StubNotImplemented("Recordset"); }
bool Recordset::IsDeleted() const { return false; }
bool Recordset::HasPendingChanges() const { return false; }
std::unique_ptr<Recordset> Recordset::Clone() const { StubNotImplemented("Recordset"); }
Connection* Recordset::ActiveConnection() const { return nullptr; }

}  // namespace brenlo::sql
