// Shapes of tables that another connection changed. A connection keeps the tables it has read (declared
// types, lengths, MONEY or DECIMAL), and a retype that keeps the server's type (VARCHAR(10) to
// VARCHAR(40), MONEY to DECIMAL(19,4)) shows in no result. Every connection listens on one channel of its
// database, and a statement that alters, drops or renames sends a notification on it when it commits;
// the notifications come in with the results the connection reads anyway, so the check costs no round
// trip.
#include <libpq-fe.h>

#include "platform/sql/PgSession.h"

namespace brenlo::sql {

namespace {
constexpr char kSchemaChannel[] = "brenlo_schema";
}

void PgSession::Listen() {
  PQclear(PQexec(conn_, (std::string("LISTEN ") + kSchemaChannel).c_str()));
}

void PgSession::NotifySchemaChange() { Exec(std::string("NOTIFY ") + kSchemaChannel); }

bool PgSession::SeeSchemaChanges(bool read) {
  if (!conn_) return false;
  // Inside a transaction the server holds notifications back, and those sent before it came in with the
  // answer to its start: only between transactions is there anything new to read.
  if (read && depth_ == 0 && !batch_) PQconsumeInput(conn_);
  const int own = PQbackendPID(conn_);
  while (PGnotify* n = PQnotifies(conn_)) {
    if (n->be_pid != own) schemaStale_ = true;  // its own changes this connection has forgotten already
    PQfreemem(n);
  }
  if (!schemaStale_) return false;
  schemaStale_ = false;
  ForgetTables();
  return true;
}

}  // namespace brenlo::sql
