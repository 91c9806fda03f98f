// The terminal devices behind the driver, and their exports.
#include "devices/DevPanel5/Devices.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "devices/DevPanel5/BuzzerRecord.h"
#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/KeyRecord.h"
#include "devices/DevPanel5/Library.h"
#include "platform/beep/Beep.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/posio/Posio.h"

namespace brenlo::devpanel5 {

namespace {

constexpr uint8_t kStandardFraming[6] = {0x05, 0x1F, 0x0B, 0x0F, 0x0B, 0x0F};

// Rows 0 to 4, columns 0 to 5 carry keys; every other position is 0xBF (no key).
struct KeyMap {
  uint8_t bytes[128];
  KeyMap() {
    static const uint8_t rows[5][6] = {
        {0x2B, 0x24, 0x23, 0x21, 0x32, 0x1C}, {0x43, 0x33, 0x34, 0x7D, 0x75, 0x6C}, {0x4B, 0x42, 0x3B, 0x74, 0x73, 0x6B},
        {0x31, 0x31, 0x3A, 0x7A, 0x72, 0x69}, {0x4D, 0x4D, 0x44, 0x71, 0x70, 0x70}};
    std::memset(bytes, 0xBF, sizeof bytes);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 6; ++c) bytes[r * 16 + c] = rows[r][c];
  }
};

CMcr g_Mcr;
CClerkKey g_Keylock;
CDrawer g_Drawer;
CLCDControl g_Backlight;
std::mutex g_ReaderLock;
std::unique_ptr<CCLKeyBase> g_Reader;
std::atomic<uint16_t> g_FedKey{0};

std::mutex& BuzzRecordLock() {
  static std::mutex lock;
  return lock;
}
std::vector<BuzzCall>& BuzzRecord() {
  static std::vector<BuzzCall> calls;
  return calls;
}
void RecordBuzz(const BuzzCall& call) {
  std::lock_guard<std::mutex> hold(BuzzRecordLock());
  if (BuzzRecord().size() >= 4096) BuzzRecord().erase(BuzzRecord().begin());
  BuzzRecord().push_back(call);
}

// Copies a track of the answer when its status is good; its length out.
void CopyTrack(const uint8_t* at, char* buffer, int* length, size_t room) {
  if (at[0] != 0 || !buffer) return;
  size_t n = std::min<size_t>(at[1], room);
  std::memcpy(buffer, at + 2, n);
  if (length) *length = static_cast<int>(n);
}


}  // namespace

const uint8_t* MatrixKeyMap() {
  static const KeyMap map;
  return map.bytes;
}

CBuzzer& Buzzer() {
  static CBuzzer buzzer;
  return buzzer;
}

CMatrixKey& Matrix() {
  static CMatrixKey matrix;
  return matrix;
}

// Card reader.

int CMcr::Open(int mode, const uint8_t* framing) {
  const bool ok = DriverAvailable();
  error_ = LastError();
  if (!ok) return 0;
  uint8_t request[7] = {};
  size_t length = 0;
  if (mode == 2) {
    request[0] = 0;
    std::memcpy(request + 1, framing, 4);
    length = 5;
  } else if (mode == 3) {
    request[0] = 4;
    std::memcpy(request + 1, framing, 6);
    length = 7;
  }
  if (length && !DriverRequest(DriverDevice::Card, request, length)) {
    error_ = LastError();
    return 0;
  }
  return 1;
}

int CMcr::Readx(char* track1, int* length1, char* track2, int* length2) {
  if (length1) *length1 = 0;
  if (length2) *length2 = 0;
  error_ = 0;
  if (!DriverAvailable()) {
    error_ = -112;
    return 0;
  }
  std::memset(track_, 0, sizeof track_);
  track_[0] = 2;
  if (!DriverRequest(DriverDevice::Card, track_, 118)) {
    error_ = LastError();
    return 0;
  }
  CopyTrack(track_ + 1, track1, length1, 76);
  CopyTrack(track_ + 79, track2, length2, 37);
  return 1;
}

