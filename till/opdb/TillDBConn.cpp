// The till's connection cache: a connection belongs to one thread and one till and is used only by
// that thread, so connections need no lock of their own; the cache has one.
#include "till/opdb/TillDBConn.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "db/DBConn.h"
#include "platform/lock/KWOwnerLock.h"
#include "platform/sql/SqlError.h"
#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/PlatformValues.h"
#include "till/base/Settings.h"
#include "till/base/ShellHooks.h"
#include "till/opdb/TillUpgrade.h"

namespace tilldb {

namespace {

// Null until SetTillNameSource is called; until then GetComputerNameOfTill returns 1 for another
// till, and Open for that till fails.
std::atomic<TillNameSource> g_TillNameSource{nullptr};

// A computer name goes into the connection string: it must not carry keys of its own.
bool PlainComputerName(const char* name) {
  if (!name[0]) return false;
  // The bytes are read as unsigned, so one of 128 or more is not taken for a negative number and
  // refused as a control character. "TILL2;UID=x" is refused at the semicolon, "TILL-2" passes.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    if (*p < 32 || *p == ';' || *p == '=' || *p == '\\' || *p == '/' || *p == '\'' || *p == '"') return false;
  return true;
}

}  // namespace

// The lock guards map and connect; released is atomic because GetConnection reads it before taking
// the lock. A thread that holds the lock takes it again: DBConnClose holds it over GetConnection
// and over the delete, whose Erase locks once more. A lock that cannot be re-entered by its owner
// would hang there.
struct ConnCache {
  struct KeyHash {
    // Thread 5 with till 3 gives 3 + 5 * 16 = 83. Different keys may share a hash (thread 1 with
    // till 16, thread 2 with till 0: both 32); operator== of the key tells them apart.
    size_t operator()(const CDBConn::dbconnid_def& k) const { return k.till + static_cast<size_t>(k.thread) * 16; }
  };
  CKWOwnerLock lock{82, &LogPrintf};
  std::unordered_map<CDBConn::dbconnid_def, CDBConn*, KeyHash> map{73};
  std::string connect;
  std::once_flag settingRead;
  int useNewConnection = 0;
  // Counts the connections let go: a thread's last connection found is valid while it stays the same.
  std::atomic<uint64_t> released{0};

