// DevFingerFP: the fingerprint library over libfprint, for the readers Linux drives. libfprint's
// blocking calls turn GLib's default main context, so every libfprint call runs on one reader thread of
// the library's own. Between BioFP_Start and BioFP_Stop the reader identifies each finger against the
// register's prints; while the recordings enrol (BioFP_Util 6 1) each BioFP_RecordStart starts an
// enrolment instead, every step of it one scan. Templates are the prints' serialised bytes.
#include <fprint.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "devices/fingerprint/BioErrors.h"
#include "devices/fingerprint/FPBase.h"
#include "devices/fingerprint/FPDevice.h"
#include "devices/fingerprint/GreyImage.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

using biofp::SetCode;

namespace {

constexpr auto kOpenWait = std::chrono::seconds(10);
constexpr auto kStopWait = std::chrono::milliseconds(2000);
constexpr auto kCloseWait = std::chrono::milliseconds(3000);
constexpr auto kEnrolEndWait = std::chrono::seconds(30);
constexpr auto kErrorPause = std::chrono::milliseconds(300);
constexpr auto kIdleTurn = std::chrono::milliseconds(250);

// One finger on the reader: an enrolment's step or an identification's outcome.
struct FpScan {
  bool retry = false;     // the reader asks for the finger again
  bool matched = false;   // identification: the print of key matched
  CFPId key;
  int width = 0, height = 0;
  std::vector<uint8_t> grey;   // the scan's picture when the reader gives one
};

// What the callers and the reader thread share; the reader holds it to its end, so that a reader that
// outlives BioFP_Close by its bounded wait finds it still there.
struct FpShared {
  std::mutex m;
  std::condition_variable cv;
  // Asked by the callers.
  bool quit = false;
  bool wanted = false;        // capturing between Start and Stop
  bool enrolMode = false;
  uint64_t enrolAsked = 0;    // each RecordStart in enrol mode asks for a new enrolment
  // The reader's.
  bool openDone = false, opened = false, ended = false, running = false;
  std::string openText, name;
  int count = 0;
  GCancellable* cancel = nullptr;   // the running operation's
  std::deque<FpScan> scans;
  uint64_t enrolServed = 0;
  bool enrolEnded = false;
  std::vector<uint8_t> enrolled;   // the finished enrolment's print, serialised
  std::atomic<bool> fingerDown{false};
  std::atomic<unsigned> gallery{1};   // bumped whenever the register's prints change

  void CancelRunning() {
    if (cancel) g_cancellable_cancel(cancel);
  }
  // Tells the reader thread that something changed (the caller holds m).
  void Wake() {
    cv.notify_all();
    g_main_context_wakeup(nullptr);
  }
};

void TakeImage(FpPrint* print, FpScan& scan) {
  FpImage* image = print ? fp_print_get_image(print) : nullptr;
  if (!image) return;
  gsize length = 0;
  const guchar* data = fp_image_get_data(image, &length);
  scan.width = static_cast<int>(fp_image_get_width(image));
  scan.height = static_cast<int>(fp_image_get_height(image));
  if (data && length >= static_cast<gsize>(scan.width) * static_cast<gsize>(scan.height))
    scan.grey.assign(data, data + static_cast<size_t>(scan.width) * static_cast<size_t>(scan.height));
}

void PushScan(FpShared* s, FpScan scan, bool replace) {
  std::lock_guard<std::mutex> lock(s->m);
  if (replace) s->scans.clear();
  s->scans.push_back(std::move(scan));
  s->cv.notify_all();
}

void OnEnrolStep(FpDevice*, gint, FpPrint* print, gpointer data, GError* error) {
  FpScan scan;
  scan.retry = error && error->domain == FP_DEVICE_RETRY;
  if (error && !scan.retry) return;
  TakeImage(print, scan);
  PushScan(static_cast<FpShared*>(data), std::move(scan), false);
}

void OnFingerStatus(GObject* device, GParamSpec*, gpointer data) {
  const FpFingerStatusFlags flags = fp_device_get_finger_status(FP_DEVICE(device));
  static_cast<FpShared*>(data)->fingerDown = (flags & FP_FINGER_STATUS_PRESENT) != 0;
}

FpPrint* OwnedPrint(FpPrint* print) {
  if (print && g_object_is_floating(print)) g_object_ref_sink(print);
  return print;
}

std::vector<uint8_t> Serialised(FpPrint* print) {
  guchar* data = nullptr;
  gsize length = 0;
  std::vector<uint8_t> bytes;
  if (fp_print_serialize(print, &data, &length, nullptr) && data) bytes.assign(data, data + length);
  g_free(data);
  return bytes;
}

// The register's prints as the reader identifies against them, made again when they change.
struct Gallery {
  unsigned generation = 0;
  GPtrArray* prints = nullptr;
  std::vector<CFPId> keys;

