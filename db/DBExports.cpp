// The exported DB functions: thin entries onto the application object (1 success, 0 failure).
#include "db/KWDB5App.h"
#include "db/KWDB8.h"

extern "C" {

void DBGetError(int32_t& code, std::string& text) { KWDBApp().GetLastError(code, text); }
int DBIsNew() { return KWDBApp().m_NewDatabase; }
void DBRelease() {}
int DBSetupPassword(int) { return 0; }

int DBConnect(const char* base, const char* user, const char* password, const char* database) {
  return KWDBApp().Connect(base, user, password, database);
}
int DBOpen(const char* base, const char* database) { return KWDBApp().Open(base, database); }
int DBClose() { return KWDBApp().CloseAll(); }
int DBRemoveMyConnection() { return KWDBApp().RemoveMyConnection(); }
int DBSetDefaultDB(const char* database) { return KWDBApp().SetDefaultDB(database); }
int DBExec(const char* sql) { return KWDBApp().Exec(sql); }
int DBBeginTrans() { return KWDBApp().BeginTrans(); }
int DBCommitTrans() { return KWDBApp().CommitTrans(); }
int DBRollbackTrans() { return KWDBApp().RollbackTrans(); }

void DBSetServer(int versionCode) {
  // A 64-bit process: the 64-bit program folder of the server.
  if (versionCode == 7)
    CKWDB5App::SetDataFolder("MSSQL7");
  else if (versionCode == 2000)
    CKWDB5App::SetDataFolder("Program Files\\Microsoft SQL Server\\MSSQL$BRENLOSQL");
}

int Test2() {
  DBOpen("provider=SQLOLEDB;User Id=sa;Password=;", "");
  DBClose();
  return 1;
}

int DBExecSQLFile(const char* path) { return KWDBApp().ExecSQLFile(path); }

}  // extern "C"