  static ConnCache& Get() {
    static ConnCache* c = new ConnCache;   // outlives threads that close their connections at exit
    return *c;
  }
  // The setting is read once per process: a later change waits for the next start.
  int UseNewConnection() {
    std::call_once(settingRead, [this] {
      int v = 0;
      IniGetInt(nullptr, "USEDB2CONNECTIONNEW", &v);
      useNewConnection = v;
    });
    return useNewConnection;
  }
  // Called by the destructor. A connection that was not put into the map returns at once, so
  // deleting it leaves the counter, and with it the connections other threads remember, as they
  // were.
  void Erase(CDBConn* conn) {
    if (!conn->m_Cached) return;
    CKWOwnerLocker hold(lock, 1);
    auto it = map.find({conn->m_Thread, conn->m_Till});
    if (it != map.end() && it->second == conn) map.erase(it);
    conn->m_Cached = false;
    // From here on a remembered count, say 4 against 5 now, no longer matches, so threads look in
    // the map again instead of using a pointer that may be to this connection.
    released.fetch_add(1, std::memory_order_release);
  }
};

int EffectiveTill(int till) { return till == 0 ? g_TillNo : till; }

// One text per thread, so a failed open in one thread does not overwrite the reason another thread
// is about to read.
std::string& LastOpenError() {
  thread_local std::string text;
  return text;
}

std::string ConnectStringForComputer(const std::string& connect, const std::string& computer) {
  return ::CDBConn::ConnectStringFor(connect, computer);
}

void SetTillNameSource(TillNameSource source) { g_TillNameSource.store(source); }

// The buffer must have room for length + 1 bytes, as the terminating null comes on top of length
// characters: Open passes 100 for an array of 101. A source may succeed with an empty name, which
// is returned as 0; Open refuses it through PlainComputerName.
int GetComputerNameOfTill(int till, char* buffer, int length) {
  if (!buffer || length <= 0) return 1;
  std::string name;
  if (till == 0 || till == g_TillNo) {
    name = brenlo::paths::ComputerName();
    if (name.empty()) return 1;
  } else {
    TillNameSource source = g_TillNameSource.load();
    if (!source) return 1;
    // One byte more than the source is told of, filled with nulls: a name that takes up the full
    // length still ends.
    std::vector<char> got(static_cast<size_t>(length) + 1, '\0');
    int rc = source(till, got.data(), length);
    if (rc != 0) return rc;
    name = got.data();
  }
  std::snprintf(buffer, static_cast<size_t>(length) + 1, "%.*s", length, name.c_str());
  return 0;
}

CDBConn::CDBConn() {
  // The first connection gets 1, so 0 is no connection's number. Relaxed order is enough, since
  // the number only has to be unique and orders no other data.
  static std::atomic<uint64_t> serials{0};
  m_Serial = serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

CDBConn::~CDBConn() {
  // The key goes first, so that no lookup finds a connection that is being closed. The error of a
  // failing Close is swallowed because an exception leaving a destructor ends the process.
  ConnCache::Get().Erase(this);
  try {
    m_Connection.Close();
  } catch (const brenlo::sql::SqlError&) {
  }
}

brenlo::sql::BoundStatement& CDBConn::Kept(const std::string& tsql) {
  // The exact text is the key: two texts that differ by one blank make two statements. If making
  // the statement throws, the entry stays null and the next call tries again. The reference stays
  // valid when the map grows, because the map holds pointers.
  std::unique_ptr<brenlo::sql::BoundStatement>& kept = m_Kept[tsql];
  if (!kept) kept = std::make_unique<brenlo::sql::BoundStatement>(m_Connection, tsql);
  return *kept;
}

CDBConn* CDBConn::GetConnection(int create, int till) {
  ConnCache& cache = ConnCache::Get();
  const uint16_t effective = static_cast<uint16_t>(EffectiveTill(till));
  // The calling thread's last connection found, taken again without the cache's lock while no
  // connection was let go since: a fold asks for it some hundreds of times a sale.
  struct Last {
    CDBConn* conn = nullptr;
    uint16_t till = 0;
    uint64_t released = 0;
  };
  thread_local Last last;
  // The counter is compared before the pointer is followed, so a remembered connection that was
  // deleted since is not touched.
  if (last.conn && last.till == effective && last.released == cache.released.load(std::memory_order_acquire))
    return last.conn;
  // Read before the cache's lock is taken, so that other threads do not wait on the settings file.
  const int useNew = cache.UseNewConnection();
  // The key holds the effective number, so 0 and this till's own number find the same connection.
  const dbconnid_def key{KWThreadId(), effective};
  CKWOwnerLocker hold(cache.lock, 1);
  auto remember = [&](CDBConn* conn) {
    last = Last{conn, effective, cache.released.load(std::memory_order_acquire)};
    return conn;
  };
  auto it = cache.map.find(key);
  if (it != cache.map.end()) return remember(it->second);
  if (!create) return nullptr;
  std::string connect = cache.connect;
  // With the setting on, the string is built anew for the connection and the one kept by
  // DBConnInit is not used.
  if (useNew) connect = ConfigDBConnectString(g_SSVersion, g_SSInstance);
  auto* conn = new CDBConn;
  if (!conn->Open(connect.c_str(), till)) {
    LogPrintf("CDBConn::GetConnection 1: %d.%d Connect fail: %.200s", static_cast<int>(key.thread), key.till,
              DBConnLastError().c_str());
    delete conn;
    return nullptr;
  }
  // Filled in only after Open succeeded: Erase finds the map entry by these two values, and
  // m_Cached tells it that there is one.
  conn->m_Thread = key.thread;
  conn->m_Till = key.till;
  conn->m_Cached = true;
  cache.map.emplace(key, conn);
  return remember(conn);
}

int CDBConn::Open(const char* connect, int till) {
  // Both 0 and this till's number count as local and are recorded as 0, so changing between them
  // does not close an open connection.
  const bool remote = till != 0 && till != g_TillNo;
  const int32_t forTill = remote ? till : 0;
  try {
    if (m_Open && m_OpenedForTill != forTill) {
      m_Connection.Close();
      m_Open = 0;
    }
    std::string text = connect ? connect : "";
    if (remote) {
      char name[101] = {};
      if (GetComputerNameOfTill(till, name, 100) != 0 || !PlainComputerName(name)) {
        LogPrintf("CDBConn::Open couldn't get name for Till %d", till);
        return 0;
      }
      text = ConnectStringForComputer(text, name);
    }
    // Set before the attempt, so it names the till of the last attempt even when that fails.
    m_OpenedForTill = forTill;
    m_Connection.Open(text);
    m_Open = 1;
    m_Connection.UseDatabase(m_Database);
    return 1;
  } catch (const brenlo::sql::SqlError& e) {
    LastOpenError() = e.Description();
    m_Connection.ClearErrors();
    // Still 0 when Open itself threw on a connection that was closed; 1 when the failure came
    // later, in UseDatabase, and then the connection must be closed again.
    if (m_Open) {
      m_Connection.Close();
      m_Open = 0;
    }
    return 0;
  }
}

int CDBConn::Exec(const char* sql) {
  try {
    m_Connection.Execute(sql ? sql : "");
    return 1;
  } catch (const brenlo::sql::SqlError& e) {
    m_Connection.ClearErrors();
    LogPrintf("DBExec err 520");
    LogPrintf("..%.75s", sql ? sql : "");
    LogPrintf("..%.75s", e.Description());
    return 0;
  }
}

}  // namespace tilldb


const std::string& DBConnLastError() { return tilldb::LastOpenError(); }

int DBConnInit(const char* connect) {
  tilldb::ConnCache& cache = tilldb::ConnCache::Get();
  {
    CKWOwnerLocker hold(cache.lock, 1);
    // Applies to connections opened from now on; those already in the map stay as they are.
    cache.connect = connect ? connect : "";
  }
  return tilldb::CDBConn::GetConnection(1, 0) != nullptr;
}

int DBConnClose(int till) {
  tilldb::ConnCache& cache = tilldb::ConnCache::Get();
  // Held from the lookup to the end of the delete, so that DBConnMapClear in another thread cannot
  // delete the same connection in between.
  CKWOwnerLocker hold(cache.lock, 1);
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(0, till);
  if (!conn) return 0;
  delete conn;
  return 1;
}

int DBConnMapClear() {
  tilldb::ConnCache& cache = tilldb::ConnCache::Get();
  CKWOwnerLocker hold(cache.lock, 1);
  while (!cache.map.empty()) delete cache.map.begin()->second;   // each removes its own key
  return 1;
}

void OpdbInstallShellHooks() {
  Hooks().opdbOpenPool = [](const char* connect) { DBConnInit(connect); };
  Hooks().opdbCloseAll = [] { DBConnMapClear(); };
  Hooks().upgradeTillDatabase = &UpgradeTillDatabase;
}

int TillDBExec(const char* sql) {
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, 0);
  if (!conn) return -1;
  return conn->Exec(sql) ? 0 : 1;
}

