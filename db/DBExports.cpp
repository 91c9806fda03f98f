// The exported DB functions: thin entries onto the application object (1 success, 0 failure).
#include "db/KWDB5App.h"
#include "db/KWDB8.h"

extern "C" {

// Gives the last error remembered in the whole process, from whichever thread it came.
KWDB8_API void DBGetError(int32_t& code, std::string& text) { KWDBApp().GetLastError(code, text); }
// Gives a state, not success or failure: 0 until the creation of the configuration database sets
// the flag.
KWDB8_API int DBIsNew() { return KWDBApp().m_NewDatabase; }
KWDB8_API void DBRelease() {}
KWDB8_API int DBSetupPassword(int) { return 0; }

KWDB8_API int DBConnect(const char* base, const char* user, const char* password, const char* database) {
  return KWDBApp().Connect(base, user, password, database);
}
KWDB8_API int DBOpen(const char* base, const char* database) { return KWDBApp().Open(base, database); }
KWDB8_API int DBClose() { return KWDBApp().CloseAll(); }
KWDB8_API int DBRemoveMyConnection() { return KWDBApp().RemoveMyConnection(); }
KWDB8_API int DBSetDefaultDB(const char* database) { return KWDBApp().SetDefaultDB(database); }
KWDB8_API int DBExec(const char* sql) { return KWDBApp().Exec(sql); }
KWDB8_API int DBBeginTrans() { return KWDBApp().BeginTrans(); }
KWDB8_API int DBCommitTrans() { return KWDBApp().CommitTrans(); }
KWDB8_API int DBRollbackTrans() { return KWDBApp().RollbackTrans(); }

// CKWDB5App::Connect calls this with the code from ServerVersionCode, so a connect can replace a
// folder set by hand. Major version 9 arrives as 2000 and picks the second folder; major version
// 10 arrives as 10, matches neither branch and leaves the process-wide folder as it was.
KWDB8_API void DBSetServer(int versionCode) {
  // A 64-bit process: the 64-bit program folder of the server.
  if (versionCode == 7)
    CKWDB5App::SetDataFolder("MSSQL7");
  else if (versionCode == 2000)
    CKWDB5App::SetDataFolder("Program Files\\Microsoft SQL Server\\MSSQL$BRENLOSQL");
}

KWDB8_API int Test2() {
  DBOpen("provider=SQLOLEDB;User Id=sa;Password=;", "");
  DBClose();
  return 1;
}

// Runs on the calling thread's connection.
KWDB8_API int DBExecSQLFile(const char* path) { return KWDBApp().ExecSQLFile(path); }

}  // extern "C"
