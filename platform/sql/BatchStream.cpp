// Batches whose failures reach their caller when the engine has read them.
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/PgSession.h"
#include "platform/sql/ServerError.h"

namespace brenlo::sql {

BatchStream::BatchStream(Connection& connection, std::function<void(const SqlError&)> failed)
    : connection_(connection), failed_(std::move(failed)) {
  if (PgSession* pg = connection_.Impl().Pg())
    pg->DeferFailuresTo([this](const ServerError& e) {
      connection_.Impl().AddError(e.Native(), e.what());
      failed_(RecordedError(e));
    });
}

BatchStream::~BatchStream() {
  try {
    Finish();
  } catch (const SqlError&) {
  }
}

void BatchStream::Execute(const std::string& tsql) {
  PgSession* pg = connection_.Impl().Pg();
  if (pg) pg->Deferring(true);
  try {
    connection_.Execute(tsql);  // a failure is in the connection's errors when it comes here
  } catch (const SqlError& recorded) {
    if (pg) pg->Deferring(false);
    failed_(recorded);
    return;
  }
  if (pg) pg->Deferring(false);
}

void BatchStream::Finish() {
  if (!open_) return;
  open_ = false;
  if (PgSession* pg = connection_.Impl().Pg()) pg->DeferFailuresTo({});
}

}  // namespace brenlo::sql
