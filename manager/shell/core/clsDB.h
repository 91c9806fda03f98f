// The manager's database session: which server and database are current, the connection strings, the
// database library opened on the same server, the shared connection, the change-script destination
// and folders, the login with its permission checks, and the work database for deferred changes.
// One object for the whole run (frmMain.db); events are raised synchronously to its listeners.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brenlo::manager {

namespace ado {
class Recordset;
}

// Listener of the session's events, in their declared order.
class clsDBEvents {
 public:
  virtual ~clsDBEvents() = default;
  virtual void ProgressMsg(const std::string& text) {}
  virtual void Check(bool& cancel) {}
  virtual void DBSet(const std::string& text) {}
  virtual void ServerSet(const std::string& text) {}
  virtual void LogOnOff(bool& loggedOn) {}
  virtual void OutWhen(const std::string& text) {}
};

struct ScriptDay {
  int year = 0, month = 0, day = 0;
  bool Valid() const { return year > 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31; }
};

// The four connection strings of a server, version and instance (version 0 counts as 2000); false
// for a version other than 0, 2000, 2008 and 2014 (the strings are left as they were).
struct ConnectionStrings {
  std::string Main, Operational, Shape, Library;
};
bool BuildConnectionStrings(int version, int instance, const std::string& name, const std::string& userId,
                            const std::string& password, const std::string& server, ConnectionStrings& out);

class clsDB {
 public:
  clsDB();
  ~clsDB();
  clsDB(const clsDB&) = delete;
  clsDB& operator=(const clsDB&) = delete;

  void AddListener(clsDBEvents* listener);
  void RemoveListener(clsDBEvents* listener);

  // -- connection (session)
  const std::string& UserName() const { return userName_; }
  void SetEventsEnable(bool on) { eventsEnable_ = on; }
  bool EventsEnable() const { return eventsEnable_; }
  const std::string& UserId() const { return userId_; }
  void SetUserId(const std::string& id);
  const std::string& Password() const { return password_; }
  void SetPassword(const std::string& password);
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { SelectDatabase(name); }
  bool Live() const { return live_; }
  const std::string& Server() const { return server_; }
  const std::string& LibraryConnectionString() const { return libraryConnectionString_; }
  bool& Cancel() { return cancel_; }

  bool Activate();
  bool ServerConnect(const std::string& server);
  void LiveUse();
  bool WorkUse();

  // -- destinations and folders
  void ScriptDestSet(int dest, ScriptDay date = {});
  int ScriptDest() const { return scriptDest_; }
  const std::string& SQLTarget() const { return sqlTarget_; }
  const std::string& LSTTarget() const { return lstTarget_; }
  const std::string& ImgTarget() const { return imgTarget_; }
  const std::string& ImgUseFolder() const { return imgUseFolder_; }
  const std::string& SQLTemp() const { return sqlTemp_; }
  const std::string& SQLPending() const { return sqlPending_; }
  const std::string& SQLRoot() const { return sqlRoot_; }
  const std::string& LiveSQLTarget() const { return liveSqlTarget_; }
  const std::string& LiveLSTTarget() const { return liveLstTarget_; }
  ScriptDay ScriptDate() const { return scriptDate_; }
  // The data root of the connected system: "C:\Tpro" or "\\SERVER\Tpro".
  std::string DataRootOfServer() const;
  // Executes a change script on the shared connection (its own reading rules); errors are thrown.
  bool ExecFile(const std::string& path);
  bool ExecSQLFolder(const std::string& folder);
  bool PendingIs();

  // -- work database
  bool WorkMakeNewCopy();
  void WorkApply(const std::string& spec);
  void WorkClear();
  void DropBrenloDBWrk();

  // -- login and permissions
  void BrenloQuilUpdate();
  bool LoginDo();
  bool LoginDo0(const std::string& user, const std::string& password);
  void Logout();
  bool IsLoggedOn() const { return loggedOn_; }
  bool IsAllowed(const std::string& category, int operation);
  bool IsAllowed0(const std::string& category, int operation);
  // The user's permits of one category for each of several operations, from one look-up of its row.
  std::vector<bool> AllowedOps(const std::string& category, const std::vector<int>& operations);
  int16_t GetPermissionIParam(const std::string& category, int n);
  const std::string& ProfileName() const { return profileName_; }
  bool StaySuper() const { return staySuper_; }

  // Raised by the members; public for the helpers of other files of the session.
  void ReportProgress(const std::string& text);
  void RaiseCheck();

 private:
  void BuildConnectionStrings();
  bool SelectDatabase(const std::string& name);
  bool ConnectDatabase();
  void ApplyCustomersMode();
  void InitFolders();
  void DropWorkTable(const std::string& table);
  int16_t DatabaseVersion(int16_t newVersion);
  bool AddProfileCategory(const std::string& profile, bool editable, const std::string& category);
  void RaiseDBSet(const std::string& text);
  void RaiseServerSet(const std::string& text);
  void RaiseLogOnOff(bool on);
  void RaiseOutWhen(const std::string& text);

  std::vector<clsDBEvents*> listeners_;
  std::string name_ = "BRENLODB81";
  std::string server_;
  std::string userId_ = "sa";
  std::string password_;
  bool live_ = false;
  bool eventsEnable_ = false;
  bool cancel_ = false;
  std::string libraryConnectionString_;

  int scriptDest_ = 0;
  ScriptDay scriptDate_;
  std::string sqlTarget_, lstTarget_, imgTarget_, imgUseFolder_;
  std::string sqlTemp_, sqlRoot_, sqlPending_, liveSqlTarget_, liveLstTarget_, liveImgTarget_, liveImgUseFolder_;

  std::string userName_, profileName_;
  bool loggedOn_ = false;
  bool staySuper_ = false;
  std::unique_ptr<ado::Recordset> rsProfile_;
};

}  // namespace brenlo::manager
