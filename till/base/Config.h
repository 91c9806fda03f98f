// Configuration getters of the till: single columns of the system settings row (CfgSys, Numb 1), of
// this till's row (CfgTills) and entries of SysValues, each read afresh on the calling thread's
// connection; and the process-wide copies that older code keeps.
//
// Getters return 1 when the row was found and the column read, else 0; the output is written only on
// success, so callers preset their default.
#pragma once
#include <cstdint>
#include <string>

#include "db/records/SettingsDefs.h"

int CfgSysGetInt(const char* name, int* out);
int CfgSysReadLong(const char* name, int32_t* out);
int CfgSysGetString(const char* name, std::string& out);
int CfgSysGetString2(const char* name, std::string& out);
int CfgSysGetDouble(const char* name, double* out);
int CfgSysGetUInt64(const char* name, uint64_t* out);
int CfgSysGetLong(const char* name, int* out);
int CfgSysInt(const char* name);                         // 0 when it cannot be read
int CfgSysGetText(const char* name, char* buf, int len); // cut to len - 1 characters
int CfgSysNoMaster();                                    // 1 when the row says no master (Master 0)
std::string& VatText(std::string& out);                  // "VAT" unless the row names it

int CfgTillGetInt(const char* name, int* out);
int CfgTillReadLong(const char* name, int32_t* out);
int CfgTillGetString(const char* name, std::string& out);
int CfgTillGetDouble(const char* name, double* out);
int CfgTillGetLong(const char* name, int* out);
int CfgTillInt(const char* name);
int CfgTillValue(const char* name);
int CfgTillGetText(const char* name, char* buf, int len);   // refuses (0) a text that does not fit
int TableSwipeEnabled();
int ServerSwipeEnabled();
int MacSwipeEnabled();
int CCTableSetting();

int SysValueGetInt(const char* name, int index, int* out);
int SysValueGetString(const char* name, int index, std::string& out);
int SysValueGetText(const char* name, int index, char* buf, int len);
int CategoryValue(int n);
const char* CategoryText(int n);   // shared buffer, overwritten by each call

// Process-wide copies.
extern cfgsys_def CachedCfgSys;
extern cfgtill_def CachedCfgTill;
extern int TillLow;
extern int TillHigh;
extern const char* PeriodName;     // "Weekly" or "Period"

int CfgSysCacheLoad();             // 1 when the row was found and copied; also takes its VAT rates
// Forgets what CfgSysCacheLoad and CfgTillCacheLoad copied: the copies, VAT rates, till range and
// period name are as at the process's start again (the rows of another database are to be read).
void ConfigCacheForget();

// The VAT rates (percent) of the codes 0 to 5 (A to F), from "Vatv1" to "Vatv6" of the system row as
// CfgSysCacheLoad last read it; 0 outside. Safe from any thread.
float CfgSysVatRate(int code);
void CfgSysSetVatRates(const float rates[6]);
// Logs one line naming the VAT codes that products are sold in but that have no rate (their sales would
// print no VAT); the number of such codes.
int CfgSysVatRatesCheck();
// The same check on a thread of its own, with a connection of its own, so that the till's start does
// not wait for its pass over the products; CfgSysVatRatesCheckWait waits until it ended (the close-down
// calls it before the database goes). A start while one runs does nothing.
void CfgSysVatRatesCheckStart();
void CfgSysVatRatesCheckWait();
int PeriodNameLoad();
int CfgTillCacheLoad(int till);    // 0 when found and copied, 1 when not

// The change stamp (see Connection::ChangeStamp) of the connection through which the calling thread
// reads the configuration: a value kept from a read under the same non-zero stamp still stands. 0 when
// the thread has no connection yet (the next read opens it).
uint64_t CfgChangeStamp();

// Whether this till's cached row is valid, and its log size in KB (for the log's limit).
int CfgTillLogSizeKB();
