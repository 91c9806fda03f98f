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

std::string State(const PGresult* r) {
  const char* v = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  return v ? v : "";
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
  auto it = prepared_.find(st.sql);
  const bool fresh = it == prepared_.end();
  if (fresh && prepared_.size() >= kPreparedLimit) return false;  // the cache is emptied first, at once
  if (pending_.empty() && PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && !PQenterPipelineMode(conn_)) return false;
  const std::string name = fresh ? "brenlo_" + std::to_string(++preparedCount_) : it->second;
  if (fresh) prepared_.emplace(st.sql, name);
  thread_local std::vector<std::string> texts;
  thread_local std::vector<const char*> values;
  texts.resize(params.size());
  values.resize(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    bool null = false;
    texts[i] = PgParamText(params[i], null);
    values[i] = null ? nullptr : texts[i].c_str();
  }
  const bool guarded = depth_ > 0 || batch_;
  const int n = static_cast<int>(params.size());
  const char* noValues[] = {nullptr};
  // A failure to send shows as a lost link when the results are read.
  if (guarded) PQsendQueryParams(conn_, "SAVEPOINT brenlo_s", 0, nullptr, noValues, nullptr, nullptr, 0);
  if (fresh) PQsendPrepare(conn_, name.c_str(), st.sql.c_str(), n, nullptr);
  PQsendQueryPrepared(conn_, name.c_str(), n, values.data(), nullptr, nullptr, 0);
  if (guarded) PQsendQueryParams(conn_, "RELEASE SAVEPOINT brenlo_s", 0, nullptr, noValues, nullptr, nullptr, 0);
  // Each statement its own sync: outside a transaction its own commit, inside one a failure ends
  // only its own part of the pipeline.
  PQpipelineSync(conn_);
  pending_.push_back(Deferred{&st, params, fresh, guarded});
  if (pending_.size() >= kPipelineDepth) Flush();
  return true;
}

void PgSession::Flush() {
  std::vector<Deferred> sent;
  sent.swap(pending_);
  if (sent.empty()) return;
  // Each statement's failure (null: it ran), or lost when the link dropped before its results.
  std::vector<PGresult*> failures(sent.size(), nullptr);
  size_t read = 0;
  for (; read < sent.size(); ++read) {
    const Deferred& d = sent[read];
    const int queries = (d.guarded ? 2 : 0) + (d.fresh ? 1 : 0) + 1;
    const int prepareAt = d.guarded ? 1 : 0;
    bool prepared = !d.fresh, synced = false;
    for (int q = 0, nulls = 0; !synced && nulls <= queries;) {
      PGresult* each = PQgetResult(conn_);
      if (!each) {
        if (PQstatus(conn_) != CONNECTION_OK) break;
        ++q;
        ++nulls;
        continue;
      }
      nulls = 0;
      const ExecStatusType est = PQresultStatus(each);
      if (est == PGRES_PIPELINE_SYNC) {
        synced = true;
      } else if (est != PGRES_PIPELINE_ABORTED && !Succeeded(each) && !failures[read]) {
        failures[read] = each;
        continue;
      } else if (d.fresh && q == prepareAt && Succeeded(each)) {
        prepared = true;
      }
      PQclear(each);
    }
    // A statement whose prepare did not happen is prepared again when it next runs.
    if (!prepared) {
      auto it = prepared_.find(d.st->sql);
      if (it != prepared_.end()) prepared_.erase(it);
    }
    if (!synced) break;
  }
  PQexitPipelineMode(conn_);
  bool abandoned = false;  // a failure inside the transaction: the statements after it did not run
  for (size_t i = 0; i < sent.size(); ++i) {
    const Deferred& d = sent[i];
    try {
      if (i >= read) {
        // The link dropped: what the server had of the transaction is rolled back there, and an
        // outcome outside one is not known.
        if (failures[i]) PQclear(failures[i]);
        broken_ = true;
        depth_ = 0;
        batch_ = false;
        savepoint_ = 0;
        ThrowServer(11, "General network error. Check your network documentation. (%s)", PQerrorMessage(conn_));
      }
      PGresult* r = failures[i];
      if (!r) continue;
      const std::string state = State(r);
      if (abandoned || state == "26000" || state == "0A000") {
        // Not run (after a failure in the transaction, its statement never prepared, a plan gone
        // stale): run now, alone.
        PQclear(r);
        RunTranslated(*d.st, d.params);
        continue;
      }
      abandoned = d.guarded;
      if (d.guarded) {
        ++savepoint_;
        rolledBack_ = false;
      }
      try {
        ThrowFailure(r, &d.st->names);
      } catch (const ServerError&) {
        if (d.guarded) CloseSavepoint(false);
        throw;
      }
    } catch (const ServerError& e) {
      failed_(e);
    } catch (const SqlError& e) {
      failed_(ServerError(e.Code(), e.what(), e.Code()));
    }
  }
}

}  // namespace brenlo::sql
