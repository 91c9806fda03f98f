// Inside of a Connection: one SQLite handle per database file of the server used so far, the state
// that lasts across batches (IDENTITY_INSERT, last identity, transaction) and the error list.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sql/Catalogue.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionString.h"
#include "platform/sql/SqlTranslator.h"

struct sqlite3;
struct sqlite3_stmt;

namespace brenlo::sql {

class ConnectionImpl;
class PgSession;

// One SQLite connection on one database file, with the databases it has attached for three-part
// names, their catalogues and a cache of prepared statements.
class DbHandle {
 public:
  DbHandle(ConnectionImpl& owner, std::string name, const std::string& path);
  ~DbHandle();
  DbHandle(const DbHandle&) = delete;
  DbHandle& operator=(const DbHandle&) = delete;

  sqlite3* Db() const { return db_; }
  const std::string& Name() const { return name_; }
  // Unique among every handle this process opened (a handle opened later at the same address differs).
  uint64_t Serial() const { return serial_; }
  // The file and its drop count when this handle opened it (see DatabaseUse.h).
  std::string path;
  uint64_t dropGeneration = 0;
  uint64_t rollbacks = 0;     // transactions rolled back on this handle
  uint64_t writesEnded = 0;   // write transactions committed or rolled back on it
  ConnectionImpl& Owner() const { return owner_; }

  // The catalogue of this database ("" or its own name) or of another one of the server, attached
  // on first use. Throws 911 for a database that does not exist.
  Catalogue& Cat(const std::string& database = std::string());
  // Drops cached table descriptions when another connection changed the schema.
  void Refresh();
  // Refresh that leaves its look at the schema's generation open, its statement on its row, when it
  // found no change: the connection's read transaction then lasts until the caller's statement is done,
  // so that the look and that statement read one state of the database under one lock. The caller
  // ends it (EndHeldRead) once its statement is reset. Null when nothing was left open.
  sqlite3_stmt* RefreshHoldingRead();
  void EndHeldRead(sqlite3_stmt* held);
  // Forgets another database attached for three-part names (before that database is dropped).
  void Detach(const std::string& database);

  // The declared type of a result column that reads a table column. A key kept as the row number is
  // declared INTEGER to SQLite; its own type comes from the catalogue.
  bool DeclaredType(sqlite3_stmt* stmt, int column, ColumnType& out);

  // A prepared statement from the cache (reset, bindings cleared unless the caller binds every
  // parameter anew); the cache owns it.
  sqlite3_stmt* Prepare(const std::string& utf8, bool clearBindings = true);
  // A statement of the cache and the kept statement that bound it last (see KeptStatement), null once
  // anyone took it by its text and may have bound it since. It stays where it is while the cache
  // holds it (StatementsGeneration).
  struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    const void* boundBy = nullptr;
  };
  // The cache's entry of a text for a kept statement, reset with its bindings as they stand; null when
  // the text does not prepare.
  CachedStatement* PrepareEntry(const std::string& utf8);
  void ForgetStatements();
  // The file's data version (PRAGMA data_version, moved by another connection's commit), read through
  // a statement of the handle's own, prepared once: the change stamp reads it at every call. -1 when it
  // cannot be read.
  int64_t DataVersion();
  // Counts the times the cache finalized statements: one taken from it stays valid while this holds.
  uint64_t StatementsGeneration() const { return statementsFinalized_; }

  // Translations of batches that are one data statement, by their text: valid while no catalogue
  // description they point into was dropped and IDENTITY_INSERT stands as it stood.
  struct CachedBatch {
    Translated tr;
    bool select = false;
    std::string identityInsert;
    uint64_t epoch = 0;
    // The cache's statement of tr.sql as found last, on the handle (by Serial) and while the cache
    // holds it (by StatementsGeneration): a change script's rows run it without looking up its text.
    mutable CachedStatement* statement = nullptr;
    mutable uint64_t statementOn = 0, statementsThen = 0;
  };
  const CachedBatch* FindTranslation(const std::string& text);
  void KeepTranslation(const std::string& text, const Translated& tr, bool select);
  // Whether a translation kept on this handle still holds.
  bool Holds(const CachedBatch& kept) const;

  // A read-only connection on this file that a key stream (Recordset.cpp) no longer needs, kept for
  // the next one: opening another would read the schema again. Closed with the handle.
  struct ReaderShelf {
    sqlite3* spare = nullptr;
    ReaderShelf() = default;
    ReaderShelf(const ReaderShelf&) = delete;
    ReaderShelf& operator=(const ReaderShelf&) = delete;
    ~ReaderShelf();
  };
  std::weak_ptr<ReaderShelf> Readers() const { return readers_; }

 private:
  ConnectionImpl& owner_;
  std::string name_;
  uint64_t serial_;
  sqlite3* db_ = nullptr;
  std::map<std::string, std::unique_ptr<Catalogue>> catalogues_;  // upper-case database name
  std::map<std::string, int64_t> generations_;
  std::unordered_map<std::string, CachedStatement> statements_;
  uint64_t statementsFinalized_ = 0;
  sqlite3_stmt* dataVersion_ = nullptr;
  // The log's index header as it stood before the data version was last read, and that version.
  struct LogLook {
    bool read = false;    // a read of the data version opened the shared memory
    bool known = false;
    unsigned char header[48] = {};
    int64_t version = -1;
  } logLook_;
  std::unordered_map<std::string, CachedBatch> translations_;
  // The write transaction (by writesEnded) inside which Refresh last looked at the schema.
  static constexpr uint64_t kNotWriting = ~uint64_t{0};
  uint64_t refreshedIn_ = kNotWriting;
  uint64_t refreshedWrites_ = 0;   // and the catalogue writes of this connection then
  uint64_t TranslationEpoch() const;
  std::shared_ptr<ReaderShelf> readers_ = std::make_shared<ReaderShelf>();
};

