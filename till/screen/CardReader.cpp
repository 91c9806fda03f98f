// Card reader control: swipes into the card buffer, iButtons through the reader, the reader armed
// around the screens that take cards; and the scanner's port switched on and off.
#include "till/screen/CardReader.h"

#include <cstring>
#include <string>

#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/devsio/DevSio.h"
#include "till/peripherals/DevMcr.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"

// Turns card swipes into the event code 2400 and keeps the state of the reader and the scanner.
// McrPoll reads the device, CardBufferFill leaves the track data in the shared buffer, and the
// handler of the event reads it from there. Swipes reach the buffer only while the reader is
// armed, which McrFlush, McrDisarm and CMcrArmGuard control. The scanner functions act on the port
// remembered by the last ScannerEnable, and the scanner guards build on them.
char g_CardBuffer[61] = {};
int g_CardLength = 0;
bool g_CardPending = false;
bool g_McrTestMode = false;

namespace {

bool g_McrArmed = false;
bool g_IButReader = false;
int g_Twiddle = -1;
int g_NotPresent = -1;
int g_ScanPort = 0;
bool g_ScanPortOpen = false;

// A cache of -1 means not read yet. It is set to 0 before the lookup as the default, so the
// setting is normally read once and a later change needs a restart.
int IniOnce(int& cache, const char* key) {
  if (cache < 0) {
    cache = 0;
    IniGetInt(nullptr, key, &cache);
  }
  return cache;
}

void CardBufferFill(const char* track1, int length1, const char* track2, int length2) {
  std::memset(g_CardBuffer, 0, sizeof g_CardBuffer);
  const char* src = track2;
  int len = length2;
  // With the setting on, track 1 is preferred and its first 7 characters are dropped: 30
  // characters leave 23. A track 1 of 7 or fewer falls back to track 2.
  if (IniOnce(g_Twiddle, "MSR_TWIDDLE_201810") && length1 > 7) {
    src = track1 + 7;
    len = length1 - 7;
  }
  // The buffer has 61 bytes and was zeroed above, so a limit of 60 keeps a terminating zero. A
  // negative length would become a huge size_t in memcpy.
  if (len > 60) len = 60;
  if (len < 0) len = 0;
  std::memcpy(g_CardBuffer, src, static_cast<size_t>(len));
  g_CardLength = len;
}

// The scanner as the last enable or disable left it: its serial port open, or the keyboard wedge on.
bool ScannerIsOn() {
  if (g_ScanPort > 0) return g_ScanPortOpen;
  return g_ScanPort < 0 && KWTouch().ScannerWedgeEnabled();
}

}  // namespace

bool McrArmed() { return g_McrArmed; }
void McrSetIButtonThroughReader(bool on) {
  g_IButReader = on;
  KWTouch().SetIButtonThroughReader(on);
}

int McrPoll() {
  // Tested before the armed state, so card data placed by the till is announced even while the
  // reader is disarmed, and only once.
  if (g_CardPending) {
    g_CardPending = false;
    return 2400;
  }
  const bool twiddle = IniOnce(g_Twiddle, "MSR_TWIDDLE_201810") != 0;
  char track1[100] = {}, track2[100] = {};
  int length1 = sizeof track1, length2 = sizeof track2;
  if (g_IButReader) {
    // Read even when disarmed, since an iButton may be presented on any screen. Only a card that
    // is not taken as an iButton goes on to the armed test.
    DevMcrRead(twiddle ? track1 : nullptr, twiddle ? &length1 : nullptr, track2, &length2);
    if (!twiddle) length1 = 0;
    const char* used = twiddle ? track1 : track2;
    int usedLength = twiddle ? length1 : length2;
    if (usedLength <= 0 || used[0] == 0) return -1;
    bool taken = false;
    if (g_Platform != 13 && g_Platform != 11) taken = KWTouch().IButtonMsrCheck(track2, length2);
    if (g_McrTestMode) {
      std::string text = std::string(taken ? "iButton: " : "MSR: ") + "len2=" + std::to_string(length2) +
                         " trk2=" + std::string(track2, static_cast<size_t>(length2));
      LogPrintf("McrTest: %s", text.c_str());
      KWTouch().userMessages.Add(nullptr, text.c_str());
    }
    if (taken || !g_McrArmed) return -1;
    CardBufferFill(track1, length1, track2, length2);
    return 2400;
  }
  if (!g_McrArmed) return -1;
  DevMcrRead(twiddle ? track1 : nullptr, twiddle ? &length1 : nullptr, track2, &length2);
  // Track 1 was not requested, so its length still holds the preset 100 and would pass for data.
  if (!twiddle) length1 = 0;
  // The buffer keeps the last card until the next one: the swipe handlers read it after the event,
  // and an empty read between the two must not wipe it.
  if (length2 <= 0 && length1 <= 7) return -1;
  CardBufferFill(track1, length1, track2, length2);
  return g_CardLength > 0 ? 2400 : -1;
}

