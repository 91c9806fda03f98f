// Flat record functions of the configuration database (C linkage, loadable by name): whole record
// structures in and out of the most used tables, through integer handles 0 to 3 per family.
//
// Results: 0 success; 10 the caller's SELECT failed; 22 no row with the key; 30 adding or updating
// failed; 32 configuration row not found; 33 saving it failed; 40 no first row; 50 no last row;
// 60 no next row; 70 no previous row; 73 / 74 payment text not stored / not read; 80 deleting failed;
// 102 no row after, at or before the value. A bad handle gives the member's failure code; the Count
// functions give -1 for it.
#pragma once
#include <cstdint>

#include "db/records/CatalogueDefs.h"
#include "db/records/SalesRuleDefs.h"
#include "db/records/SettingsDefs.h"
#include "db/records/SiteDefs.h"

extern "C" {

// Products (prod_def).
int ProdClose(int handle);
int ProdCount(int handle);
int ProdCmd(int handle, const char* sql);
int ProdEqu(int handle, prod_def* record);
int ProdGT(int handle, prod_def* record);
int ProdAdd(int handle, prod_def* record, int updateMode);
int ProdUpd(int handle, prod_def* record, int updateMode);
int ProdFirst(int handle, prod_def* record);
int ProdLast(int handle, prod_def* record);
int ProdNext(int handle, prod_def* record);
int ProdPrev(int handle, prod_def* record);
int ProdDeleteAll();

// Products by description, on one shared object.
int Prod2First(prod_def* record);
int Prod2GT(prod_def* record);
int Prod2GTE(prod_def* record);
int Prod2LT(prod_def* record);
int Prod2EQ(prod_def* record);
int Prod2Close();

// Barcodes (barc_def).
int BarcClose(int handle);
int BarcCount(int handle);
int BarcCmd(int handle, const char* sql);
int BarcEqu(int handle, barc_def* record);
int BarcAdd(int handle, barc_def* record);
int BarcFirst(int handle, barc_def* record);
int BarcLast(int handle, barc_def* record);
int BarcNext(int handle, barc_def* record);
int BarcPrev(int handle, barc_def* record);
int BarcDeleteAll();

// Printers (cfgprt_def).
int PrtClose(int handle);
int PrtAdd(int handle, cfgprt_def* record);
int PrtEqu(int handle, cfgprt_def* record);
int PrtFirst(int handle, cfgprt_def* record);
int PrtNext(int handle, cfgprt_def* record);
int PrtDeleteAll();
int PrtDeleteTill(int tillNo);

// Promotions (promdet_def).
int PromClose(int handle);
int PromAdd(int handle, promdet_def* record);
int PromEqu(int handle, promdet_def* record);
int PromFirst(int handle, promdet_def* record);
int PromNext(int handle, promdet_def* record);
int PromDeleteAll();

// Payment methods (paymeth_def) and their texts.
int PymClose(int handle);
int PymAdd(int handle, paymeth_def* record);
int PymEqu(int handle, paymeth_def* record);
int PymFirst(int handle, paymeth_def* record);
int PymNext(int handle, paymeth_def* record);
int PymDeleteAll();
int PymTextAdd(int method, const char* text);
int PymTextGet(int method, char* buffer, int size);

// Till functions (funcctrl2_def).
int FuncClose(int handle);
int FuncAdd(int handle, funcctrl2_def* record);
int FuncEqu(int handle, funcctrl2_def* record);
int FuncFirst(int handle, funcctrl2_def* record);
int FuncNext(int handle, funcctrl2_def* record);
int FuncDeleteAll();

// Per-till and system settings rows.
int CfgTillLoad(int handle, int tillNo, cfgtill_def* record);
int CfgTillSave(int handle, cfgtill_def* record);
int CfgTillClose(int handle);
int CfgSysLoad(int handle, cfgsys_def* record);
int CfgSysSave(int handle, cfgsys_def* record);
int CfgSysClose(int handle);

// Departments (dept_def).
int DeptClose(int handle);
int DeptAdd(int handle, dept_def* record);
int DeptEqu(int handle, dept_def* record);
int DeptFirst(int handle, dept_def* record);
int DeptNext(int handle, dept_def* record);
int DeptDeleteAll();

// Groups (group_def).
int GroupClose(int handle);
int GroupAdd(int handle, group_def* record);
int GroupEqu(int handle, group_def* record);
int GroupFirst(int handle, group_def* record);
int GroupNext(int handle, group_def* record);
int GroupDeleteAll();

// Foreign currencies (forex_def).
int ExchClose(int handle);
int ExchAdd(int handle, forex_def* record);
int ExchEqu(int handle, forex_def* record);
int ExchFirst(int handle, forex_def* record);
int ExchNext(int handle, forex_def* record);
int ExchDeleteAll();

// Preset keys (preset2_def).
int PresetClose(int handle);
int PresetAdd(int handle, preset2_def* record);
int PresetEqu(int handle, preset2_def* record);
int PresetFirst(int handle, preset2_def* record);
int PresetNext(int handle, preset2_def* record);
int PresetDeleteAll();
int PresetDeleteScrn(int screenNo);

// Macros (texts by number).
int MacClose(int handle);
int MacAdd(int handle, int macNo, const char* text);
int MacEqu(int handle, int macNo, char* buffer, int size);
int MacDeleteAll();

// Time-plan entries (schedule_def).
int TPlanClose(int handle);
int TPlanAdd(int handle, schedule_def* record);
int TPlanEqu(int handle, schedule_def* record);
int TPlanFirst(int handle, schedule_def* record);
int TPlanNext(int handle, schedule_def* record);
int TPlanCount(int handle, int planNo);
int TPlanDeleteAll();
int TPlanDeletePlan(int planNo);

// Servers (srvr_def).
int SrvrClose(int handle);
int SrvrAdd(int handle, srvr_def* record);
int SrvrEqu(int handle, srvr_def* record);
int SrvrFirst(int handle, srvr_def* record);
int SrvrNext(int handle, srvr_def* record);
int SrvrDeleteAll();

// Restaurant tables (table_def).
int TableClose(int handle);
int TableAdd(int handle, table_def* record);
int TableGte(int handle, table_def* record);
int TableEqu(int handle, table_def* record);
int TableFirst(int handle, table_def* record);
int TableNext(int handle, table_def* record);
int TableDeleteAll();

// PLU modifiers (plumod2_def).
int PluModClose(int handle);
int PluModAdd(int handle, plumod2_def* record);
int PluModEqu(int handle, plumod2_def* record);
int PluModFirst(int handle, plumod2_def* record);
int PluModNext(int handle, plumod2_def* record);
int PluModDeleteAll();

// Mix-and-match offers (mixmatch2_def).
int MMClose(int handle);
int MMAdd(int handle, mixmatch2_def* record);
int MMEqu(int handle, mixmatch2_def* record);
int MMFirst(int handle, mixmatch2_def* record);
int MMNext(int handle, mixmatch2_def* record);
int MMDeleteAll();

}  // extern "C"