int DBExecTill(const char* sql, int till) {
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, till);
  return conn ? conn->Exec(sql) : 0;
}

void TillDBBeginTrans(int till) {
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, till);
  if (!conn) return;
  // As a batch of its own the statement begins with the write lock taken (waiting on the busy
  // timeout), so that no later write of this transaction can fail for a writer that came in between.
  conn->Connection().Execute("BEGIN TRANSACTION");
}

void TillDBCommitTrans() {
  // Looks up without creating: a connection opened only now would have no transaction to commit.
  if (tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(0, 0)) conn->Connection().CommitTrans();
}

void TillDBRollbackTrans() {
  if (tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(0, 0)) conn->Connection().RollbackTrans();
}

bool TillDBInTransaction(const char* what, const std::function<void()>& writes) {
  try {
    TillDBBeginTrans(0);
    writes();
    // Inside the try, so an error of the commit itself also leads to the rollback and to false.
    TillDBCommitTrans();
    return true;
  } catch (const brenlo::sql::SqlError& e) {
    // A second error from the rollback is dropped, so that the log line below reports the error
    // that caused it.
    try {
      TillDBRollbackTrans();
    } catch (const brenlo::sql::SqlError&) {
    }
    LogPrintf("%s: rolled back: %s", what, e.what());
    return false;
  }
}

// Exec reports failure by its result and does not throw, so inside TillDBInTransaction a failed
// write would still be committed unless it is passed through here. TillDBExec returns 0 for done:
// its result has to be compared with 0 before it is passed as ok.
void TillDBRequire(bool ok, const char* what) {
  if (!ok) throw brenlo::sql::SqlError(brenlo::sql::kErrConnect, std::string(what) + " not written");
}

namespace {

void DBLogProviderErrors(int code, int till) {
  // Does not create a connection: a new one would have no errors of the failed statement to show.
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(0, till);
  if (!conn) return;
  for (const brenlo::sql::ProviderError& pe : conn->Connection().Errors())
    LogPrintf("[%d] Error at %d %08x %s", till, code, static_cast<unsigned>(pe.number), pe.description.c_str());
  conn->Connection().ClearErrors();
}

}  // namespace

void DBLogComError(const brenlo::sql::SqlError& error, int code, int till) {
  // The code goes through 32 unsigned bits first; a negative one widened directly to a 64-bit long
  // would print sixteen digits, -1 as ffffffffffffffff instead of ffffffff.
  LogPrintf("[%d] 2 Thread %x Error %08lx %s", till, KWThreadId(), static_cast<unsigned long>(static_cast<uint32_t>(error.Code())),
            error.Description());
  DBLogProviderErrors(code, till);
}

void DBLogTableError(const char* table, const brenlo::sql::SqlError& error, int code, int till) {
  LogPrintf("2 Thread %x Table [%s] error %08lx %s", KWThreadId(), table ? table : "",
            static_cast<unsigned long>(static_cast<uint32_t>(error.Code())), error.Description());
  DBLogProviderErrors(code, till);
}
