// Connections of the till to the operational databases BRENLODB82: one per thread and till, kept in
// one process-wide cache; plain statements, database transactions and the logging of database errors.
//
// The till's connection class lives in namespace tilldb: the configuration database library has a
// class CDBConn of its own, and both may be seen by one translation unit.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/sql/Connection.h"

namespace tilldb {

class CDBConn {
 public:
  // Cache key: owning thread and till.
  struct dbconnid_def {
    uint32_t thread = 0;
    uint16_t till = 0;
    bool operator==(const dbconnid_def& o) const { return thread == o.thread && till == o.till; }
  };

  CDBConn();
  ~CDBConn();   // closes the connection and removes its own key from the cache
  CDBConn(const CDBConn&) = delete;
  CDBConn& operator=(const CDBConn&) = delete;

  // The calling thread's connection to a till (0 = this till); with create set a missing one is opened
  // and cached. Null when there is none or opening failed.
  static CDBConn* GetConnection(int create, int till);

  // Opens for a till (0 or this till's number: the string unchanged; another till: its computer name
  // put into "Server="). 1 done, 0 failed; nothing is logged here except a missing computer name.
  int Open(const char* connect, int till);
  // Executes a statement without a result set; 1 done, 0 on a database error (logged).
  int Exec(const char* sql);

  brenlo::sql::Connection& Connection() { return m_Connection; }
  // The statement of this text with bound parameters kept on this connection (made at its first use),
  // for statements that run again and again with other values.
  brenlo::sql::BoundStatement& Kept(const std::string& tsql);
  int IsOpen() const { return m_Open; }
  int OpenedForTill() const { return m_OpenedForTill; }
  // A number no other connection of the process has had: tells this connection from a later one made at
  // the same address, for a caller that holds one of its kept statements.
  uint64_t Serial() const { return m_Serial; }

  uint32_t m_Thread = 0;
  uint16_t m_Till = 0;

 private:
  brenlo::sql::Connection m_Connection;
  std::unordered_map<std::string, std::unique_ptr<brenlo::sql::BoundStatement>> m_Kept;
  std::string m_Database = "BRENLODB82";
  int m_Open = 0;
  int32_t m_OpenedForTill = 0;
  bool m_Cached = false;
  uint64_t m_Serial;
  friend struct ConnCache;
};

// The connection string for a till on another computer: the name put after "Server=" in place of the
// machine part (the instance after the backslash stays), else "Server=<name>;" in front.
std::string ConnectStringForComputer(const std::string& connect, const std::string& computer);

// A till's computer name: this till's from the system, another till's from the source that the
// inter-till network sets. 0 when a name was obtained (at most length characters), else nonzero.
using TillNameSource = int (*)(int till, char* buffer, int length);
void SetTillNameSource(TillNameSource source);
int GetComputerNameOfTill(int till, char* buffer, int length);

// The till number a key or an open stands for: this till's number for 0.
int EffectiveTill(int till);

}  // namespace tilldb

// Keeps the connection string and opens the calling thread's connection to this till; nonzero when it
// is open.
int DBConnInit(const char* connect);
// Why the calling thread's last connection to an operational database failed to open (the engine's
// reason: "file is not a database" and the like); empty when none failed.
const std::string& DBConnLastError();
// Deletes the calling thread's connection to a till; nonzero when there was one.
int DBConnClose(int till);
// Deletes every cached connection of every thread (shutdown); 1 done, 0 on a database error.
int DBConnMapClear();
// The shell's start and shutdown entries for the operational database.
void OpdbInstallShellHooks();

// Statements on the calling thread's connection. Note the opposite senses:
// TillDBExec: 0 done, 1 failed, -1 no connection. DBExecTill: 1 done, 0 failed or no connection.
int TillDBExec(const char* sql);
int DBExecTill(const char* sql, int till);

// Database transactions on the calling thread's connection to this till. Begin takes the write lock at
// once, so that two writing threads queue on the busy timeout instead of failing at their first write.
// Database errors are thrown to the caller.
void TillDBBeginTrans(int till);
void TillDBCommitTrans();
void TillDBRollbackTrans();
// Runs `writes` in one such transaction: committed when it returns, rolled back when it throws a
// database error (false then, the error logged under `what`). A step's writes and the record that the
// step is done, written together this way, survive a kill whole or not at all.
bool TillDBInTransaction(const char* what, const std::function<void()>& writes);
// Throws a database error naming `what` when a write inside such a transaction reported failure.
void TillDBRequire(bool ok, const char* what);

// Log lines of a database error and of the provider errors of the calling thread's connection to the
// till (which are cleared afterwards).
void DBLogComError(const brenlo::sql::SqlError& error, int code, int till);
void DBLogTableError(const char* table, const brenlo::sql::SqlError& error, int code, int till);
