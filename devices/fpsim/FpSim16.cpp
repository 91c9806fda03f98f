// The simulated biometric client and device SDK behind DevFinger16.
#include <algorithm>
#include <map>
#include <mutex>

#include "devices/DevFinger16/NSdk16.h"
#include "devices/fpsim/SimFinger.h"
#include "devices/fpsim/SimScanners.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace nsdk16 {

namespace {

struct Manager : NObject {};
struct Extractor : NObject {};
struct Device : NObject {
  std::string id;
};
struct Finger : NObject {
  bool has = false;
  fpsim::Scan scan;
};
struct Image : NObject {
  fpsim::Scan scan;
};
struct Template : NObject {
  std::vector<uint8_t> bytes;
};
struct Engine : NObject {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> subjects;   // in enrolment order
  int threshold = 96;
};
struct Subject : NObject {
  std::vector<uint8_t> bytes;
  std::string id;
  std::vector<MatchingResult> results;
};

constexpr int kBadArgument = -2;
constexpr int kNotFound = -5;

template <class T>
T* As(const NHandle& h) {
  return dynamic_cast<T*>(h.get());
}

class FpSim16 : public NSdk16 {
 public:
  int NDeviceManagerCreateEx(NHandle& manager) override {
    manager = std::make_shared<Manager>();
    return 0;
  }
  int NDeviceManagerSetDeviceTypes(const NHandle& m, int types) override {
    return As<Manager>(m) && types == kDeviceTypeFScanner ? 0 : kBadArgument;
  }
  int NDeviceManagerSetAutoPlug(const NHandle& m, int) override { return As<Manager>(m) ? 0 : kBadArgument; }
  int NDeviceManagerInitialize(const NHandle& m) override {
    if (!As<Manager>(m)) return kBadArgument;
    fpsim::ScannerEvents events;
    events.added = [this](const std::string& id) {
      DeviceFn fn;
      NHandle dev;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        dev = DeviceFor(id);
        fn = added_;
      }
      if (fn) fn(dev);
    };
    events.removed = [this](const std::string& id) {
      DeviceFn fn;
      NHandle dev;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        dev = DeviceFor(id);
        devices_.erase(id);
        fn = removed_;
      }
      if (fn) fn(dev);
    };
    scanners_.Start(brenlo::paths::InstallRoot(), events);
    return 0;
  }
  int NDeviceManagerGetDeviceCount(const NHandle& m, int& count) override {
    if (!As<Manager>(m)) return kBadArgument;
    count = static_cast<int>(scanners_.List().size());
    return 0;
  }
  int NDeviceManagerAddDeviceAddedCallback(const NHandle& m, DeviceFn added) override {
    if (!As<Manager>(m)) return kBadArgument;
    std::lock_guard<std::mutex> lock(mutex_);
    added_ = std::move(added);
    return 0;
  }
  int NDeviceManagerAddDeviceRemovedCallback(const NHandle& m, DeviceFn removed) override {
    if (!As<Manager>(m)) return kBadArgument;
    std::lock_guard<std::mutex> lock(mutex_);
    removed_ = std::move(removed);
    return 0;
  }
  int NDeviceManagerGetDevice(const NHandle& m, int index, NHandle& device) override {
    if (!As<Manager>(m)) return kBadArgument;
    const auto ids = scanners_.List();
    if (index < 0 || index >= static_cast<int>(ids.size())) return kNotFound;
    std::lock_guard<std::mutex> lock(mutex_);
    device = DeviceFor(ids[index]);
    return 0;
  }
  int NDeviceManagerDisconnectFromDevice(const NHandle& m, const NHandle& device) override {
    if (!As<Manager>(m) || !As<Device>(device)) return kBadArgument;
    return 0;
  }
  int NFingerCreate(NHandle& finger) override {
    finger = std::make_shared<Finger>();
    return 0;
  }
  int NFrictionRidgeSetPosition(const NHandle& finger, int) override { return As<Finger>(finger) ? 0 : kBadArgument; }
  int NBiometricDeviceCapture(const NHandle& device, const NHandle& finger, int, int& status) override {
    Device* d = As<Device>(device);
    Finger* f = As<Finger>(finger);
    if (!d || !f) return kBadArgument;
    fpsim::Scan scan;
    const int r = scanners_.Capture(d->id, scan);
    if (r == fpsim::SimScanners::kCancelled) return kCancelled;
    if (r != fpsim::SimScanners::kCaptured) {
      status = 0;
      return kNotFound;
    }
    f->scan = scan;
    f->has = true;
    status = kStatusOk;
    return 0;
  }
  int NBiometricDeviceCancel(const NHandle& device) override {
    Device* d = As<Device>(device);
    if (!d) return kBadArgument;
    scanners_.Cancel(d->id);
    return 0;
  }
  int NFrictionRidgeGetImage(const NHandle& finger, NHandle& image) override {
    Finger* f = As<Finger>(finger);
    if (!f || !f->has) return kNotFound;
    auto img = std::make_shared<Image>();
    img->scan = f->scan;
    image = img;
    return 0;
  }
  int NObjectClone(const NHandle& object, NHandle& copy) override {
    if (auto* i = As<Image>(object)) {
      auto c = std::make_shared<Image>(*i);
      copy = c;
      return 0;
    }
    if (auto* t = As<Template>(object)) {
      auto c = std::make_shared<Template>(*t);
      copy = c;
      return 0;
    }
    return kBadArgument;
  }
  int NObjectFree(NHandle& object) override {
    if (As<Manager>(object)) {
      scanners_.Stop();
      std::lock_guard<std::mutex> lock(mutex_);
      added_ = nullptr;
      removed_ = nullptr;
      devices_.clear();
    }
    object.reset();
    return 0;
  }
  int NfeCreate(NHandle& extractor) override {
    extractor = std::make_shared<Extractor>();
    return 0;
  }
  int NfeExtract(const NHandle& extractor, const NHandle& image, int& status, NHandle& templ) override {
    Image* i = As<Image>(image);
    if (!extractor || !i) return kBadArgument;
    if (i->scan.quality < fpsim::kMinQuality) {
      status = 2;
      templ.reset();
      return 0;
    }
    auto t = std::make_shared<Template>();
    t->bytes = fpsim::MakeTemplate(i->scan.identity, i->scan.quality);
    templ = t;
    status = kStatusOk;
    return 0;
  }
  int NfeGeneralizeEx(const NHandle& extractor, const std::vector<NHandle>& templates, int& status, int& baseIndex,
                      NHandle& merged) override {
    if (!extractor || templates.empty()) return kBadArgument;
    std::string first;
    int best = 0;
    for (size_t k = 0; k < templates.size(); ++k) {
      Template* t = As<Template>(templates[k]);
      std::string id;
      if (!t || !fpsim::TemplateIdentity(t->bytes, id)) return kBadArgument;
      if (k == 0) first = id;
      if (id != first) {
        status = 2;
        merged.reset();
        return 0;
      }
      best = std::max(best, static_cast<int>(t->bytes[4]));
    }
    auto m = std::make_shared<Template>();
    m->bytes = fpsim::MakeTemplate(first, best);
    merged = m;
    baseIndex = 0;
    status = kStatusOk;
    return 0;
  }
  int NObjectGetSize(const NHandle& object, size_t& size) override {
    Template* t = As<Template>(object);
    if (!t) return kBadArgument;
    size = t->bytes.size();
    return 0;
  }
  int NObjectSaveToMemoryDst(const NHandle& object, uint8_t* buffer, size_t size, size_t& written) override {
    Template* t = As<Template>(object);
    if (!t || !buffer || size < t->bytes.size()) return kBadArgument;
    std::copy(t->bytes.begin(), t->bytes.end(), buffer);
    written = t->bytes.size();
    return 0;
  }
  int NFRecordCreateFromMemory(const uint8_t* bytes, size_t length, NHandle& record) override {
    std::string id;
    if (!fpsim::TemplateIdentity(bytes, length, id)) return kBadArgument;
    auto t = std::make_shared<Template>();
    t->bytes.assign(bytes, bytes + length);
    record = t;
    return 0;
  }
  int NBiometricClientCreate(NHandle& engine) override {
    engine = std::make_shared<Engine>();
    return 0;
  }
  int NSubjectCreateFromMemory(const uint8_t* bytes, size_t length, NHandle& subject) override {
    std::string id;
    if (!fpsim::TemplateIdentity(bytes, length, id)) return kBadArgument;
    auto s = std::make_shared<Subject>();
    s->bytes.assign(bytes, bytes + length);
    subject = s;
    return 0;
  }
  int NSubjectSetIdN(const NHandle& subject, const std::string& id) override {
    Subject* s = As<Subject>(subject);
    if (!s) return kBadArgument;
    s->id = id;
    return 0;
  }
  int NBiometricEngineEnroll(const NHandle& engine, const NHandle& subject, int& status) override {
    Engine* e = As<Engine>(engine);
    Subject* s = As<Subject>(subject);
    if (!e || !s) return kBadArgument;
    std::lock_guard<std::mutex> lock(e->mutex);
    e->subjects.emplace_back(s->id, s->bytes);
    status = kStatusOk;
    return 0;
  }
  int NBiometricEngineDelete(const NHandle& engine, const std::string& id, int& status) override {
    Engine* e = As<Engine>(engine);
    if (!e) return kBadArgument;
    std::lock_guard<std::mutex> lock(e->mutex);
    const auto before = e->subjects.size();
    e->subjects.erase(std::remove_if(e->subjects.begin(), e->subjects.end(), [&](const auto& s) { return s.first == id; }),
                      e->subjects.end());
    status = e->subjects.size() < before ? kStatusOk : 0;
    return 0;
  }
  int NObjectSetPropertyPA(const NHandle& engine, const std::string& name, int value) override {
    Engine* e = As<Engine>(engine);
    if (!e) return kBadArgument;
    if (name == "Matching.Threshold") e->threshold = value;
    else if (name != "Fingers.MatchingSpeed") return kBadArgument;
    return 0;
  }
  int NBiometricEngineIdentify(const NHandle& engine, const NHandle& subject, int& status) override {
    Engine* e = As<Engine>(engine);
    Subject* s = As<Subject>(subject);
    if (!e || !s) return kBadArgument;
    std::string probe;
    fpsim::TemplateIdentity(s->bytes, probe);
    const std::string root = scanners_.Root().empty() ? brenlo::paths::InstallRoot() : scanners_.Root();
    std::lock_guard<std::mutex> lock(e->mutex);
    s->results.clear();
    for (const auto& [id, bytes] : e->subjects) {
      std::string templ;
      if (!fpsim::TemplateIdentity(bytes, templ)) continue;
      const int score = fpsim::Score(root, probe, templ);
      if (score > 0 && score >= e->threshold) s->results.push_back({id, score});
    }
    std::stable_sort(s->results.begin(), s->results.end(),
                     [](const MatchingResult& a, const MatchingResult& b) { return a.score > b.score; });
    status = s->results.empty() ? 2 : kStatusOk;
    return 0;
  }
  int NSubjectGetMatchingResults(const NHandle& subject, std::vector<MatchingResult>& results) override {
    Subject* s = As<Subject>(subject);
    if (!s) return kBadArgument;
    results = s->results;
    return 0;
  }
  int NImageSaveToFileExA(const NHandle& image, const std::string& path) override {
    Image* i = As<Image>(image);
    if (!i) return kBadArgument;
    return fpsim::SaveImage(i->scan, path) ? 0 : kBadArgument;
  }
  std::string NErrorGetDefaultMessageExA(int code) override {
    switch (code) {
      case kBadArgument: return "Argument is invalid";
      case kNotFound: return "Object not found";
      case kCancelled: return "Operation cancelled";
      default: return brenlo::text::Format("Error %d", code);
    }
  }

 private:
  NHandle DeviceFor(const std::string& id) {
    auto& dev = devices_[id];
    if (!dev) {
      auto d = std::make_shared<Device>();
      d->id = id;
      dev = d;
    }
    return dev;
  }

  std::mutex mutex_;
  std::map<std::string, NHandle> devices_;
  DeviceFn added_, removed_;
  fpsim::SimScanners scanners_;
};

}  // namespace

NSdk16& Sdk() {
  static FpSim16* sdk = new FpSim16;   // SDK threads may outlive static destruction
  return *sdk;
}

}  // namespace nsdk16
