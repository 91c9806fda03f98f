// The library's application object: log sink, message boxes, error reports and the connection pool.
#include "db/KWDB5App.h"

#include <atomic>
#include <cstdarg>

#include "db/DBConn.h"
#include "db/KWDB8.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionString.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"

namespace {

std::atomic<KWLogFn> g_logSink{nullptr};
std::atomic<DBMessageBoxFn> g_messageBox{nullptr};

// Pool size above which each new maximum is logged once; a pool closed and opened again counts afresh.
constexpr int kPoolLoggedAbove = 4;
int g_poolHighWater = kPoolLoggedAbove;

// Moves at every change of any pool (and at every pool made), so that a thread's connection found
// before serves again without the pool's lock while it stands.
std::atomic<uint64_t> g_poolChanges{1};

// The connection a thread found last, and the pool and its state it was found in.
struct FoundConnection {
  const CKWDB5App* app = nullptr;
  uint64_t changes = 0;
  CDBConn* conn = nullptr;
};
thread_local FoundConnection t_found;

std::mutex g_dataFolderMutex;
std::string g_dataFolder = "MSSQL7";

}  // namespace

void DBLogPrintf(const char* fmt, ...) {
  KWLogFn sink = g_logSink.load();
  if (!sink) return;
  va_list args;
  va_start(args, fmt);
  const std::string line = brenlo::text::FormatV(fmt, args);
  va_end(args);
  sink("%s", line.c_str());
}

bool DBLogEnabled() { return g_logSink.load() != nullptr; }

int DBMessageBox(const char* text, const char* caption, unsigned type) {
  if (DBMessageBoxFn box = g_messageBox.load()) return box(text ? text : "", caption ? caption : "", type);
  DBLogPrintf("%s%s%s", caption && *caption ? caption : "", caption && *caption ? ": " : "",
              text ? text : "");
  return 1;
}

std::string DBErrorMessage(int32_t code) {
  switch (static_cast<uint32_t>(code)) {
    case 0x80004005u: return "Unspecified error";
    case 0x80020005u: return "Type mismatch.";
    case 0x8002000Au: return "Out of present range.";
    case 0x8007000Eu: return "Not enough storage is available to complete this operation.";
    case 0x80070057u: return "The parameter is incorrect.";
    default: return brenlo::text::Format("Unknown error 0x%08X", static_cast<uint32_t>(code));
  }
}

extern "C" KWDB8_API KWLogFn DBSetLog(KWLogFn sink) {
  g_logSink.store(sink);
  return sink;
}

extern "C" KWDB8_API DBMessageBoxFn DBSetMessageBox(DBMessageBoxFn box) {
  g_messageBox.store(box);
  return box;
}

CKWDB5App& KWDBApp() {
  // Built on first use, so that objects of other libraries may use it while they are constructed.
  static CKWDB5App app;
  return app;
}

CKWDB5App::CKWDB5App() : m_PoolLock(0, &DBLogPrintf) { g_poolChanges.fetch_add(1); }

// Connections still pooled are left to the operating system: DBClose is the operation that closes.
CKWDB5App::~CKWDB5App() = default;

std::string CKWDB5App::DataFolder() {
  std::lock_guard<std::mutex> lock(g_dataFolderMutex);
  return g_dataFolder;
}

void CKWDB5App::SetDataFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_dataFolderMutex);
  g_dataFolder = folder;
}

// ---- error reports ----

void CKWDB5App::RememberError(const brenlo::sql::SqlError& error) {
  std::lock_guard<std::mutex> lock(m_ErrorMutex);
  m_LastErrorCode = error.Code();
  m_LastErrorText = error.Description();
}

void CKWDB5App::GetLastError(int32_t& code, std::string& text) {
  std::lock_guard<std::mutex> lock(m_ErrorMutex);
  code = m_LastErrorCode;
  text = m_LastErrorText;
}

void CKWDB5App::ClearLastErrorCode() {
  std::lock_guard<std::mutex> lock(m_ErrorMutex);
  m_LastErrorCode = 0;
}

void CKWDB5App::LogProviderErrors(int location) {
  CDBConn* conn = GetConnection(0);
  if (!conn) return;
  brenlo::sql::Connection& c = conn->Connection();
  for (const brenlo::sql::ProviderError& e : c.Errors())
    DBLogPrintf("Error at %d %08x %s", location, static_cast<uint32_t>(e.number), e.description.c_str());
  c.ClearErrors();
}

