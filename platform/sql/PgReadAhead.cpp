// A query sent ahead of its need (a recordset's next page while the walk is still on the one before):
// the server works on it while the process goes on, and its result is read when it is asked for or
// before the link serves anything else.
#include <libpq-fe.h>

#include "platform/sql/PgSession.h"

namespace brenlo::sql {

uint64_t PgSession::SendAhead(const std::string& sql, const std::vector<Variant>& params) {
  ReadAhead();
  ahead_ = PgResult();
  aheadTicket_ = 0;
  // Only a query that stands alone: inside a transaction a failure would undo the caller's work.
  if (broken_ || !conn_ || PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_IDLE || depth_ > 0 ||
      batch_ || !pending_.empty() || PQpipelineStatus(conn_) != PQ_PIPELINE_OFF)
    return 0;
  std::vector<std::string> texts;
  std::vector<const char*> values;
  ParamTexts(params, texts, values);
  const int n = static_cast<int>(params.size());
  auto it = prepared_.find(sql);
  const bool sent = it != prepared_.end()
                        ? PQsendQueryPrepared(conn_, it->second.c_str(), n, values.data(), nullptr, nullptr, 0)
                        : PQsendQueryParams(conn_, sql.c_str(), n, nullptr, values.data(), nullptr, nullptr, 0);
  if (!sent) return 0;
  aheadSent_ = true;
  aheadTicket_ = ++aheadCount_;
  return aheadTicket_;
}

void PgSession::ReadAhead() {
  if (!aheadSent_) return;
  aheadSent_ = false;
  PgResult kept;
  bool failed = false;
  while (PGresult* r = PQgetResult(conn_)) {
    if (PQresultStatus(r) == PGRES_TUPLES_OK && !kept.Get() && !failed) kept = PgResult(r);
    else {
      failed = true;
      PQclear(r);
    }
  }
  // A failure is not kept: the one who sent it reads the same again as any statement, which fails as
  // statements fail.
  if (failed) kept = PgResult();
  if (aheadTicket_) ahead_ = std::move(kept);
}

PgResult PgSession::TakeAhead(uint64_t ticket) {
  if (!ticket || ticket != aheadTicket_) return PgResult();
  ReadAhead();
  aheadTicket_ = 0;
  return std::move(ahead_);
}

void PgSession::DropAhead(uint64_t ticket) {
  if (!ticket || ticket != aheadTicket_) return;
  aheadTicket_ = 0;
  ahead_ = PgResult();
}

}  // namespace brenlo::sql
