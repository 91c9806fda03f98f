// The session's connection members: connection strings, activation, server and database choice.
#include "manager/shell/core/clsDB.h"

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "db/sysvalues/SysValues.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Forms the connection strings, opens the database library and the shared connection with them,
// and switches server and database. The session's name, login and server are members, while the
// strings, the shared connection and the open flag live in Module1. A change of those members must
// be followed by BuildConnectionStrings before connecting, or the old target is used. Activate
// runs the full sequence from login values to customers mode; ServerConnect wraps it and goes back
// to the old server name if it fails. Listeners are called synchronously along the way.
bool BuildConnectionStrings(int version, int instance, const std::string& name, const std::string& userId,
                            const std::string& password, const std::string& server, ConnectionStrings& out) {
  if (version == 0) version = 2000;
  std::string p, libP, provider;
  if (version == 2000) {
    p = "\\BrenloSQL;";
    libP = "\\BRENLOSQL;";
    provider = "SQLOLEDB";
  } else if (version == 2008 || version == 2014) {
    // An instance above 0 adds a suffix: server "TILL1" with instance 2 gives
    // "Server=TILL1\PPOSSQL_2;", and with instance 0 "Server=TILL1\PPOSSQL;". An empty server
    // leaves just the backslash and the instance name.
    p = "\\PPOSSQL" + (instance > 0 ? "_" + std::to_string(instance) : std::string()) + ";";
    libP = p;
    provider = version == 2008 ? "SQLNCLI10" : "SQLNCLI11";
  } else {
    // Leaves before out is touched, so the caller's strings stay whole.
    return false;
  }
  const std::string compat = version == 2000 ? "" : "DataTypeCompatibility=80;";
  const std::string login = "User Id=" + userId + ";Password=" + password + ";";
  out.Main = "Initial Catalog=" + name + ";" + "provider=" + provider + ";" + compat + login + "Server=" + server + p;
  out.Operational = "Initial Catalog=BrenloDB82;provider=" + provider + ";" + login + "Server=" + server + p;
  out.Shape = "Initial Catalog=" + name + ";" + "provider=MSDataShape;data provider=" + provider + ";" + login +
              "Server=" + server + p;
  // Carries neither catalog nor login, because Activate hands those to DBConnect as separate
  // arguments.
  out.Library = "provider=" + provider + ";" + compat + "Server=" + server + libP;
  return true;
}

clsDB::clsDB() { InitFolders(); }
clsDB::~clsDB() = default;

// The pointer is not owned, so a listener must be removed before it is destroyed. One added twice
// is called twice and needs two removals.
void clsDB::AddListener(clsDBEvents* listener) { listeners_.push_back(listener); }
void clsDB::RemoveListener(clsDBEvents* listener) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
    if (*it == listener) {
      listeners_.erase(it);
      return;
    }
}

// This is the one event that eventsEnable_ holds back, and the flag starts as false. Like the
// other raisers, it walks a copy of the list, so a listener may add or remove listeners during its
// call; one removed that way is still called in the same round.
void clsDB::ReportProgress(const std::string& text) {
  if (!eventsEnable_) return;
  for (clsDBEvents* l : std::vector<clsDBEvents*>(listeners_)) l->ProgressMsg(text);
}
// Listeners get cancel_ itself by reference, so each sees what the one before it set, and the
// value stays for whoever reads Cancel().
void clsDB::RaiseCheck() {
  for (clsDBEvents* l : std::vector<clsDBEvents*>(listeners_)) l->Check(cancel_);
}
void clsDB::RaiseDBSet(const std::string& text) {
  for (clsDBEvents* l : std::vector<clsDBEvents*>(listeners_)) l->DBSet(text);
}
void clsDB::RaiseServerSet(const std::string& text) {
  for (clsDBEvents* l : std::vector<clsDBEvents*>(listeners_)) l->ServerSet(text);
}
// The flag is a local copy. A listener that changes it affects the listeners after it, but not the
// caller.
void clsDB::RaiseLogOnOff(bool on) {
  for (clsDBEvents* l : std::vector<clsDBEvents*>(listeners_)) l->LogOnOff(on);
}
void clsDB::RaiseOutWhen(const std::string& text) {
  for (clsDBEvents* l : std::vector<clsDBEvents*>(listeners_)) l->OutWhen(text);
}

// Renews the strings but no open connection. The value lasts until the next Activate, which sets
// the login again.
void clsDB::SetUserId(const std::string& id) {
  userId_ = id;
  BuildConnectionStrings();
}

void clsDB::SetPassword(const std::string& password) {
  password_ = password;
  BuildConnectionStrings();
}

void clsDB::BuildConnectionStrings() {
  ConnectionStrings s;
  // For an unsupported version the strings in use stay as they are.
  if (!brenlo::manager::BuildConnectionStrings(Module1().SSVersion, Module1().SSInstance, name_, userId_, password_,
                                               server_, s))
    return;
  Module1().MainConnectionString = s.Main;
  Module1().OperationalConnectionString = s.Operational;
  Module1().ShapeConnectionString = s.Shape;
  libraryConnectionString_ = s.Library;
}

