// Database files of a server, the SQLite handles on them and the connection's lasting state.
#include "platform/sql/ConnectionImpl.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <utility>

#include "platform/paths/Paths.h"
#include "platform/sql/DatabaseUse.h"
#include "platform/sql/PgServerMap.h"
#include "platform/sql/PgSession.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqlFunctions.h"
#include "platform/sql/SqliteStmt.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

const size_t kStatementCacheLimit = 256;
// The schema's generation, which the system's schema changes move.
const std::string kGenerationLook = "PRAGMA user_version";

uint64_t NextHandleSerial() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}
// Batch texts whose translation is kept: enough for the totals rows a till adds to in a day's trading.
const size_t kTranslationCacheLimit = 2048;

std::string ConnectionValue(const std::string& cs, const char* key) {
  for (const auto& [k, v] : ParseConnectionString(cs))
    if (brenlo::text::EqualNoCase(k, key)) return v;
  return {};
}

bool IsOwnMachine(const std::string& machine) {
  return machine.empty() || machine == "." || brenlo::text::EqualNoCase(machine, "(local)") ||
         brenlo::text::EqualNoCase(machine, "localhost") || machine == "127.0.0.1" ||
         brenlo::text::EqualNoCase(machine, brenlo::paths::ComputerName());
}

// The databases that hold passwords or personal data: the configuration database (the servers'
// logins, the customers), the operational one (the sales, deposits and accounts of customers) and the
// manager's users. Their files, with the journal files SQLite gives the same mode, are for this user
// alone whatever the umask, as the platform values file is; a wider file is narrowed when opened.
bool HoldsPasswords(const std::string& name) {
  return brenlo::text::EqualNoCase(name, "BRENLODB81") || brenlo::text::EqualNoCase(name, "BRENLODB82") ||
         brenlo::text::EqualNoCase(name, "BRENLOQUIL");
}

void KeepPrivate(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string file = path + suffix;
    struct stat st;
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077)) ::chmod(file.c_str(), 0600);
  }
}

bool ValidDatabaseName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || c == '\0' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|')
      return false;
  return name != "." && name != "..";
}

}  // namespace

// ---- DbHandle ----

