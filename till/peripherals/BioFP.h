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
  // The library's record update of a template that a change script names (identity, role, finger):
  // 1 taken; 0 when no library is loaded (logged once). The simulator keeps the last one.
  static int RecordUpdateRegister(int identity, int role, int finger);
  static void SimLastUpdate(int& identity, int& role, int& finger);
};

int BioIdentifyUser();              // server number, 0 when nobody was identified
void BioScanStart();
void BioScanStop();
