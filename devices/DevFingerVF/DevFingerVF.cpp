// DevFingerVF: the fingerprint library over the VeriFinger SDK. The scanner manager reports scanners,
// the finger and each scanned image through callbacks; identification walks the register with the
// matcher and ranks the candidates itself (the relative threshold).
#include <atomic>
#include <mutex>

#include "devices/DevFingerVF/FPScannerSdk.h"
#include "devices/DevFingerVF/VFRanking.h"
#include "devices/fingerprint/BioErrors.h"
#include "devices/fingerprint/FPBase.h"
#include "devices/fingerprint/FPDevice.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

using namespace vfsdk;
using biofp::SetCode;

namespace {

constexpr int kExtractionSetting = 39;

// Two locks split the state: deviceMutex_ guards the scanner, its name and the count, while the
// shared ScanLock guards the image, the records and final_. The two flags are atomic because
// callbacks write them without a lock.
class FingerVF : public CFPDevice {
 public:
  std::string SdkMessage(int code) override { return Sdk().NErrorGetDefaultMessageA(code); }

  int Open() override {
    FPScannerSdk& sdk = Sdk();
    int r = sdk.FPScannerManInitialize();
    if (r != 0) {
      biofp::StoreText(brenlo::text::Format("Failed to initialize scanners. Error %d\n", r));
      SetCode(r);
      return 0;
    }
    int count = 0;
    if ((r = sdk.FPScannerManGetScannerCount(count)) != 0) return Fail(r);
    sdk.FPScannerManSetScannerAddedCallbackA([this](const std::string& id) { Added(id); });
    sdk.FPScannerManSetScannerRemovedCallbackA([this](const std::string& id) { Removed(id); });
    std::lock_guard<std::mutex> lock(deviceMutex_);
    count_ = count;
    // No scanner is still a success: scanner_ stays empty until Added takes the first one plugged
    // in.
    if (count == 0) return 1;
    VHandle scanner;
    if ((r = sdk.FPScannerManGetScanner(0, scanner)) != 0) return Fail(r);
    Take(scanner);
    return 1;
  }

  void Close() override {
    RecordEmpty();
    VHandle scanner;
    {
      std::lock_guard<std::mutex> lock(deviceMutex_);
      // This copy keeps the scanner object alive until Close returns, past the lock and the
      // manager's shutdown.
      scanner = scanner_;
      if (scanner_ && count_ > 0) Sdk().FPScannerStopCapturing(scanner_);
      scanner_.reset();
      name_.clear();
      count_ = 0;
    }
    // Called with deviceMutex_ released, since Added and Removed take it and a callback still
    // running must be able to finish.
    Sdk().FPScannerManUninitialize();   // no callback runs after this
    // Cleared last, so that a late callback cannot set fingerDown_ again.
    wanted_ = false;
    fingerDown_ = false;
  }

  int ScannerCount() override {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    return count_;
  }
  const std::string& ScannerName() override {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    // The caller gets a reference to the copy, so Added and Removed can change name_ meanwhile;
    // the next call overwrites it.
    nameCopy_ = name_;
    return nameCopy_;
  }

  int Start() override {
    // Set before looking for a scanner: with none present Start returns 1, and Added begins
    // capturing once one arrives.
    wanted_ = true;
    std::lock_guard<std::mutex> lock(deviceMutex_);
    if (!scanner_) return 1;
    const int r = Sdk().FPScannerStartCapturing(scanner_);
    SetCode(r);
    return r == 0 ? 1 : 0;
  }

  int Stop() override {
    wanted_ = false;
    SetCode(0);
    std::lock_guard<std::mutex> lock(deviceMutex_);
    if (!scanner_) return 1;
    const int r = Sdk().FPScannerStopCapturing(scanner_);
    SetCode(r);
    return r >= 0 ? 1 : 0;
  }

