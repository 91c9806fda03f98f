// CDevFPBase: the fingerprint libraries' common front. One process-wide state per library (settings,
// register, locks); every BioFP_ function forwards to the static member of its name. What differs
// between the libraries lies behind CFPDevice (devices/fingerprint/FPDevice.h).
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "devices/fingerprint/FPRegister.h"

struct FPSettings {
  std::string Root = "C:\\Tpro";   // the system's root folder
  int Mode = 0;
  int Till = 0;
  int Threshold = 96;
  int RelThreshold = 0;
};

class __attribute__((visibility("default"))) CDevFPBase {
 public:
  static int Init(int mode, const char* root, int till);
  static int Close();
  static int GetError(std::string& text);
  static int GetError(char* buffer, int size);   // the text cut to size characters; the code
  static int GetScannerCount();
  static const std::string& GetScannerName();
  static int Start();
  static int Stop();
  static int IsFingerDown();
  static int IsScanned();
  static int ScanReset();
  static int RecordStart();
  static int RecordRelease();
  static int RecordUse();
  static int RecordTry();
  static int RecordEnd();
  static int RecordCount();
  static int RecordStoreRegister(uint32_t id, uint16_t role);
  static int RecordUpdateRegister(uint32_t id, uint16_t role, uint16_t digit);
  static int FPDataAddFromOldFile(const char* path);
  static int RemoveID(uint32_t id, uint16_t role, int writeScript);
  static int ScriptID(const char* path, uint32_t id, uint16_t role);
  static int ScriptAll(const char* path);
  static int ScriptAllAdd(const char* path);
  static int PushDataPoll(const char* machine);
  static int ListAll(const char* path, uint16_t role, int counts);
  static int RegisterLoad(const char* unused);
  static int RegisterRelease();
  static int RegisterCheckId(uint32_t id, uint16_t role);
  static int RegisterToFlatFile(const char* path);
  static int RegisterLoadFromFlatFile(const char* path);
  static int Identify(uint32_t& id, int mask, const char* templateFile);
  static int Identify(uint32_t* ids, int* count, int mask, const char* templateFile);
  // A role number: the top bit admits every role, else the single role.
  static uint32_t IdentifyCheck(uint16_t role);
  static uint32_t IdentifyCheckMask(uint32_t mask);
  static int ImageToFile(const char* path);
  static int ImageToHBITMAP(void*& bitmap);
  static int Diag(uint32_t flags, uint32_t unused);
  static int Util(int type, int value);
  static void SetShareRoot(const char* computer, const char* diskRoot);

  // For the library's device and tools.
  static FPSettings Settings();
  static CFPRegister& Register();
  static std::mutex& ScanLock();
  // The pending change script's on-disk path ("%s\Temp\BioMetrics%03d.SQL").
  static std::string PendingScript();
  // Whether a computer name may stand in a share path: letters, digits and "-" only.
  static bool SafeComputerName(const std::string& name);
  // Stores one template under a digit: table row, pending script, register entry.
  static int StoreTemplate(uint16_t role, uint32_t id, uint16_t digit, const std::vector<uint8_t>& templ);
};
