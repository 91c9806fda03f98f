// The data control of forms and of the main grid: opens its record source on its own connection and
// hands the recordset's change events to its handlers (an adapter). A handler that throws cancels the
// change as if it had set the status to cancel.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "manager/shell/ado/Ado.h"

namespace brenlo::manager::ado {

class DataControl : public RecordsetEvents {
 public:
  DataControl();
  ~DataControl() override;

  std::string ConnectionString;
  std::string RecordSource;
  int CursorType = adOpenDynamic;
  int LockType = adLockOptimistic;
  long KeysInSteps = 0;   // given to the recordset Refresh opens

  // Opens RecordSource (on a connection of its own from ConnectionString, or on the given one).
  void Refresh(Connection* shared = nullptr);
  std::shared_ptr<ado::Recordset> Recordset() const { return rs_; }
  // Takes a recordset opened elsewhere (a shape's chapter); its events come here.
  void SetRecordset(std::shared_ptr<ado::Recordset> rs);

  std::function<void(int reason, long count, int& status, ado::Recordset& rs)> OnWillChangeRecord;
  std::function<void(int reason, long count, const brenlo::sql::SqlError* error, int& status, ado::Recordset& rs)>
      OnRecordChangeComplete;

  void WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  void RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;

 private:
  std::unique_ptr<Connection> own_;
  std::shared_ptr<ado::Recordset> rs_;
};

}  // namespace brenlo::manager::ado
