// The fingerprint reader library. None is on this machine: the library counts as not loaded unless a
// test loads the simulator, which reports the finger state and scans that the test sets.
#pragma once

class CDevBioFP {
 public:
  static bool Loaded();
  static void SimLoad(bool loaded);
  static int FingerDown();          // current finger-down state
  static bool ScanComplete();       // a finished scan is reported
  static void SimSet(int fingerDown, bool scanComplete);
  static void RecordStart() {}
};

int BioIdentifyUser();              // server number, 0 when nobody was identified
void BioScanStart();
void BioScanStop();