int CMcr::ReadEx(char* t1, int* l1, int* s1, char* t2, int* l2, int* s2, char* t3, int* l3, int* s3) {
  const int cap1 = l1 ? *l1 : 0, cap2 = l2 ? *l2 : 0, cap3 = l3 ? *l3 : 0;
  for (int* l : {l1, l2, l3})
    if (l) *l = 0;
  error_ = 0;
  if (!DriverAvailable()) {
    error_ = -112;
    return 0;
  }
  std::memset(track_, 0, sizeof track_);
  track_[0] = 6;
  if (!DriverRequest(DriverDevice::Card, track_, 224)) {
    error_ = LastError();
    return 0;
  }
  if (l1) *l1 = cap1;
  if (l2) *l2 = cap2;
  if (l3) *l3 = cap3;
  auto copy = [](const uint8_t* at, size_t room, char* buffer, int* length, int* status) {
    const int cap = length ? *length : 0;
    if (length) *length = 0;
    if (status) *status = at[0];
    if (at[0] != 0 || !buffer) return;
    size_t full = std::min<size_t>(at[1], room);
    size_t n = cap > 0 ? std::min<size_t>(full, static_cast<size_t>(cap)) : full;
    std::memcpy(buffer, at + 2, n);
    if (length) *length = static_cast<int>(full);
  };
  copy(track_ + 1, 76, t1, l1, s1);
  copy(track_ + 79, 37, t2, l2, s2);
  copy(track_ + 118, 104, t3, l3, s3);
  return 1;
}

int CMcr::Read3Raw(char* buffer, int* length) {
  SetLastError(0);
  if (!DriverAvailable()) {
    SetLastError(-112);
    return 0;
  }
  if (!length) {
    SetLastError(345);
    return 0;
  }
  std::memset(raw_, 0, sizeof raw_);
  raw_[0] = 8;
  const int capacity = *length;
  *length = 0;
  if (!DriverRequest(DriverDevice::Card, raw_, sizeof raw_)) return 0;
  const uint8_t status = raw_[261];
  if (status != 0 || !buffer) {
    SetLastError(1000 + status);
    return 1;
  }
  size_t n = std::min<size_t>(raw_[262], 128);
  const size_t full = n;
  if (capacity > 0) n = std::min<size_t>(n, static_cast<size_t>(capacity));
  std::memcpy(buffer, raw_ + 263, n);
  *length = static_cast<int>(full);
  return 1;
}

// Buzzer.

CBuzzer::~CBuzzer() { Join(); }

void CBuzzer::Join() {
  std::lock_guard<std::mutex> hold(lock_);
  if (worker_.joinable()) worker_.join();
}

void CBuzzer::On(int pitchHz) {
  if (!DriverAvailable()) return;
  uint8_t request[3] = {0, 0, static_cast<uint8_t>(pitchHz / 100)};
  DriverRequest(DriverDevice::Buzzer, request, sizeof request);
}

void CBuzzer::Off() {
  if (!DriverAvailable()) return;
  uint8_t request[3] = {0, 0xFF, 0};
  DriverRequest(DriverDevice::Buzzer, request, sizeof request);
}

void CBuzzer::OneShot(int durationMs, int pitchHz) {
  pitch_ = pitchHz;
  duration_ = durationMs;
  const bool driverBuzzer = DeviceType() == 1;
  std::lock_guard<std::mutex> hold(lock_);
  if (driverBuzzer) {
    if (!DriverAvailable()) return;
    // A beep still sounding grows by this one; the worker sleeps the added time on its next pass.
    int32_t left = remaining_.load();
    while (left > 0)
      if (remaining_.compare_exchange_weak(left, left + durationMs)) {
        On(pitchHz);
        return;
      }
  }
  // The last worker switches its tone off before this beep's tone goes on.
  if (worker_.joinable()) worker_.join();
  if (driverBuzzer) On(pitchHz);
  remaining_ = durationMs;
  worker_ = std::thread(&CBuzzer::Worker, this, driverBuzzer, durationMs, pitchHz);
}

