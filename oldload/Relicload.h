// Relicload (libRelicload.so): the old-format data loader. It reads the data folder of the maker's
// older till program below a base folder (default "C:\Orvapp"; every path mapped through
// platform/paths, drive letters and names found without regard to case) and hands each record over.
// The manager binds it by name; the till's data monitor links it. Plain C names, one calling thread at
// a time; loaded tables and converted records are the library's static storage, valid until the next
// call of the same loader or converter.
//
// Results: record readers 0 when the file opened or a record was read; DLsrvr/DLtabl/DLgrp/DLdept:
// -1, -11, -19, -23 from open, -10 at the end of a walk, -2 or -3 when a record cannot be read;
// DLdept_open 1 when the old per-till settings file cannot be opened (the table is open), 567 no room
// for the extras; DLdept_get -1 for a number not in the table. DLprod/DLbarc: -37 when the file cannot
// be opened, 2 at the end of a walk, otherwise the index engine's code (100 to 143; 138 empty).
// Loaders answer 0 when their file was read (DLexch_load: 1); getters give null for an empty entry.
//
// The loaders of the fixed-format files, the configuration files and their converters are not
// available: each logs (through the host's log function, which says it once) that it is not available and
// answers as for a file that cannot be read.
#pragma once
#include <cstdint>
#include <cstdio>

#include "db/records/CatalogueDefs.h"
#include "db/records/SalesRuleDefs.h"
#include "db/records/SettingsDefs.h"
#include "db/records/SiteDefs.h"

#define RELICLOAD_API __attribute__((visibility("default")))

namespace brenlo::oldload {

// Buffers of the record readers hold one old record: at most a server record, 758 bytes.
inline constexpr int kOldRecordSize = 1024;
inline constexpr int kOldServerSize = 758;
inline constexpr int kOldProductSize = 156;
inline constexpr int kOldBarcodeSize = 25;

extern "C" {

// Where the stand-ins write their one line (a printf-style function of the host); null writes nothing.
using RelicloadLogFn = void (*)(const char* fmt, ...);
RELICLOAD_API void RelicloadSetLog(RelicloadLogFn log);

// The base folder; null restores the default "C:\Orvapp".
RELICLOAD_API void RelicloadBaseDir(const char* folder);
// The base as it joins ("C:\Orvapp" or the text given); valid until the next RelicloadBaseDir.
RELICLOAD_API const char* RelicloadBase();
// The folder that stands for a drive letter in the library's paths ("C:\Orvapp" -> folder\Orvapp);
// null or "" forgets it. C:\Tpro stays the installation root.
RELICLOAD_API void RelicloadMapDrive(char drive, const char* folder);
// Opens base + "\" (when the base does not end in one) + name; null when it cannot.
RELICLOAD_API FILE* fopen1(const char* name, const char* mode);
// A buffer's address as a number, for callers that hand addresses on as integers.
RELICLOAD_API intptr_t DLPtrToLong(const void* pointer);

// Old servers, tables, groups, departments (sorted record files below the base's DATA folder).
RELICLOAD_API int DLsrvr_open();
RELICLOAD_API int DLsrvr_first(void* record);
RELICLOAD_API int DLsrvr_next(void* record);
RELICLOAD_API void DLsrvr_close();
RELICLOAD_API int DLtabl_open();
RELICLOAD_API int DLtabl_first(void* record);
RELICLOAD_API int DLtabl_next(void* record);
RELICLOAD_API void DLtabl_close();
RELICLOAD_API int DLgrp_open();
RELICLOAD_API int DLgrp_first(void* record);
RELICLOAD_API int DLgrp_next(void* record);
RELICLOAD_API void DLgrp_close();
RELICLOAD_API int DLdept_open();
RELICLOAD_API int DLdept_first(void* record);
RELICLOAD_API int DLdept_next(void* record);
RELICLOAD_API int DLdept_get(void* record);   // the number in bytes 2 and 3 of the buffer
RELICLOAD_API void DLdept_close();
// The extras of the department read last: ticket printer, then a 16-bit flags word (bit 0 quantity
// with decimals, bit 1 account).
RELICLOAD_API extern unsigned char DLDeptSupp[3];
// A buffer of the library that holds one server record.
RELICLOAD_API extern void* pDLServer;
RELICLOAD_API dept_def* GetOrv3Dept(const void* oldRecord);
RELICLOAD_API srvr_def* GetOrv3Server();
// Card numbers packed two digits a byte (count digits, 20 for a card) and back.
RELICLOAD_API void DLcard_pack(const char* digits, unsigned char* out, int count);
RELICLOAD_API void DLcard_unpack(const unsigned char* packed, char* out, int count);

// Old products ("DATA\PROD", 156-byte records keyed by the PLU as "%08lx") and barcodes ("DATA\BARC").
RELICLOAD_API int DLprod_open();
RELICLOAD_API int DLprod_first(void* record);
RELICLOAD_API int DLprod_next(void* record);
RELICLOAD_API int DLprod_close();
RELICLOAD_API int DLbarc_open();
RELICLOAD_API int DLbarc_first(void* record);
RELICLOAD_API int DLbarc_next(void* record);
RELICLOAD_API int DLbarc_close();
RELICLOAD_API prod_def* GetOrv8Prod(const void* oldRecord);   // null for PLUs of 999800 and above

// Not available (see above).
RELICLOAD_API int DLcfgsys_load();
RELICLOAD_API cfgsys_def* GetOrv3cfgsys();
RELICLOAD_API int DLcfgtill_load1(int mode, int till);
RELICLOAD_API cfgtill_def* GetOrv3cfgtill();
RELICLOAD_API int DLcfgprt_load1(int till);
RELICLOAD_API int GetOrv3prt_cnt();
RELICLOAD_API cfgprt_def* GetOrv3cfgprt(int i);
RELICLOAD_API void DLcfgprt_close();
RELICLOAD_API int DLplumod_load();
RELICLOAD_API plumod2_def* GetOrv3plumod(int i);
RELICLOAD_API int DLsched_init0(int plan);
RELICLOAD_API int GetOrv3nsched();
RELICLOAD_API schedule_def* GetOrv3psched(int i);
RELICLOAD_API void DLschedCloseDown();
RELICLOAD_API int DLpaymeth_load();
RELICLOAD_API paymeth_def* GetOrv3paymeth(int i);
RELICLOAD_API int DLpreset_load(int screen);
RELICLOAD_API preset2_def* GetOrv3preset(int i);
RELICLOAD_API int DLfuncctrl_load();
RELICLOAD_API funcctrl2_def* GetOrv3funcctrl(int i);
RELICLOAD_API int DLkmac_get(int file, int macro, char* buffer, int length);
RELICLOAD_API int DLexch_load();
RELICLOAD_API forex_def* GetOrv3forex(int i);
RELICLOAD_API int DLprom_load(int file);
RELICLOAD_API promdet_def* GetOrv3proms(int i);

}  // extern "C"

}  // namespace brenlo::oldload