DbHandle::DbHandle(ConnectionImpl& owner, std::string name, const std::string& path)
    : owner_(owner), name_(std::move(name)), serial_(NextHandleSerial()) {
  if (HoldsPasswords(name_)) KeepPrivate(path);
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    ThrowServer(4060, "Cannot open database \"%s\" requested by the login. The login failed. (%s)", name_.c_str(), msg.c_str());
  }
  sqlite3_busy_timeout(db_, 10000);
  // A double-quoted name is always a name: an unknown column must fail, never become a text.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_extended_result_codes(db_, 1);
  // Every rollback, asked for or not, counts for the change stamps; every end of a write transaction
  // ends what Refresh saw inside it.
  sqlite3_rollback_hook(db_, [](void* handle) {
    ++static_cast<DbHandle*>(handle)->rollbacks;
    ++static_cast<DbHandle*>(handle)->writesEnded;
  }, this);
  sqlite3_commit_hook(db_, [](void* handle) {
    ++static_cast<DbHandle*>(handle)->writesEnded;
    return 0;
  }, this);
  RegisterFunctions(db_, this);
  try {
    ExecSqlite(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;");
    Cat().Ensure();
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

DbHandle::~DbHandle() {
  readers_.reset();
  sqlite3_finalize(dataVersion_);
  ForgetStatements();
  catalogues_.clear();
  if (db_) sqlite3_close_v2(db_);
}

DbHandle::ReaderShelf::~ReaderShelf() { sqlite3_close_v2(spare); }

Catalogue& DbHandle::Cat(const std::string& database) {
  std::string schema = "main";
  if (!database.empty() && !brenlo::text::EqualNoCase(database, name_)) schema = database;
  std::string key = brenlo::text::ToUpper(schema);
  auto it = catalogues_.find(key);
  if (it != catalogues_.end()) return *it->second;
  if (schema != "main") {
    std::string path = owner_.DatabasePath(database);
    if (path.empty()) ThrowServer(911, "Database '%s' does not exist. Make sure that the name is entered correctly.", database.c_str());
    // SQLite attaches only outside a transaction: a batch's own one is ended and begun again.
    bool batch = owner_.InBatch(this);
    if (batch) owner_.EndBatch();
    Stmt attach(db_, "ATTACH DATABASE ? AS " + SqliteName(schema));
    attach.Bind(1, path);
    attach.Step();
    if (batch) owner_.BeginBatch();
    ForgetStatements();
  }
  auto cat = std::make_unique<Catalogue>(db_, schema);
  if (schema != "main") cat->Ensure();
  generations_[key] = cat->Generation();
  Catalogue& ref = *cat;
  catalogues_[key] = std::move(cat);
  return ref;
}

bool DbHandle::DeclaredType(sqlite3_stmt* stmt, int column, ColumnType& out) {
  const char* decl = sqlite3_column_decltype(stmt, column);
  if (!decl) return false;
  if (std::strcmp(decl, "INTEGER") == 0) {
    const char* database = sqlite3_column_database_name(stmt, column);
    const char* table = sqlite3_column_table_name(stmt, column);
    const char* origin = sqlite3_column_origin_name(stmt, column);
    if (database && table && origin) {
      const TableInfo* info = Cat(brenlo::text::EqualNoCase(database, "main") ? std::string() : database).Table(table);
      const int index = info ? info->Find(origin) : -1;
      if (index >= 0) {
        out = info->columns[static_cast<size_t>(index)].type;
        return true;
      }
    }
  }
  return ParseColumnType(decl, out);
}

void DbHandle::Refresh() { EndHeldRead(RefreshHoldingRead()); }

sqlite3_stmt* DbHandle::RefreshHoldingRead() {
  // While this handle holds a write transaction on its one database no other connection can change
  // that database's schema: once looked at inside it, it stands until the transaction ends or this
  // connection changes it. Every end of a write transaction moves writesEnded (the commit and
  // rollback hooks, a rollback of the engine's own too): while it stands where the last look inside
  // one left it, that transaction is still open.
  const uint64_t own = catalogues_.empty() ? 0 : catalogues_.begin()->second->Writes();
  if (refreshedIn_ != kNotWriting && refreshedIn_ == writesEnded && refreshedWrites_ == own && catalogues_.size() <= 1)
    return nullptr;
  const bool writing = catalogues_.size() <= 1 && sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE;
  if (writing && refreshedIn_ == writesEnded && refreshedWrites_ == own) return nullptr;
  refreshedIn_ = writing ? writesEnded : kNotWriting;
  refreshedWrites_ = own;
  sqlite3_stmt* held = nullptr;
  for (auto& [key, cat] : catalogues_) {
    int64_t g = 0;
    if (key == "MAIN") {
      sqlite3_stmt* s = Prepare(kGenerationLook);
      if (s && sqlite3_step(s) == SQLITE_ROW) {
        g = sqlite3_column_int64(s, 0);
        held = s;
      } else if (s) {
        sqlite3_reset(s);
      }
    } else {
      g = cat->Generation();
    }
    if (g != generations_[key]) {
      // Another connection's change: every description may be out of date.
      if (!cat->OwnChange(generations_[key], g)) cat->ForgetAll();
      generations_[key] = g;
      if (held) sqlite3_reset(std::exchange(held, nullptr));   // before the statements go
      ForgetStatements();
    }
  }
  return held;
}

void DbHandle::EndHeldRead(sqlite3_stmt* held) {
  if (!held) return;
  // Unless the cache let go of it meanwhile (emptied by a change of the schema seen inside the caller's
  // statement, or by a read nested in it).
  const auto it = statements_.find(kGenerationLook);
  if (it != statements_.end() && it->second.stmt == held) sqlite3_reset(held);
}

sqlite3_stmt* DbHandle::Prepare(const std::string& utf8, bool clearBindings) {
  CachedStatement* entry = PrepareEntry(utf8);
  if (!entry) return nullptr;
  entry->boundBy = nullptr;
  if (clearBindings) sqlite3_clear_bindings(entry->stmt);
  return entry->stmt;
}

DbHandle::CachedStatement* DbHandle::PrepareEntry(const std::string& utf8) {
  auto it = statements_.find(utf8);
  if (it != statements_.end()) {
    sqlite3_reset(it->second.stmt);
    return &it->second;
  }
  if (statements_.size() >= kStatementCacheLimit) {
    // Statements still running (a cursor in use further up) stay.
    for (auto i = statements_.begin(); i != statements_.end();) {
      if (sqlite3_stmt_busy(i->second.stmt)) { ++i; continue; }
      sqlite3_finalize(i->second.stmt);
      i = statements_.erase(i);
    }
    ++statementsFinalized_;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
      SQLITE_OK)
    return nullptr;
  return &statements_.emplace(utf8, CachedStatement{stmt, nullptr}).first->second;
}

namespace {

// In WAL mode every commit, of any connection, rewrites the log's index header (the log's length, its
// salts and checksums), which the engine keeps as the first 48 bytes of the file's shared memory, twice:
// a writer writes the second copy, then the first. It is read as the engine's own readers read it,
// without a lock: the first copy, then the second, the same, and the index built. The file's header
// must say WAL as well (bytes 18 and 19 both 2): a file taken out of WAL mode by another connection
// leaves this mapping behind, no longer written. False when there is no such header to read (a file not
// in WAL mode, or whose shared memory this connection has not opened).
bool PeekLogHeader(sqlite3* db, unsigned char (&out)[48]) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
      file->pMethods->iVersion < 2 || !file->pMethods->xShmMap || !file->pMethods->xRead)
    return false;
  unsigned char head[20];
  if (file->pMethods->xRead(file, head, sizeof head, 0) != SQLITE_OK || head[18] != 2 || head[19] != 2) return false;
  volatile void* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK || !region) return false;
  const volatile unsigned char* index = static_cast<const volatile unsigned char*>(region);
  unsigned char second[sizeof out];
  for (size_t i = 0; i < sizeof out; ++i) out[i] = index[i];
  std::atomic_thread_fence(std::memory_order_acquire);
  for (size_t i = 0; i < sizeof out; ++i) second[i] = index[sizeof out + i];
  return std::memcmp(out, second, sizeof out) == 0 && out[12] != 0;
}

}  // namespace

