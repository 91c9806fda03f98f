#include "till/peripherals/BioFP.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"

namespace {

CDevBioFP::Entries g_Bound;                 // the library's, filled by Bind
std::atomic<const CDevBioFP::Entries*> g_Entries{nullptr};
std::string g_Missing = "Start";
void* g_Library = nullptr;
std::mutex g_BioScanLock;
std::atomic<bool> g_BioScanStarted{false};

const CDevBioFP::Entries* E() { return g_Entries.load(); }

int Setting(const char* key, int value) {
  IniGetInt("KWNET", key, &value);
  return value;
}

void PathEdit(bool add, const std::string& folder) {
  const char* now = std::getenv("PATH");
  const std::string value = now ? now : "";
  const std::string edited = add ? BioPathAdd(value, folder) : BioPathRemove(value, folder);
  if (edited != value) ::setenv("PATH", edited.c_str(), 1);
}

std::string Root() { return brenlo::paths::InstallRoot(); }

void* LoadLibrary(const std::string& absolute) { return brenlo::dynlib::LoadPath(absolute); }

}  // namespace

const char* const CDevBioFP::kEntryNames[] = {
    "GetError",        "GetScannerCount", "GetScannerName",      "Init",
    "Close",           "Start",           "Stop",                "IsFingerDown",
    "IsScanned",       "ScanReset",       "FPDataAddFromOldFile", "RecordStart",
    "RecordUse",       "RecordTry",       "RecordEnd",           "RecordRelease",
    "RecordCount",     "RecordStoreRegister", "RecordUpdateRegister", "ImageToHBITMAP",
    "ImageToFile",     "RemoveID",        "ScriptID",            "ScriptAll",
    "ScriptAllAdd",    "RegisterCheckId", "RegisterLoad",        "RegisterRelease",
    "Util",            "Identify",        "IdentifyN",           "IdentifyCheck",
    "Diag",            "PushDataPoll",    "ListAll",             "RegisterToFlatFile",
    "RegisterLoadFromFlatFile",
};

std::string BioPathAdd(const std::string& value, const std::string& folder) {
  if (value.find(folder) != std::string::npos) return value;
  return value + ";" + folder;
}

std::string BioPathRemove(const std::string& value, const std::string& folder) {
  const std::string between = ";" + folder + ";";
  size_t at = value.find(between);
  if (at != std::string::npos) return value.substr(0, at) + value.substr(at + folder.size() + 1);
  const std::string tail = ";" + folder;
  if (value.size() >= tail.size() && value.compare(value.size() - tail.size(), tail.size(), tail) == 0)
    return value.substr(0, value.size() - folder.size());
  const std::string head = folder + ";";
  if (value.compare(0, head.size(), head) == 0) return value.substr(head.size());
  return value;
}

int CDevBioFP::LoadDll() {
  const std::string root = Root();
  PathEdit(true, "C:\\Tpro\\Exe");
  const int vf6 = Setting("VF6", 0);
  const int vf2016 = Setting("VF2016", 1);
  if (Setting("FPLINUX", 0) != 0) {
    g_Library = LoadLibrary(root + "/Exe/DevFingerFP.so");
    LogPrintf("CDevBioFP::LoadDll %d %d %s %d", vf6, vf2016, "DevFingerFP.so", g_Library ? 1 : 0);
    return g_Library ? 1 : 0;
  }
  if (vf6 == 0) {
    PathEdit(true, "C:\\Tpro\\Exe\\BinnBio");
    const char* name = vf2016 ? "DevFinger16.Dll" : "DevFinger15.Dll";
    // DevFinger15 is another system's library: it is only ever tried by its name.
    g_Library = vf2016 ? LoadLibrary(root + "/Exe/BinnBio/DevFinger16.so") : brenlo::dynlib::Load("libDevFinger15.so");
    LogPrintf("CDevBioFP::LoadDll %d %d %s %d %d", vf6, vf2016, name, g_Library ? 1 : 0, g_Library ? 0 : 126);
    if (g_Library) return 1;
  }
  PathEdit(false, "C:\\Tpro\\Exe\\BinnBio");
  PathEdit(true, "C:\\Tpro\\Exe\\BinnBioVF6");
  g_Library = LoadLibrary(root + "/Exe/BinnBioVF6/DevFingerVF.so");
  LogPrintf("CDevBioFP::LoadDll %d %d %s %d", vf6, vf2016, "DevFingerVF.Dll", g_Library ? 1 : 0);
  return g_Library ? 1 : 0;
}

int CDevBioFP::Bind() {
  g_Missing = "Start";
  g_Entries = nullptr;
  if (!LoadDll()) return 0;
  Entries e;
  void** slots = reinterpret_cast<void**>(&e);
  static_assert(sizeof(Entries) == (kEntryCount + 1) * sizeof(void*), "one slot per entry point");
  for (int i = 0; i < kEntryCount; ++i) {
    slots[i] = brenlo::dynlib::Symbol(g_Library, (std::string("BioFP_") + kEntryNames[i]).c_str());
    if (!slots[i]) {
      g_Missing = kEntryNames[i];
      brenlo::dynlib::Unload(g_Library);
      g_Library = nullptr;
      return 0;
    }
  }
  e.SetShareRoot = reinterpret_cast<decltype(e.SetShareRoot)>(brenlo::dynlib::Symbol(g_Library, "BioFP_SetShareRoot"));
  g_Bound = e;
  g_Entries = &g_Bound;
  return 1;
}

