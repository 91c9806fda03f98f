// The old-format data loader as the till's data import calls it: it reads the data files of the
// maker's older till program below a base folder ("<base>\DATA\CFGSYS.DAT" ...) and hands every record
// over in the current record layouts of the configuration database.
//
// Loaders answer 0 when their file was read (DLexch_load: 1), another value when it was not; record
// readers: open 0 when the file is open, first/next 0 while a record was read; getters give null for an
// empty entry or one out of range. DLkmac_get: -1 no file, 0 found, above 0 no such macro.
//
// The loader is not built on this system yet: every reader logs once (through the host's log function)
// that the old-format data loader is not available, and answers as for a file that cannot be read.
#pragma once
#include "db/records/CatalogueDefs.h"
#include "db/records/SalesRuleDefs.h"
#include "db/records/SettingsDefs.h"
#include "db/records/SiteDefs.h"

namespace brenlo::oldload {

// Where the loader writes its log lines (a printf-style function of the host); null writes nothing.
using RelicloadLogFn = void (*)(const char* fmt, ...);
void RelicloadSetLog(RelicloadLogFn log);

// The folder below which every old file is opened; null restores the default "C:\Orvapp".
void RelicloadBaseDir(const char* folder);

int DLcfgsys_load();
cfgsys_def* GetOrv3cfgsys();
int DLcfgtill_load1(int mode, int till);
cfgtill_def* GetOrv3cfgtill();
int DLcfgprt_load1(int till);
int GetOrv3prt_cnt();
cfgprt_def* GetOrv3cfgprt(int i);
void DLcfgprt_close();

// Record files; the buffers hold one old record (kOldRecordSize bytes at most).
inline constexpr int kOldRecordSize = 512;
int DLsrvr_open();
int DLsrvr_first(void* record);
int DLsrvr_next(void* record);
void DLsrvr_close();
int DLtabl_open();
int DLtabl_first(void* record);
int DLtabl_next(void* record);
void DLtabl_close();
int DLgrp_open();
int DLgrp_first(void* record);
int DLgrp_next(void* record);
void DLgrp_close();
int DLdept_open();
int DLdept_first(void* record);
int DLdept_next(void* record);
void DLdept_close();
dept_def* GetOrv3Dept(const void* oldRecord);

int DLplumod_load();
plumod2_def* GetOrv3plumod(int i);
int DLsched_init0(int plan);
int GetOrv3nsched();
schedule_def* GetOrv3psched(int i);
void DLschedCloseDown();
int DLpaymeth_load();
paymeth_def* GetOrv3paymeth(int i);
int DLpreset_load(int screen);
preset2_def* GetOrv3preset(int i);
int DLfuncctrl_load();
funcctrl2_def* GetOrv3funcctrl(int i);
int DLkmac_get(int file, int macro, char* buffer, int length);
int DLexch_load();
forex_def* GetOrv3forex(int i);
int DLprom_load(int file);
promdet_def* GetOrv3proms(int i);

}  // namespace brenlo::oldload
