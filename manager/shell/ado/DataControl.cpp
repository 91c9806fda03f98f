// The data control.
#include "manager/shell/ado/DataControl.h"

namespace brenlo::manager::ado {

// Opens a recordset or takes one over, and passes its change events on to two optional handlers.
// Refresh opens a new recordset and ends in SetRecordset, which moves the event link from the old
// recordset to the new one. The destructor cuts that link as well.
DataControl::DataControl() = default;
DataControl::~DataControl() {
  if (rs_ && rs_->Events() == this) rs_->SetEvents(nullptr);
}

void DataControl::Refresh(Connection* shared) {
  Connection* c = shared;
  if (!c) {
    own_ = std::make_unique<Connection>();
    own_->Open(ConnectionString);
    c = own_.get();
  }
  auto rs = std::make_shared<ado::Recordset>();
  rs->KeysInSteps = KeysInSteps;
  // The recordset is opened before it is installed, so if Open throws, rs_ still holds the earlier
  // one.
  rs->Open(RecordSource, *c, CursorType, LockType);
  SetRecordset(rs);
}

void DataControl::SetRecordset(std::shared_ptr<ado::Recordset> rs) {
  // The link is cut only while it still points here; another control may have taken the same
  // recordset since.
  if (rs_ && rs_->Events() == this) rs_->SetEvents(nullptr);
  rs_ = std::move(rs);
  if (rs_) rs_->SetEvents(this);
}

void DataControl::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  if (!OnWillChangeRecord) return;
  try {
    OnWillChangeRecord(reason, count, status, rs);
  } catch (...) {
    status = adStatusCancel;
  }
}

void DataControl::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                       ado::Recordset& rs) {
  if (OnRecordChangeComplete) OnRecordChangeComplete(reason, count, error, status, rs);
}

}  // namespace brenlo::manager::ado
