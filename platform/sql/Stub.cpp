// Temporary: links the layer's interface until each part is implemented.
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace brenlo::sql {

namespace {
// The text is the caller's word plus the suffix, for example "Recordset: not implemented", so it
// names the class and not the method. [[noreturn]] lets methods with a return type consist of this
// call alone.
[[noreturn]] void StubNotImplemented(const char* what) {
  throw SqlError(kErrFail, std::string(what) + ": not implemented");
}
}  // namespace

// impl_ points to this type, so it must be complete before the constructor makes one and the
// defaulted destructor deletes it. It is empty because no method here keeps state.
class RecordsetImpl {};




Recordset::Recordset() : impl_(std::make_unique<RecordsetImpl>()) {}
Recordset::~Recordset() = default;
void Recordset::Open(Connection&, const std::string&, CursorType, bool) { StubNotImplemented("Recordset"); }
// Does nothing instead of throwing, so cleanup code can call it on a recordset that never opened.
void Recordset::Close() {}
bool Recordset::IsOpen() const { return false; }
// True here and in IsBOF together describes an empty set: a loop that runs until IsEOF ends before
// it reaches MoveNext or a field.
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
// Every name counts as not found, in keeping with a FieldCount of 0.
int Recordset::FieldIndex(const std::string&) const { return -1; }
VarType Recordset::FieldType(int) const { StubNotImplemented("Recordset"); }
long Recordset::FieldDefinedSize(int) const { StubNotImplemented("Recordset"); }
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
