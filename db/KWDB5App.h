// The library's application object: the per-thread connection pool, the library connection string,
// the server version, the new-database flag and the last database error; plus the library log and
// its error reports. One object per process (KWDBApp()).
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/lock/KWOwnerLock.h"
#include "platform/sql/SqlError.h"

class CDBConn;

// Writes one line to the host's log sink (DBSetLog); nothing at all while no sink is set.
KWDB8_API void DBLogPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// True while a log sink is set.
bool DBLogEnabled();

// A message box of the library: shown by the host's callback (DBSetMessageBox), else written to the
// log. Returns the button the callback gives (1 = OK without one).
KWDB8_API int DBMessageBox(const char* text, const char* caption, unsigned type);

// The system's message text for a result code ("Unspecified error", "Unknown error 0x800A0BCD").
std::string DBErrorMessage(int32_t code);

class KWDB8_API CKWDB5App {
 public:
  CKWDB5App();
  ~CKWDB5App();
  CKWDB5App(const CKWDB5App&) = delete;
  CKWDB5App& operator=(const CKWDB5App&) = delete;

  int InitInstance() { return 1; }

  // The pool (all under the pool lock).
  CDBConn* GetConnection(int create, const char* server = nullptr);
  CDBConn* PushConnection(const char* server);
  void PopConnection();
  int RemoveMyConnection();
  int CloseAll();
  int PoolCount();

  // Behind the exported DB functions (1 success, 0 failure).
  int Connect(const char* base, const char* user, const char* password, const char* database);
  int Open(const char* base, const char* database);
  int SetDefaultDB(const char* database);
  int Exec(const char* sql);
  // Exec of a seed row's statement: a row that is there already (a duplicate key) is what the seed
  // wants, so it fails quietly (0, remembered as the last error, not logged); other failures as Exec.
  int ExecSeed(const char* sql);
  int BeginTrans();
  int CommitTrans();
  int RollbackTrans();
  int ExecSQLFile(const char* path);

  // Error reports, called where a database error was caught. The location code names the operation.
  void ReportError(const brenlo::sql::SqlError& error, int location);
  void ReportTableError(const char* table, const brenlo::sql::SqlError& error, int location);
  void LogTableError(const char* table, const brenlo::sql::SqlError& error, int location);

  // Last remembered database error (process-wide, any thread).
  void GetLastError(int32_t& code, std::string& text);
  void ClearLastErrorCode();

  // Set by the creation of the configuration database when it created it (DBIsNew).
  int m_NewDatabase = 0;
  // Major version of the connected server; the database creation compares it with 10.
  int m_ServerVersion = 7;
  int m_ComInitialised = 0;

  const std::string& ConnectString() const { return m_ConnectString; }

  // The leading number of a "DBMS Version" text ("10.50.1600" gives 10; 0 without one), and the
  // version code DBSetServer takes for a major version (itself from 10, 2000 for 8 and 9, else 7).
  static int ServerMajorVersion(const std::string& versionText);
  static int ServerVersionCode(int major) { return major >= 10 ? major : major >= 8 ? 2000 : 7; }

  // Folder of the data files that the database creation names for servers before version 10.
  static std::string DataFolder();
  static void SetDataFolder(const std::string& folder);

 private:
  int ExecStatement(const char* sql, bool rowMayExist);
  void RememberError(const brenlo::sql::SqlError& error);
  void LogProviderErrors(int location);
  void CountHighWater();
  // Every change of m_Pool (under its lock) calls it before the lock is let go.
  static void PoolChanged();

  std::unordered_map<uint32_t, CDBConn*> m_Pool;
  std::string m_ConnectString;
  std::mutex m_ErrorMutex;            // the last error is written by any thread
  int32_t m_LastErrorCode = 0;
  std::string m_LastErrorText;
  CKWOwnerLock m_PoolLock;
};

// The library's application object.
KWDB8_API CKWDB5App& KWDBApp();
