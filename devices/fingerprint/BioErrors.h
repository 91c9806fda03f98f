// The fingerprint libraries' error codes, their texts, the calling thread's last code and the stored
// text of the last failed initialisation.
#pragma once
#include <string>

namespace biofp {

enum Code {
  kOk = 0,
  kNoScanners = -1000,
  kNoScan = -1010,
  kTooMany = -1011,
  kBadExtraction = -1020,
  kNoMatch = -1030,
  kNoData = -1040,
  kNoOutput = -1050,
  kNoInput = -1051,
  kBadName = -1060,
  kNotMatched = -1070,
  kTooManyCandidates = -1080,
  kNoRecord = -1090,
  kNoMemory = -9999,
};

// The text of a code (0: none; an SDK code: sdkMessage of it, else "?? error %d").
std::string ErrorText(int code, std::string (*sdkMessage)(int) = nullptr);

// The calling thread's last code (each thread its own).
void SetCode(int code);
int LastCode();

// The stored text (the last failed initialisation's), shared by every thread.
void StoreText(const std::string& text);
std::string TakeStoredText();   // read and emptied

}  // namespace biofp
