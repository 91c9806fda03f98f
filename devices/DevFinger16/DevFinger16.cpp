// DevFinger16: the fingerprint library over the biometric client and device SDK. A capture thread of
// its own loops on the device's blocking capture; the biometric engine holds the register's templates
// as subjects "KWT<role>:<ID>:<digit>" and identifies the probe.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "devices/DevFinger16/NSdk16.h"
#include "devices/fingerprint/BioErrors.h"
#include "devices/fingerprint/FPBase.h"
#include "devices/fingerprint/FPDevice.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

using namespace nsdk16;
using biofp::SetCode;

namespace {

// One capture thread's life: it ends by itself, and whoever waits for it waits a bounded time.
struct CaptureRun {
  std::mutex mutex;
  std::condition_variable done;
  bool ended = false;
};

class Finger16 : public CFPDevice {
 public:
  std::string SdkMessage(int code) override {
    char buffer[1001];
    std::snprintf(buffer, sizeof buffer, "?? error %d", code);
    std::string text = Sdk().NErrorGetDefaultMessageExA(code);
    return text.empty() ? std::string(buffer) : text;
  }

  int Open() override {
    NSdk16& sdk = Sdk();
    int r = sdk.NDeviceManagerCreateEx(manager_);
    if (r < 0) return Fail("Failed to create device manager (%d)", r);
    if ((r = sdk.NDeviceManagerSetDeviceTypes(manager_, kDeviceTypeFScanner)) < 0)
      return Fail("Failed to set device types (%d)", r);
    if ((r = sdk.NDeviceManagerSetAutoPlug(manager_, 1)) < 0) return Fail("failed to set auto plug (result = %d)!\n", r);
    if ((r = sdk.NDeviceManagerInitialize(manager_)) < 0) return Fail("Failed to initialize device manager (%d)", r);
    int count = 0;
    if ((r = sdk.NDeviceManagerGetDeviceCount(manager_, count)) < 0)
      return Fail("Failed to get number of scanners (%d)", r);
    sdk.NDeviceManagerAddDeviceAddedCallback(manager_, [this](const NHandle& d) { Added(d); });
    sdk.NDeviceManagerAddDeviceRemovedCallback(manager_, [this](const NHandle& d) { Removed(d); });
    std::lock_guard<std::mutex> lock(deviceMutex_);
    count_ = count;
    if (count > 0) {
      NHandle device;
      if ((r = sdk.NDeviceManagerGetDevice(manager_, 0, device)) < 0) return Fail("Failed to get device (%d)", r);
      device_ = device;
    }
    return 1;
  }

  void Close() override {
    Stop();
    RecordEmpty();
    NSdk16& sdk = Sdk();
    {
      std::lock_guard<std::mutex> lock(deviceMutex_);
      if (device_) {
        if (count_ > 0) --count_;
        if (manager_) sdk.NDeviceManagerDisconnectFromDevice(manager_, device_);
        device_.reset();
      }
    }
    if (manager_) sdk.NObjectFree(manager_);   // no plug callback runs after this
    std::lock_guard<std::mutex> lock(deviceMutex_);
    count_ = 0;
  }

  int ScannerCount() override {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    return count_;
  }
  const std::string& ScannerName() override { return name_; }

  int Start() override {
    wanted_ = true;
    {
      std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
      scanned_ = false;
    }
    NHandle device;
    {
      std::lock_guard<std::mutex> lock(deviceMutex_);
      device = device_;
    }
    if (!device) return 1;
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (run_ && !WaitEnded(run_, std::chrono::milliseconds(2000))) return 1;   // the previous one still runs
    auto run = std::make_shared<CaptureRun>();
    run_ = run;
    std::thread([this, run, device] { CaptureLoop(run, device); }).detach();
    return 1;
  }

  int Stop() override {
    const bool was = wanted_.exchange(false);
    NHandle device;
    {
      std::lock_guard<std::mutex> lock(deviceMutex_);
      device = device_;
    }
    std::shared_ptr<CaptureRun> run;
    {
      std::lock_guard<std::mutex> lock(threadMutex_);
      run = run_;
      run_.reset();
    }
    // A cancel that reaches the thread before it waits again is repeated until it has ended.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    while (run && std::chrono::steady_clock::now() < until) {
      if (device && was) Sdk().NBiometricDeviceCancel(device);
      if (WaitEnded(run, std::chrono::milliseconds(20))) break;
    }
    return 1;
  }