bool clsDB::Activate() {
  // The open flag is overwritten below, so a library that is still open is closed first.
  if (Module1().LibraryOpen) DBClose();
  // The SQL login is a platform value, as the till reads it: the user "sa" by default, the password
  // the one the site's set-up made (none built in).
  userId_ = "sa";
  password_.clear();
  brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "SSUser", userId_);
  brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "SSPassword", password_);
  BuildConnectionStrings();
  InitFolders();
  ReportProgress("Activating " + name_);
  Module1().LibraryOpen = DBConnect(libraryConnectionString_.c_str(), userId_.c_str(), password_.c_str(), name_.c_str()) != 0;
  if (!Module1().LibraryOpen) {
    LogPrintf("clsDB::Activate library connection failed (server \"%s\", database %s)", server_.c_str(), name_.c_str());
    Prompt().Box("Database open failed", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  ReportProgress("Creating " + name_);
  DBSetupDB();
  DBSetMustHaveData();
  ReportProgress("Setting fixed data in " + name_);
  DBSetFixedData();
  try {
    // ConnectDatabase catches and logs its own exceptions, so a connection problem reaches the
    // handler below through ApplyCustomersMode, which needs the shared connection to read CfgSys.
    ConnectDatabase();
    ApplyCustomersMode();
    ReportProgress("");
    return true;
  } catch (const std::exception& e) {
    LogPrintf("clsDB::Activate DB Connection failed: %s", e.what());
    Prompt().Box(std::string("DB Connection failed\r") + e.what(), MB_OK | MB_ICONEXCLAMATION);
    ReportProgress("");
    return false;
  }
}

bool clsDB::ServerConnect(const std::string& server) {
  const std::string old = server_;
  // An empty server_ means this computer, whether the caller passes nothing or its own name.
  // Listeners are then told "Local".
  server_ = server.empty() || server == General::ComputerName() ? std::string() : server;
  if (Activate()) {
    DBSetupDB3();
    DBSetupInitialAccess();
    BrenloQuilUpdate();
    RaiseServerSet(server_.empty() ? "Local" : server_);
    return true;
  }
  // Puts back the old name, strings and folders; it does not reopen a connection.
  server_ = old;
  BuildConnectionStrings();
  InitFolders();
  return false;
}

// The current name is a no-op, so no reconnect happens. The result is true even when
// ConnectDatabase fails, which is only logged. The name must be set first, as the strings and
// folders are made after it.
bool clsDB::SelectDatabase(const std::string& name) {
  if (name != name_) {
    name_ = name;
    BuildConnectionStrings();
    InitFolders();
    DBSetDefaultDB(name_.c_str());
    ConnectDatabase();
  }
  return true;
}

bool clsDB::ConnectDatabase() {
  try {
    auto c = std::make_shared<ado::Connection>();
    // The new object is published before it is opened, so after a failure the earlier connection
    // has already been replaced.
    Module1().SharedConnection = c;
    c->ConnectionTimeout = 5;
    c->Open(Module1().MainConnectionString, "", "");
    c->SetDefaultDatabase(name_);
    return true;
  } catch (const std::exception& e) {
    LogPrintf("clsDB::ConnectDatabase %s: %s", name_.c_str(), e.what());
    return false;
  }
}

void clsDB::LiveUse() {
  SelectDatabase("BRENLODB81");
  live_ = true;
  // Raised last, so a listener that asks for Name() or Live() gets the new values.
  RaiseDBSet("Live Database");
}

bool clsDB::WorkUse() {
  SelectDatabase("BRENLODBWRK");
  live_ = false;
  RaiseDBSet("Work Database");
  return false;
}

void clsDB::ApplyCustomersMode() {
  Module1State& m = Module1();
  // The reset comes first, so a missing connection or an empty CfgSys leaves mode 0. The table
  // name changes only when a row is found: a null or 0 gives "Customers", and 1 gives
  // "Customers2".
  m.CustomersMode = 0;
  if (!m.SharedConnection) throw brenlo::sql::SqlError(brenlo::sql::kErrClosed, "Operation is not allowed when the object is closed.");
  ado::Recordset rs;
  rs.Open("SELECT * FROM CfgSys", *m.SharedConnection, ado::adOpenDynamic, ado::adLockOptimistic);
  if (!rs.IsEOF()) {
    const ado::Variant v = rs.Get("CustomersMode");
    m.CustomersMode = static_cast<int16_t>(v.IsNull() ? 0 : v.AsI4());
    CustomersSetMode(m.CustomersMode);
    m.CustomersTableName = m.CustomersMode == 0 ? "Customers" : "Customers2";
  }
  rs.Close();
}

}  // namespace brenlo::manager
