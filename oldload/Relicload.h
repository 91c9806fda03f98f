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
// Loaders answer 0 when their file was read (DLexch_load: 1); converters give null for an empty entry
// or a number out of range. Nothing is logged: every failure is a result or a null.
//
// Text files are read in binary, CR LF or LF, numbers in the C locale. Loaded tables hold no address:
// where an old record held a pointer (a time-plan entry's action text at +48, a printer's type table
// at +93) it holds a 32-bit handle of a table the loader owns, read through DLHandleData.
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

// Stride of the exported tables' entries.
inline constexpr int kPluModEntry = 30, kPayMethEntry = 30, kPresetEntry = 6, kPromEntry = 38, kMMEntry = 38,
                     kExchEntry = 27, kFuncCtrlEntry = 15, kSchedEntry = 60, kPrinterEntry = 213,
                     kLoyaltySize = 68, kCfgTillMain = 745, kCfgTillExtension = 3234;

extern "C" {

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

// The bytes of a table the loader owns (a time-plan action text ended by a zero byte, a printer-type
// table ended by an empty key); null for 0 or a handle no longer held.
RELICLOAD_API const void* DLHandleData(uint32_t handle);

// System and till configuration: "DATA\CFGSYS.DAT" (0; 1 missing, 2 short, 3 fewer than six rates, 4
// fewer than five values on line 9) and "DATA\CFGT%03d.DAT" (0; 1 missing, -1 short, -63 no
// signature). The copies: the system record, and the till record with TillNo the current number.
RELICLOAD_API extern cfgsys_def DLcfgsys;
RELICLOAD_API extern unsigned char DLcfgtill[kCfgTillMain + kCfgTillExtension];
RELICLOAD_API int DLcfgsys_load();
RELICLOAD_API cfgsys_def* GetOrv3cfgsys();
RELICLOAD_API int DLcfgtill_load1(int withExtension, int till);
RELICLOAD_API cfgtill_def* GetOrv3cfgtill();

// Printers of a till: "DATA\CFGP%03d.DAT" with the remote numbers of the old settings file's
// "[RMDEV]" and the type tables of "DATA\PRINTER.DEF" (0; -77 missing, 2 no memory, 1 no settings
// file). DLcfgprt holds DLprt_cnt records of 213 bytes (null when none is held); the copy of record i
// is 221 bytes with TillNo the current number (null out of range).
RELICLOAD_API extern unsigned char* DLcfgprt;
RELICLOAD_API extern int32_t DLprt_cnt;
RELICLOAD_API int DLcfgprt_load1(int till);
RELICLOAD_API int GetOrv3prt_cnt();
RELICLOAD_API cfgprt_def* GetOrv3cfgprt(int i);
RELICLOAD_API void DLcfgprt_close();

// The fixed-format files below "DATA", each into its exported table (layouts in the loaders).
RELICLOAD_API extern unsigned char DLplumod[10 * kPluModEntry];
RELICLOAD_API extern unsigned char DLpaymeth[17 * kPayMethEntry];
RELICLOAD_API extern unsigned char DLpreset[99 * kPresetEntry];
RELICLOAD_API extern unsigned char DLproms[9 * kPromEntry];
RELICLOAD_API extern unsigned char DLmm[50 * kMMEntry];
RELICLOAD_API extern unsigned char DLexch[9 * kExchEntry];
RELICLOAD_API extern unsigned char DLloyalty[kLoyaltySize];
RELICLOAD_API extern unsigned char DLfuncctrl[100 * kFuncCtrlEntry];
RELICLOAD_API extern int32_t DLnsched;
RELICLOAD_API extern unsigned char* DLpsched;   // DLnsched entries of 60 bytes; null when none is loaded

RELICLOAD_API int DLplumod_load();               // 0; 2 fewer than nine lines; 1 missing
RELICLOAD_API int DLpaymeth_load();              // 0; 1 missing
RELICLOAD_API int DLpreset_load(int screen);     // 0; 1 neither PRESETn.DAT nor PRESET.DAT (0: KbNo)
RELICLOAD_API int DLmm_load();                   // 0; -1 missing
RELICLOAD_API int DLexch_load();                 // 1; 0 missing
RELICLOAD_API int DLload_loyalty();              // 0; -1 missing or no valid first line
RELICLOAD_API int DLfuncctrl_load();             // 0; 1 missing
RELICLOAD_API int DLkmac_get(int file, int macro, char* buffer, int length);   // 0; 1 no text; -1 missing
RELICLOAD_API int DLprom_load(int file);         // 0; 1 missing
RELICLOAD_API int DLsched_init0(int plan);       // 0; 1 missing; 999 a plan still loaded; 2 no memory
RELICLOAD_API int DLsched_init();                // plan 0
RELICLOAD_API void DLschedCloseDown();

// Converters of the loaded entries (null for an empty entry or a number out of range).
RELICLOAD_API plumod2_def* GetOrv3plumod(int i);
RELICLOAD_API paymeth_def* GetOrv3paymeth(int i);
RELICLOAD_API preset2_def* GetOrv3preset(int i);
RELICLOAD_API mixmatch2_def* GetOrv3mm(int i);
RELICLOAD_API forex_def* GetOrv3forex(int i);
RELICLOAD_API funcctrl2_def* GetOrv3funcctrl(int i);
RELICLOAD_API promdet_def* GetOrv3proms(int i);
RELICLOAD_API schedule_def* GetOrv3psched(int i);
RELICLOAD_API int GetOrv3nsched();
RELICLOAD_API unsigned char* GetOrv3loyalty();   // DLloyalty itself

}  // extern "C"

}  // namespace brenlo::oldload
