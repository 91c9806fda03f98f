#include "till/peripherals/OposDialog.h"

#include <cctype>
#include <cstring>

#include "platform/text/Text.h"
#include "till/base/Log.h"

using brenlo::opos::IOposControl;
using brenlo::opos::Value;

namespace {

// The standard controls' class ids and dispatch ids.
const char kDisplayClass[] = "{CCB90102-B81E-11D2-AB74-0040054C3719}";
const char kDrawerClass[] = "{CCB90042-B81E-11D2-AB74-0040054C3719}";
const char kMsrClass[] = "{CCB90122-B81E-11D2-AB74-0040054C3719}";
enum : int {
  kOpen = 37, kClaimDevice = 32, kClose = 35, kDeviceEnabled = 17, kDataEventEnabled = 16, kMsrBoolean10 = 10,
  kTrack1Data = 65, kReleaseDevice = 38, kOpenDrawer = 60, kDrawerOpened = 51, kClearText = 81,
  kDisplayTextAt = 85,
  kDataEvent = 1, kDirectIOEvent = 2, kErrorEvent = 3, kStatusUpdateEvent = 5
};
constexpr int kStartupWaitMs = 10000;   // a claim waits up to 1000 ms; the rest is the control's own work

std::atomic<int> g_MsrLog{0};

// A card number never goes into the log whole: its length and the last four digits before "=".
std::string TrackShown(const std::string& track) {
  std::string digits;
  for (char c : track.substr(0, track.find('=')))
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return brenlo::text::Format("[%d] ...%s", static_cast<int>(track.size()),
                              digits.size() > 4 ? digits.substr(digits.size() - 4).c_str() : digits.c_str());
}

std::string KeyShown(const std::string& key) {
  return key.size() > 4 ? "..." + key.substr(key.size() - 4) : key;
}

// An iButton key text from the reader: 1 to 100 hexadecimal digits.
bool KeyTextValid(const std::string& key) {
  if (key.empty() || key.size() > 100) return false;
  for (char c : key)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

void OposMsrLogSet(int on) { g_MsrLog = on ? 1 : 0; }

// ---- the display both hosts share

void COposDisplayHost::DisplayText(int row, int column, const char* text) {
  if ((row != 1 && row != 2) || !text) return;
  {
    std::lock_guard<std::mutex> hold(own_);
    marqueeRunning_ = false;
    Row& r = rows_[row - 1];
    r.text.assign(text, strnlen(text, 21));
    r.column = column;
    r.pending = true;
  }
  window_.Post(1, 2);
}

void COposDisplayHost::DisplayClear() {
  {
    std::lock_guard<std::mutex> hold(own_);
    marqueeRunning_ = false;
    clear_ = true;
    rows_[0].pending = rows_[1].pending = false;
  }
  window_.Post(1, 2);
}

void COposDisplayHost::DisplayMarquee(int row, const char* text) {
  if (!dispEnabled_ || !text) return;
  {
    std::lock_guard<std::mutex> hold(own_);
    clearFirst_ = true;
    marqueeRow_ = row;
    marquee_.assign(text, strnlen(text, 200));
    marqueePos_ = 0;
    if (marquee_.size() < 20) marquee_.resize(20, ' ');
    if (marquee_.size() < 197) marquee_ += "   ";
    marqueeLen_ = static_cast<int>(marquee_.size());
  }
  window_.SetTimer(kStepMs);
  marqueeRunning_ = true;
}

int COposDisplayHost::DispClose() {
  window_.Post(1, 1);
  return 1;
}

void COposDisplayHost::DispSetDirection(int direction) {
  std::lock_guard<std::mutex> hold(own_);
  if (direction == 'L') direction_ = 3;
  else if (direction == 'R') direction_ = 4;
}

void COposDisplayHost::MarqueeStep() {
  if (!marqueeRunning_) {
    window_.KillTimer();
    return;
  }
  bool clearFirst;
  std::string frame;
  int row;
  {
    std::lock_guard<std::mutex> hold(own_);
    clearFirst = clearFirst_;
    clearFirst_ = false;
    if (marqueeLen_ <= 0) return;
    for (int i = 0; i < 20; ++i) frame += marquee_[static_cast<size_t>((marqueePos_ + i) % marqueeLen_)];
    marqueePos_ += direction_ == 4 ? -1 : 1;
    // Below the start the window goes to the last position: "the length" would show the first frame twice.
    if (marqueePos_ < 0) marqueePos_ = marqueeLen_ - 1;
    if (marqueePos_ >= marqueeLen_) marqueePos_ = 0;
    row = marqueeRow_;
  }
  std::lock_guard<std::mutex> hold(controlLock_);
  if (!disp_) return;
  if (clearFirst) disp_->Invoke(kClearText);
  disp_->Invoke(kDisplayTextAt, {row - 1, 0, frame, 0});
}

void COposDisplayHost::DisplayCommand(int action) {
  if (action == 0) {
    DisplayOpen();
    window_.EndModal(startResult_);
  } else if (action == 1) {
    std::lock_guard<std::mutex> hold(controlLock_);
    if (!dispEnabled_ || !disp_) return;
    marqueeRunning_ = false;
    disp_->Invoke(kClearText);
    disp_->Invoke(kClose);
    dispEnabled_ = false;
  } else if (action == 2) {
    Row rows[2];
    bool clear;
    {
      std::lock_guard<std::mutex> hold(own_);
      rows[0] = rows_[0];
      rows[1] = rows_[1];
      clear = clear_;
      clear_ = false;
      rows_[0].pending = rows_[1].pending = false;
    }
    std::lock_guard<std::mutex> hold(controlLock_);
    if (!dispEnabled_ || !disp_) return;
    if (clear) disp_->Invoke(kClearText);
    for (int r = 0; r < 2; ++r)
      if (rows[r].pending) disp_->Invoke(kDisplayTextAt, {r, rows[r].column - 1, rows[r].text, 0});
  }
}

// ---- COPOSDialog

std::mutex& COPOSDialog::LockA() {
  static std::mutex a;
  return a;
}

std::mutex& COPOSDialog::LockB() {
  static std::mutex b;
  return b;
}

COPOSDialog::COPOSDialog(int platform, bool ibuttonThroughReader)
    : COposDisplayHost(LockA()), platform_(platform), ibutton_(platform == 11 && ibuttonThroughReader) {}

COPOSDialog::~COPOSDialog() {
  window_.Destroy(2000);
  if (msr_) msr_->Advise(nullptr);
}

bool COPOSDialog::Create() {
  if (window_.Exists()) return true;
  disp_ = brenlo::opos::CreateControl(kDisplayClass);
  drawer_[0] = brenlo::opos::CreateControl(kDrawerClass);
  drawer_[1] = brenlo::opos::CreateControl(kDrawerClass);
  msr_ = brenlo::opos::CreateControl(kMsrClass);
  if (!disp_ || !drawer_[0] || !drawer_[1] || !msr_) return false;
  msr_->Advise(this);
  return window_.Create(
      "COPOSDialog", [this](int first, int second) { Command(first, second); }, [this] { MarqueeStep(); });
}

int COPOSDialog::OpenDevice(IOposControl& control, const std::string& name) {
  int result = control.Invoke(kOpen, {name});
  if (result == 0) result = control.Invoke(kClaimDevice, {1000});
  startResult_ = result;
  return result;
}

void COPOSDialog::DisplayOpen() {
  if (dispEnabled_) return;
  if (OpenDevice(*disp_, dispName_) != 0) return;
  disp_->Set(kDeviceEnabled, 1);
  dispEnabled_ = true;
  disp_->Invoke(kClearText);
}

// The command message 1034 the host posts to itself: first the device (0 card reader, 1 display, 2 open a
// drawer, 3 close it, 4 open it, 5 read its state), second the action or drawer number.
void COPOSDialog::Command(int first, int second) {
  if (first == 1) return DisplayCommand(second);
  if (first == 0 && second == 0) {
    msrEnabled_ = false;
    {
      std::lock_guard<std::mutex> hold(LockA());
      cardData_ = false;
    }
    if (OpenDevice(*msr_, msrName_) == 0) {
      msr_->Set(kDataEventEnabled, 1);
      msr_->Set(kDeviceEnabled, 1);
      msr_->Set(kMsrBoolean10, 0);
      msrEnabled_ = true;
    }
    window_.EndModal(msrEnabled_ ? 1 : 0);
    return;
  }
  if (first == 0 && second == 1) {
    std::lock_guard<std::mutex> hold(LockA());
    if (msrEnabled_) msr_->Invoke(kClose);
    msrEnabled_ = false;
    return;
  }
  const bool drawerOk = second == 1 || second == 2;
  const int d = second - 1;
  if (first == 2) {
    if (!drawerOk) {
      startResult_ = -1;
      window_.EndModal(0);
      return;
    }
    drawerEnabled_[d] = false;
    if (OpenDevice(*drawer_[d], drawerName_[d]) == 0) {
      drawer_[d]->Set(kDeviceEnabled, 1);
      drawerEnabled_[d] = true;
    }
    window_.EndModal(drawerEnabled_[d] ? 1 : 0);
    return;
  }
  if (!drawerOk) return;
  std::lock_guard<std::mutex> hold(LockA());
  if (!drawerEnabled_[d]) return;
  if (first == 3) {
    drawer_[d]->Invoke(kReleaseDevice);
    drawer_[d]->Invoke(kClose);
    drawerEnabled_[d] = false;
  } else if (first == 4) {
    drawer_[d]->Invoke(kOpenDrawer);
  } else if (first == 5) {
    drawerState_[d] = brenlo::opos::AsInt(drawer_[d]->Get(kDrawerOpened)) ? 1 : 0;
  }
}

int COPOSDialog::MsrStartup(const std::string& name) {
  msrName_ = name;
  return window_.PostModal(0, 0, kStartupWaitMs) == 1 ? 1 : 0;
}

int COPOSDialog::DrawerStartup(int drawer, const std::string& name) {
  if (drawer == 1 || drawer == 2) drawerName_[drawer - 1] = name;
  return window_.PostModal(2, drawer, kStartupWaitMs) == 1 ? 1 : 0;
}

int COPOSDialog::DispStartup(const std::string& name) {
  dispName_ = name;
  window_.PostModal(1, 0, kStartupWaitMs);
  return dispEnabled_ ? 1 : 0;
}

int COPOSDialog::McrRead(char* t1, int* l1, char* t2, int* l2, char* t3, int* l3) {
  std::lock_guard<std::mutex> hold(LockA());
  char* buffers[3] = {t1, t2, t3};
  int* lengths[3] = {l1, l2, l3};
  if (!cardData_) {
    for (int* l : lengths)
      if (l) *l = 0;
    return 0;
  }
  for (int t = 0; t < 3; ++t) {
    if (!buffers[t]) continue;
    buffers[t][0] = 0;
    if (!lengths[t]) continue;
    const int n = static_cast<int>(tracks_[t].size());
    if (n < *lengths[t]) {
      std::memcpy(buffers[t], tracks_[t].c_str(), static_cast<size_t>(n) + 1);
      *lengths[t] = n;
    } else {
      *lengths[t] = 0;
    }
  }
  cardData_ = false;
  return 1;
}

int COPOSDialog::McrIButtonStatus(std::string& key, int& present) {
  if (!ibutEvent_) return 0;
  std::lock_guard<std::mutex> hold(LockA());   // the key text is written by the reader's events
  present = ibutPresent_;
  key = present ? ibutKey_ : std::string(16, 'F');
  ibutEvent_ = 0;
  return 1;
}

int COPOSDialog::McrIButtonSeen() { return ibutSeen_.exchange(0); }

int COPOSDialog::DrawerOpenDrawer(int drawer) {
  window_.Post(4, drawer);
  return 1;
}

int COPOSDialog::DrawerIsOpen(int drawer) {
  // The state the previous request read, taken before this request can replace it.
  const int state = drawer == 1 || drawer == 2 ? drawerState_[drawer - 1].load() : 0;
  window_.Post(5, drawer);
  return state;
}

int COPOSDialog::DrawersClose() {
  window_.Post(3, 1);
  window_.Post(3, 2);
  return 1;
}

void COPOSDialog::Finish() {
  DrawersClose();
  DispClose();
  window_.Post(0, 1);
  KeyLockClose();
}

void COPOSDialog::OnOposEvent(int dispid, std::vector<Value>& args) {
  auto arg = [&](size_t i) { return i < args.size() ? brenlo::opos::AsInt(args[i]) : 0; };
  switch (dispid) {
    case kDataEvent: DataEventMsr1(arg(0)); break;
    case kDirectIOEvent: DirectIOEventMsr1(arg(0), args.size() > 2 ? brenlo::opos::AsText(args[2]) : ""); break;
    case kErrorEvent: ErrorEventMsr1(arg(0), arg(1)); break;
    case kStatusUpdateEvent: StatusUpdateEventMsr1(arg(0)); break;
    default: break;
  }
}

void COPOSDialog::DataEventMsr1(int32_t status) {
  std::lock_guard<std::mutex> hold(LockA());
  for (int t = 0; t < 3; ++t) tracks_[t] = brenlo::opos::AsText(msr_->Get(kTrack1Data + 2 * t));
  const std::string& t2 = tracks_[1];
  if (ibutton_) {
    ibutEvent_ = 0;
    ibutSeen_ = 1;
    if (!t2.empty() && t2[0] == '+') {
      if (KeyTextValid(t2.substr(1))) {
        ibutKey_ = t2.substr(1);
        ibutPresent_ = 1;
        ibutEvent_ = 1;
      } else {
        LogPrintf("COPOSDialog::DataEventMsr1 iBut: key text not understood (%d characters)",
                  static_cast<int>(t2.size()) - 1);
      }
    } else if (!t2.empty() && t2[0] == '-') {
      ibutPresent_ = 0;
      ibutEvent_ = 1;
    }
    if (ibutEvent_ || (!t2.empty() && t2[0] == '+')) {
      if (g_MsrLog)
        LogPrintf("COPOSDialog::DataEventMsr1 iBut: status=%08x %d:%d %s", static_cast<unsigned>(status),
                  ibutEvent_.load(), ibutPresent_.load(), KeyShown(ibutKey_).c_str());
      msr_->Set(kDataEventEnabled, 1);
      return;
    }
  }
  if (g_MsrLog)
    LogPrintf("COPOSDialog::DataEventMsr1 Msr: status=%08x Trk2: %s", static_cast<unsigned>(status),
              TrackShown(t2).c_str());
  cardData_ = true;
  msr_->Set(kDataEventEnabled, 1);
}

void COPOSDialog::DirectIOEventMsr1(int32_t number, const std::string& text) {
  if (platform_ != 13) return;
  std::lock_guard<std::mutex> hold(LockA());
  if (text.compare(0, 2, "a!") == 0) {
    const size_t mark = text.find('?');
    if (text.size() < 4 || mark == std::string::npos) return;
    const std::string key = text.substr(2, mark - 2);
    if (!KeyTextValid(key)) {
      LogPrintf("COPOSDialog::DirectIOEventMsr1 key text not understood (%d characters)",
                static_cast<int>(key.size()));
      msr_->Set(kDataEventEnabled, 1);
      return;
    }
    ibutKey_ = key;
    ibutPresent_ = 1;
    ibutEvent_ = 1;
  } else if (text.compare(0, 2, "u!") == 0) {
    ibutPresent_ = 0;
    ibutEvent_ = 1;
  }
  if (g_MsrLog)
    LogPrintf("COPOSDialog::DirectIOEventMsr1 %d:%d %d %s", ibutEvent_.load(), ibutPresent_.load(), number,
              KeyShown(text.compare(0, 2, "a!") == 0 ? ibutKey_ : text).c_str());
  msr_->Set(kDataEventEnabled, 1);
}

void COPOSDialog::ErrorEventMsr1(int32_t result, int32_t extended) {
  if (g_MsrLog) LogPrintf("COPOSDialog::ErrorEventMsr1 ResultCode=%d ResultCodeExtended=%d", result, extended);
  std::lock_guard<std::mutex> hold(LockA());
  msr_->Set(kDataEventEnabled, 1);
}

void COPOSDialog::StatusUpdateEventMsr1(int32_t) {
  if (g_MsrLog) LogPrintf("COPOSDialog::StatusUpdateEventMsr1");
  std::lock_guard<std::mutex> hold(LockA());
  msr_->Set(kDataEventEnabled, 1);
}

// ---- COPOSDialog2 and its thread

COPOSDialog2::COPOSDialog2() : COposDisplayHost(COPOSDialog::LockB()) {}

COPOSDialog2::~COPOSDialog2() { window_.Destroy(2000); }

bool COPOSDialog2::Create(std::function<void()> start) {
  disp_ = brenlo::opos::CreateControl(kDisplayClass);
  return disp_ && window_.Create(
                      "COPOSThread", [this](int first, int second) {
                        if (first == 1) DisplayCommand(second);
                      },
                      [this] { MarqueeStep(); }, std::move(start));
}

void COPOSDialog2::DisplayOpen() {
  std::lock_guard<std::mutex> own(own_);
  std::lock_guard<std::mutex> hold(controlLock_);
  if (dispEnabled_) return;
  int result = disp_->Invoke(kOpen, {dispName_});
  LogPrintf("COPOSDialog2::DispStartup0 1 [%d] %s", result, dispName_.c_str());
  if (result == 0) result = disp_->Invoke(kClaimDevice, {1000});
  startResult_ = result;
  if (result != 0) return;
  disp_->Set(kDeviceEnabled, 1);
  dispEnabled_ = brenlo::opos::AsInt(disp_->Get(kDeviceEnabled)) != 0;
  if (dispEnabled_) disp_->Invoke(kClearText);
}

int COPOSDialog2::DispStartup(const std::string& name) {
  dispName_ = name;
  window_.PostModal(1, 0, kStartupWaitMs);
  return dispEnabled_ ? 1 : 0;
}

bool COPOSThread::Start(const std::string& displayName, std::function<void(int enabled)> ready) {
  if (dialog_) return true;
  dialog_ = std::make_unique<COPOSDialog2>();
  COPOSDialog2* dialog = dialog_.get();
  const bool made = dialog->Create([dialog, displayName, ready] {
    const int enabled = dialog->DispStartup(displayName.empty() ? "DefaultLineDisplay" : displayName);
    if (ready) ready(enabled);
  });
  if (!made) {
    LogPrintf("COPOSThread: the display thread could not be started");
    dialog_.reset();
    if (ready) ready(0);
  }
  return made;
}

bool COPOSThread::Stop(int timeoutMs) {
  if (!dialog_) return true;
  if (dialog_->Window().Destroy(timeoutMs)) {
    dialog_.reset();
    return true;
  }
  dialog_.release();   // its thread still runs on it: kept alive until the process ends
  return false;
}
