#include "devices/OposBridge/DeviceTECOPOS.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

using brenlo::opos::AsInt;
using brenlo::opos::AsText;
using brenlo::opos::IOposControl;
using brenlo::opos::Value;

namespace {

// The vendor controls' class ids and dispatch ids.
const char kMsrClass[] = "{D6810AA3-45D7-11CF-88F3-02608CA3BE43}";
const char kDisplayClass[] = "{CE3694E3-0FC2-11D0-8370-444553540000}";
const char kDrawerClass[] = "{38081423-01E0-11D0-9DD7-48543300406B}";
const char kKeylockClass[] = "{1531CAC3-0494-11D0-99CF-00403321A243}";
namespace msr {
enum : int { kOpen = 34, kClose = 35, kClaim = 57, kDataEventEnabled = 3, kDeviceEnabled = 4, kBoolean44 = 44,
             kTrack1 = 21, kDataEvent = 1, kDirectIO = 2, kError = 3, kStatus = 4 };
}
namespace disp {
enum : int { kOpen = 39, kClaim = 40, kClose = 42, kCreateWindow = 46, kDestroyWindow = 47, kDisplayTextAt = 49,
             kClearText = 50, kDeviceEnabled = 2, kCurrentWindow = 27, kMarqueeType = 33, kUnitWait = 34,
             kRepeatWait = 35 };
}
namespace drw {
enum : int { kOpen = 21, kClaim = 17, kClose = 18, kOpenDrawer = 22, kDeviceEnabled = 6, kDrawerOpened = 13 };
}
namespace key {
enum : int { kOpen = 16, kClose = 17, kDeviceEnabled = 3, kKeyValue = 40, kStatus = 2 };
}

brenlo::opos::ControlFactory g_Factory = nullptr;
void (*g_Message)(const char*) = nullptr;

void Message(const std::string& text) {
  if (g_Message) g_Message(text.c_str());
  else std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

// The hidden host of the five controls and the state of the devices, under one lock.
class CDialogMain {
 public:
  struct Sink : brenlo::opos::IOposEvents {
    CDialogMain* host;
    bool keylock;
    void OnOposEvent(int dispid, std::vector<Value>& args) override {
      if (keylock) {
        if (dispid == key::kStatus) host->KeyEvent();
        return;
      }
      if (dispid == msr::kDataEvent) host->CardEvent(args.empty() ? 0 : AsInt(args[0]));
      else if (dispid == msr::kDirectIO || dispid == msr::kError || dispid == msr::kStatus) host->Reenable();
    }
  };

  bool Create() {
    if (!g_Factory) return false;
    msr = g_Factory(kMsrClass);
    display = g_Factory(kDisplayClass);
    drawer[0] = g_Factory(kDrawerClass);
    drawer[1] = g_Factory(kDrawerClass);
    keylock = g_Factory(kKeylockClass);
    if (!msr || !display || !drawer[0] || !drawer[1] || !keylock) return false;
    msrSink.host = keySink.host = this;
    keySink.keylock = true;
    msr->Advise(&msrSink);
    keylock->Advise(&keySink);
    return true;
  }
  ~CDialogMain() {
    if (msr) msr->Advise(nullptr);
    if (keylock) keylock->Advise(nullptr);
  }

  void CardEvent(int32_t status) {
    std::lock_guard<std::mutex> hold(lock);
    for (int t = 0; t < 3; ++t) tracks[t] = AsText(msr->Get(msr::kTrack1 + t));
    std::string& t2 = tracks[1];
    const size_t start = t2.find_first_not_of('=');
    t2 = start == std::string::npos ? "" : t2.substr(start);
    t2 = t2.substr(0, t2.find('='));
    lengths[0] = status & 0xFF;
    lengths[1] = static_cast<int>(t2.size());
    lengths[2] = (status >> 16) & 0xFF;
    cardData = true;
    msr->Set(msr::kDataEventEnabled, 1);
  }
  void Reenable() {
    std::lock_guard<std::mutex> hold(lock);
    msr->Set(msr::kDataEventEnabled, 1);
  }
  void KeyEvent() {
    std::lock_guard<std::mutex> hold(lock);
    const std::string text = AsText(keylock->Get(key::kKeyValue));
    bool bad = false;
    keyCount = OposBridgeDecodeKey(text, keyBytes, &bad);
    if (bad) Message("OposBridge: keylock key text not understood (" + std::to_string(text.size()) + " characters)");
  }

  // Open and claim (a claim timeout of 1000 ms); the last result kept. True on success.
  bool OpenClaim(IOposControl& c, int open, int claim, const char* name) {
    last = c.Invoke(open, {std::string(name)});
    if (last != 0) return false;
    if (claim) last = c.Invoke(claim, {1000});
    return last == 0;
  }

  std::mutex lock;
  std::unique_ptr<IOposControl> msr, display, drawer[2], keylock;
  Sink msrSink, keySink;
  bool cardData = false;
  std::string tracks[3];
  int lengths[3] = {0, 0, 0};
  bool displayOpen = false, drawerOpen[2] = {false, false}, keylockOpen = false;
  int marqueeType = 3, repeatWait = 300, unitWait = 100;
  int32_t last = 0;
  uint8_t keyBytes[20] = {};
  int keyCount = 0;
};

namespace {

std::mutex g_HostLock;
CDialogMain* g_Host = nullptr;   // one per process, made by the first open with a window

CDialogMain* Host() {
  std::lock_guard<std::mutex> hold(g_HostLock);
  return g_Host;
}

CDialogMain* HostFor(void* parent) {
  std::lock_guard<std::mutex> hold(g_HostLock);
  if (g_Host) return g_Host;
  if (!parent) return nullptr;
  auto host = std::make_unique<CDialogMain>();
  if (!host->Create()) {
    Message("Create error " + std::to_string(g_Factory ? ENODEV : ENOENT));
    return nullptr;
  }
  g_Host = host.release();
  return g_Host;
}

// The test dialog: made on first use, counting its button's presses.
std::mutex g_TestLock;
bool g_TestMade = false;
int g_TestPresses = 0;

}  // namespace

int OposBridgeDecodeKey(const std::string& text, uint8_t out[20], bool* bad) {
  if (bad) *bad = false;
  if (text.empty() || text.size() > 40 || text.find_first_not_of('0') == std::string::npos) return 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      if (bad) *bad = true;
      return 0;
    }
  }
  int count = 0;
  for (int at = static_cast<int>(text.size()) - 2; at >= 0; at -= 2)
    out[count++] = static_cast<uint8_t>(std::stoi(text.substr(static_cast<size_t>(at), 2), nullptr, 16));
  return count;
}

