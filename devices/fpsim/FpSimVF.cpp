// The simulated VeriFinger SDK behind DevFingerVF: scanners report plugging, the finger and each scan
// through callbacks on the watch's thread; the matcher scores one template at a time.
#include <algorithm>
#include <map>
#include <mutex>

#include "devices/DevFingerVF/FPScannerSdk.h"
#include "devices/fpsim/SimFinger.h"
#include "devices/fpsim/SimScanners.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace vfsdk {

namespace {

struct Scanner : VObject {
  std::string id;
  ScannerFn placed, removed;
  ImageFn scanned;
};
struct Image : VObject {
  fpsim::Scan scan;
};
struct Record : VObject {
  std::vector<uint8_t> bytes;
};
struct Extractor : VObject {
  int setting = 0;
};
struct Matcher : VObject {
  int threshold = 96;
  std::string probe;
};

constexpr int kBadArgument = -2;
constexpr int kNotFound = -5;
constexpr int kNotInitialised = -8;

template <class T>
T* As(const VHandle& h) {
  return dynamic_cast<T*>(h.get());
}

class FpSimVF : public FPScannerSdk {
 public:
  int FPScannerManInitialize() override {
    fpsim::ScannerEvents events;
    events.added = [this](const std::string& id) {
      TextFn fn;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ScannerFor(id);
        fn = added_;
      }
      if (fn) fn(id);
    };
    events.removed = [this](const std::string& id) {
      TextFn fn;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        scanners_.erase(id);
        fn = removed_;
      }
      if (fn) fn(id);
    };
    events.finger = [this](const std::string& id, bool down) {
      ScannerFn fn;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = scanners_.find(id);
        if (it == scanners_.end()) return;
        fn = down ? As<Scanner>(it->second)->placed : As<Scanner>(it->second)->removed;
      }
      if (fn) fn();
    };
    events.scanned = [this](const std::string& id, const fpsim::Scan& scan) {
      ImageFn fn;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = scanners_.find(id);
        if (it == scanners_.end()) return;
        fn = As<Scanner>(it->second)->scanned;
      }
      auto image = std::make_shared<Image>();
      image->scan = scan;
      if (fn) fn(image);
    };
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_ = true;
    }
    scanners_watch_.Start(brenlo::paths::InstallRoot(), events);
    return 0;
  }
  int FPScannerManUninitialize() override {
    scanners_watch_.Stop();   // no callback runs after this
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    added_ = nullptr;
    removed_ = nullptr;
    scanners_.clear();
    return 0;
  }
  int FPScannerManGetScannerCount(int& count) override {
    if (!Running()) return kNotInitialised;
    count = static_cast<int>(scanners_watch_.List().size());
    return 0;
  }
  int FPScannerManSetScannerAddedCallbackA(TextFn added) override {
    std::lock_guard<std::mutex> lock(mutex_);
    added_ = std::move(added);
    return 0;
  }
  int FPScannerManSetScannerRemovedCallbackA(TextFn removed) override {
    std::lock_guard<std::mutex> lock(mutex_);
    removed_ = std::move(removed);
    return 0;
  }
  int FPScannerManGetScanner(int index, VHandle& scanner) override {
    const auto ids = scanners_watch_.List();
    if (index < 0 || index >= static_cast<int>(ids.size())) return kNotFound;
    std::lock_guard<std::mutex> lock(mutex_);
    scanner = ScannerFor(ids[index]);
    return 0;
  }
  int FPScannerManGetScannerByIdA(const std::string& id, VHandle& scanner) override {
    if (!scanners_watch_.Has(id)) return kNotFound;
    std::lock_guard<std::mutex> lock(mutex_);
    scanner = ScannerFor(id);
    return 0;
  }
  int FPScannerGetIdA(const VHandle& scanner, std::string& id) override {
    Scanner* s = As<Scanner>(scanner);
    if (!s) return kBadArgument;
    id = s->id;
    return 0;
  }
  int FPScannerSetFingerPlacedCallback(const VHandle& scanner, ScannerFn placed) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Scanner* s = As<Scanner>(scanner);
    if (!s) return kBadArgument;
    s->placed = std::move(placed);
    return 0;
  }
  int FPScannerSetFingerRemovedCallback(const VHandle& scanner, ScannerFn removed) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Scanner* s = As<Scanner>(scanner);
    if (!s) return kBadArgument;
    s->removed = std::move(removed);
    return 0;
  }
  int FPScannerSetImageScannedCallback(const VHandle& scanner, ImageFn scanned) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Scanner* s = As<Scanner>(scanner);
    if (!s) return kBadArgument;
    s->scanned = std::move(scanned);
    return 0;
  }
  int FPScannerStartCapturing(const VHandle& scanner) override {
    Scanner* s = As<Scanner>(scanner);
    if (!s || !scanners_watch_.Has(s->id)) return kNotFound;
    scanners_watch_.SetCapturing(s->id, true);
    return 0;
  }
  int FPScannerStopCapturing(const VHandle& scanner) override {
    Scanner* s = As<Scanner>(scanner);
    if (!s) return kBadArgument;
    scanners_watch_.SetCapturing(s->id, false);
    return 0;
  }
  int NImageClone(const VHandle& image, VHandle& copy) override {
    Image* i = As<Image>(image);
    if (!i) return kBadArgument;
    copy = std::make_shared<Image>(*i);
    return 0;
  }
  int NfeCreate(VHandle& extractor) override {
    extractor = std::make_shared<Extractor>();
    return 0;
  }
  int NTypeSetParameterA(const VHandle& object, int part, int parameter, int value) override {
    if (auto* e = As<Extractor>(object); e && part == 0 && parameter == kExtractorParam) {
      e->setting = value;
      return 0;
    }
    if (auto* m = As<Matcher>(object); m && part == 0 && parameter == kMatcherThreshold) {
      m->threshold = value;
      return 0;
    }
    return kBadArgument;
  }
  int NfeExtract(const VHandle& extractor, const VHandle& image, int& status, VHandle& templ) override {
    Image* i = As<Image>(image);
    if (!As<Extractor>(extractor) || !i) return kBadArgument;
    templ.reset();
    if (i->scan.quality < fpsim::kMinQuality) {
      status = 2;
      return 0;
    }
    auto r = std::make_shared<Record>();
    r->bytes = fpsim::MakeTemplate(i->scan.identity, i->scan.quality);
    templ = r;
    status = kStatusOk;
    return 0;
  }
  int NfeGeneralize(const VHandle& extractor, const std::vector<VHandle>& templates, VHandle& merged,
                    int& baseIndex) override {
    if (!As<Extractor>(extractor) || templates.empty()) return kBadArgument;
    std::string first;
    int best = 0;
    merged.reset();
    for (size_t k = 0; k < templates.size(); ++k) {
      Record* r = As<Record>(templates[k]);
      std::string id;
      if (!r || !fpsim::TemplateIdentity(r->bytes, id)) return kBadArgument;
      if (k == 0) first = id;
      if (id != first) return 0;   // no merged template: not one finger
      best = std::max(best, static_cast<int>(r->bytes[4]));
    }
    auto m = std::make_shared<Record>();
    m->bytes = fpsim::MakeTemplate(first, best);
    merged = m;
    baseIndex = 0;
    return 0;
  }
  int NFRecordCreateFromMemory(const uint8_t* bytes, size_t length, VHandle& record) override {
    std::string id;
    if (!fpsim::TemplateIdentity(bytes, length, id)) return kBadArgument;
    auto r = std::make_shared<Record>();
    r->bytes.assign(bytes, bytes + length);
    record = r;
    return 0;
  }
  int NFRecordGetSize(const VHandle& record, size_t& size) override {
    Record* r = As<Record>(record);
    if (!r) return kBadArgument;
    size = r->bytes.size();
    return 0;
  }
  int NFRecordSaveToMemory(const VHandle& record, uint8_t* buffer, size_t size, size_t& written) override {
    Record* r = As<Record>(record);
    if (!r || !buffer || size < r->bytes.size()) return kBadArgument;
    std::copy(r->bytes.begin(), r->bytes.end(), buffer);
    written = r->bytes.size();
    return 0;
  }
  int NFRecordClone(const VHandle& record, VHandle& copy) override {
    Record* r = As<Record>(record);
    if (!r) return kBadArgument;
    copy = std::make_shared<Record>(*r);
    return 0;
  }
  int NfmCreate(VHandle& matcher) override {
    matcher = std::make_shared<Matcher>();
    return 0;
  }
  int NfmIdentifyStart(const VHandle& matcher, const uint8_t* probe, size_t length) override {
    Matcher* m = As<Matcher>(matcher);
    if (!m || !fpsim::TemplateIdentity(probe, length, m->probe)) return kBadArgument;
    return 0;
  }
  int NfmIdentifyNext(const VHandle& matcher, const uint8_t* templ, size_t length, int& score) override {
    Matcher* m = As<Matcher>(matcher);
    std::string id;
    if (!m || !fpsim::TemplateIdentity(templ, length, id)) return kBadArgument;
    const int s = fpsim::Score(brenlo::paths::InstallRoot(), m->probe, id);
    score = s >= m->threshold ? s : 0;
    return 0;
  }
  int NfmIdentifyEnd(const VHandle& matcher) override { return As<Matcher>(matcher) ? 0 : kBadArgument; }
  int NImageFormatSaveImageToFileA(const VHandle& image, const std::string& path) override {
    Image* i = As<Image>(image);
    if (!i) return kBadArgument;
    return fpsim::SaveImage(i->scan, path) ? 0 : kBadArgument;
  }
  std::string NErrorGetDefaultMessageA(int code) override {
    switch (code) {
      case kBadArgument: return "Argument is invalid";
      case kNotFound: return "Scanner not found";
      case kNotInitialised: return "Scanner manager not initialized";
      default: return brenlo::text::Format("Error %d", code);
    }
  }

 private:
  bool Running() {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
  }
  VHandle ScannerFor(const std::string& id) {
    auto& s = scanners_[id];
    if (!s) {
      auto n = std::make_shared<Scanner>();
      n->id = id;
      s = n;
    }
    return s;
  }

  std::mutex mutex_;
  bool running_ = false;
  std::map<std::string, VHandle> scanners_;
  TextFn added_, removed_;
  fpsim::SimScanners scanners_watch_;
};

}  // namespace

FPScannerSdk& Sdk() {
  static FpSimVF* sdk = new FpSimVF;   // SDK threads may outlive static destruction
  return *sdk;
}

}  // namespace vfsdk
