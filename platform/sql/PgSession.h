// The PostgreSQL engine of a connection whose server the server map names: one libpq connection on
// the current database (PostgreSQL cannot change database on a connection, so USE reconnects), the
// statements of a batch translated by PgDialect, SQL Server's error numbers for the server's failures,
// and the column descriptions kept in the column comments (declared type and name as written).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sql/Catalogue.h"
#include "platform/sql/ColumnType.h"
#include "platform/sql/PgDialect.h"
#include "platform/sql/PgServerMap.h"
#include "platform/sql/SqlLexer.h"
#include "platform/sql/Variant.h"

struct pg_conn;
struct pg_result;

namespace brenlo::sql {

class ServerError;

// A bound value as the server reads it in text form (null: SQL NULL).
std::string PgParamText(const Variant& v, bool& null);

// A query result owned by this object.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(pg_result* r) : r_(r) {}
  ~PgResult();
  PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  PgResult& operator=(PgResult&& o) noexcept;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  pg_result* Get() const { return r_; }
  int Rows() const;
  int Columns() const;
  bool IsNull(int row, int col) const;
  std::string Text(int row, int col) const;  // UTF-8 as the server sent it
  long Changed() const;                      // rows an INSERT/UPDATE/DELETE changed

 private:
  pg_result* r_ = nullptr;
};

// A result column: its name as the system wrote it and, for a table column, its declared type.
struct PgField {
  std::string name;
  bool typed = false;
  ColumnType type;
  unsigned oid = 0;          // the server's type of the value
  unsigned table = 0;        // the table it reads, 0 for an expression
  int tableColumn = 0;       // its column number in that table
};

class PgSession {
 public:
  PgSession(PgServer server, std::string password);
  ~PgSession();
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;

  // Connects to the maintenance database; then selects `database` when it exists.
  void Open(const std::string& database);
  const std::string& CurrentName() const { return current_; }

  bool DatabaseExists(const std::string& name);
  void CreateDatabase(const std::string& name);
  void DropDatabase(const std::string& name);
  void Use(const std::string& name);

  // One statement of a batch (tokens [b, e)); returns the rows it changed (0 for others). keepAs: the
  // batch text when the batch is this one data statement, whose translation is then kept for it;
  // keepShape: that batch's shape, for which a translation with its literals as parameters is kept.
  long Run(const std::vector<Token>& t, size_t b, size_t e, const std::vector<Variant>* bound,
           const std::string* keepAs = nullptr, const std::string* keepShape = nullptr);
  // A batch text whose translation was kept (for the text, or for its shape with the literals read
  // by the scan), run again with the values bound now; false when none is.
  bool RunKept(const std::string& text, const StatementShape* shape, const std::vector<Variant>* bound, long& rows);
  // A search condition of IF / WHILE.
  bool Condition(const std::vector<Token>& t, size_t b, size_t e, const std::vector<Variant>* bound);
  Variant QueryValue(const std::string& tsql, const std::vector<Variant>& params);
  // A SELECT translated and run; the fields describe its columns.
  PgResult Select(const std::string& tsql, std::vector<PgField>& fields);
  // SQL text as the server reads it, with values bound to $1..$n, failures as SQL Server's.
  // names: the names as the statement wrote them, for the messages.
  PgResult Exec(const std::string& sql, const std::vector<Variant>& params = {},
                const std::map<std::string, std::string>* names = nullptr);

  // A statement without parameters whose values come in the server's binary forms (PQfformat 1).
  PgResult ExecBinary(const std::string& sql);

  // The same behind a savepoint of its own inside a transaction, so that its failure leaves the
  // transaction as it was.
  PgResult Guarded(const std::string& sql, const std::vector<Variant>& params = {});
  // A count that grows with every statement sent that may change rows (anything but a query or a
  // transaction's own bracket): rows read before it last grew may be stale.
  uint64_t Writes() const { return writes_; }
  // The server's version as libpq gives it (150004 for 15.4; 0 when not connected).
  int ServerVersion() const;
  // A table by the server's number of it (cached; null when none).
  const PgTable* TableOf(unsigned oid) { return TableByOid(oid); }

  // Transactions: the caller's, and a batch's own one (statements of a batch of several run in one
  // server transaction, each behind a savepoint so that one failing leaves the others).
  void Begin();
  void Commit();
  void Rollback();
  int Depth() const { return depth_; }
  void BeginBatch();
  void EndBatch();