int64_t DbHandle::DataVersion() {
  // Nothing was committed since the last read while the log's header stands as it stood before that
  // read: the read's transaction, its locks taken and let go of, is not made again.
  unsigned char header[sizeof logLook_.header];
  const bool peeked = logLook_.read && PeekLogHeader(db_, header);
  if (peeked && logLook_.known && std::memcmp(header, logLook_.header, sizeof header) == 0) return logLook_.version;
  if (!dataVersion_ &&
      sqlite3_prepare_v3(db_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersion_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(std::exchange(dataVersion_, nullptr));
    return -1;
  }
  const int64_t version = sqlite3_step(dataVersion_) == SQLITE_ROW ? sqlite3_column_int64(dataVersion_, 0) : -1;
  sqlite3_reset(dataVersion_);
  // Kept with the header as it stood before the read (a commit between the two is seen at the next
  // call). The first read opens the shared memory, which only the next one looks at.
  logLook_.read = logLook_.read || version >= 0;
  logLook_.known = peeked && version >= 0;
  if (logLook_.known) {
    std::memcpy(logLook_.header, header, sizeof header);
    logLook_.version = version;
  }
  return version;
}

void DbHandle::ForgetStatements() {
  for (auto& [sql, entry] : statements_) sqlite3_finalize(entry.stmt);
  statements_.clear();
  ++statementsFinalized_;
  translations_.clear();
}

uint64_t DbHandle::TranslationEpoch() const {
  uint64_t epoch = catalogues_.size();
  for (const auto& [key, cat] : catalogues_) epoch += cat->Forgets();
  return epoch;
}

const DbHandle::CachedBatch* DbHandle::FindTranslation(const std::string& text) {
  auto it = translations_.find(text);
  if (it == translations_.end()) return nullptr;
  if (!Holds(it->second)) {
    translations_.erase(it);
    return nullptr;
  }
  return &it->second;
}

bool DbHandle::Holds(const CachedBatch& kept) const {
  return kept.epoch == TranslationEpoch() && kept.identityInsert == owner_.IdentityInsertKey();
}

void DbHandle::KeepTranslation(const std::string& text, const Translated& tr, bool select) {
  if (!tr.reusable) return;
  if (translations_.size() >= kTranslationCacheLimit) translations_.clear();
  CachedBatch& entry = translations_[text];
  entry.tr = tr;
  entry.select = select;
  entry.identityInsert = owner_.IdentityInsertKey();
  entry.epoch = TranslationEpoch();
  entry.statement = nullptr;
}

// ---- ConnectionImpl ----

ConnectionImpl::ConnectionImpl() = default;
ConnectionImpl::~ConnectionImpl() { Close(); }

void ConnectionImpl::Open(const std::string& cs) {
  Close();
  std::string server = ConnectionValue(cs, "Server");
  if (server.empty()) server = ConnectionValue(cs, "Data Source");
  std::string machine = server.substr(0, server.find('\\'));
  std::string db = ConnectionValue(cs, "Database");
  if (db.empty()) db = ConnectionValue(cs, "Initial Catalog");
  PgServer pgServer;
  // A computer the server map names has its databases on that PostgreSQL server; this computer too.
  if (FindPgServer(IsOwnMachine(machine) ? brenlo::paths::ComputerName() : machine, pgServer)) {
    std::string password = ConnectionValue(cs, "Password");
    if (password.empty()) password = ConnectionValue(cs, "Pwd");
    auto pg = std::make_unique<PgSession>(pgServer, password);
    pg->Open(db);
    pg_ = std::move(pg);
    connString_ = cs;
    open_ = true;
    return;
  }
  std::string root;
  if (IsOwnMachine(machine)) {
    root = brenlo::paths::InstallRoot();
  } else if (!brenlo::paths::ShareRoot(machine, root)) {
    ThrowServer(53, "SQL Server does not exist or access denied. (server %s is not known)", machine.c_str());
  }
  root_ = root;
  connString_ = cs;
  std::string dir = root_ + "/SQLDATA";
  if (!brenlo::paths::MakeDirs(dir)) ThrowServer(53, "SQL Server does not exist or access denied. (no data folder %s)", dir.c_str());
  open_ = true;
  if (!db.empty() && DatabaseExists(db)) Use(db);
}

void ConnectionImpl::Close() {
  NoteCurrentDatabase(this, std::string());
  life_ = std::make_shared<char>(0);
  current_ = nullptr;
  batchHandle_ = nullptr;
  transHandle_ = nullptr;
  transDepth_ = 0;
  handles_.clear();
  identityInsert_.clear();
  pg_.reset();
  open_ = false;
}

std::string ConnectionImpl::CurrentName() const {
  if (pg_) return pg_->CurrentName();
  return current_ ? current_->Name() : std::string();
}

const TableInfo* ConnectionImpl::TableDescription(const std::string& table) {
  if (!pg_) return Current().Cat().Table(table);
  described_ = pg_->Description(table);
  return described_.get();
}

void ConnectionImpl::ReadAllTables() {
  if (!pg_) Current().Cat().ReadAllTables();
}

void ConnectionImpl::RefreshCatalogue() {
  if (pg_) pg_->ForgetTables();
  else Current().Refresh();
}

bool ConnectionImpl::DatabaseExists(const std::string& name) const {
  if (pg_) return pg_->DatabaseExists(name);
  return !DatabasePath(name).empty();
}

std::string ConnectionImpl::NewDatabasePath(const std::string& name) const {
  return root_ + "/SQLDATA/" + name + ".db";
}

std::string ConnectionImpl::DatabasePath(const std::string& name) const {
  if (!open_ || !ValidDatabaseName(name)) return {};
  std::string file = brenlo::paths::FindNoCase(root_ + "/SQLDATA", name + ".db");
  return file.empty() ? std::string() : root_ + "/SQLDATA/" + file;
}

std::string ConnectionImpl::SetAsideDamaged(const std::string& name) {
  if (!open_ || pg_) return {};
  const std::string path = DatabasePath(name);
  struct stat st {};
  // SQLite takes an empty file for an empty database, which the set-up would fill anew without a
  // word; one just made by another program stays empty until its first write, so a young one is
  // left alone. A file that is no database fails to open, which stops whoever opens it.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || st.st_size != 0 || std::time(nullptr) - st.st_mtime < 5)
    return {};
  const std::string key = brenlo::text::ToUpper(name);
  if (auto it = handles_.find(key); it != handles_.end()) {
    if (current_ == it->second.get()) current_ = nullptr;
    handles_.erase(it);
  }
  // Never over an earlier one kept in the same second.
  std::string kept = path + brenlo::text::Format(".damaged-%lld", static_cast<long long>(std::time(nullptr)));
  for (int n = 2; ::stat(kept.c_str(), &st) == 0 && n < 100; ++n)
    kept = path + brenlo::text::Format(".damaged-%lld-%d", static_cast<long long>(std::time(nullptr)), n);
  if (std::rename(path.c_str(), kept.c_str()) != 0) return {};
  for (const char* side : {"-wal", "-shm"}) std::rename((path + side).c_str(), (kept + side).c_str());
  return kept;
}

void ConnectionImpl::CreateDatabase(const std::string& name) {
  if (!open_) throw SqlError(kErrClosed, "Operation is not allowed when the object is closed.");
  if (pg_) return pg_->CreateDatabase(name);
  if (!ValidDatabaseName(name)) ThrowServer(102, "Incorrect syntax near '%s'.", name.c_str());
  if (DatabaseExists(name) || brenlo::text::EqualNoCase(name, "master"))
    ThrowServer(1801, "Database '%s' already exists. Choose a different database name.", name.c_str());
  std::string path = NewDatabasePath(name);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
  std::string msg = db ? sqlite3_errmsg(db) : "";
  // Narrowed while the file is still empty, before the journal is made beside it.
  if (rc == SQLITE_OK && HoldsPasswords(name)) KeepPrivate(path);
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) msg = sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  if (rc != SQLITE_OK) {
    std::remove(path.c_str());
    ThrowServer(1802, "CREATE DATABASE failed. (%s)", msg.c_str());
  }
  // The catalogue tables are made at the first open.
  DbHandle probe(*this, name, path);
}