  int IsFingerDown() override { return fingerDown_ ? 1 : 0; }
  int IsScanned() override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    return image_ ? 1 : 0;
  }
  void ScanReset() override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    image_.reset();
  }

  // Drops the waiting image too, so a scan made before the new recording cannot become its first
  // template.
  void RecordEmpty() override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    records_.clear();
    final_.reset();
    image_.reset();
  }

  // Turns the waiting image into one more template. A full list or an SDK error leaves the image
  // waiting.
  int RecordUse() override {
    FPScannerSdk& sdk = Sdk();
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    if (!image_) return Code(biofp::kNoScan);
    if (records_.size() >= 10) return Code(biofp::kTooMany);
    VHandle extractor, templ;
    int r = sdk.NfeCreate(extractor);
    if (r < 0) return Code(r);
    sdk.NTypeSetParameterA(extractor, 0, kExtractorParam, kExtractionSetting);
    int status = 0;
    r = sdk.NfeExtract(extractor, image_, status, templ);
    if (r < 0) return Code(r);
    // Once extraction has run the image is spent, even if the status is poor, so the next call
    // needs a new scan.
    image_.reset();
    if (status != kStatusOk || !templ) return Code(biofp::kBadExtraction);
    records_.push_back(templ);
    SetCode(0);
    return 1;
  }

  // A trial merge whose result is thrown away; records_ and final_ stay as they are. With one or
  // two templates there is nothing to try and it returns 1; the third brings the first real merge.
  int RecordTry() override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    if (records_.size() < 3) {
      SetCode(0);
      return 1;
    }
    VHandle merged;
    const int r = Merge(merged);
    if (r < 0) return Code(r);
    if (!merged) return Code(biofp::kNoMatch);
    SetCode(0);
    return 1;
  }

  int RecordEnd() override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    if (records_.empty()) return Code(biofp::kNoData);
    // One or two templates are not merged: the latest becomes the final one.
    if (records_.size() < 3) {
      final_ = records_.back();
      SetCode(0);
      return 1;
    }
    // Cleared first, so a failed merge does not leave an earlier result in place.
    final_.reset();
    VHandle merged;
    const int r = Merge(merged);
    if (r < 0) return Code(r);
    if (!merged) return Code(biofp::kNoMatch);
    final_ = merged;
    SetCode(0);
    return 1;
  }

  int RecordCount() override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    return static_cast<int>(records_.size());
  }

  int StoringTemplate(std::vector<uint8_t>& bytes) override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    // Without a final template the newest record is given instead.
    VHandle t = final_ ? final_ : (records_.empty() ? VHandle() : records_.back());
    if (!t) return Code(biofp::kNoData);
    return Serialise(t, bytes);
  }

  int ImageToFile(const std::string& diskPath) override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    if (!image_) return Code(biofp::kNoScan);
    const int r = Sdk().NImageFormatSaveImageToFileA(image_, diskPath);
    SetCode(r < 0 ? r : 0);
    return r < 0 ? 0 : 1;
  }

  // No bitmaps on this system: the handle is the waiting image itself, kept while it waits.
  int ImageToHBITMAP(void*& bitmap) override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    if (!image_) return Code(biofp::kNoScan);
    // The pointer owns nothing: RecordUse, ScanReset, RecordEmpty or a newer scan lets go of the
    // image behind it.
    bitmap = image_.get();
    SetCode(0);
    return 1;
  }

  bool Reserialise(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) override {
    VHandle record;
    if (Sdk().NFRecordCreateFromMemory(in.data(), in.size(), record) < 0) return false;
    return Serialise(record, out) != 0;
  }

  // Works in three stages: make the probe under the scan lock, score the register under its own
  // lock, then rank. The scan lock is released before matching, so new images can arrive during a
  // long walk.
  int Identify(CFPRegister& reg, const char* templateFile, uint32_t mask, int capacity,
               std::vector<uint32_t>& ids) override {
    FPScannerSdk& sdk = Sdk();
    ids.clear();
    std::vector<uint8_t> probe;
    {
      std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
      if (templateFile) {
        std::vector<uint8_t> bytes;
        const std::string disk = brenlo::paths::Map(templateFile);
        if (disk.empty() || !brenlo::file::ReadWholeFile(disk, bytes)) return Code(biofp::kNoInput);
        VHandle record;
        const int r = sdk.NFRecordCreateFromMemory(bytes.data(), bytes.size(), record);
        if (r < 0) return Code(r);
        // The probe replaces final_, so a later StoringTemplate returns the probe.
        final_ = record;
      } else {
        if (records_.empty()) return Code(biofp::kNoData);
        VHandle copy;
        const int r = sdk.NFRecordClone(records_.back(), copy);
        if (r < 0) return Code(r);
        final_ = copy;
      }
      if (!final_) return Code(biofp::kNoData);
      if (!Serialise(final_, probe)) return 0;
    }
    // One copy of the settings serves the whole run, so the matcher and the ranking use values
    // read together.
    const FPSettings settings = CDevFPBase::Settings();
    VHandle matcher;
    int r = sdk.NfmCreate(matcher);
    if (r < 0) return Code(r);
    if ((r = sdk.NTypeSetParameterA(matcher, 0, kMatcherThreshold, settings.Threshold)) < 0) return Code(r);
    if ((r = sdk.NfmIdentifyStart(matcher, probe.data(), probe.size())) < 0) return Code(r);
    std::vector<VFCandidate> candidates;
    bool tooMany = false;
    {
      std::lock_guard<std::mutex> lock(reg.Lock());
      reg.Walk([&](const CFPSet& e) {
        // Each role is one bit of the mask: mask 6 is binary 110 and admits roles 1 and 2 but not
        // 0. Roles above 31 are refused first, as the shift would be undefined for them.
        if (tooMany || e.Role > 31 || !(mask & (1u << e.Role)) || e.Template.empty()) return;
        int score = 0;
        // A template the matcher fails on is passed over and does not end the search.
        if (sdk.NfmIdentifyNext(matcher, e.Template.data(), e.Template.size(), score) < 0 || score <= 0) return;
        // The list may fill to kVFMaxCandidates; one more match makes the whole identification
        // fail, and the remaining entries are skipped.
        if (candidates.size() >= kVFMaxCandidates) {
          tooMany = true;
          return;
        }
        candidates.push_back({e.ID, score, e.Role});
      });
    }
    // Ends the matcher's session before either outcome is returned.
    sdk.NfmIdentifyEnd(matcher);
    if (tooMany) return Code(biofp::kTooManyCandidates);
    ids = VFRank(candidates, capacity, settings.RelThreshold);
    if (ids.empty()) return Code(biofp::kNotMatched);
    SetCode(0);
    return 1;
  }

 private:
  // Returns 0 so that a method can record its error and fail in one statement.
  static int Code(int code) {
    SetCode(code);
    return 0;
  }

  // For Open once the manager is initialised: undoes that before reporting the error.
  int Fail(int code) {
    Sdk().FPScannerManUninitialize();
    SetCode(code);
    return 0;
  }

  // The caller holds the scan lock. A result of 0 or above may still leave merged empty, so
  // callers check both.
  int Merge(VHandle& merged) {
    VHandle extractor;
    int r = Sdk().NfeCreate(extractor);
    if (r < 0) return r;
    int base = 0;
    return Sdk().NfeGeneralize(extractor, records_, merged, base);
  }

  // Returns 1 or 0, not an SDK code; success leaves the last code untouched.
  static int Serialise(const VHandle& t, std::vector<uint8_t>& bytes) {
    size_t size = 0, written = 0;
    int r = Sdk().NFRecordGetSize(t, size);
    if (r < 0) return Code(r);
    try {
      bytes.assign(size, 0);
    } catch (const std::bad_alloc&) {
      return Code(biofp::kNoMemory);
    }
    r = Sdk().NFRecordSaveToMemory(t, bytes.data(), size, written);
    if (r < 0) return Code(r);
    // The record may take fewer bytes than the size announced, so the tail is cut off.
    bytes.resize(written);
    return 1;
  }

  // The scanner in use and its callbacks (device lock held).
  void Take(const VHandle& scanner) {
    FPScannerSdk& sdk = Sdk();
    scanner_ = scanner;
    // name_ holds the scanner's id, which Removed compares.
    sdk.FPScannerGetIdA(scanner, name_);
    sdk.FPScannerSetFingerPlacedCallback(scanner, [this] { fingerDown_ = true; });
    sdk.FPScannerSetFingerRemovedCallback(scanner, [this] { fingerDown_ = false; });
    sdk.FPScannerSetImageScannedCallback(scanner, [this](const VHandle& image) {
      VHandle copy;
      // Copied before taking the lock; if that fails, the earlier image stays. A newer scan
      // replaces one not yet used.
      if (Sdk().NImageClone(image, copy) < 0) return;
      std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
      image_ = copy;
    });
  }

  // The newly plugged scanner becomes the one in use, even if another was.
  void Added(const std::string& id) {
    VHandle scanner;
    if (Sdk().FPScannerManGetScannerByIdA(id, scanner) < 0) return;
    std::lock_guard<std::mutex> lock(deviceMutex_);
    ++count_;
    Take(scanner);
    if (wanted_) SetCode(Sdk().FPScannerStartCapturing(scanner));
  }

  void Removed(const std::string& id) {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    // Keeps the count from going below zero.
    if (count_ == 0) return;
    --count_;
    // Unplugging another scanner only lowers the count. wanted_ is left alone, so capturing
    // resumes with the next scanner added.
    if (id != name_) return;
    scanner_.reset();
    name_.clear();
  }

  std::mutex deviceMutex_;
  VHandle scanner_;
  int count_ = 0;
  std::string name_, nameCopy_;
  std::atomic<bool> wanted_{false};
  std::atomic<bool> fingerDown_{false};
  VHandle image_, final_;
  std::vector<VHandle> records_;
};

}  // namespace

// Made on the first call and never deleted, so the this pointer held by the callbacks stays valid.
CFPDevice& BioFPDevice() {
  static FingerVF* device = new FingerVF;   // SDK callbacks may still end after static destruction
  return *device;
}
