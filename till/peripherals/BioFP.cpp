#include "till/peripherals/BioFP.h"

#include <atomic>

#include "till/base/Log.h"

namespace {
std::atomic<bool> g_BioLoaded{false};
std::atomic<int> g_BioFinger{0};
std::atomic<bool> g_BioScan{false};
std::atomic<int> g_BioUpdate[3] = {{0}, {0}, {0}};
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

int BioIdentifyUser() { return 0; }
void BioScanStart() {}
void BioScanStop() {}
