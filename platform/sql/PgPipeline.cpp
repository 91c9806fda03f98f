// Kept data statements sent without waiting for each one's result: a change script's rows reach the
// server many to a round trip instead of one, and each still happens or fails alone.
#include <libpq-fe.h>

#include "platform/sql/PgSession.h"
#include "platform/sql/ServerError.h"

namespace brenlo::sql {

namespace {

bool Succeeded(const PGresult* r) {
  const ExecStatusType st = PQresultStatus(r);
  return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}


}  // namespace

void PgSession::DeferFailuresTo(std::function<void(const ServerError&)> failed) {
  if (!failed) {
    if (!pending_.empty()) Flush();
    deferring_ = false;
  }
  failed_ = std::move(failed);
}

bool PgSession::Defer(const PgStatement& st, const std::vector<Variant>& params) {
  if (params.empty() || st.select || !st.after.empty() || st.changesSchema || broken_ || !conn_ ||
      PQstatus(conn_) != CONNECTION_OK)
    return false;
  ReadAhead();
  auto it = prepared_.find(st.sql);
  const bool fresh = it == prepared_.end();
  if (fresh && prepared_.size() >= kPreparedLimit) return false;  // the cache is emptied first, at once
  const bool inTransaction = depth_ > 0 || batch_;
  const char* noValues[] = {nullptr};
  if (pending_.empty()) {
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && !PQenterPipelineMode(conn_)) return false;
    // The statements sent together are one unit: outside a transaction one implicit transaction
    // (their commit at the sync), inside one behind one savepoint. A failure among them undoes them
    // all, and they run again one by one, each with its own commit or savepoint.
    if (inTransaction) PQsendQueryParams(conn_, "SAVEPOINT brenlo_s", 0, nullptr, noValues, nullptr, nullptr, 0);
  }
  const std::string name = fresh ? "brenlo_" + std::to_string(++preparedCount_) : it->second;
  if (fresh) prepared_.emplace(st.sql, name);
  thread_local std::vector<std::string> texts;
  thread_local std::vector<const char*> values;
  ParamTexts(params, texts, values);
  const int n = static_cast<int>(params.size());
  // A failure to send shows as a lost link when the results are read.
  if (fresh) PQsendPrepare(conn_, name.c_str(), st.sql.c_str(), n, nullptr);
  PQsendQueryPrepared(conn_, name.c_str(), n, values.data(), nullptr, nullptr, 0);
  pending_.push_back(Deferred{&st, params, fresh, inTransaction});
  ++writes_;
  if (pending_.size() >= kPipelineDepth) Flush();
  return true;
}

namespace {

// The results of the pipeline's next query: its first one (owned by the caller; null when the link
// dropped or nothing came).
PGresult* NextQuery(PGconn* c, bool& lost) {
  PGresult* first = nullptr;
  for (;;) {
    PGresult* each = PQgetResult(c);
    if (!each) {
      if (PQstatus(c) != CONNECTION_OK) lost = true;
      return first;
    }
    if (PQresultStatus(each) == PGRES_PIPELINE_SYNC) {
      // A sync where a query was awaited: the pipeline is out of step.
      PQclear(each);
      lost = true;
      return first;
    }
    if (!first) first = each;
    else PQclear(each);
  }
}

bool NextSync(PGconn* c) {
  PGresult* r = PQgetResult(c);
  const bool ok = r && PQresultStatus(r) == PGRES_PIPELINE_SYNC;
  if (r) PQclear(r);
  return ok;
}

}  // namespace

void PgSession::Flush() {
  std::vector<Deferred> sent;
  sent.swap(pending_);
  if (sent.empty()) return;
  const bool inTransaction = sent.front().inTransaction;
  const char* noValues[] = {nullptr};
  if (inTransaction) PQsendQueryParams(conn_, "RELEASE SAVEPOINT brenlo_s", 0, nullptr, noValues, nullptr, nullptr, 0);
  PQpipelineSync(conn_);
  bool lost = false, failed = false;
  auto ran = [&](PGresult* r) {
    const bool ok = r && Succeeded(r);
    if (r) PQclear(r);
    return ok;
  };
  if (inTransaction) failed = !ran(NextQuery(conn_, lost));
  for (size_t i = 0; i < sent.size() && !lost; ++i) {
    if (sent[i].fresh && !ran(NextQuery(conn_, lost))) {
      // Not prepared (it failed, or an earlier statement did): prepared again when it next runs.
      auto it = prepared_.find(sent[i].st->sql);
      if (it != prepared_.end()) prepared_.erase(it);
    }
    if (!lost && !ran(NextQuery(conn_, lost))) failed = true;
  }
  if (inTransaction && !lost && !ran(NextQuery(conn_, lost))) failed = true;
  if (!lost && !NextSync(conn_)) lost = true;
  PQexitPipelineMode(conn_);
  for (size_t i = 0; i < sent.size(); ++i) {
    const Deferred& d = sent[i];
    try {
      if (lost) {
        // The link dropped before they were done: the server rolls back what it had of them.
        broken_ = true;
        depth_ = 0;
        batch_ = false;
        savepoint_ = 0;
        ThrowServer(11, "General network error. Check your network documentation. (%s)", PQerrorMessage(conn_));
      }
      if (!failed) continue;
      if (i == 0 && inTransaction) {
        Exec("ROLLBACK TO SAVEPOINT brenlo_s");
        Exec("RELEASE SAVEPOINT brenlo_s");
      }
      RunTranslated(*d.st, d.params);
    } catch (const ServerError& e) {
      failed_(e);
    } catch (const SqlError& e) {
      failed_(ServerError(e.Code(), e.what(), e.Code()));
    }
  }
}

}  // namespace brenlo::sql