int McrFlush() {
  int notPresent = IniOnce(g_NotPresent, "MSRNOTPRESENT");
  // A nonzero setting is returned as it is, and the reader is neither armed nor read.
  if (notPresent) return notPresent;
  g_McrArmed = true;
  return DevMcrRead(nullptr, nullptr, nullptr, nullptr);
}

int McrDisarm() {
  g_McrArmed = false;
  return 0;
}

int ScannerEnable() {
  int port = 0;
  CfgTillGetInt("ScanPort", &port);
  // The sign chooses the scanner: above zero a serial port, below zero the keyboard wedge, zero
  // none. The cast makes a setting of 65535 into -1.
  g_ScanPort = static_cast<int16_t>(port);
  if (g_ScanPort > 0) {
    if (!g_ScanPortOpen) {
      DevSioOpenMode(g_ScanPort, 9600, 0);
      DevSioClear(g_ScanPort);
      DevSioModout(g_ScanPort, 3);
    }
    g_ScanPortOpen = true;
  } else if (g_ScanPort < 0) {
    KWTouch().SetScannerWedgeEnabled(true);
  }
  return g_ScanPort;
}

int ScannerDisable() {
  g_ScanPortOpen = false;
  if (g_ScanPort > 0) return DevSioModout(g_ScanPort, 0);
  if (g_ScanPort < 0) KWTouch().SetScannerWedgeEnabled(false);
  return g_ScanPort;
}

int ScannerPort() { return g_ScanPort; }
bool ScannerPortOpen() { return g_ScanPortOpen; }

int LuhnCheck(int minLength, const char* digits) {
  if (!digits) return -1;
  int length = static_cast<int>(std::strlen(digits));
  if (length < minLength || length > 20) return -1;
  int sum = 0;
  bool doubled = false;
  // Works from the last digit and doubles every second one; subtracting 9 equals adding the two
  // digits, as 16 gives 7. "18" sums 8 + 2 = 10 and returns 0.
  for (int i = length - 1; i >= 0; --i) {
    int d = digits[i] - '0';
    if (doubled) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
    doubled = !doubled;
  }
  return sum % 10;
}

void WaitOkScannerPaused() {
  // Remembered first, because ScannerDisable clears the flag.
  bool wasOpen = g_ScanPortOpen;
  ScannerDisable();
  GlobalMsgBox().WaitOkCurrent();
  if (wasOpen) ScannerEnable();
}

CMcrArmGuard::CMcrArmGuard(bool wanted) : found_(g_McrArmed), changed_(g_McrArmed != wanted) {
  if (!changed_) return;
  if (wanted) McrFlush();
  else McrDisarm();
}

CMcrArmGuard::~CMcrArmGuard() {
  if (!changed_) return;
  if (found_) McrFlush();
  else McrDisarm();
}

CScannerEnable::CScannerEnable() : wasOpen_(ScannerIsOn()) { ScannerEnable(); }

CScannerEnable::~CScannerEnable() {
  if (!wasOpen_) ScannerDisable();
}

CScannerSuspend::CScannerSuspend() : wasOpen_(g_ScanPortOpen || (g_ScanPort < 0)) { ScannerDisable(); }

CScannerSuspend::~CScannerSuspend() {
  if (wasOpen_) ScannerEnable();
}