// What a BoundStatement keeps between its runs: on SQLite its translation and the handle it was made on
// (handle 0: none kept), and the translation's statement from the handle's cache while the cache holds
// it (by StatementsGeneration), so that a run neither looks it up by its text nor prepares it; on
// PostgreSQL the session keeps the translation and the prepared statement.
struct KeptStatement {
  uint64_t handle = 0;
  DbHandle::CachedBatch batch;
  DbHandle::CachedStatement* entry = nullptr;
  uint64_t statements = 0;
  // The values its statement was last bound to, in a list of its own (texts are bound where they stand
  // here): while no one else bound the statement since, a run binds only the values that changed.
  std::vector<Stored> params;
  std::vector<char> changed;
  // Whether the statement still holds this one's bindings of its params.
  bool Bound(const DbHandle& h) const {
    return entry && statements == h.StatementsGeneration() && entry->boundBy == this && params.size() == batch.tr.params.size();
  }
};

class ConnectionImpl {
 public:
  ConnectionImpl();
  ~ConnectionImpl();

  // Opening and the database files of this server.
  void Open(const std::string& connectionString);
  void Close();
  bool IsOpen() const { return open_; }
  std::string DatabasePath(const std::string& name) const;   // "" when the file does not exist
  std::string NewDatabasePath(const std::string& name) const;
  bool DatabaseExists(const std::string& name) const;
  std::string SetAsideDamaged(const std::string& name);
  void CreateDatabase(const std::string& name);
  // DROP DATABASE: fails while this or another connection has it as its current database; closes
  // this connection's handle on it and deletes the file (DropDatabase.cpp).
  void DropDatabase(const std::string& name);
  void Use(const std::string& name);
  DbHandle& Current();            // throws when no database is selected
  DbHandle* CurrentOrNull() { return current_; }
  std::string CurrentName() const;
  // The PostgreSQL engine when the server map names the connection's server; null on SQLite.
  PgSession* Pg() const { return pg_.get(); }

  // The catalogue's description of a table of the current database on either engine (null when
  // none; valid until the schema changes), and the look-ups of every table at once and anew.
  const TableInfo* TableDescription(const std::string& table);
  void ReadAllTables();
  void RefreshCatalogue();

  // Runs a batch, one statement, or a SELECT's first value; failures are added to the error list.
  long Execute(const std::string& tsql);
  long ExecuteBound(const std::string& tsql, const std::vector<Variant>& params);
  Variant QueryValue(const std::string& tsql, const std::vector<Variant>& params);

  // See Connection::ChangeStamp.
  uint64_t ChangeStamp();

  // Adds a failure to the error list and throws it as SqlError.
  [[noreturn]] void Fail(const SqlError& e);
  void AddError(int32_t number, const std::string& text) { errors_.push_back({number, text}); }
  std::vector<ProviderError>& Errors() { return errors_; }

  // SET IDENTITY_INSERT: at most one table of a connection at a time, as on SQL Server.
  bool IdentityInsertOn(const std::string& database, const std::string& table) const;
  const std::string& IdentityInsertKey() const { return identityInsert_; }
  void SetIdentityInsert(const std::string& database, const std::string& table, bool on);
  int64_t lastIdentity = 0;
  bool hasLastIdentity = false;

  // Transactions on the current database's handle.
  void Begin();
  void Commit();
  void Rollback();
  int TransactionDepth() const { return transDepth_; }
  bool Settled() const;
  // A batch runs in one write transaction of its own (one lock cycle for its check of the catalogue
  // and its statements) unless the caller has begun one; statements still fail one by one.
  void BeginBatch();
  void EndBatch();
  bool InBatch(const DbHandle* h) const { return batchHandle_ == h && h != nullptr; }

  // Expires when the connection closes or goes: recordsets on it then count as closed.
  std::weak_ptr<char> Life() const { return life_; }

  const std::string& ConnectionString() const { return connString_; }
  const std::string& Root() const { return root_; }

 private:
  bool open_ = false;
  std::string connString_;
  std::string root_;
  std::map<std::string, std::unique_ptr<DbHandle>> handles_;  // upper-case database name
  DbHandle* current_ = nullptr;
  std::string identityInsert_;  // "DATABASE.TABLE" upper-case, or empty
  int transDepth_ = 0;
  DbHandle* transHandle_ = nullptr;
  DbHandle* batchHandle_ = nullptr;
  std::vector<ProviderError> errors_;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
  std::unique_ptr<PgSession> pg_;
  std::shared_ptr<const TableInfo> described_;  // the last description given on PostgreSQL
  // What the last change stamp was given for: the handle, its data version and this connection's changes.
  struct StampState {
    uint64_t handle = 0;
    int64_t dataVersion = -1;
    int64_t changes = -1;
    uint64_t rollbacks = 0;
    uint64_t stamp = 0;
  } stamp_;
};

}  // namespace brenlo::sql
