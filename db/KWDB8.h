// Exported functions of the configuration database library (C linkage, loadable by name from
// libKWDB8.so). DB functions return 1 for success and 0 for failure.
#pragma once
#include <cstdint>
#include <string>

#include "platform/lock/KWOwnerLock.h"   // KWLogFn: the log sink's type

// Message box of the host: text, caption, MB_ style bits; returns the button pressed (IDOK = 1).
using DBMessageBoxFn = int (*)(const char* text, const char* caption, unsigned type);

extern "C" {

// Library frame and error reports.
KWLogFn DBSetLog(KWLogFn sink);
DBMessageBoxFn DBSetMessageBox(DBMessageBoxFn box);
void DBGetError(int32_t& code, std::string& text);
int DBIsNew();
void DBRelease();
int DBSetupPassword(int value);

// Connections of the calling thread, SQL and transactions.
int DBConnect(const char* base, const char* user, const char* password, const char* database);
int DBOpen(const char* base, const char* database);
int DBClose();
int DBRemoveMyConnection();
int DBSetDefaultDB(const char* database);
int DBExec(const char* sql);
int DBBeginTrans();
int DBCommitTrans();
int DBRollbackTrans();
void DBSetServer(int versionCode);
int DBSetupDB();
int Test2();

// Executes a change-script file batch by batch; 1 when read to its end.
int DBExecSQLFile(const char* path);

}  // extern "C"
