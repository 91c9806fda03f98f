// The fingerprint libraries' C interface: every library (DevFinger16, DevFingerVF, DevFingerFP) exports
// these functions under these names, so that a caller loads any one of them by file name and binds each
// entry point by name. Results: 1 success, 0 failure (a code for BioFP_GetError), unless said otherwise.
// IDs are 32-bit person numbers; roles 16-bit (identification tells roles 0 to 31 apart by mask bit);
// digits 1 to 10 (0 means every digit where a command names digits).
#pragma once
#include <cstdint>
#include <string>

extern "C" {
// mode, root folder (null: "C:\Tpro"; an on-disk path is taken as the installation root), till number.
int BioFP_Init(int mode, const char* root, int till);
int BioFP_Close();
int BioFP_GetError(std::string& text);            // the calling thread's last code; its text
int BioFP_GetScannerCount();
const char* BioFP_GetScannerName();   // the library's own text, valid until the scanner changes
int BioFP_Start();
int BioFP_Stop();
int BioFP_IsFingerDown();
int BioFP_IsScanned();
int BioFP_ScanReset();
int BioFP_RecordStart();
int BioFP_RecordRelease();
int BioFP_RecordUse();
int BioFP_RecordTry();
int BioFP_RecordEnd();
int BioFP_RecordCount();
int BioFP_RecordStoreRegister(uint32_t id, uint16_t role);
int BioFP_RecordUpdateRegister(uint32_t id, uint16_t role, uint16_t digit);
int BioFP_FPDataAddFromOldFile(const char* path);
int BioFP_RemoveID(uint32_t id, uint16_t role, int writeScript);
int BioFP_ScriptID(const char* path, uint32_t id, uint16_t role);
int BioFP_ScriptAll(const char* path);
int BioFP_ScriptAllAdd(const char* path);
int BioFPScriptAll(const char* path);
int BioFPScriptID(const char* path, uint32_t id, uint16_t role);
int BioFP_PushDataPoll(const char* machine);      // null or "": this till is the data master
int BioFP_ListAll(const char* path, uint16_t role, int counts);
int BioFP_RegisterLoad(const char* unused);
int BioFP_RegisterRelease();
int BioFP_RegisterCheckId(uint32_t id, uint16_t role);
int BioFP_RegisterToFlatFile(const char* path);
int BioFP_RegisterLoadFromFlatFile(const char* path);
int BioFP_Identify(uint32_t& id, int mask, const char* templateFile);
int BioFP_IdentifyN(uint32_t* ids, int* count, int mask, const char* templateFile);
uint32_t BioFP_IdentifyCheck(uint16_t mask);
int BioFP_ImageToFile(const char* path);
int BioFP_ImageToHBITMAP(void*& bitmap);
int BioFP_Diag(uint32_t flags, uint32_t unused);
// type 1 the matching threshold, 2 the relative one, 3 every row enciphered again, 4 and 5 the processing
// mode, 6 the recordings that follow enrol (value 1) or identify (0): a reader that enrols and identifies
// by separate operations (DevFingerFP) must know before the first scan; the others ignore it.
int BioFP_Util(int type, int value);
// Not one of the interface's entry points: the on-disk root of another computer's share, for the push
// to the data master (the library resolves "\\NAME\Tpro" through it). Bound when present.
void BioFP_SetShareRoot(const char* computer, const char* diskRoot);
}