void CKWDB5App::ReportError(const brenlo::sql::SqlError& error, int location) {
  RememberError(error);
  DBLogPrintf("Thread %x Error %08lx %s", KWThreadId(),
              static_cast<unsigned long>(static_cast<uint32_t>(error.Code())),
              DBErrorMessage(error.Code()).c_str());
  LogProviderErrors(location);
}

void CKWDB5App::ReportTableError(const char* table, const brenlo::sql::SqlError& error, int location) {
  RememberError(error);
  LogTableError(table, error, location);
}

void CKWDB5App::LogTableError(const char* table, const brenlo::sql::SqlError& error, int location) {
  DBLogPrintf("Table [%s] error %08lx %s\n", table ? table : "",
              static_cast<unsigned long>(static_cast<uint32_t>(error.Code())),
              DBErrorMessage(error.Code()).c_str());
  LogProviderErrors(location);
}

// ---- the pool ----

void CKWDB5App::CountHighWater() {
  const int count = static_cast<int>(m_Pool.size());
  if (count > g_poolHighWater) {
    DBLogPrintf("Thread %x DBConn count %d", KWThreadId(), count);
    g_poolHighWater = count;
  }
}

void CKWDB5App::PoolChanged() { g_poolChanges.fetch_add(1); }

CDBConn* CKWDB5App::GetConnection(int create, const char* server) {
  // A statement of a change script's run asks for its thread's connection each time.
  if (t_found.app == this && t_found.changes == g_poolChanges.load()) return t_found.conn;
  CKWOwnerLocker locker(m_PoolLock, 1);
  const auto it = m_Pool.find(KWThreadId());
  if (it != m_Pool.end()) {
    t_found = {this, g_poolChanges.load(), it->second};
    return it->second;
  }
  if (!create) return nullptr;
  // The open runs under the pool lock: other threads wait while a failed open shows its box.
  auto* conn = new CDBConn;
  if (!conn->Connect(m_ConnectString.c_str(), server)) {
    delete conn;
    return nullptr;
  }
  m_Pool[KWThreadId()] = conn;
  PoolChanged();
  CountHighWater();
  return conn;
}

CDBConn* CKWDB5App::PushConnection(const char* server) {
  CKWOwnerLocker locker(m_PoolLock, 1);
  const auto it = m_Pool.find(KWThreadId());
  CDBConn* previous = it != m_Pool.end() ? it->second : nullptr;
  auto* conn = new CDBConn;
  if (!conn->Connect(m_ConnectString.c_str(), server)) {
    DBLogPrintf("CKWDB5App::PushConnection connect fail %s %s %d",
                brenlo::sql::Connection::MaskPassword(m_ConnectString).c_str(), server ? server : "",
                static_cast<int>(KWThreadId()));
    delete conn;
    return nullptr;
  }
  conn->m_Previous = previous;
  m_Pool[KWThreadId()] = conn;
  PoolChanged();
  CountHighWater();
  return conn;
}

void CKWDB5App::PopConnection() {
  CKWOwnerLocker locker(m_PoolLock, 1);
  const auto it = m_Pool.find(KWThreadId());
  if (it == m_Pool.end()) return;
  CDBConn* current = it->second;
  if (current->m_Previous)
    it->second = current->m_Previous;
  else
    m_Pool.erase(it);
  PoolChanged();
  delete current;
}

namespace {
// Closes a thread's connection and the ones it replaced; false when a close failed.
bool CloseConnectionChain(CDBConn* conn) {
  bool ok = true;
  while (conn) {
    CDBConn* previous = conn->m_Previous;
    conn->CloseTables();
    try {
      conn->Connection().Close();
    } catch (const brenlo::sql::SqlError& e) {
      KWDBApp().ReportError(e, 29);
      ok = false;
    }
    delete conn;
    conn = previous;
  }
  return ok;
}
}  // namespace

int CKWDB5App::RemoveMyConnection() {
  CKWOwnerLocker locker(m_PoolLock, 1);
  const auto it = m_Pool.find(KWThreadId());
  if (it == m_Pool.end()) return 0;
  CDBConn* conn = it->second;
  m_Pool.erase(it);
  PoolChanged();
  CloseConnectionChain(conn);
  return 1;
}

