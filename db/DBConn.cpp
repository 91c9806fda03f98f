// The pooled connection and the scoped connection to another server.
#include "db/DBConn.h"

#include "db/KWDB5App.h"
#include "db/KWTable.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

constexpr unsigned kMbOk = 0;

// A server name becomes part of the connection string: it must not carry keys of its own.
bool IsPlainServerName(const std::string& server) {
  for (unsigned char ch : server)
    if (ch < 32 || ch == ';' || ch == '=' || ch == '\\' || ch == '/' || ch == '\'' || ch == '"') return false;
  return true;
}

}  // namespace

CDBConn::CDBConn() = default;

CDBConn::~CDBConn() {
  CloseTables();
  if (m_Connected) {
    try {
      m_Connection.Close();
    } catch (const brenlo::sql::SqlError&) {
    }
  }
}

// Tables whose recordset stands on this connection close it while the connection still lives.
void CDBConn::CloseTables() {
  const std::set<CKWTable*> tables = m_Tables;
  m_Tables.clear();
  for (CKWTable* table : tables) table->ConnectionClosing();
}

void CDBConn::Bind(CKWTable* table) { m_Tables.insert(table); }
void CDBConn::Unbind(CKWTable* table) { m_Tables.erase(table); }

std::string CDBConn::ConnectStringFor(const std::string& base, const std::string& server) {
  const size_t p = base.find("Server=");
  if (p != std::string::npos) {
    const size_t b = base.find('\\', p);
    if (b != std::string::npos) return base.substr(0, p + 7) + server + base.substr(b);
  }
  return "Server=" + server + ";" + base;
}

int CDBConn::Connect(const char* base, const char* server) {
  const std::string target = server ? server : "";
  if (m_Connected && !brenlo::text::EqualNoCase(target, m_Server)) {
    try {
      m_Connection.Close();
    } catch (const brenlo::sql::SqlError&) {
    }
    m_Connected = 0;
  }
  std::string connectString;
  if (target.empty() || brenlo::text::EqualNoCase(target, brenlo::paths::ComputerName())) {
    connectString = base ? base : "";
    m_Server.clear();
  } else {
    if (!IsPlainServerName(target)) {
      KWDBApp().ReportError(brenlo::sql::SqlError(brenlo::sql::kErrConnect,
                                                   "Invalid server name \"" + target + "\""), 20);
      return 0;
    }
    m_Server = target;
    connectString = ConnectStringFor(base ? base : "", target);
  }
  try {
    if (m_Connection.IsOpen()) m_Connection.Close();
    m_Connection.Open(connectString);
  } catch (const brenlo::sql::SqlError& e) {
    // The box never shows the password of the connection string.
    const std::string text =
        std::string(e.Description()) + "\n" + brenlo::sql::Connection::MaskPassword(connectString);
    DBMessageBox(text.c_str(), "", kMbOk);
    KWDBApp().ReportError(e, 20);
    return 0;
  }
  m_Connected = 1;
  try {
    m_Connection.UseDatabase(m_DefaultDB);
  } catch (const brenlo::sql::SqlError&) {
    // Not created yet: the creation selects it.
    m_Connection.ClearErrors();
  }
  return 1;
}

// ---- CUseConnection ----

CUseConnection::CUseConnection(const char* server) {
  const std::string target = server ? server : "";
  CDBConn* current = KWDBApp().GetConnection(0);
  if (current && brenlo::text::EqualNoCase(current->m_Server, target)) {
    m_Open = current->m_Connected;
    return;
  }
  if (CDBConn* pushed = KWDBApp().PushConnection(target.c_str())) {
    m_Pushed = 1;
    m_Open = pushed->m_Connected;
  }
}

CUseConnection::~CUseConnection() { Pop(); }

void CUseConnection::Pop() {
  if (m_Pushed) {
    KWDBApp().PopConnection();
    m_Pushed = 0;
  }
  KWDBApp().ClearLastErrorCode();
}

// The pushed connection has one owner: the scope assigned to takes it over (ending its own first).
CUseConnection& CUseConnection::operator=(CUseConnection& other) {
  if (this == &other) return *this;
  if (m_Pushed) KWDBApp().PopConnection();
  m_Pushed = other.m_Pushed;
  m_Open = other.m_Open;
  other.m_Pushed = 0;
  return *this;
}