  int IsFingerDown() override { return 0; }
  int IsScanned() override { return scanned_ ? 1 : 0; }
  void ScanReset() override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    image_.reset();
    scanned_ = false;
  }

  void RecordEmpty() override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    records_.clear();
    final_.reset();
    image_.reset();
    scanned_ = false;
  }

  int RecordUse() override {
    NSdk16& sdk = Sdk();
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    if (!image_ || !scanned_) return Code(biofp::kNoScan);
    if (records_.size() >= 10) return Code(biofp::kTooMany);
    NHandle extractor, templ;
    int r = sdk.NfeCreate(extractor);
    if (r < 0) return Code(r);
    int status = 0;
    r = sdk.NfeExtract(extractor, image_, status, templ);
    sdk.NObjectFree(extractor);
    if (r < 0) return Code(r);
    image_.reset();
    scanned_ = false;
    if (status != kStatusOk || !templ) return Code(biofp::kBadExtraction);
    records_.push_back(templ);
    SetCode(0);
    return 1;
  }

  int RecordTry() override {
    NSdk16& sdk = Sdk();
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    if (records_.size() < 3) {
      SetCode(0);
      return 1;
    }
    NHandle extractor, merged;
    int r = sdk.NfeCreate(extractor);
    if (r < 0) return Code(r);
    int status = 0, base = 0;
    r = sdk.NfeGeneralizeEx(extractor, records_, status, base, merged);
    sdk.NObjectFree(extractor);
    if (r < 0) return Code(r);
    if (merged && status == kStatusOk) {
      SetCode(0);
      return 1;
    }
    return Code(biofp::kNoMatch);
  }

  int RecordEnd() override {
    NSdk16& sdk = Sdk();
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    if (records_.empty()) return Code(biofp::kNoData);
    if (records_.size() < 3) {
      final_ = records_.back();
      SetCode(0);
      return 1;
    }
    NHandle extractor, merged;
    int r = sdk.NfeCreate(extractor);
    if (r < 0) return Code(r);
    final_.reset();
    int status = 0, base = 0;
    r = sdk.NfeGeneralizeEx(extractor, records_, status, base, merged);
    sdk.NObjectFree(extractor);
    if (r >= 0 && merged && status == kStatusOk) {
      final_ = merged;
      SetCode(0);
      return 1;
    }
    return Code(r < 0 ? r : biofp::kNoMatch);
  }

  int RecordCount() override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    return static_cast<int>(records_.size());
  }

  int StoringTemplate(std::vector<uint8_t>& bytes) override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    NHandle t = final_ ? final_ : (records_.empty() ? NHandle() : records_.back());
    if (!t) return Code(biofp::kNoData);
    return Serialise(t, bytes);
  }

  int ImageToFile(const std::string& diskPath) override {
    std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
    if (!image_) return Code(biofp::kNoScan);
    const int r = Sdk().NImageSaveToFileExA(image_, diskPath);
    SetCode(r < 0 ? r : 0);
    return r < 0 ? 0 : 1;
  }

  int ImageToHBITMAP(void*&) override { return 1; }

  int EngineCreate() override {
    NHandle engine;
    if (Sdk().NBiometricClientCreate(engine) < 0) return 0;
    engine_ = engine;
    return 1;
  }
  void EngineRelease() override {
    if (engine_) Sdk().NObjectFree(engine_);
  }
  bool Reserialise(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) override {
    NHandle record;
    if (Sdk().NFRecordCreateFromMemory(in.data(), in.size(), record) < 0) return false;
    const bool ok = Serialise(record, out) != 0;
    Sdk().NObjectFree(record);
    return ok;
  }
  bool LoadKeepsUnreadable() const override { return true; }
  int EngineEnrol(const CFPId& key, const std::vector<uint8_t>& templ) override {
    if (!engine_ || templ.empty()) return engine_ ? 0 : 1;
    NSdk16& sdk = Sdk();
    NHandle subject;
    int status = 0;
    if (sdk.NSubjectCreateFromMemory(templ.data(), templ.size(), subject) < 0) return 0;
    const bool ok = sdk.NSubjectSetIdN(subject, IdText(key)) >= 0 && sdk.NBiometricEngineEnroll(engine_, subject, status) >= 0;
    sdk.NObjectFree(subject);
    return ok ? 1 : 0;
  }
  void EngineDelete(const CFPId& key) override {
    int status = 0;
    if (engine_) Sdk().NBiometricEngineDelete(engine_, IdText(key), status);
  }

  int Identify(CFPRegister& reg, const char* templateFile, uint32_t mask, int capacity,
               std::vector<uint32_t>& ids) override {
    NSdk16& sdk = Sdk();
    ids.clear();
    std::vector<uint8_t> probe;
    {
      std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
      if (templateFile) {
        std::vector<uint8_t> bytes;
        const std::string disk = brenlo::paths::Map(templateFile);
        if (disk.empty() || !brenlo::file::ReadWholeFile(disk, bytes)) return Code(biofp::kNoInput);
        NHandle record;
        const int r = sdk.NFRecordCreateFromMemory(bytes.data(), bytes.size(), record);
        if (r < 0) return Code(r);
        final_ = record;
      } else {
        if (records_.empty()) return Code(biofp::kNoData);
        NHandle copy;
        const int r = sdk.NObjectClone(records_.back(), copy);
        if (r < 0) return Code(r);
        final_ = copy;
      }
      if (!Serialise(final_, probe)) return 0;
    }
    const FPSettings settings = CDevFPBase::Settings();
    std::lock_guard<std::mutex> lock(reg.Lock());
    if (!engine_) return Code(biofp::kNoData);
    if (sdk.NObjectSetPropertyPA(engine_, "Matching.Threshold", settings.Threshold) < 0 ||
        sdk.NObjectSetPropertyPA(engine_, "Fingers.MatchingSpeed", 0) < 0)
      return 0;
    NHandle subject;
    int r = sdk.NSubjectCreateFromMemory(probe.data(), probe.size(), subject);
    if (r < 0) return Code(r);
    int status = 0;
    r = sdk.NBiometricEngineIdentify(engine_, subject, status);
    if (r >= 0 && status == kStatusOk) {
      std::vector<MatchingResult> results;
      sdk.NSubjectGetMatchingResults(subject, results);
      for (const auto& m : results) {
        if (static_cast<int>(ids.size()) >= capacity) break;
        int role = -1, id = -1;
        if (std::sscanf(m.id.c_str(), "KWT%d:%d", &role, &id) != 2 || role < 0 || role > 31) continue;
        if (mask & (1u << role)) ids.push_back(static_cast<uint32_t>(id));
      }
    }
    sdk.NObjectFree(subject);
    if (ids.empty()) return Code(biofp::kNotMatched);
    SetCode(0);
    return 1;
  }

 private:
  static int Code(int code) {
    SetCode(code);
    return 0;
  }
  static std::string IdText(const CFPId& key) { return brenlo::text::Format("KWT%u:%u:%u", key.Role, key.ID, key.Digit); }

  int Fail(const char* format, int result) {
    biofp::StoreText(brenlo::text::Format(format, result));
    SetCode(0);
    image_.reset();
    {
      std::lock_guard<std::mutex> lock(deviceMutex_);
      device_.reset();
    }
    if (manager_) Sdk().NObjectFree(manager_);
    return 0;
  }

  static int Serialise(const NHandle& t, std::vector<uint8_t>& bytes) {
    size_t size = 0, written = 0;
    int r = Sdk().NObjectGetSize(t, size);
    if (r < 0) return Code(r);
    try {
      bytes.assign(size, 0);
    } catch (const std::bad_alloc&) {
      return Code(biofp::kNoMemory);
    }
    r = Sdk().NObjectSaveToMemoryDst(t, bytes.data(), size, written);
    if (r < 0) return Code(r);
    bytes.resize(written);
    return 1;
  }

  static bool WaitEnded(const std::shared_ptr<CaptureRun>& run, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(run->mutex);
    return run->done.wait_for(lock, limit, [&] { return run->ended; });
  }

  void CaptureLoop(std::shared_ptr<CaptureRun> run, NHandle device) {
    NSdk16& sdk = Sdk();
    NHandle finger;
    if (sdk.NFingerCreate(finger) >= 0) {
      while (wanted_) {
        sdk.NFrictionRidgeSetPosition(finger, 0);
        int status = 0;
        const int r = sdk.NBiometricDeviceCapture(device, finger, -1, status);
        std::lock_guard<std::mutex> lock(CDevFPBase::ScanLock());
        if (r == kCancelled) break;
        NHandle image;
        if (r >= 0 && status == kStatusOk && sdk.NFrictionRidgeGetImage(finger, image) >= 0) {
          NHandle copy;
          if (sdk.NObjectClone(image, copy) >= 0) {
            image_ = copy;
            scanned_ = true;
          }
        } else if (r < 0) {
          break;   // the device went
        }
        finger.reset();
        if (sdk.NFingerCreate(finger) < 0) break;
      }
    }
    std::lock_guard<std::mutex> lock(run->mutex);
    run->ended = true;
    run->done.notify_all();
  }

  void Added(const NHandle& device) {
    {
      std::lock_guard<std::mutex> lock(deviceMutex_);
      ++count_;
      device_ = device;
    }
    if (wanted_) Start();
  }

  void Removed(const NHandle& device) {
    bool current;
    {
      std::lock_guard<std::mutex> lock(deviceMutex_);
      if (count_ == 0) return;
      --count_;
      current = device_ == device;
    }
    if (!current) return;
    const bool want = wanted_;
    Stop();
    wanted_ = want;   // capturing starts again on the next scanner plugged in
    std::lock_guard<std::mutex> lock(deviceMutex_);
    device_.reset();
  }

  NHandle manager_, engine_;
  std::mutex deviceMutex_, threadMutex_;
  NHandle device_;
  int count_ = 0;
  std::string name_;
  std::atomic<bool> wanted_{false};
  std::atomic<bool> scanned_{false};
  std::shared_ptr<CaptureRun> run_;
  NHandle image_, final_;
  std::vector<NHandle> records_;
};

}  // namespace

CFPDevice& BioFPDevice() {
  static Finger16* device = new Finger16;   // capture threads may still end after static destruction
  return *device;
}