const std::string& CDevBioFP::MissingEntry() { return g_Missing; }
void CDevBioFP::BindEntries(const Entries* entries) { g_Entries = entries; }
bool CDevBioFP::Loaded() { return E() != nullptr; }

int CDevBioFP::Init(int mode, const std::string& root, int till) {
  const Entries* e = E();
  if (!e || !e->Init) return 0;
  const int procMode = Setting("BIOPROCMODE", 0);
  if (e->Util) {
    if (procMode == 0) e->Util(5, 0);
    else e->Util(4, procMode == 2 ? 1 : 0);
  }
  return e->Init(mode, root.c_str(), till);
}

int CDevBioFP::GetError(std::string& text) {
  const Entries* e = E();
  if (!e || !e->GetError) {
    text = "CDevBioFP not initialized";
    return -1;
  }
  return e->GetError(text);
}

std::string CDevBioFP::GetScannerName() {
  const Entries* e = E();
  const char* name = e && e->GetScannerName ? e->GetScannerName() : nullptr;
  return name ? name : "";
}

#define BIO_CALL0(name)                           \
  int CDevBioFP::name() {                         \
    const Entries* e = E();                       \
    return e && e->name ? e->name() : 0;          \
  }
BIO_CALL0(GetScannerCount)
BIO_CALL0(Close)
BIO_CALL0(Start)
BIO_CALL0(Stop)
BIO_CALL0(IsFingerDown)
BIO_CALL0(IsScanned)
BIO_CALL0(ScanReset)
BIO_CALL0(RecordStart)
BIO_CALL0(RecordUse)
BIO_CALL0(RecordTry)
BIO_CALL0(RecordEnd)
BIO_CALL0(RecordRelease)
BIO_CALL0(RecordCount)
BIO_CALL0(RegisterRelease)
#undef BIO_CALL0

#define BIO_CALL(ret, name, params, args)         \
  ret CDevBioFP::name params {                    \
    const Entries* e = E();                       \
    return e && e->name ? e->name args : 0;       \
  }
BIO_CALL(int, FPDataAddFromOldFile, (const char* path), (path))
BIO_CALL(int, RecordStoreRegister, (uint32_t id, uint16_t role), (id, role))
BIO_CALL(int, ImageToHBITMAP, (void*& bitmap), (bitmap))
BIO_CALL(int, ImageToFile, (const char* path), (path))
BIO_CALL(int, RemoveID, (uint32_t id, uint16_t role, int writeScript), (id, role, writeScript))
BIO_CALL(int, ScriptID, (const char* path, uint32_t id, uint16_t role), (path, id, role))
BIO_CALL(int, ScriptAll, (const char* path), (path))
BIO_CALL(int, ScriptAllAdd, (const char* path), (path))
BIO_CALL(int, RegisterCheckId, (uint32_t id, uint16_t role), (id, role))
BIO_CALL(int, RegisterLoad, (const char* unused), (unused))
BIO_CALL(int, Util, (int type, int value), (type, value))
BIO_CALL(int, Identify, (uint32_t& id, int mask, const char* file), (id, mask, file))
BIO_CALL(int, IdentifyN, (uint32_t* ids, int* count, int mask, const char* file), (ids, count, mask, file))
BIO_CALL(uint32_t, IdentifyCheck, (uint16_t mask), (mask))
BIO_CALL(int, Diag, (uint32_t flags, uint32_t unused), (flags, unused))
BIO_CALL(int, ListAll, (const char* path, uint16_t role, int counts), (path, role, counts))
BIO_CALL(int, RegisterToFlatFile, (const char* path), (path))
BIO_CALL(int, RegisterLoadFromFlatFile, (const char* path), (path))
#undef BIO_CALL

int CDevBioFP::RecordUpdateRegister(uint32_t id, uint16_t role, uint16_t digit) {
  const Entries* e = E();
  if (!e || !e->RecordUpdateRegister) {
    if (LogOnce("CDevBioFP::RecordUpdateRegister: no library"))
      LogPrintf("CDevBioFP::RecordUpdateRegister: no fingerprint library loaded");
    return 0;
  }
  return e->RecordUpdateRegister(id, role, digit);
}

int CDevBioFP::PushDataPoll(const char* machine) {
  const Entries* e = E();
  if (!e || !e->PushDataPoll) return 0;
  if (machine && *machine) {
    std::string share;
    for (const char* c = machine; *c; ++c)
      if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-') return 0;
    if (e->SetShareRoot && brenlo::paths::ShareRoot(machine, share)) e->SetShareRoot(machine, share.c_str());
  }
  return e->PushDataPoll(machine && *machine ? machine : nullptr);
}

void BioApplyThresholds() {
  int value = 0;
  if (IniGetInt("KWNET", "BIOFP_THRESHOLD", &value) == 0) CDevBioFP::Util(1, value);
  if (IniGetInt("KWNET", "BIOFP_THRESHOLD_REL", &value) == 0) CDevBioFP::Util(2, value);
}

// Every user of the scanner waits while another holds the scanning lock; the start and stop run once
// for any number of calls.
int BioScanStart() {
  { std::lock_guard<std::mutex> wait(g_BioScanLock); }
  if (g_BioScanStarted.exchange(true)) return 1;
  return CDevBioFP::Start();
}

int BioScanStop() {
  { std::lock_guard<std::mutex> wait(g_BioScanLock); }
  if (!g_BioScanStarted.exchange(false)) return 1;
  return CDevBioFP::Stop();
}