void ConnectionImpl::Use(const std::string& name) {
  if (!open_) throw SqlError(kErrClosed, "Operation is not allowed when the object is closed.");
  if (pg_) return pg_->Use(name);
  if (brenlo::text::EqualNoCase(name, "master")) return;
  EndBatch();
  std::string key = brenlo::text::ToUpper(name);
  auto it = handles_.find(key);
  // A handle on a file that has been dropped (and perhaps created again) since it opened is stale.
  if (it != handles_.end() && it->second->dropGeneration != DropGeneration(it->second->path)) {
    if (current_ == it->second.get()) current_ = nullptr;
    handles_.erase(it);
    it = handles_.end();
  }
  if (it == handles_.end()) {
    std::string path = DatabasePath(name);
    if (path.empty())
      ThrowServer(911, "Database '%s' does not exist. Make sure that the name is entered correctly.", name.c_str());
    std::string file = path.substr(path.rfind('/') + 1);
    auto h = std::make_unique<DbHandle>(*this, file.substr(0, file.size() - 3), path);
    h->path = path;
    h->dropGeneration = DropGeneration(path);
    it = handles_.emplace(key, std::move(h)).first;
  }
  current_ = it->second.get();
  NoteCurrentDatabase(this, current_->path);
}

DbHandle& ConnectionImpl::Current() {
  if (!open_) throw SqlError(kErrClosed, "Operation is not allowed when the object is closed.");
  if (pg_) ThrowServer(50000, "This connection is to a PostgreSQL server: it has no database files.");
  if (!current_) ThrowServer(911, "No database is selected on this connection.");
  return *current_;
}

