// The public connection: each call runs on the implementation and adds its failures to Errors().
#include "platform/sql/Connection.h"

#include <sqlite3.h>

#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/PgSession.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqlBatch.h"
#include "platform/sql/SqlTranslator.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

// The implementation is made here and stays through Close and a new Open, so the methods below use
// impl_ without a null check.
Connection::Connection() : impl_(std::make_unique<ConnectionImpl>()) {}
// Defined here because the header only declares ConnectionImpl, and unique_ptr needs the whole
// type to delete it.
Connection::~Connection() = default;

void Connection::Open(const std::string& connectionString) {
  try {
    impl_->Open(connectionString);
  } catch (const SqlError& e) {
    // Fail rethrows the exception being handled, so it must be called inside the catch block to
    // keep the error's own kind. It never returns, which is why the methods with a result need no
    // return after it.
    impl_->Fail(e);
  }
}

// An open transaction on a database file is rolled back, not committed, as its handle closes. The
// error list stays.
void Connection::Close() { impl_->Close(); }
bool Connection::IsOpen() const { return impl_->IsOpen(); }
bool Connection::Settled() const { return impl_->Settled(); }

long Connection::Execute(const std::string& tsql) {
  try {
    return RunBatch(*impl_, tsql, nullptr);
  } catch (const SqlError& e) {
    impl_->Fail(e);
  }
}

long Connection::ExecuteBound(const std::string& tsql, const std::vector<Variant>& params) {
  try {
    return RunBatch(*impl_, tsql, &params);
  } catch (const SqlError& e) {
    impl_->Fail(e);
  }
}

Variant Connection::QueryValue(const std::string& tsql, const std::vector<Variant>& params) {
  try {
    return impl_->QueryValue(tsql, params);
  } catch (const SqlError& e) {
    impl_->Fail(e);
  }
}

void Connection::UseDatabase(const std::string& name) {
  try {
    impl_->Use(name);
  } catch (const SqlError& e) {
    impl_->Fail(e);
  }
}

std::string Connection::CurrentDatabase() const { return impl_->CurrentName(); }
bool Connection::DatabaseExists(const std::string& name) const { return impl_->DatabaseExists(name); }
std::string Connection::SetAsideDamaged(const std::string& name) { return impl_->SetAsideDamaged(name); }

// On database files only the outermost level is real: after two BeginTrans, one CommitTrans writes
// nothing yet, and a RollbackTrans then undoes both levels.
void Connection::BeginTrans() {
  try {
    impl_->Begin();
  } catch (const SqlError& e) {
    impl_->Fail(e);
  }
}

void Connection::CommitTrans() {
  try {
    impl_->Commit();
  } catch (const SqlError& e) {
    impl_->Fail(e);
  }
}

void Connection::RollbackTrans() {
  try {
    impl_->Rollback();
  } catch (const SqlError& e) {
    impl_->Fail(e);
  }
}

uint64_t Connection::ChangeStamp() {
  try {
    return impl_->ChangeStamp();
  } catch (const SqlError& e) {
    impl_->Fail(e);
  }
}

std::string Connection::Property(const std::string& name) const {
  if (brenlo::text::EqualNoCase(name, "DBMS Version")) return "10.50.1600";
  if (brenlo::text::EqualNoCase(name, "DBMS Name")) return "Microsoft SQL Server";
  if (brenlo::text::EqualNoCase(name, "Current Catalog")) return impl_->CurrentName();
  return {};
}

// This is the live list, not a copy: later failures and ClearErrors change what the caller holds.
const std::vector<ProviderError>& Connection::Errors() const { return impl_->Errors(); }
void Connection::ClearErrors() { impl_->Errors().clear(); }

std::string Connection::DisplayString() const { return MaskPassword(impl_->ConnectionString()); }

std::string Connection::MaskPassword(const std::string& cs) { return MaskConnectionPassword(cs); }

std::string QuoteLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Only the closing bracket needs doubling: a]b gives [a]]b], while a[b gives [a[b].
std::string QuoteName(const std::string& name) {
  std::string out = "[";
  for (char c : name) {
    out += c;
    if (c == ']') out += ']';
  }
  return out + "]";
}

// ---- single values ----

Variant ConnectionImpl::QueryValue(const std::string& tsql, const std::vector<Variant>& params) {
  if (!open_) throw SqlError(kErrClosed, "Operation is not allowed when the object is closed.");
  if (pg_) return pg_->QueryValue(tsql, params);
  DbHandle& h = Current();
  // Must precede the lookup below: a schema change seen here drops the kept translations.
  h.Refresh();
  // A query with bound values that ran before on this database runs its kept translation with the
  // values bound now (texts with their values written in are many and are not kept); its key cannot
  // be a batch's text (nor a shape's, which starts with a zero).
  thread_local std::string key;
  key.assign(1, '\x02').append(tsql);
  thread_local std::vector<Stored> rebound;
  Translated fresh;
  const Translated* kept = nullptr;
  // With fewer values than the kept translation uses, say one for two placeholders, the text is
  // translated anew.
  if (!params.empty())
    if (const DbHandle::CachedBatch* cached = h.FindTranslation(key); cached && params.size() >= cached->tr.boundUsed)
      kept = &cached->tr;
  if (!kept) {
    std::vector<Token> tokens = Tokenize(tsql);
    // The last token is left out of the range, and so are trailing semicolons; a text with nothing
    // else ends at 0 and is refused.
    size_t end = tokens.size() - 1;
    while (end > 0 && tokens[end - 1].IsOp(";")) --end;
    if (end == 0 || !tokens[0].IsWord("SELECT")) ThrowServer(102, "Incorrect syntax near '%s'.", tokens[0].text.c_str());
    fresh = Translator(h, tokens, 0, end, &params).Statement();
    if (!params.empty()) h.KeepTranslation(key, fresh, true);
  }
  const Translated& tr = kept ? *kept : fresh;
  if (kept) {
    // The values go into a copy, so the kept translation stays as it was for the next call.
    rebound = tr.params;
    RebindTranslated(tr, rebound, &params, nullptr);
  }
  sqlite3_stmt* stmt = PrepareWith(h, tr, kept ? rebound : tr.params);
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    // Each way out after the step resets the statement; left running, it would hold its read
    // transaction open and stay in the statement cache.
    sqlite3_reset(stmt);
    return Variant();
  }
  if (rc != SQLITE_ROW) {
    sqlite3_reset(stmt);
    ThrowSqliteError(h, rc, &tr);
  }
  ColumnType type;
  const ColumnType* typePtr = nullptr;
  // A plain column has a declared type; an expression has none and takes the translator's hint, if
  // there is one. Without a type, a DECIMAL(5,2) stored as 1250 would read as 1250, not 12.50.
  if (h.DeclaredType(stmt, 0, type)) typePtr = &type;
  else if (!tr.hints.empty()) typePtr = tr.hints[0];
  // Read before the reset, which ends access to the row.
  Variant v = FromStored(stmt, 0, typePtr);
  sqlite3_reset(stmt);
  return v;
}

}  // namespace brenlo::sql
