// The whole C face of the configuration database library KWDB8 (libKWDB8.so): every function it exports
// with C linkage, loadable by name. DB functions return 1 for success and 0 for failure; the other
// families give their own codes, said with each. The library exports these and the C++ classes its
// hosts use (marked KWDB8_API); everything else stays inside it.
#pragma once
#include <cstdint>
#include <string>

#include "db/KWDB8Api.h"
#include "db/records/CatalogueDefs.h"
#include "db/records/SalesRuleDefs.h"
#include "db/records/SettingsDefs.h"
#include "db/records/SiteDefs.h"
#include "platform/lock/KWOwnerLock.h"   // KWLogFn: the log sink's type

// Message box of the host: text, caption, MB_ style bits; returns the button pressed (IDOK = 1).
using DBMessageBoxFn = int (*)(const char* text, const char* caption, unsigned type);

// A key argument of ScriptWrite: a number, or the address of a zero-terminated text for the tables
// whose key is a text (pointer-wide, so that an address fits).
using ScriptKey = intptr_t;

extern "C" {

// Library frame and error reports.
KWDB8_API KWLogFn DBSetLog(KWLogFn sink);
KWDB8_API DBMessageBoxFn DBSetMessageBox(DBMessageBoxFn box);
KWDB8_API void DBGetError(int32_t& code, std::string& text);
KWDB8_API int DBIsNew();
KWDB8_API void DBRelease();
KWDB8_API int DBSetupPassword(int value);

// Connections of the calling thread, SQL and transactions.
KWDB8_API int DBConnect(const char* base, const char* user, const char* password, const char* database);
KWDB8_API int DBOpen(const char* base, const char* database);
KWDB8_API int DBClose();
KWDB8_API int DBRemoveMyConnection();
KWDB8_API int DBSetDefaultDB(const char* database);
KWDB8_API int DBExec(const char* sql);
KWDB8_API int DBBeginTrans();
KWDB8_API int DBCommitTrans();
KWDB8_API int DBRollbackTrans();
KWDB8_API void DBSetServer(int versionCode);
KWDB8_API int DBSetupDB();
KWDB8_API int Test2();

// Executes a change-script file batch by batch; 1 when read to its end.
KWDB8_API int DBExecSQLFile(const char* path);

// Creation of the databases and their seed rows, under the system's names.
KWDB8_API int DBSetupDB1();            // SetupDB1
KWDB8_API int DBSetupDB2();            // SetupOpDB
KWDB8_API int DBSetupDB3();            // SetupUsersDB
KWDB8_API int DBSetupInitialAccess();  // SetupInitialAccess
KWDB8_API void DBSetMustHaveData();    // rows the till and the manager cannot work without
KWDB8_API void DBSetFixedData();       // fixed rows of every installation

// Key-value rows of the configuration (SysValues) through handles 0 to 3, the colours file and the
// customer table mode.
// Adds or updates the row (name, index) with all three values: 0 written, 1 failed.
KWDB8_API int SysValueAdd(int handle, const char* name, int index, const char* text, int value, double fvalue);
// Reads the row (name, index): 0 found, 1 not found (outputs untouched). Each non-null output gets its
// value; *text points to a caller buffer of at least 151 bytes and receives up to 150 characters.
KWDB8_API int SysValueGet(int handle, const char* name, int index, char** text, int* value, double* fvalue);
KWDB8_API int SysValueClose(int handle);

// The colour rows ("Colour", 1 to 64) as the colours file "%s\DATA\COLOURS.TXT": 1 written; 0 when
// there is no colour row or the file cannot be made.
KWDB8_API int DBColoursToFile(const char* path);
// Reads a colours file back into the colour rows: 1 when the file was read, 0 when it cannot be opened.
KWDB8_API int DBColoursFromFile(const char* path);

// Customer table of record objects made from now on: 0 Customers, 1 Customers2. Returns 0.
KWDB8_API int CustomersSetMode(int mode);

// List files: the flat interface of four converter objects (handles 0 to 3), made on first use.
KWDB8_API int ListClose(int handle);
KWDB8_API void ListDBClassic(int handle, int flag);
KWDB8_API void ListDBSupp(int handle, const char* text);
KWDB8_API int ListToDB(int handle, const char* folder, int listNo);
KWDB8_API int ListFromDB(int handle, const char* folder, int listNo);
KWDB8_API int ListsFromDB(int handle, const char* root);
KWDB8_API int ListDirtyGet(int handle, int listNo);
KWDB8_API void ListDirtySet(int handle, int listNo, int flag);

// The change-script writer: one script file open for appending at a time.
// 0 opened; 1 the file cannot be opened; 555 a script is already open.
KWDB8_API int ScriptStart(const char* path);
// 0 written; 1 nothing written; 501 no script open.
KWDB8_API int ScriptPrint(const char* text);
KWDB8_API int ScriptWrite(int table, int operation, ScriptKey key1, ScriptKey key2, ScriptKey key3);
KWDB8_API int ScriptCopyAll(int table);
// 0 the name copied (at most length bytes, the rest zero-filled); 1 no such table; 501 no script.
KWDB8_API int ScriptGetName(int table, char* buffer, int length);
// 0 closed; 501 no script open.
KWDB8_API int ScriptStop();
// A whole table of any database as a change-script block: 1 written, 0 failed.
KWDB8_API int ScriptAll(const char* database, const char* connection, const char* table, const char* path, int identity);

// Flat record functions of the configuration database: whole record
// structures in and out of the most used tables, through integer handles 0 to 3 per family.
//
// Results: 0 success; 10 the caller's SELECT failed; 22 no row with the key; 30 adding or updating
// failed; 32 configuration row not found; 33 saving it failed; 40 no first row; 50 no last row;
// 60 no next row; 70 no previous row; 73 / 74 payment text not stored / not read; 80 deleting failed;
// 102 no row after, at or before the value. A bad handle gives the member's failure code; the Count
// functions give -1 for it.
// Products (prod_def).
KWDB8_API int ProdClose(int handle);
KWDB8_API int ProdCount(int handle);
KWDB8_API int ProdCmd(int handle, const char* sql);
KWDB8_API int ProdEqu(int handle, prod_def* record);
KWDB8_API int ProdGT(int handle, prod_def* record);
KWDB8_API int ProdAdd(int handle, prod_def* record, int updateMode);
KWDB8_API int ProdUpd(int handle, prod_def* record, int updateMode);
KWDB8_API int ProdFirst(int handle, prod_def* record);
KWDB8_API int ProdLast(int handle, prod_def* record);
KWDB8_API int ProdNext(int handle, prod_def* record);
KWDB8_API int ProdPrev(int handle, prod_def* record);
KWDB8_API int ProdDeleteAll();

// Products by description, on one shared object.
KWDB8_API int Prod2First(prod_def* record);
KWDB8_API int Prod2GT(prod_def* record);
KWDB8_API int Prod2GTE(prod_def* record);
KWDB8_API int Prod2LT(prod_def* record);
KWDB8_API int Prod2EQ(prod_def* record);
KWDB8_API int Prod2Close();

// Barcodes (barc_def).
KWDB8_API int BarcClose(int handle);
KWDB8_API int BarcCount(int handle);
KWDB8_API int BarcCmd(int handle, const char* sql);
KWDB8_API int BarcEqu(int handle, barc_def* record);
KWDB8_API int BarcAdd(int handle, barc_def* record);
KWDB8_API int BarcFirst(int handle, barc_def* record);
KWDB8_API int BarcLast(int handle, barc_def* record);
KWDB8_API int BarcNext(int handle, barc_def* record);
KWDB8_API int BarcPrev(int handle, barc_def* record);
KWDB8_API int BarcDeleteAll();

// Printers (cfgprt_def).
KWDB8_API int PrtClose(int handle);
KWDB8_API int PrtAdd(int handle, cfgprt_def* record);
KWDB8_API int PrtEqu(int handle, cfgprt_def* record);
KWDB8_API int PrtFirst(int handle, cfgprt_def* record);
KWDB8_API int PrtNext(int handle, cfgprt_def* record);
KWDB8_API int PrtDeleteAll();
KWDB8_API int PrtDeleteTill(int tillNo);

// Promotions (promdet_def).
KWDB8_API int PromClose(int handle);
KWDB8_API int PromAdd(int handle, promdet_def* record);
KWDB8_API int PromEqu(int handle, promdet_def* record);
KWDB8_API int PromFirst(int handle, promdet_def* record);
KWDB8_API int PromNext(int handle, promdet_def* record);
KWDB8_API int PromDeleteAll();

// Payment methods (paymeth_def) and their texts.
KWDB8_API int PymClose(int handle);
KWDB8_API int PymAdd(int handle, paymeth_def* record);
KWDB8_API int PymEqu(int handle, paymeth_def* record);
KWDB8_API int PymFirst(int handle, paymeth_def* record);
KWDB8_API int PymNext(int handle, paymeth_def* record);
KWDB8_API int PymDeleteAll();
KWDB8_API int PymTextAdd(int method, const char* text);
KWDB8_API int PymTextGet(int method, char* buffer, int size);

// Till functions (funcctrl2_def).
KWDB8_API int FuncClose(int handle);
KWDB8_API int FuncAdd(int handle, funcctrl2_def* record);
KWDB8_API int FuncEqu(int handle, funcctrl2_def* record);
KWDB8_API int FuncFirst(int handle, funcctrl2_def* record);
KWDB8_API int FuncNext(int handle, funcctrl2_def* record);
KWDB8_API int FuncDeleteAll();

// Per-till and system settings rows.
KWDB8_API int CfgTillLoad(int handle, int tillNo, cfgtill_def* record);
KWDB8_API int CfgTillSave(int handle, cfgtill_def* record);
KWDB8_API int CfgTillClose(int handle);
KWDB8_API int CfgSysLoad(int handle, cfgsys_def* record);
KWDB8_API int CfgSysSave(int handle, cfgsys_def* record);
KWDB8_API int CfgSysClose(int handle);

// Departments (dept_def).
KWDB8_API int DeptClose(int handle);
KWDB8_API int DeptAdd(int handle, dept_def* record);
KWDB8_API int DeptEqu(int handle, dept_def* record);
KWDB8_API int DeptFirst(int handle, dept_def* record);
KWDB8_API int DeptNext(int handle, dept_def* record);
KWDB8_API int DeptDeleteAll();

// Groups (group_def).
KWDB8_API int GroupClose(int handle);
KWDB8_API int GroupAdd(int handle, group_def* record);
KWDB8_API int GroupEqu(int handle, group_def* record);
KWDB8_API int GroupFirst(int handle, group_def* record);
KWDB8_API int GroupNext(int handle, group_def* record);
KWDB8_API int GroupDeleteAll();

// Foreign currencies (forex_def).
KWDB8_API int ExchClose(int handle);
KWDB8_API int ExchAdd(int handle, forex_def* record);
KWDB8_API int ExchEqu(int handle, forex_def* record);
KWDB8_API int ExchFirst(int handle, forex_def* record);
KWDB8_API int ExchNext(int handle, forex_def* record);
KWDB8_API int ExchDeleteAll();

// Preset keys (preset2_def).
KWDB8_API int PresetClose(int handle);
KWDB8_API int PresetAdd(int handle, preset2_def* record);
KWDB8_API int PresetEqu(int handle, preset2_def* record);
KWDB8_API int PresetFirst(int handle, preset2_def* record);
KWDB8_API int PresetNext(int handle, preset2_def* record);
KWDB8_API int PresetDeleteAll();
KWDB8_API int PresetDeleteScrn(int screenNo);

// Macros (texts by number).
KWDB8_API int MacClose(int handle);
KWDB8_API int MacAdd(int handle, int macNo, const char* text);
KWDB8_API int MacEqu(int handle, int macNo, char* buffer, int size);
KWDB8_API int MacDeleteAll();

// Time-plan entries (schedule_def).
KWDB8_API int TPlanClose(int handle);
KWDB8_API int TPlanAdd(int handle, schedule_def* record);
KWDB8_API int TPlanEqu(int handle, schedule_def* record);
KWDB8_API int TPlanFirst(int handle, schedule_def* record);
KWDB8_API int TPlanNext(int handle, schedule_def* record);
KWDB8_API int TPlanCount(int handle, int planNo);
KWDB8_API int TPlanDeleteAll();
KWDB8_API int TPlanDeletePlan(int planNo);

// Servers (srvr_def).
KWDB8_API int SrvrClose(int handle);
KWDB8_API int SrvrAdd(int handle, srvr_def* record);
KWDB8_API int SrvrEqu(int handle, srvr_def* record);
KWDB8_API int SrvrFirst(int handle, srvr_def* record);
KWDB8_API int SrvrNext(int handle, srvr_def* record);
KWDB8_API int SrvrDeleteAll();

// Restaurant tables (table_def).
KWDB8_API int TableClose(int handle);
KWDB8_API int TableAdd(int handle, table_def* record);
KWDB8_API int TableGte(int handle, table_def* record);
KWDB8_API int TableEqu(int handle, table_def* record);
KWDB8_API int TableFirst(int handle, table_def* record);
KWDB8_API int TableNext(int handle, table_def* record);
KWDB8_API int TableDeleteAll();

// PLU modifiers (plumod2_def).
KWDB8_API int PluModClose(int handle);
KWDB8_API int PluModAdd(int handle, plumod2_def* record);
KWDB8_API int PluModEqu(int handle, plumod2_def* record);
KWDB8_API int PluModFirst(int handle, plumod2_def* record);
KWDB8_API int PluModNext(int handle, plumod2_def* record);
KWDB8_API int PluModDeleteAll();

// Mix-and-match offers (mixmatch2_def).
KWDB8_API int MMClose(int handle);
KWDB8_API int MMAdd(int handle, mixmatch2_def* record);
KWDB8_API int MMEqu(int handle, mixmatch2_def* record);
KWDB8_API int MMFirst(int handle, mixmatch2_def* record);
KWDB8_API int MMNext(int handle, mixmatch2_def* record);
KWDB8_API int MMDeleteAll();

}  // extern "C"