CDeviceTECOPOS::~CDeviceTECOPOS() = default;

int CDeviceTECOPOS::GetReturnCodes(int32_t* result, int32_t* extended) {
  CDialogMain* h = Host();
  if (!h) return 0;
  std::lock_guard<std::mutex> hold(h->lock);
  if (result) *result = h->last;
  if (extended) *extended = 0;
  return 1;
}

int CDeviceTECOPOS::McrOpen(void* parent) {
  CDialogMain* h = HostFor(parent);
  if (!h) return 0;
  {
    std::lock_guard<std::mutex> hold(h->lock);
    h->cardData = false;
  }
  if (!h->OpenClaim(*h->msr, msr::kOpen, msr::kClaim, "MCRRMS")) return 0;
  h->msr->Set(msr::kDataEventEnabled, 1);
  h->msr->Set(msr::kDeviceEnabled, 1);
  h->msr->Set(msr::kBoolean44, 0);
  return 1;
}

int CDeviceTECOPOS::McrClose() {
  CDialogMain* h = Host();
  if (!h) return 1;
  std::lock_guard<std::mutex> hold(h->lock);
  h->last = h->msr->Invoke(msr::kClose);
  return h->last == 0 ? 1 : 0;
}

int CDeviceTECOPOS::McrRead(char* t1, int* l1, char* t2, int* l2, char* t3, int* l3) {
  CDialogMain* h = Host();
  char* buffers[3] = {t1, t2, t3};
  int* lengths[3] = {l1, l2, l3};
  if (!h) return CDeviceOPOS::McrRead(t1, l1, t2, l2, t3, l3);
  std::lock_guard<std::mutex> hold(h->lock);
  if (!h->cardData) {
    for (int* l : lengths)
      if (l) *l = 0;
    return 0;
  }
  for (int t = 0; t < 3; ++t) {
    if (!buffers[t]) continue;
    buffers[t][0] = 0;
    if (lengths[t] && h->lengths[t] < *lengths[t]) {
      const int n = std::min(h->lengths[t], static_cast<int>(h->tracks[t].size()));
      std::memcpy(buffers[t], h->tracks[t].data(), static_cast<size_t>(n));
      buffers[t][n] = 0;
      *lengths[t] = n;
    } else if (lengths[t]) {
      *lengths[t] = 0;
    }
  }
  h->cardData = false;
  return 1;
}