  ~Gallery() { Clear(); }
  void Clear() {
    if (prints) g_ptr_array_unref(prints);
    prints = nullptr;
    keys.clear();
  }
  void Refresh(unsigned now) {
    if (prints && generation == now) return;
    Clear();
    generation = now;
    prints = g_ptr_array_new_with_free_func(g_object_unref);
    CFPRegister& reg = CDevFPBase::Register();
    std::lock_guard<std::mutex> lock(reg.Lock());
    reg.Walk([&](const CFPSet& e) {
      if (e.Template.empty()) return;
      FpPrint* print = OwnedPrint(fp_print_deserialize(e.Template.data(), e.Template.size(), nullptr));
      if (!print) return;
      g_ptr_array_add(prints, print);
      keys.push_back(CFPId{e.ID, e.Role, e.Digit});
    });
  }
  bool KeyOf(FpPrint* match, CFPId& key) const {
    for (guint i = 0; prints && i < prints->len; ++i)
      if (g_ptr_array_index(prints, i) == match || fp_print_equal(FP_PRINT(g_ptr_array_index(prints, i)), match)) {
        key = keys[i];
        return true;
      }
    return false;
  }
};

void RunEnrolment(FpShared* s, FpDevice* device, GCancellable* cancel, uint64_t served) {
  GError* error = nullptr;
  FpPrint* print = fp_device_enroll_sync(device, fp_print_new(device), cancel, &OnEnrolStep, s, &error);
  std::vector<uint8_t> bytes = print ? Serialised(print) : std::vector<uint8_t>();
  if (print) g_object_unref(print);
  if (error) g_error_free(error);
  std::lock_guard<std::mutex> lock(s->m);
  if (s->enrolAsked != served) return;   // asked again meanwhile: this one is void
  s->enrolEnded = true;
  s->enrolled = std::move(bytes);
  s->cv.notify_all();
}

// One identification; false after an error that calls for a pause before the next.
bool RunIdentification(FpShared* s, FpDevice* device, GCancellable* cancel, Gallery& gallery) {
  gallery.Refresh(s->gallery);
  FpPrint *match = nullptr, *print = nullptr;
  GError* error = nullptr;
  const gboolean ok = fp_device_identify_sync(device, gallery.prints, cancel, nullptr, nullptr, &match, &print, &error);
  bool pause = false;
  // A reader that keeps its prints itself answers a finger it does not hold with "not found".
  const bool unknown = error && error->domain == FP_DEVICE_ERROR && error->code == FP_DEVICE_ERROR_DATA_NOT_FOUND;
  if (ok || unknown) {
    FpScan scan;
    scan.matched = ok && match && gallery.KeyOf(match, scan.key);
    TakeImage(print, scan);
    PushScan(s, std::move(scan), true);
  } else if (error && error->domain == FP_DEVICE_RETRY) {
    FpScan scan;
    scan.retry = true;
    PushScan(s, std::move(scan), true);
  } else {
    // A cancel, or a reader that waited in vain (its time-out) goes straight on; another error pauses.
    pause = !(error && error->domain == G_IO_ERROR &&
              (error->code == G_IO_ERROR_CANCELLED || error->code == G_IO_ERROR_TIMED_OUT));
  }
  if (match) g_object_unref(match);
  if (print) g_object_unref(print);
  if (error) g_error_free(error);
  return !pause;
}

// One turn of GLib's default main context, ended by a wake-up or after the wait.
void IdleTurn(std::chrono::milliseconds wait) {
  GSource* timer = g_timeout_source_new(static_cast<guint>(wait.count()));
  g_source_set_callback(timer, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
  g_source_attach(timer, nullptr);
  g_main_context_iteration(nullptr, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);
}

void ReaderMain(std::shared_ptr<FpShared> s) {
  FpContext* context = fp_context_new();
  GPtrArray* devices = fp_context_get_devices(context);
  FpDevice* device = nullptr;
  {
    std::lock_guard<std::mutex> lock(s->m);
    s->count = devices ? static_cast<int>(devices->len) : 0;
  }
  std::string text;
  if (devices && devices->len > 0) {
    device = FP_DEVICE(g_object_ref(g_ptr_array_index(devices, 0)));
    GError* error = nullptr;
    if (!fp_device_open_sync(device, nullptr, &error)) {
      text = brenlo::text::Format("Failed to open fingerprint reader %s (%s)\n", fp_device_get_name(device),
                                  error ? error->message : "");
      if (error) g_error_free(error);
      g_clear_object(&device);
    } else {
      g_signal_connect(device, "notify::finger-status", G_CALLBACK(OnFingerStatus), s.get());
    }
  }
  {
    std::lock_guard<std::mutex> lock(s->m);
    s->openDone = true;
    s->opened = text.empty();
    s->openText = text;
    s->name = device ? fp_device_get_name(device) : "";
    s->cv.notify_all();
  }
  Gallery gallery;
  bool pause = false;
  const bool identifies = device && fp_device_has_feature(device, FP_DEVICE_FEATURE_IDENTIFY);
  std::unique_lock<std::mutex> lock(s->m);
  while (!s->quit && device) {
    // A reader without identification (one that only verifies) reports fingers only while enrolling.
    const bool ready = s->wanted && (s->enrolMode ? s->enrolAsked != s->enrolServed : identifies);
    if (!ready || pause) {
      // Idle, the reader's own sources still served (its socket, its timers): until woken or a while.
      pause = false;
      lock.unlock();
      IdleTurn(ready ? kErrorPause : kIdleTurn);
      lock.lock();
      continue;
    }
    const bool enrol = s->enrolMode;
    const uint64_t served = s->enrolAsked;
    if (enrol) {
      s->enrolServed = served;
      s->enrolEnded = false;
      s->enrolled.clear();
    }
    GCancellable* cancel = g_cancellable_new();
    s->cancel = cancel;
    s->running = true;
    lock.unlock();
    if (enrol) RunEnrolment(s.get(), device, cancel, served);
    else pause = !RunIdentification(s.get(), device, cancel, gallery);
    lock.lock();
    s->cancel = nullptr;
    s->running = false;
    g_object_unref(cancel);
    s->cv.notify_all();
  }
  lock.unlock();
  gallery.Clear();
  if (device) {
    g_signal_handlers_disconnect_by_data(device, s.get());
    fp_device_close_sync(device, nullptr, nullptr);
    g_object_unref(device);
  }
  g_object_unref(context);
  lock.lock();
  s->ended = true;
  s->cv.notify_all();
}

class FingerFP : public CFPDevice {
 public:
  int Open() override {
    auto s = std::make_shared<FpShared>();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      shared_ = s;
    }
    std::thread(ReaderMain, s).detach();
    std::unique_lock<std::mutex> lock(s->m);
    if (!s->cv.wait_for(lock, kOpenWait, [&] { return s->openDone; })) {
      lock.unlock();
      biofp::StoreText("Failed to initialize scanners. Error -1\n");
      return 0;
    }
    if (!s->opened) {
      biofp::StoreText(s->openText);
      return 0;
    }
    return 1;
  }

  void Close() override {
    std::shared_ptr<FpShared> s = Shared();
    if (!s) return;
    std::unique_lock<std::mutex> lock(s->m);
    s->quit = true;
    s->wanted = false;
    s->CancelRunning();
    s->Wake();
    s->cv.wait_for(lock, kCloseWait, [&] { return s->ended; });
    lock.unlock();
    std::lock_guard<std::mutex> own(mutex_);
    shared_.reset();
    records_.clear();
    final_.clear();
  }

  int ScannerCount() override {
    std::shared_ptr<FpShared> s = Shared();
    if (!s) return 0;
    std::lock_guard<std::mutex> lock(s->m);
    return s->opened ? s->count : 0;
  }
  const std::string& ScannerName() override {
    std::shared_ptr<FpShared> s = Shared();
    std::lock_guard<std::mutex> own(mutex_);
    nameCopy_.clear();
    if (s) {
      std::lock_guard<std::mutex> lock(s->m);
      nameCopy_ = s->name;
    }
    return nameCopy_;
  }

  int Start() override {
    if (std::shared_ptr<FpShared> s = Shared()) {
      std::lock_guard<std::mutex> lock(s->m);
      s->wanted = true;
      s->Wake();
    }
    SetCode(0);
    return 1;
  }

  int Stop() override {
    SetCode(0);
    std::shared_ptr<FpShared> s = Shared();
    if (!s) return 1;
    std::unique_lock<std::mutex> lock(s->m);
    s->wanted = false;
    s->CancelRunning();
    s->Wake();
    s->cv.wait_for(lock, kStopWait, [&] { return !s->running; });
    return 1;
  }

  int IsFingerDown() override {
    std::shared_ptr<FpShared> s = Shared();
    return s && s->fingerDown ? 1 : 0;
  }
  int IsScanned() override {
    std::shared_ptr<FpShared> s = Shared();
    if (!s) return 0;
    std::lock_guard<std::mutex> lock(s->m);
    return s->scans.empty() ? 0 : 1;
  }
  void ScanReset() override {
    std::shared_ptr<FpShared> s = Shared();
    if (!s) return;
    std::lock_guard<std::mutex> lock(s->m);
    if (!s->scans.empty()) s->scans.pop_front();
  }

  void RecordEmpty() override {
    std::shared_ptr<FpShared> s = Shared();
    {
      std::lock_guard<std::mutex> own(mutex_);
      records_.clear();
      final_.clear();
    }
    if (!s) return;
    std::lock_guard<std::mutex> lock(s->m);
    s->scans.clear();
    if (s->enrolMode) {
      ++s->enrolAsked;
      s->CancelRunning();   // an enrolment under way starts again
      s->Wake();
    }
  }

  int RecordUse() override {
    std::shared_ptr<FpShared> s = Shared();
    if (!s) return Code(biofp::kNoScan);
    FpScan scan;
    {
      std::lock_guard<std::mutex> lock(s->m);
      if (s->scans.empty()) return Code(biofp::kNoScan);
      scan = std::move(s->scans.front());
      s->scans.pop_front();
    }
    if (scan.retry) return Code(biofp::kBadExtraction);
    std::lock_guard<std::mutex> own(mutex_);
    if (records_.size() >= 10) return Code(biofp::kTooMany);
    records_.push_back(std::move(scan));
    SetCode(0);
    return 1;
  }

  int RecordTry() override {
    SetCode(0);
    return 1;
  }

  int RecordEnd() override {
    std::shared_ptr<FpShared> s = Shared();
    {
      std::lock_guard<std::mutex> own(mutex_);
      if (records_.empty() || !s) return Code(biofp::kNoData);
    }
    std::unique_lock<std::mutex> lock(s->m);
    if (!s->enrolMode) return Code(biofp::kNoData);   // identifications leave no template
    const uint64_t asked = s->enrolAsked;
    // The reader may want more steps than were recorded: the finger stays on until it has them.
    const bool ended = s->cv.wait_for(lock, kEnrolEndWait, [&] {
      return s->quit || s->enrolAsked != asked || (s->enrolServed == asked && s->enrolEnded);
    });
    if (!ended || s->enrolAsked != asked || !s->enrolEnded || s->enrolled.empty()) {
      if (!ended) s->CancelRunning();
      return Code(biofp::kNoMatch);
    }
    std::vector<uint8_t> bytes = s->enrolled;
    lock.unlock();
    std::lock_guard<std::mutex> own(mutex_);
    final_ = std::move(bytes);
    SetCode(0);
    return 1;
  }

  int RecordCount() override {
    std::lock_guard<std::mutex> own(mutex_);
    return static_cast<int>(records_.size());
  }

  int StoringTemplate(std::vector<uint8_t>& bytes) override {
    std::lock_guard<std::mutex> own(mutex_);
    if (final_.empty()) return Code(biofp::kNoData);
    bytes = final_;
    return 1;
  }

  // The waiting scan's picture; a reader that gives none (one that matches on itself) leaves a blank one.
  int ImageToFile(const std::string& diskPath) override {
    std::shared_ptr<FpShared> s = Shared();
    if (!s) return Code(biofp::kNoScan);
    std::lock_guard<std::mutex> lock(s->m);
    if (s->scans.empty()) return Code(biofp::kNoScan);
    const FpScan& scan = s->scans.front();
    const bool saved = scan.grey.empty() ? biofp::SaveGreyImage(kBlankSide, kBlankSide, Blank(), diskPath)
                                         : biofp::SaveGreyImage(scan.width, scan.height, scan.grey, diskPath);
    if (!saved) return Code(biofp::kNoOutput);
    SetCode(0);
    return 1;
  }

  int ImageToHBITMAP(void*& bitmap) override {
    bitmap = nullptr;   // no bitmaps on this system
    return IsScanned() ? 1 : Code(biofp::kNoScan);
  }

  void Setting(int type, int value) override {
    if (type != 6) return;
    std::shared_ptr<FpShared> s = Shared();
    if (!s) return;
    std::lock_guard<std::mutex> lock(s->m);
    if (s->enrolMode == (value != 0)) return;
    s->enrolMode = value != 0;
    s->scans.clear();
    s->CancelRunning();
    s->Wake();
  }

  int EngineCreate() override {
    Changed();
    return 1;
  }
  void EngineRelease() override { Changed(); }
  bool Reserialise(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) override {
    FpPrint* print = OwnedPrint(in.empty() ? nullptr : fp_print_deserialize(in.data(), in.size(), nullptr));
    if (!print) return false;
    g_object_unref(print);
    out = in;
    return true;
  }
  int EngineEnrol(const CFPId&, const std::vector<uint8_t>&) override {
    Changed();
    return 1;
  }
  void EngineDelete(const CFPId&) override { Changed(); }

  // The reader matches only the finger on it: a probe file cannot be identified, and the outcome is the
  // last recorded identification's (one ID at most).
  int Identify(CFPRegister&, const char* templateFile, uint32_t mask, int capacity,
               std::vector<uint32_t>& ids) override {
    ids.clear();
    if (templateFile) return Code(biofp::kNoInput);
    std::lock_guard<std::mutex> own(mutex_);
    if (records_.empty()) return Code(biofp::kNoData);
    const FpScan& last = records_.back();
    if (!last.matched || capacity < 1 || last.key.Role > 31 || !(mask & (1u << last.key.Role)))
      return Code(biofp::kNotMatched);
    ids.push_back(last.key.ID);
    SetCode(0);
    return 1;
  }

 private:
  static constexpr int kBlankSide = 64;
  static int Code(int code) {
    SetCode(code);
    return 0;
  }
  static const std::vector<uint8_t>& Blank() {
    static const std::vector<uint8_t> white(kBlankSide * kBlankSide, 255);
    return white;
  }
  std::shared_ptr<FpShared> Shared() {
    std::lock_guard<std::mutex> own(mutex_);
    return shared_;
  }
  void Changed() {
    if (std::shared_ptr<FpShared> s = Shared()) ++s->gallery;
  }

  std::mutex mutex_;   // the fields below
  std::shared_ptr<FpShared> shared_;
  std::vector<FpScan> records_;
  std::vector<uint8_t> final_;
  std::string nameCopy_;
};

}  // namespace

CFPDevice& BioFPDevice() {
  static FingerFP* device = new FingerFP;   // the reader thread may still end after static destruction
  return *device;
}
