// Batches whose failures reach their caller when the engine has read them.
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/PgSession.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqlBatch.h"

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
  ConnectionImpl& impl = connection_.Impl();
  PgSession* pg = impl.Pg();
  if (pg) pg->Deferring(true);
  try {
    RunBatch(impl, tsql, nullptr);
  } catch (const SqlError& e) {
    if (pg) pg->Deferring(false);
    try {
      impl.Fail(e);
    } catch (const SqlError& recorded) {
      failed_(recorded);
    }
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