void CBuzzer::Worker(bool driverBuzzer, int durationMs, int pitchHz) {
  if (!driverBuzzer) {
    remaining_ = 0;
    beep::Sound(pitchHz, durationMs);
    return;
  }
  for (int32_t left = remaining_.load(); left > 0; left = remaining_.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(left));
    remaining_ -= left;
  }
  Off();
}

// Keylock and clerk keys.

uint16_t CClerkKey::Code() {
  if (uint16_t fed = g_FedKey.load()) return fed;
  if (!DriverAvailable()) return 0;
  uint8_t request[3] = {1, 0, 0};
  if (!DriverRequest(DriverDevice::Keylock, request, sizeof request)) return 0;
  return static_cast<uint16_t>(request[1] | request[2] << 8);
}

void CClerkKey::Open(int on) {
  if (!DriverAvailable()) return;
  uint8_t request[2] = {0, static_cast<uint8_t>(on ? 1 : 0)};
  DriverRequest(DriverDevice::Keylock, request, sizeof request);
}

struct CCLKey::Handle {
  std::unique_ptr<posio::IPosioDevice> device;
};

int CCLKey::Available() {
  if (decided_) return available_ ? 1 : 0;
  decided_ = true;
  if (OsPlatform() != 2) return 0;
  int error = 0;
  auto device = posio::Open("\\\\.\\CLC_2K", &error);
  if (!device) return 0;
  handle_ = std::make_shared<Handle>();
  handle_->device = std::move(device);
  available_ = true;
  return 1;
}

int CCLKey::Read(uint8_t key[8]) {
  if (!Available()) return 0;
  uint8_t request[10] = {1, 0};
  int error = 0;
  bool ok;
  {
    std::lock_guard<std::mutex> hold(RequestLock());
    ok = handle_->device->Request(0x222000, request, sizeof request, &error);
  }
  if (!ok || request[1] != 0) return 0;
  std::memcpy(key, request + 2, 8);
  return 8;
}

int CCLKeyTpl::Available() {
  if (decided_) return available_ ? 1 : 0;
  decided_ = true;
  // The outside library lies in the installation's program folder, loaded by its full path.
  const std::string path = paths::Map("Exe\\TplCLK.so");
  library_ = dynlib::LoadPath(path);
  entry_ = dynlib::Symbol(library_, "GetContactLessClerkKey");
  available_ = entry_ != nullptr;
  if (!available_) Log("DevPanel5: TplCLK not loaded from %s", path.c_str());
  return available_ ? 1 : 0;
}

int CCLKeyTpl::Read(uint8_t key[8]) {
  if (!Available()) return 0;
  std::memset(key, 0xFF, 8);
  return 8;
}

void ClerkKeyReaderInit(int type) {
  std::lock_guard<std::mutex> hold(g_ReaderLock);
  if (type == 0) g_Reader.reset();
  else if (type == 6) g_Reader = std::make_unique<CCLKeyTpl>();
  else g_Reader = std::make_unique<CCLKey>();
}

void ClerkKeyReaderClose() {
  std::lock_guard<std::mutex> hold(g_ReaderLock);
  g_Reader.reset();
}

// Drawer.

void CDrawer::Open(int drawer) {
  if (!DriverAvailable()) return;
  uint8_t request[2] = {0, static_cast<uint8_t>(drawer == 0 ? 1 : 2)};
  DriverRequest(DriverDevice::Drawer, request, sizeof request);
}

int CDrawer::IsOpen(int) {
  if (!DriverAvailable()) return 0;
  uint8_t request[2] = {1, 0};
  if (!DriverRequest(DriverDevice::Drawer, request, sizeof request)) return 0;
  return static_cast<int8_t>(request[1]);
}

// Matrix keyboard and back-light.

int CMatrixKey::Open() {
  error_ = LastError();
  if (!DriverAvailable()) return 0;
  uint8_t request[130] = {1, 0};
  std::memcpy(request + 2, MatrixKeyMap(), 128);
  return DriverRequest(DriverDevice::Matrix, request, sizeof request) ? 1 : 0;
}