int CKWDB5App::CloseAll() {
  CKWOwnerLocker locker(m_PoolLock, 1);
  std::unordered_map<uint32_t, CDBConn*> pool;
  pool.swap(m_Pool);
  PoolChanged();
  g_poolHighWater = kPoolLoggedAbove;
  bool ok = true;
  for (auto& entry : pool) ok = CloseConnectionChain(entry.second) && ok;
  return ok ? 1 : 0;
}

int CKWDB5App::PoolCount() {
  CKWOwnerLocker locker(m_PoolLock, 1);
  return static_cast<int>(m_Pool.size());
}

// ---- connecting ----

int CKWDB5App::Connect(const char* base, const char* user, const char* password, const char* database) {
  m_ComInitialised = 1;
  {
    CKWOwnerLocker locker(m_PoolLock, 1);
    m_ConnectString = base ? base : "";
    // Quoted as OLE DB reads them, so that a ";" or a quote stays inside the value.
    if (user && *user) m_ConnectString += ";User Id=" + brenlo::sql::QuoteConnectionValue(user);
    if (password && *password) m_ConnectString += ";Password=" + brenlo::sql::QuoteConnectionValue(password) + ";";
  }
  CDBConn* conn = GetConnection(1);
  if (!conn) return 0;
  try {
    m_ServerVersion = ServerMajorVersion(conn->Connection().Property("DBMS Version"));
    DBSetServer(ServerVersionCode(m_ServerVersion));
    if (database && *database) {
      conn->m_DefaultDB = database;
      conn->Connection().UseDatabase(database);
    }
  } catch (const brenlo::sql::SqlError&) {
    // The server accepted the login; a database that does not exist yet is selected once created.
    conn->Connection().ClearErrors();
  }
  return 1;
}

int CKWDB5App::ServerMajorVersion(const std::string& versionText) {
  size_t digits = 0;
  while (digits < versionText.size() && versionText[digits] >= '0' && versionText[digits] <= '9') ++digits;
  long long major = 0;
  if (digits == 0 || digits > 9 || !brenlo::text::ParseInt(versionText.substr(0, digits), major)) return 0;
  return static_cast<int>(major);
}

int CKWDB5App::Open(const char* base, const char* database) { return Connect(base, "", "", database); }

int CKWDB5App::SetDefaultDB(const char* database) {
  CDBConn* conn = GetConnection(1);
  if (!conn || !database) return 0;
  try {
    conn->Connection().UseDatabase(database);
    conn->m_DefaultDB = database;
    return 1;
  } catch (const brenlo::sql::SqlError&) {
    conn->Connection().ClearErrors();
    return 0;
  }
}

int CKWDB5App::Exec(const char* sql) { return ExecStatement(sql, false); }
int CKWDB5App::ExecSeed(const char* sql) { return ExecStatement(sql, true); }

int CKWDB5App::ExecStatement(const char* sql, bool rowMayExist) {
  CDBConn* conn = GetConnection(1);
  if (!conn || !sql) return 0;
  try {
    conn->Connection().Execute(sql);
    return 1;
  } catch (const brenlo::sql::ServerError& e) {
    // A duplicate primary or unique key: the seed row is there.
    if (rowMayExist && (e.Native() == 2627 || e.Native() == 2601)) {
      RememberError(e);
      conn->Connection().ClearErrors();
    } else {
      ReportError(e, 21);
    }
    return 0;
  } catch (const brenlo::sql::SqlError& e) {
    ReportError(e, 21);
    return 0;
  }
}

namespace {
int RunTransactionStep(void (brenlo::sql::Connection::*step)(), int location) {
  CDBConn* conn = KWDBApp().GetConnection(1);
  if (!conn) return 0;
  try {
    (conn->Connection().*step)();
    return 1;
  } catch (const brenlo::sql::SqlError& e) {
    KWDBApp().ReportError(e, location);
    return 0;
  }
}
}  // namespace

int CKWDB5App::BeginTrans() { return RunTransactionStep(&brenlo::sql::Connection::BeginTrans, 50); }
int CKWDB5App::CommitTrans() { return RunTransactionStep(&brenlo::sql::Connection::CommitTrans, 51); }
int CKWDB5App::RollbackTrans() { return RunTransactionStep(&brenlo::sql::Connection::RollbackTrans, 52); }