  // The value of result cell (row, col) as the field delivers it.
  Variant Value(const PgResult& r, int row, int col, const PgField& f) const;
  std::vector<PgField> Fields(const PgResult& r);
  // The same for the result of a translated SELECT: its MONEY items read as Currency.
  std::vector<PgField> Fields(const PgResult& r, const PgStatement& st);
  // A table of the current database as the layer created it (cached; null when none).
  const PgTable* Table(const std::string& name);
  // The same read from the server again (another connection may have changed it).
  const PgTable* TableAnew(const std::string& name);
  // Forgets the tables another connection changed since (their notifications read so far; read: also
  // what the server sent meanwhile); true when it forgot them.
  bool SeeSchemaChanges(bool read);
  void ForgetTables() {
    if (!pending_.empty()) Flush();  // they point into kept_
    tables_.clear();
    byOid_.clear();
    descriptions_.clear();
    kept_.clear();
    ForgetPrepared();
  }
  // The table as the catalogue describes tables (columns with types, defaults, identity; the primary
  // key), cached until the schema changes; null when none.
  std::shared_ptr<const TableInfo> Description(const std::string& name);
  // The server's name of a database of the system ("BRENLODB81" -> "<prefix>brenlodb81").
  std::string ServerDatabase(const std::string& name) const;

  // Another database of the same server, which a connection cannot read directly: its tables stand in
  // a schema of the current database, named as it in lower case, as foreign tables (postgres_fdw) that
  // reach it as this role. Made, or brought up to the other database's tables, on the first statement
  // of this connection that names it; returns the schema's name. 911 for no such database, 916 when the
  // role may not make or use them.
  std::string OtherDatabase(const std::string& name);
  // The same made again from the other databases' tables now (a table made or changed there since):
  // true when any of them had changed.
  bool OtherDatabasesAnew(const std::vector<std::string>& names);

  // Any table, constraint, index or named default of this name (SQL Server keeps them in one name space).
  bool ObjectNameUsed(const std::string& name);
  bool IndexExists(const std::string& serverName);
  // The name of a key or index of the table on the column ("" when none).
  std::string IndexOnColumn(const std::string& table, const std::string& column);
  bool HasRows(const std::string& table);
  // The name a constraint of the table has on the server (found without regard to case); "" when none.
  std::string ConstraintName(const std::string& table, const std::string& name);

  // Data statements of one-statement batches whose outcome the caller does not wait for (a change
  // script's rows): while deferring, the kept ones go into one libpq pipeline, read when anything else
  // needs the link, at Flush, or every kPipelineDepth statements. Those sent together are one unit:
  // outside a transaction one implicit transaction, inside one behind one savepoint; when one of them
  // fails they are undone and run again one by one, each with its own commit or savepoint, so that each
  // happens or fails alone. Each failure reaches `failed` in order, as the statement run alone would
  // have failed. An empty `failed` ends the deferring.
  void DeferFailuresTo(std::function<void(const ServerError&)> failed);
  void Deferring(bool on) { deferring_ = on && static_cast<bool>(failed_); }
  void Flush();

  // A query sent without waiting for its result (a recordset's next page), outside a transaction only:
  // the ticket to take its result with, 0 when none was sent (a transaction open, statements deferred,
  // the link down). One is ahead at a time: another sent, or any other use of the link, reads its result
  // in first. TakeAhead: the rows, or an empty result where the query failed (the caller then runs it as
  // any statement, which fails as statements fail) or the ticket is not the latest; DropAhead: not
  // wanted any more.
  uint64_t SendAhead(const std::string& sql, const std::vector<Variant>& params);
  PgResult TakeAhead(uint64_t ticket);
  void DropAhead(uint64_t ticket);

  // SET IDENTITY_INSERT: kept for the table; OFF moves its sequence past the values written.
  void SetIdentityInsert(const std::string& table, bool on);
  const std::string& IdentityInsertTable() const { return identityInsert_; }  // the server's name, or ""


