// A statement kept by its caller: each run goes through the connection's kept translation of it.
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/SqlBatch.h"

namespace brenlo::sql {

BoundStatement::BoundStatement(Connection& connection, std::string tsql)
    : connection_(connection), tsql_(std::move(tsql)), kept_(std::make_unique<KeptStatement>()) {}

BoundStatement::~BoundStatement() = default;

long BoundStatement::Execute(const std::vector<Variant>& params) {
  try {
    return RunKeptStatement(connection_.Impl(), tsql_, params, *kept_);
  } catch (const SqlError& e) {
    connection_.Impl().Fail(e);
  }
}

}  // namespace brenlo::sql
