#include "devices/fingerprint/BioErrors.h"

#include <mutex>

#include "platform/text/Text.h"

namespace biofp {

namespace {
thread_local int t_Code = 0;
std::mutex g_TextMutex;
std::string g_StoredText;
}  // namespace

std::string ErrorText(int code, std::string (*sdkMessage)(int)) {
  switch (code) {
    case kOk: return "";
    case kNoScanners: return "No scanners connected";
    case kNoScan: return "No scan";
    case kTooMany: return "Too many fingers";
    case kBadExtraction: return "Bad extraction status";
    case kNoMatch: return "Fingers don't match";
    case kNoData: return "No such data";
    case kNoOutput: return "Could not open file for output";
    case kNoInput: return "Could not open file for input";
    case kBadName: return "Invalid filename (not FP<id>*)";
    case kNotMatched: return "Fingerprint not matched";
    case kNoRecord: return "Recotd not found";
    case kNoMemory: return "No Memory!";
    default: break;
  }
  std::string text = brenlo::text::Format("?? error %d", code);
  if (sdkMessage) {
    std::string sdk = sdkMessage(code);
    if (!sdk.empty()) text = sdk;
  }
  return text;
}

void SetCode(int code) { t_Code = code; }
int LastCode() { return t_Code; }

void StoreText(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_TextMutex);
  g_StoredText = text;
}

std::string TakeStoredText() {
  std::lock_guard<std::mutex> lock(g_TextMutex);
  std::string text;
  text.swap(g_StoredText);
  return text;
}

}  // namespace biofp
