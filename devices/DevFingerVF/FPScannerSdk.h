// The VeriFinger SDK that DevFingerVF runs over, as the library calls it: a scanner manager that
// reports scanners plugged and unplugged, finger placement and scanned images through callbacks, the
// extractor (parameter 910) and its generalisation, template records, and a matcher (parameter 200,
// the threshold) that scores the probe against one template at a time. Results are 0 or above for
// success, a negative code for failure.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vfsdk {

struct VObject {
  virtual ~VObject() = default;
};
using VHandle = std::shared_ptr<VObject>;

inline constexpr int kExtractorParam = 910;
inline constexpr int kMatcherThreshold = 200;
inline constexpr int kStatusOk = 1;

using TextFn = std::function<void(const std::string& id)>;
using ScannerFn = std::function<void()>;
using ImageFn = std::function<void(const VHandle& image)>;

class FPScannerSdk {
 public:
  virtual ~FPScannerSdk() = default;
  virtual int FPScannerManInitialize() = 0;
  virtual int FPScannerManUninitialize() = 0;
  virtual int FPScannerManGetScannerCount(int& count) = 0;
  virtual int FPScannerManSetScannerAddedCallbackA(TextFn added) = 0;
  virtual int FPScannerManSetScannerRemovedCallbackA(TextFn removed) = 0;
  virtual int FPScannerManGetScanner(int index, VHandle& scanner) = 0;
  virtual int FPScannerManGetScannerByIdA(const std::string& id, VHandle& scanner) = 0;
  virtual int FPScannerGetIdA(const VHandle& scanner, std::string& id) = 0;
  virtual int FPScannerSetFingerPlacedCallback(const VHandle& scanner, ScannerFn placed) = 0;
  virtual int FPScannerSetFingerRemovedCallback(const VHandle& scanner, ScannerFn removed) = 0;
  virtual int FPScannerSetImageScannedCallback(const VHandle& scanner, ImageFn scanned) = 0;
  virtual int FPScannerStartCapturing(const VHandle& scanner) = 0;
  virtual int FPScannerStopCapturing(const VHandle& scanner) = 0;
  virtual int NImageClone(const VHandle& image, VHandle& copy) = 0;
  virtual int NfeCreate(VHandle& extractor) = 0;
  virtual int NTypeSetParameterA(const VHandle& object, int part, int parameter, int value) = 0;
  virtual int NfeExtract(const VHandle& extractor, const VHandle& image, int& status, VHandle& templ) = 0;
  virtual int NfeGeneralize(const VHandle& extractor, const std::vector<VHandle>& templates, VHandle& merged,
                            int& baseIndex) = 0;
  virtual int NFRecordCreateFromMemory(const uint8_t* bytes, size_t length, VHandle& record) = 0;
  virtual int NFRecordGetSize(const VHandle& record, size_t& size) = 0;
  virtual int NFRecordSaveToMemory(const VHandle& record, uint8_t* buffer, size_t size, size_t& written) = 0;
  virtual int NFRecordClone(const VHandle& record, VHandle& copy) = 0;
  virtual int NfmCreate(VHandle& matcher) = 0;
  virtual int NfmIdentifyStart(const VHandle& matcher, const uint8_t* probe, size_t length) = 0;
  virtual int NfmIdentifyNext(const VHandle& matcher, const uint8_t* templ, size_t length, int& score) = 0;
  virtual int NfmIdentifyEnd(const VHandle& matcher) = 0;
  virtual int NImageFormatSaveImageToFileA(const VHandle& image, const std::string& path) = 0;
  virtual std::string NErrorGetDefaultMessageA(int code) = 0;
};

FPScannerSdk& Sdk();

}  // namespace vfsdk