void CDeviceTECOPOS::McrClear() {
  if (CDialogMain* h = Host()) {
    std::lock_guard<std::mutex> hold(h->lock);
    h->cardData = false;
  }
}

int CDeviceTECOPOS::DispOpen(void* parent) {
  CDialogMain* h = HostFor(parent);
  if (!h) return 0;
  h->displayOpen = false;
  if (!h->OpenClaim(*h->display, disp::kOpen, disp::kClaim, "LIUST51")) return 0;
  h->display->Set(disp::kDeviceEnabled, 1);
  h->displayOpen = true;
  return 1;
}

namespace {
void EndWindow(CDialogMain& h) {
  if (AsInt(h.display->Get(disp::kCurrentWindow)) != 0) h.display->Invoke(disp::kDestroyWindow);
}
}  // namespace

void CDeviceTECOPOS::DisplayText(int row, int column, const char* text) {
  CDialogMain* h = Host();
  if (!h || !text) return;
  std::lock_guard<std::mutex> hold(h->lock);
  if (!h->displayOpen) return;
  EndWindow(*h);
  h->display->Invoke(disp::kDisplayTextAt, {row - 1, column - 1, std::string(text), 0});
}

void CDeviceTECOPOS::DisplayClear() {
  CDialogMain* h = Host();
  if (!h) return;
  std::lock_guard<std::mutex> hold(h->lock);
  if (!h->displayOpen) return;
  EndWindow(*h);
  h->display->Invoke(disp::kClearText);
}

void CDeviceTECOPOS::DisplayMarquee(int row, const char* text) {
  CDialogMain* h = Host();
  if (!h || !text) return;
  std::lock_guard<std::mutex> hold(h->lock);
  if (!h->displayOpen) return;
  EndWindow(*h);
  const int length = static_cast<int>(std::strlen(text));
  h->display->Invoke(disp::kCreateWindow, {0, 0, 2, 20, 2, length + 1});
  h->display->Set(disp::kMarqueeType, 5);   // initialise
  h->display->Invoke(disp::kClearText);
  h->display->Invoke(disp::kDisplayTextAt, {row - 1, 0, std::string(text), 0});
  h->display->Set(disp::kUnitWait, h->unitWait);
  h->display->Set(disp::kRepeatWait, h->repeatWait);
  h->display->Set(disp::kMarqueeType, h->marqueeType);   // starts the scroll
}

int CDeviceTECOPOS::DispClose() {
  CDialogMain* h = Host();
  if (!h) return 1;
  std::lock_guard<std::mutex> hold(h->lock);
  h->last = h->display->Invoke(disp::kClose);
  h->displayOpen = false;
  return h->last == 0 ? 1 : 0;
}

void CDeviceTECOPOS::DispSetDirection(int direction) {
  CDialogMain* h = Host();
  if (!h) return;
  std::lock_guard<std::mutex> hold(h->lock);
  if (direction == 'L') h->marqueeType = 3;
  else if (direction == 'R') h->marqueeType = 4;
}

void CDeviceTECOPOS::DispSetUnitWait(int ms) {
  if (CDialogMain* h = Host()) {
    std::lock_guard<std::mutex> hold(h->lock);
    h->unitWait = ms;
  }
}

