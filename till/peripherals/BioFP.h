// The fingerprint reader library. None is on this machine: the library counts as not loaded unless a
// test loads the simulator, which reports the finger state and scans that the test sets.
#pragma once

#include <cstdint>
#include <string>

class CDevBioFP {
 public:
  static bool Loaded();
  static void SimLoad(bool loaded);
  static int FingerDown();          // current finger-down state
  static bool ScanComplete();       // a finished scan is reported
  static void SimSet(int fingerDown, bool scanComplete);
  static void RecordStart() {}
  // The library's record update of a template that a change script names (identity, role, finger):
  // 1 taken; 0 when no library is loaded (logged once). The simulator keeps the last one.
  static int RecordUpdateRegister(int identity, int role, int finger);
  static void SimLastUpdate(int& identity, int& role, int& finger);

  // The fingerprint library's functions. Each wrapper calls the bound library's function of the same
  // name; with none bound it returns 0 and GetError gives -1 and "CDevBioFP not initialized".
  struct Library {
    int (*getError)(int* code, std::string* text) = nullptr;
    int (*recordUse)() = nullptr;
    int (*identifyN)(uint32_t* ids, int* count, int a, int b) = nullptr;   // ids has room for *count
    int (*removeId)(uint32_t id, int bioClass, int flag) = nullptr;
    int (*diag)(int a, int b) = nullptr;
    int (*registerCheckId)(uint32_t id, int role) = nullptr;
    int (*registerToFlatFile)(const char* file) = nullptr;
  };
  // Binds a library (null unbinds); the library outlives the binding.
  static void Bind(const Library* library);
  static int GetError(int& code, std::string& text);
  static int RecordUse();
  static int IdentifyN(uint32_t* ids, int* count, int a, int b);
  static int RemoveID(uint32_t id, int bioClass, int flag);
  static int Diag(int a, int b);
  static int RegisterCheckId(uint32_t id, int role);
  static int RegisterToFlatFile(const char* file);
};

int BioIdentifyUser();              // server number, 0 when nobody was identified
void BioScanStart();
void BioScanStop();