int CMatrixKey::Enable(int on) {
  if (!DriverAvailable()) return 0;
  const int before = enabled_;
  uint8_t request[2] = {0, static_cast<uint8_t>(on ? 1 : 0)};
  if (DriverRequest(DriverDevice::Matrix, request, sizeof request)) enabled_ = on;
  return before;
}

int CLCDControl::Brightness(int level) {
  if (OsPlatform() == 1 || !DriverAvailable()) return 0;
  uint8_t request[3] = {1, 1, static_cast<uint8_t>(level)};
  return DriverRequest(DriverDevice::Backlight, request, sizeof request) ? 1 : 0;
}

// The call record and the fed key code (KeyRecord.h, BuzzerRecord.h).

std::vector<BuzzCall> RecordedBuzzCalls() {
  std::lock_guard<std::mutex> hold(BuzzRecordLock());
  return BuzzRecord();
}

void ClearRecordedBuzzCalls() {
  std::lock_guard<std::mutex> hold(BuzzRecordLock());
  BuzzRecord().clear();
}

void FeedKeyCode(uint16_t code) { g_FedKey = code; }

}  // namespace brenlo::devpanel5

using namespace brenlo::devpanel5;

extern "C" {
int McrOpen(int mode) { return g_Mcr.Open(mode, kStandardFraming); }

int McrOpenEx(int mode, int t1start, int t1end, int t2start, int t2end, int t3start, int t3end) {
  const uint8_t framing[6] = {static_cast<uint8_t>(t1start), static_cast<uint8_t>(t1end), static_cast<uint8_t>(t2start),
                              static_cast<uint8_t>(t2end),   static_cast<uint8_t>(t3start), static_cast<uint8_t>(t3end)};
  return g_Mcr.Open(mode, framing);
}

int McrReadx(char* track1, int* length1, char* track2, int* length2) {
  return g_Mcr.Readx(track1, length1, track2, length2);
}

int McrReadEx(char* t1, int* l1, int* s1, char* t2, int* l2, int* s2, char* t3, int* l3, int* s3) {
  return g_Mcr.ReadEx(t1, l1, s1, t2, l2, s2, t3, l3, s3);
}

int McrRead3Raw(char* buffer, int* length) { return g_Mcr.Read3Raw(buffer, length); }

void BuzzOneShot(int32_t durationMs, int32_t pitchHz) {
  RecordBuzz(BuzzCall{BuzzKind::OneShot, durationMs, pitchHz});
  Buzzer().OneShot(durationMs, pitchHz);
}

void BuzzOn(int32_t pitchHz) {
  RecordBuzz(BuzzCall{BuzzKind::On, 0, pitchHz});
  Buzzer().On(pitchHz);
}

void BuzzOff() {
  RecordBuzz(BuzzCall{BuzzKind::Off, 0, 0});
  Buzzer().Off();
}

uint16_t KeyCode() { return g_Keylock.Code(); }
void KeyOpen(int on) { g_Keylock.Open(on); }

int GetClerkKey(uint8_t key[8]) {
  {
    std::lock_guard<std::mutex> hold(g_ReaderLock);
    if (!g_Reader) return 0;
    if (g_Reader->Read(key) == 8) return 8;
  }
  if (uint16_t code = g_Keylock.Code()) {
    key[0] = static_cast<uint8_t>(code & 0xFF);
    key[1] = static_cast<uint8_t>(code >> 8);
    return 2;
  }
  return 0;
}

int CLCKeyAvailable() {
  std::lock_guard<std::mutex> hold(g_ReaderLock);
  return g_Reader ? g_Reader->Available() : 0;
}

void DrawerOpen(int drawer) { g_Drawer.Open(drawer); }
int DrawerIsOpen(int drawer) { return g_Drawer.IsOpen(drawer); }

int MatrixOpen() { return Matrix().Open(); }
int MatrixEnable(int on) { return Matrix().Enable(on); }
int LCDBrightness(int level) { return g_Backlight.Brightness(level); }
}
