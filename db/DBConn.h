// The library's pooled connection: one per thread (and one more per active CUseConnection scope),
// opened from the library connection string, to this computer's server or to another one.
#pragma once
#include "db/KWDB8Api.h"
#include <set>
#include <string>

#include "platform/sql/Connection.h"

class CKWTable;

class KWDB8_API CDBConn {
 public:
  CDBConn();
  virtual ~CDBConn();   // closes the connection; tables still bound to it are closed first
  CDBConn(const CDBConn&) = delete;
  CDBConn& operator=(const CDBConn&) = delete;

  // Opens (or reopens for another server) from the base connection string; a null or empty server, or
  // this computer's name, means this computer. 1 connected, 0 failed (message box and error report).
  int Connect(const char* base, const char* server);

  // The connection string Connect opens for a server: the base unchanged for this computer, else the
  // server put in place of the machine part after "Server=" (or "Server=<server>;" in front).
  static std::string ConnectStringFor(const std::string& base, const std::string& server);

  brenlo::sql::Connection& Connection() { return m_Connection; }

  std::string m_DefaultDB = "BRENLODB81";
  int m_OpenRecordsets = 0;
  int m_Connected = 0;
  CDBConn* m_Previous = nullptr;
  std::string m_Server;   // empty: this computer

  // Record tables whose recordset stands on this connection (so that closing it closes them first).
  void Bind(CKWTable* table);
  void Unbind(CKWTable* table);
  // Closes the recordsets of the bound tables (before the connection itself is closed).
  void CloseTables();

 private:
  brenlo::sql::Connection m_Connection;
  std::set<CKWTable*> m_Tables;
};

// Scoped use of another server's configuration database on the calling thread.
class KWDB8_API CUseConnection {
 public:
  explicit CUseConnection(const char* server);
  ~CUseConnection();
  CUseConnection(const CUseConnection&) = delete;
  CUseConnection& operator=(CUseConnection& other);   // takes over the pushed connection

  void Pop();                     // ends the scope early (the destructor then does nothing more)
  int IsConnOK() const { return m_Open; }

 private:
  int m_Pushed = 0;
  int m_Open = 0;
};
