// CDevBioFP: the till's binding of a fingerprint library. The till links none: at start-up it picks one
// by its settings, loads it by path and binds every BioFP_ entry point by name; from then on every call
// goes through the call-throughs here, which answer a harmless default while nothing is bound.
//
// Libraries (below the installation root): "FPLINUX" (section KWNET, default 0) nonzero loads
// "Exe/DevFingerFP.so" (readers through libfprint); else "VF6" 0 loads "Exe/BinnBio/DevFinger16.so"
// ("VF2016" nonzero, the default) or "DevFinger15" by name ("VF2016" 0), falling back to
// "Exe/BinnBioVF6/DevFingerVF.so", which "VF6" nonzero loads at once.
#pragma once
#include <cstdint>
#include <string>

#include "devices/fingerprint/BioFP.h"

class CDevBioFP {
 public:
  // The entry points in the order Bind looks them up.
  struct Entries {
    decltype(&BioFP_GetError) GetError = nullptr;
    decltype(&BioFP_GetScannerCount) GetScannerCount = nullptr;
    decltype(&BioFP_GetScannerName) GetScannerName = nullptr;
    decltype(&BioFP_Init) Init = nullptr;
    decltype(&BioFP_Close) Close = nullptr;
    decltype(&BioFP_Start) Start = nullptr;
    decltype(&BioFP_Stop) Stop = nullptr;
    decltype(&BioFP_IsFingerDown) IsFingerDown = nullptr;
    decltype(&BioFP_IsScanned) IsScanned = nullptr;
    decltype(&BioFP_ScanReset) ScanReset = nullptr;
    decltype(&BioFP_FPDataAddFromOldFile) FPDataAddFromOldFile = nullptr;
    decltype(&BioFP_RecordStart) RecordStart = nullptr;
    decltype(&BioFP_RecordUse) RecordUse = nullptr;
    decltype(&BioFP_RecordTry) RecordTry = nullptr;
    decltype(&BioFP_RecordEnd) RecordEnd = nullptr;
    decltype(&BioFP_RecordRelease) RecordRelease = nullptr;
    decltype(&BioFP_RecordCount) RecordCount = nullptr;
    decltype(&BioFP_RecordStoreRegister) RecordStoreRegister = nullptr;
    decltype(&BioFP_RecordUpdateRegister) RecordUpdateRegister = nullptr;
    decltype(&BioFP_ImageToHBITMAP) ImageToHBITMAP = nullptr;
    decltype(&BioFP_ImageToFile) ImageToFile = nullptr;
    decltype(&BioFP_RemoveID) RemoveID = nullptr;
    decltype(&BioFP_ScriptID) ScriptID = nullptr;
    decltype(&BioFP_ScriptAll) ScriptAll = nullptr;
    decltype(&BioFP_ScriptAllAdd) ScriptAllAdd = nullptr;
    decltype(&BioFP_RegisterCheckId) RegisterCheckId = nullptr;
    decltype(&BioFP_RegisterLoad) RegisterLoad = nullptr;
    decltype(&BioFP_RegisterRelease) RegisterRelease = nullptr;
    decltype(&BioFP_Util) Util = nullptr;
    decltype(&BioFP_Identify) Identify = nullptr;
    decltype(&BioFP_IdentifyN) IdentifyN = nullptr;
    decltype(&BioFP_IdentifyCheck) IdentifyCheck = nullptr;
    decltype(&BioFP_Diag) Diag = nullptr;
    decltype(&BioFP_PushDataPoll) PushDataPoll = nullptr;
    decltype(&BioFP_ListAll) ListAll = nullptr;
    decltype(&BioFP_RegisterToFlatFile) RegisterToFlatFile = nullptr;
    decltype(&BioFP_RegisterLoadFromFlatFile) RegisterLoadFromFlatFile = nullptr;
    // Optional, not one of the interface's: the share of the data master for the push.
    decltype(&BioFP_SetShareRoot) SetShareRoot = nullptr;
  };
  // The entry points' names without "BioFP_", in Bind's order (37).
  static const char* const kEntryNames[];
  static constexpr int kEntryCount = 37;

  // Loads the library the settings choose (logging "CDevBioFP::LoadDll ..."); 1 when one loaded.
  static int LoadDll();
  // Loads and binds every entry point; 0 (the library freed) when one is missing.
  static int Bind();
  // The entry missing at the last Bind ("Start" until a Bind names another, and when no library loaded).
  static const std::string& MissingEntry();
  // Binds entry points the caller holds (a scripted library of a tool or test); null unbinds.
  static void BindEntries(const Entries* entries);
  static bool Loaded();   // bound

  // "BIOPROCMODE" (0: Util(5, 0); 2: Util(4, 1); other: Util(4, 0)), then BioFP_Init; 0 unbound.
  static int Init(int mode, const std::string& root, int till);

  // The call-throughs. Unbound: 0 or nothing, GetError -1 with "CDevBioFP not initialized",
  // GetScannerName "".
  static int GetError(std::string& text);
  static int GetScannerCount();
  static std::string GetScannerName();
  static int Close();
  static int Start();
  static int Stop();
  static int IsFingerDown();
  static int IsScanned();
  static int ScanReset();
  static int FPDataAddFromOldFile(const char* path);
  static int RecordStart();
  static int RecordUse();
  static int RecordTry();
  static int RecordEnd();
  static int RecordRelease();
  static int RecordCount();
  static int RecordStoreRegister(uint32_t id, uint16_t role);
  static int RecordUpdateRegister(uint32_t id, uint16_t role, uint16_t digit);
  static int ImageToHBITMAP(void*& bitmap);
  static int ImageToFile(const char* path);
  static int RemoveID(uint32_t id, uint16_t role, int writeScript);
  static int ScriptID(const char* path, uint32_t id, uint16_t role);
  static int ScriptAll(const char* path);
  static int ScriptAllAdd(const char* path);
  static int RegisterCheckId(uint32_t id, uint16_t role);
  static int RegisterLoad(const char* unused);
  static int RegisterRelease();
  static int Util(int type, int value);
  static int Identify(uint32_t& id, int mask, const char* file);
  static int IdentifyN(uint32_t* ids, int* count, int mask, const char* file);
  static uint32_t IdentifyCheck(uint16_t mask);
  static int Diag(uint32_t flags, uint32_t unused);
  // The push of the pending templates to the data master; its computer name given (none on the data
  // master) only when it is letters, digits and "-", its share root handed to the library first.
  static int PushDataPoll(const char* machine);
  static int ListAll(const char* path, uint16_t role, int counts);
  static int RegisterToFlatFile(const char* path);
  static int RegisterLoadFromFlatFile(const char* path);
};

// The search-path edits of the library choice on a "PATH" value (folders separated by ";").
std::string BioPathAdd(const std::string& value, const std::string& folder);
std::string BioPathRemove(const std::string& value, const std::string& folder);

// Scanning on and off around what accepts a finger (the input layer polls while on), and the
// thresholds of the settings ("BIOFP_THRESHOLD", "BIOFP_THRESHOLD_REL") handed to the library.
int BioScanStart();
int BioScanStop();
void BioApplyThresholds();