bool ConnectionImpl::IdentityInsertOn(const std::string& database, const std::string& table) const {
  return !identityInsert_.empty() && identityInsert_ == brenlo::text::ToUpper(database + "." + table);
}

void ConnectionImpl::SetIdentityInsert(const std::string& database, const std::string& table, bool on) {
  std::string key = brenlo::text::ToUpper(database + "." + table);
  if (on) {
    if (!identityInsert_.empty() && identityInsert_ != key) {
      std::string other = identityInsert_.substr(identityInsert_.find('.') + 1);
      ThrowServer(8107, "IDENTITY_INSERT is already ON for table '%s'. Cannot perform SET operation for table '%s'.",
                  other.c_str(), table.c_str());
    }
    identityInsert_ = key;
  } else if (identityInsert_ == key) {
    identityInsert_.clear();
  }
}

[[noreturn]] void ConnectionImpl::Fail(const SqlError& e) {
  if (!dynamic_cast<const RecordedError*>(&e)) {
    if (const auto* se = dynamic_cast<const ServerError*>(&e)) errors_.push_back({se->Native(), se->what()});
    else errors_.push_back({e.Code(), e.what()});
  }
  // Rethrown as it was caught, so that its kind stays.
  if (std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
  throw e;
}

uint64_t ConnectionImpl::ChangeStamp() {
  static std::atomic<uint64_t> last{0};
  if (!open_) return 0;
  if (pg_ || !current_) return ++last;
  // Another connection's commit moves the file's data version; this connection's own changes, made or
  // still uncommitted, move its count of changes, and their rollback its count of rollbacks.
  const int64_t version = current_->DataVersion();
  const int64_t changes = sqlite3_total_changes64(current_->Db());
  if (version < 0 || stamp_.stamp == 0 || stamp_.handle != current_->Serial() || stamp_.dataVersion != version ||
      stamp_.changes != changes || stamp_.rollbacks != current_->rollbacks)
    stamp_ = {current_->Serial(), version, changes, current_->rollbacks, ++last};
  return stamp_.stamp;
}

void ConnectionImpl::BeginBatch() {
  // A PostgreSQL batch of several statements begins its transaction once it is parsed.
  if (pg_) return;
  if (transDepth_ > 0 || batchHandle_ || !current_ || sqlite3_get_autocommit(current_->Db()) == 0) return;
  sqlite3_stmt* begin = current_->Prepare("BEGIN IMMEDIATE");
  int rc = begin ? sqlite3_step(begin) : SQLITE_ERROR;
  if (begin) sqlite3_reset(begin);
  if (rc != SQLITE_DONE) ThrowServer(1222, "Lock request time out period exceeded.");
  batchHandle_ = current_;
}

bool ConnectionImpl::Settled() const {
  const bool inTransaction = pg_ ? pg_->Depth() > 0 : transDepth_ > 0 || batchHandle_ != nullptr;
  return open_ && !inTransaction && identityInsert_.empty();
}

void ConnectionImpl::EndBatch() {
  if (pg_) return pg_->EndBatch();
  DbHandle* h = batchHandle_;
  batchHandle_ = nullptr;
  if (!h || sqlite3_get_autocommit(h->Db()) != 0) return;
  sqlite3_stmt* commit = h->Prepare("COMMIT");
  int rc = commit ? sqlite3_step(commit) : SQLITE_ERROR;
  if (commit) sqlite3_reset(commit);
  if (rc != SQLITE_DONE) {
    sqlite3_exec(h->Db(), "ROLLBACK", nullptr, nullptr, nullptr);
    ThrowServer(1222, "Lock request time out period exceeded.");
  }
}

void ConnectionImpl::Begin() {
  if (pg_) return pg_->Begin();
  DbHandle& h = Current();
  if (transDepth_ == 0 && batchHandle_ == &h) {
    // BEGIN TRAN inside a batch: the batch's transaction becomes the caller's.
    batchHandle_ = nullptr;
    transHandle_ = &h;
  } else if (transDepth_ == 0) {
    EndBatch();
    // The write lock is taken now, waiting for other writers as SQL Server's locks wait: a deferred
    // start that read first could not take it later once another connection had committed, and failed
    // at once without the wait.
    const int rc = sqlite3_exec(h.Db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) ThrowServer(1222, "Lock request time out period exceeded.");
    if (rc != SQLITE_OK) ThrowServer(50000, "%s", sqlite3_errmsg(h.Db()));
    transHandle_ = &h;
  }
  ++transDepth_;
}

void ConnectionImpl::Commit() {
  if (pg_) return pg_->Commit();
  if (transDepth_ == 0 || !transHandle_)
    ThrowServer(3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  if (--transDepth_ == 0) {
    DbHandle* h = transHandle_;
    transHandle_ = nullptr;
    if (sqlite3_get_autocommit(h->Db()) == 0) ExecSqlite(h->Db(), "COMMIT");
  }
}

void ConnectionImpl::Rollback() {
  if (pg_) return pg_->Rollback();
  if (transDepth_ == 0 || !transHandle_)
    ThrowServer(3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  DbHandle* h = transHandle_;
  transDepth_ = 0;
  transHandle_ = nullptr;
  if (sqlite3_get_autocommit(h->Db()) == 0) ExecSqlite(h->Db(), "ROLLBACK");
  for (auto& [key, handle] : handles_) {
    handle->Refresh();
    handle->Cat().ForgetAll();
  }
}

}  // namespace brenlo::sql
