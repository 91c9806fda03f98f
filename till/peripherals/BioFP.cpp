#include "till/peripherals/BioFP.h"

#include <atomic>

#include "till/base/Log.h"

namespace {
std::atomic<bool> g_BioLoaded{false};
std::atomic<int> g_BioFinger{0};
std::atomic<bool> g_BioScan{false};
std::atomic<int> g_BioUpdate[3] = {{0}, {0}, {0}};
std::atomic<const CDevBioFP::Library*> g_BioLibrary{nullptr};
}  // namespace

bool CDevBioFP::Loaded() { return g_BioLoaded; }
void CDevBioFP::SimLoad(bool loaded) { g_BioLoaded = loaded; }
int CDevBioFP::FingerDown() { return g_BioFinger; }
bool CDevBioFP::ScanComplete() { return g_BioScan; }
void CDevBioFP::SimSet(int fingerDown, bool scanComplete) {
  g_BioFinger = fingerDown;
  g_BioScan = scanComplete;
}

int CDevBioFP::RecordUpdateRegister(int identity, int role, int finger) {
  if (!g_BioLoaded) {
    if (LogOnce("CDevBioFP::RecordUpdateRegister: no library"))
      LogPrintf("CDevBioFP::RecordUpdateRegister: no fingerprint library loaded");
    return 0;
  }
  g_BioUpdate[0] = identity;
  g_BioUpdate[1] = role;
  g_BioUpdate[2] = finger;
  return 1;
}

void CDevBioFP::SimLastUpdate(int& identity, int& role, int& finger) {
  identity = g_BioUpdate[0];
  role = g_BioUpdate[1];
  finger = g_BioUpdate[2];
}

void CDevBioFP::Bind(const Library* library) { g_BioLibrary = library; }

int CDevBioFP::GetError(int& code, std::string& text) {
  const Library* lib = g_BioLibrary;
  if (!lib || !lib->getError) {
    code = -1;
    text = "CDevBioFP not initialized";
    return 0;
  }
  return lib->getError(&code, &text);
}

int CDevBioFP::RecordUse() {
  const Library* lib = g_BioLibrary;
  return lib && lib->recordUse ? lib->recordUse() : 0;
}

int CDevBioFP::IdentifyN(uint32_t* ids, int* count, int a, int b) {
  const Library* lib = g_BioLibrary;
  return lib && lib->identifyN ? lib->identifyN(ids, count, a, b) : 0;
}

int CDevBioFP::RemoveID(uint32_t id, int bioClass, int flag) {
  const Library* lib = g_BioLibrary;
  return lib && lib->removeId ? lib->removeId(id, bioClass, flag) : 0;
}

int CDevBioFP::Diag(int a, int b) {
  const Library* lib = g_BioLibrary;
  return lib && lib->diag ? lib->diag(a, b) : 0;
}

int CDevBioFP::RegisterCheckId(uint32_t id, int role) {
  const Library* lib = g_BioLibrary;
  return lib && lib->registerCheckId ? lib->registerCheckId(id, role) : 0;
}

int CDevBioFP::RegisterToFlatFile(const char* file) {
  const Library* lib = g_BioLibrary;
  return lib && lib->registerToFlatFile ? lib->registerToFlatFile(file) : 0;
}

int BioIdentifyUser() { return 0; }
void BioScanStart() {}
void BioScanStop() {}