 private:
  void Connect(const std::string& serverDb);
  // Brings the schema of another database up to its tables; true when it changed.
  bool SyncOtherDatabase(const std::string& name);
  // A statement that names other databases and failed as a stale foreign table fails (an unknown table
  // or column, a value its column cannot take): true when one had changed, so that the statement may be
  // translated and run again.
  bool RetryForOtherDatabases(const ServerError& failure, const std::vector<std::string>& names);
  std::vector<std::string> otherChecked_;  // the other databases this connection has brought up to date
  bool otherLinks_ = false;                // whether this connection may hold links to other databases
  // The keys and unique indexes of the other databases' tables: name -> kind ('p', 'u', 0 for an
  // index) and the table as written.
  std::map<std::string, std::pair<char, std::string>> otherKeys_;
  void Listen();              // for other connections' changes of tables
  void NotifySchemaChange();  // to them, when this transaction commits
  bool schemaStale_ = false;  // tables changed while the link was down
  // guard: the statement goes between SAVEPOINT and RELEASE in one round trip.
  PgResult Send(const std::string& sql, const std::vector<Variant>& params, const std::map<std::string, std::string>* names,
                bool guard);
  // The bound values' texts as libpq takes them (values: into texts, null for NULL).
  static void ParamTexts(const std::vector<Variant>& params, std::vector<std::string>& texts, std::vector<const char*>& values);
  bool binary_ = false;      // the next statement without parameters asks for binary values (ExecBinary)
  // A prepared statement between SAVEPOINT and RELEASE in one pipeline (prepared there first when
  // prepare is given; preparedOk tells whether that held): its result, or the first failure.
  pg_result* InSavepoint(const std::string* prepare, const std::string& name, const std::vector<const char*>& values,
                         bool& preparedOk);
  // The failure of a result (owned here) as SQL Server's error.
  [[noreturn]] void ThrowFailure(pg_result* r, const std::map<std::string, std::string>* names);
  // Sends a kept statement into the pipeline; false when it must run at once instead.
  bool Defer(const PgStatement& st, const std::vector<Variant>& params);
  const PgTable* TableByOid(unsigned oid);
  // The column of that number, of the server's type given.
  static bool HasColumn(const PgTable& table, int attnum, unsigned typeOid);
  void ForgetTable(unsigned oid);
  std::shared_ptr<PgTable> ReadTable(const std::string& where, const std::vector<Variant>& params);

  PgServer server_;
  std::string password_;
  pg_conn* conn_ = nullptr;
  std::string current_;      // the system's name of the current database, "" for none
  std::string serverDb_;     // the server's name of the database connected to
  int depth_ = 0;
  bool batch_ = false;
  bool broken_ = false;      // the link dropped: the next call reconnects once
  int savepoint_ = 0;          // savepoints open around statements
  bool rolledBack_ = false;    // the open one was rolled back while its failure was read
  bool OpenSavepoint();        // false outside a transaction, where none is needed
  void CloseSavepoint(bool ok);
  std::string identityInsert_;
  std::map<std::string, std::shared_ptr<PgTable>> tables_;  // upper-case name
  std::map<unsigned, std::shared_ptr<PgTable>> byOid_;
  std::map<unsigned, std::shared_ptr<const TableInfo>> descriptions_;
  // Statements with bound values prepared on this connection: their text and name.
  static constexpr size_t kPreparedLimit = 256;
  std::unordered_map<std::string, std::string> prepared_;
  // Drops them on the server: a prepared statement keeps the types its parameters took from the tables
  // when it was prepared.
  void ForgetPrepared();
  std::unordered_set<std::string> seenOnce_;  // texts run once, unprepared
  // Translations of one-statement batches by their text (with the database, IDENTITY_INSERT and the
  // kinds of the bound values, which type a '?' of arithmetic: each kind has its translation).
  static constexpr size_t kKeptLimit = 1024;
  std::unordered_map<std::string, PgStatement> kept_;
  std::string KeptKey(const std::string& text, const std::vector<Variant>* bound) const;
  long RunTranslated(const PgStatement& st, const std::vector<Variant>& params, bool deferrable = false);
  // A SELECT translated and run (bound: its '?' values), run again translated anew when it failed on
  // another database's tables that changed there (outside a transaction or batch) or when a table changed
  // while it ran. st: the translation the result came from.
  PgResult RunSelect(const std::string& tsql, const std::vector<Variant>* bound, PgStatement& st);
  struct Deferred {
    const PgStatement* st;        // in kept_, which stays as it is while statements are pending
    std::vector<Variant> params;
    bool fresh;                   // prepared in the pipeline
    bool inTransaction;           // behind the savepoint of those sent with it
  };
  static constexpr size_t kPipelineDepth = 128;
  std::vector<Deferred> pending_;
  std::function<void(const ServerError&)> failed_;
  bool deferring_ = false;
  uint64_t preparedCount_ = 0;
  uint64_t writes_ = 0;
  // The query sent ahead: its result is still on the link (aheadSent_), or read in (ahead_) for the
  // latest ticket (0: none wanted).
  void ReadAhead();   // before the link serves anything else
  bool aheadSent_ = false;
  uint64_t aheadTicket_ = 0, aheadCount_ = 0;
  PgResult ahead_;
};

}  // namespace brenlo::sql
