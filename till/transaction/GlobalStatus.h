// The till status of the data exchange as the transaction uses it.
#pragma once

class CGlobalStatus {
 public:
  // Whether transactions are posted to the back office as XML records.
  static bool UsePexonBOS();
  static void SetUsePexonBOS(bool on);
};