void CDeviceTECOPOS::DispSetRepeatWait(int ms) {
  if (CDialogMain* h = Host()) {
    std::lock_guard<std::mutex> hold(h->lock);
    h->repeatWait = ms;
  }
}

int CDeviceTECOPOS::DrawerOpen(void* parent, int drawer) {
  if (drawer != 1 && drawer != 2) return 0;
  CDialogMain* h = HostFor(parent);
  if (!h) return 0;
  const int d = drawer - 1;
  h->drawerOpen[d] = false;
  if (!h->OpenClaim(*h->drawer[d], drw::kOpen, drw::kClaim, drawer == 1 ? "DRWST" : "DRWEX")) return 0;
  h->drawer[d]->Set(drw::kDeviceEnabled, 1);
  h->drawerOpen[d] = true;
  return 1;
}

int CDeviceTECOPOS::DrawerOpenDrawer(int drawer) {
  CDialogMain* h = Host();
  if (!h || (drawer != 1 && drawer != 2)) return 0;
  std::lock_guard<std::mutex> hold(h->lock);
  if (!h->drawerOpen[drawer - 1]) return 0;
  h->drawer[drawer - 1]->Invoke(drw::kOpenDrawer);
  return 1;
}

int CDeviceTECOPOS::DrawerIsOpen(int drawer) {
  CDialogMain* h = Host();
  if (!h || (drawer != 1 && drawer != 2)) return 0;
  std::lock_guard<std::mutex> hold(h->lock);
  if (!h->drawerOpen[drawer - 1]) return 0;
  return AsInt(h->drawer[drawer - 1]->Get(drw::kDrawerOpened)) ? 1 : 0;
}

int CDeviceTECOPOS::DrawersClose() {
  CDialogMain* h = Host();
  if (!h) return 0;
  std::lock_guard<std::mutex> hold(h->lock);
  for (int d = 0; d < 2; ++d) {
    if (h->drawerOpen[d]) h->last = h->drawer[d]->Invoke(drw::kClose);
    h->drawerOpen[d] = false;
  }
  return 1;
}

int CDeviceTECOPOS::KeyLockOpen(void* parent) {
  CDialogMain* h = HostFor(parent);
  if (!h) return 0;
  h->keylockOpen = false;
  if (!h->OpenClaim(*h->keylock, key::kOpen, 0, "STA10EKEY")) return 0;
  h->keylock->Set(key::kDeviceEnabled, 1);
  h->keylockOpen = true;
  return 1;
}

int CDeviceTECOPOS::KeyLockClose() {
  CDialogMain* h = Host();
  if (!h) return 0;
  std::lock_guard<std::mutex> hold(h->lock);
  h->last = h->keylock->Invoke(key::kClose);
  h->keylockOpen = false;
  return 1;
}

int CDeviceTECOPOS::KeyLockEStatus(uint8_t* value, int& length) {
  CDialogMain* h = Host();
  if (!h || !value) return 0;
  std::lock_guard<std::mutex> hold(h->lock);
  if (!h->keylockOpen || h->keyCount == 0 || length < h->keyCount) return 0;
  length = h->keyCount;
  std::memcpy(value, h->keyBytes, static_cast<size_t>(h->keyCount));
  return 1;
}

void CDeviceTECOPOS::Finish() {
  if (!Host()) return;
  DrawersClose();
  DispClose();
  McrClose();
  KeyLockClose();
  std::lock_guard<std::mutex> hold(g_HostLock);
  delete g_Host;   // its sinks are let go first, outside the devices' lock
  g_Host = nullptr;
}

void OposBridgeSetHost(brenlo::opos::ControlFactory factory, void (*message)(const char* text)) {
  g_Factory = factory;
  g_Message = message;
}

int GetTestCnt() {
  std::lock_guard<std::mutex> hold(g_TestLock);
  g_TestMade = true;
  return g_TestPresses;
}

void OposBridgeTestPress() {
  std::lock_guard<std::mutex> hold(g_TestLock);
  if (g_TestMade) ++g_TestPresses;
}
