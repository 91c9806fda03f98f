#include "till/peripherals/BioFP.h"

#include <atomic>

namespace {
std::atomic<bool> g_BioLoaded{false};
std::atomic<int> g_BioFinger{0};
std::atomic<bool> g_BioScan{false};
}  // namespace

bool CDevBioFP::Loaded() { return g_BioLoaded; }
void CDevBioFP::SimLoad(bool loaded) { g_BioLoaded = loaded; }
int CDevBioFP::FingerDown() { return g_BioFinger; }
bool CDevBioFP::ScanComplete() { return g_BioScan; }
void CDevBioFP::SimSet(int fingerDown, bool scanComplete) {
  g_BioFinger = fingerDown;
  g_BioScan = scanComplete;
}

int BioIdentifyUser() { return 0; }
void BioScanStart() {}
void BioScanStop() {}
