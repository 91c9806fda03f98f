// The device layer of the input multiplexer: one poll of the touch engine, with card tracks,
// iButton ids and scanned codes taken out of the key stream, and the key-lock read.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/peripherals/CLKeyQ5.h"
#include "till/peripherals/ClerkKey.h"
#include "till/peripherals/Opos.h"
#include "till/peripherals/iButtonSer.h"
#include "till/peripherals/DevMcr.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"

namespace {

constexpr int64_t kReadTimeoutMs = 1500;

int IniIntOr(const char* key, int fallback) {
  int v = fallback;
  IniGetInt(nullptr, key, &v);
  return v;
}

int g_MsrLog = -1;

bool MsrLog() {
  if (g_MsrLog < 0) {
    g_MsrLog = IniIntOr("MSR_LOG", 0) != 0;
    OposMsrLogSet(g_MsrLog);   // the OPOS card reader's event lines follow the same setting
    if (g_MsrLog) LogPrintf("MSR Logging ON");
  }
  return g_MsrLog != 0;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Drivers waiting for the till to poll an empty queue.
struct IdleWaiters {
  std::mutex lock;
  std::condition_variable polled;
};
IdleWaiters& TheIdleWaiters() {
  static IdleWaiters* waiters = new IdleWaiters;   // outlives every thread that may still poll at exit
  return *waiters;
}

}  // namespace

bool CKWTouch::WaitIdlePolls(uint64_t target, int ms) const {
  IdleWaiters& w = TheIdleWaiters();
  std::unique_lock<std::mutex> hold(w.lock);
  return w.polled.wait_for(hold, std::chrono::milliseconds(ms), [&] { return IdlePolls() >= target; });
}

// One pop of the engine's queue into the object: name, cell, key word and extra byte.
int CKWTouch::PollEngine(int flush) {
  char name[KWT_NAME_MAX] = {};
  int cell = 0, type = 0, param = 0;
  int popped = TouchApi().KWTPollTouch(flush ? 1 : 0, name, &cell, &type, &param);
  if (!popped && type != 4) type = 0;
  if (!popped && !flush) {
    IdleWaiters& w = TheIdleWaiters();
    {
      std::lock_guard<std::mutex> hold(w.lock);
      idlePolls_.fetch_add(1, std::memory_order_relaxed);
    }
    w.polled.notify_all();
  }
  keyFlag_ = false;
  if (type == 11) type = 1;
  if (type == 1 || type == 6 || type == 7) {
    name_ = name;
    cellNo_ = cell;
    if (type == 1) cellFlag_ = true;
  }
  if (type == 3) {
    keyWord_ = param & 0xFFFF;
    keyExtra_ = (param >> 16) & 0xFF;
    keyFlag_ = true;
  }
  touchType_ = type;
  return type;
}

int CKWTouch::IsTouched(int flush) {
  if (g_Platform == 2) return IsTouchedXN(flush);
  if (g_Platform == 3) return IsTouchedNCR(flush);
  MsrLog();
  cellNo_ = 0;
  touchType_ = 0;
  if (!flush) {
    keyWord_ = 0;
    keyExtra_ = 0;
    if (pendingLockKey_ != 0) {
      keyWord_ = pendingLockKey_;
      pendingLockKey_ = 0;
      keyFlag_ = true;
      touchType_ = 3;
      return 3;
    }
    int lock = ReadKeyLock();
    int signal = 0;
    if (lock == -2 && lastReported_ != -2) signal = -2;
    else if (lock != 0 && lock != -1 && lock != -2 && lock != lastReported_) signal = fullId_ ? lock : (lock & 0x7F);
    else if (lock == 0 && lastReported_ != 0) signal = 255;
    if (signal != 0) {
      lastReported_ = lock;
      keyWord_ = 255;
      pendingLockKey_ = signal;
      keyFlag_ = true;
      touchType_ = 3;
      return 3;
    }
  }
  for (;;) {
    int type = PollEngine(flush);
    if (!cardDecodingOn_ || type != 3) return type;
    if (!OfferKeyToDecoders()) return type;
    keyFlag_ = false;
    touchType_ = 0;
    if (swipeComplete_ || iButState_ == 2 || wedgeState_ == 2) return 0;
  }
}

// Offers the key to the keyboard iButton reader, the card tracks and the wedge scanner in turn;
// true when one took it.
bool CKWTouch::OfferKeyToDecoders() {
  swipeComplete_ = false;
  if (iButKeyboard_ && IButtonKeyCheck(keyWord_)) return true;
  if (IsMSRExternal(keyWord_)) return true;
  if (wedgeEnabled_ && ScannerCheck(keyWord_)) return true;
  return false;
}

bool CKWTouch::IsMSRExternal(int key) {
  const int64_t now = InputClockMs();
  const char c = static_cast<char>(key & 127);
  if (!prefixRead_) {
    std::string prefix;
    if (IniGetString(nullptr, "MSR_TRK2PREFIX", prefix) == 0 && !prefix.empty()) trk2Prefix_ = prefix[0];
    prefixRead_ = true;
  }
  if (trk2Special_ < 0) trk2Special_ = IniIntOr("MSR_TRK2SPECIAL", 0);
  if (trkState_ != 0 && now - trkStart_ > kReadTimeoutMs) {
    LogPrintf("CKWTouch::IsMSRExternal timed out %d", static_cast<int>(now - trkStart_));
    trkState_ = 0;
    iButReaderDevice_ = 0;
    prefixSeen_ = false;
    return false;
  }
  if (trk2Prefix_ && c == trk2Prefix_ && (trkState_ == 0 || trkState_ == 1)) {
    prefixSeen_ = true;
    return true;
  }
  auto store = [&](int track) {
    if (trkIndex_ >= 0 && trkIndex_ < 99) {
      trk_[track][trkIndex_++] = c;
      trk_[track][trkIndex_] = 0;
    }
  };
  auto endTrack = [&](int track, int next) {
    if (MsrLog()) LogPrintf("Trk %d end %s", track + 1, trk_[track]);
    trkState_ = next;
    trkIndex_ = 0;
  };
  switch (trkState_) {
    case 0:
      if (c != '%' && c != ';') return false;
      std::memset(trk_, 0, sizeof trk_);
      swipeComplete_ = false;
      trkState_ = c == '%' ? 1 : 2;
      trkIndex_ = 0;
      trkStart_ = now;
      if (MsrLog()) LogPrintf("Trk %d start", trkState_);
      return true;
    case 1:
      if (c == '\n') return true;
      if (c == '/' || c == '?') endTrack(0, 2);
      else store(0);
      return true;
    case 2:
      if (c == '\n') return true;
      if (c == '/' || c == '?') endTrack(1, 3);
      else if (c == ';') trkIndex_ = 0;
      else if (trk2Special_ == 1 && (c == '.' || c == '<' || c == '>')) return true;
      else {
        if (MsrLog()) LogPrintf("Trk 2 key %d char %d", key, c);
        store(1);
      }
      return true;
    default:
      if (c == '\r') {
        trkState_ = 0;
        swipeComplete_ = true;
        if (MsrLog()) LogPrintf("Trk 3 end %s", trk_[2]);
        // The card-reader layer reads the complete swipe through the wedge route.
        if (!IButtonMsrCheck(trk_[1], static_cast<int>(std::strlen(trk_[1]))))
          DevWedgeMcrSet(trk_[0], trk_[1]);
        return true;
      }
      if (c == '+') trkIndex_ = 0;
      else if (c != '\n') store(2);
      return true;
  }
}

void CKWTouch::SetTrackPrefixSeenAfterSwipe() { prefixSeen_ = trk2Prefix_ == 0; }

bool CKWTouch::IButtonKeyCheck(int key) {
  const int64_t now = InputClockMs();
  const char c = static_cast<char>(key & 127);
  if (iButOrder_ < 0) iButOrder_ = IniIntOr("IBUTTON_ORDER", 0);
  if (iButState_ == 1 && now - iButStart_ > kReadTimeoutMs) iButState_ = 0;
  if (iButState_ != 1) {
    if (c != '[') return false;
    iButState_ = 1;
    iButCount_ = 0;
    std::memset(iButId_, 0, sizeof iButId_);
    iButStart_ = now;
    return true;
  }
  if (c == ']') {
    iButState_ = 2;
    if (iButCount_ == 16 && std::strcmp(iButId_, "0000000000000000") == 0)
      std::memcpy(iButId_, "FFFFFFFFFFFFFFFF", 16);
    return true;
  }
  if (iButCount_ < 16) {
    int at = (iButOrder_ & 1) ? iButCount_ : 15 - iButCount_;
    iButId_[at] = c;
    ++iButCount_;
  }
  return true;
}

bool CKWTouch::IButtonIdToBytes(const char* id16, uint8_t id[8]) {
  if (std::strlen(id16) < 16) return false;
  for (int i = 0; i < 16; ++i)
    if (!IsHex(id16[i])) return false;
  if (iButOrder_ < 0) iButOrder_ = IniIntOr("IBUTTON_ORDER", 0);
  for (int b = 0; b < 8; ++b) {
    int at = (iButOrder_ & 2) ? 14 - 2 * b : 2 * b;
    uint8_t v = static_cast<uint8_t>(HexValue(id16[at]) << 4 | HexValue(id16[at + 1]));
    if (iButOrder_ & 4) v = static_cast<uint8_t>((v << 4) | (v >> 4));
    id[b] = v;
  }
  return true;
}

bool CKWTouch::IButtonKeyGet(uint8_t id[8]) {
  bool ok = iButCount_ >= 16 && IButtonIdToBytes(iButId_, id);
  iButState_ = 0;
  return ok;
}

void CKWTouch::IButtonOposTake(const std::string& key) {
  const std::string kept = key.substr(0, 100);
  if (kept.size() < 16) return;   // an id of fewer than 16 characters is no key
  std::memcpy(iButReaderId_, kept.data(), 16);
  iButReaderState_ = 2;
}

bool CKWTouch::OposKeyReaderOn() {
  if (g_Platform == 13) return true;
  static const int dunlin = IniIntOr("Dunlin_IBUT_OPOS", 0);   // read once, before trading
  return g_Platform == 11 && dunlin != 0;
}

bool CKWTouch::IButtonMsrCheck(const char* track2, int length) {
  if (!iButReader_) return false;
  bool taken = false;
  if (g_Platform == 13 || g_Platform == 11) {
    if (iButReaderDevice_ == 1 && length == 16) {
      std::memcpy(iButReaderId_, track2, 16);
      taken = true;
    } else if (iButReaderDevice_ == 2) {
      std::memcpy(iButReaderId_, "FFFFFFFFFFFFFFFF", 16);
      iButReaderDevice_ = 0;
      taken = true;
    }
  } else if (!prefixSeen_) {
    if (length == 16 && !std::memchr(track2, '=', 16)) {
      std::memcpy(iButReaderId_, track2, 16);
      taken = true;
    } else if (length == 8 && std::memcmp(track2, "00000000", 8) == 0) {
      std::memcpy(iButReaderId_, "FFFFFFFFFFFFFFFF", 16);
      taken = true;
    }
  }
  if (taken) iButReaderState_ = 2;
  return taken;
}

bool CKWTouch::ScannerCheck(int key) {
  const int64_t now = InputClockMs();
  const char c = static_cast<char>(key & 127);
  if (!wedgeStart0_) {
    std::string start;
    wedgeStart0_ = g_Platform == 12 ? 'T' : '*';
    if (IniGetString(nullptr, "SCANNERWEDGECHAR", start) == 0 && !start.empty())
      wedgeStart0_ = static_cast<char>(std::toupper(static_cast<unsigned char>(start[0])));
  }
  const bool isStart = std::toupper(static_cast<unsigned char>(c)) == wedgeStart0_;
  if (wedgeState_ == 1 && now - wedgeStart_ > kReadTimeoutMs) wedgeState_ = 0;
  if (wedgeState_ != 1) {
    if (!isStart) return false;
    wedgeState_ = 1;
    wedgeCode_.clear();
    wedgeStart_ = now;
    return true;
  }
  if (isStart) {
    wedgeStart_ = now;
    return true;
  }
  if (static_cast<unsigned char>(c) > 31) {
    if (wedgeCode_.size() < 99) wedgeCode_ += c;
  } else {
    wedgeState_ = 2;
  }
  return true;
}

bool CKWTouch::GetScannerWedge(char* buffer, int length) {
  if (wedgeState_ != 2 || !buffer || length <= 0) return false;
  std::string code = wedgeCode_.substr(0, static_cast<size_t>(length - 1));
  std::memcpy(buffer, code.c_str(), code.size() + 1);
  wedgeState_ = 0;
  if (IniIntOr("TESTMODE", 0)) LogPrintf("GetScannerWedge Get <%s>", buffer);
  return true;
}

void CKWTouch::SetScannerWedgeEnabled(bool on) {
  wedgeEnabled_ = on;
  if (!on) wedgeState_ = 0;
}

int CKWTouch::ReadKeyLock() {
  uint8_t id[8];
  bool haveId = false;
  bool fromReader = false;
  if (iButReaderState_ == 2) {
    haveId = IButtonIdToBytes(iButReaderId_, id);
    iButReaderState_ = 0;
    fromReader = true;
  } else if (iButState_ == 2) {
    haveId = IButtonKeyGet(id);
  } else if (g_Platform == 4) {
    OposClerkKey(id);   // eight 0xFF without a key in the lock
    haveId = true;
  } else if (g_Platform == 6) {
    haveId = CLKeyQ5::Instance().GetKey(id) != 0;
  } else if (CiButtonSer::Instance().Running()) {
    haveId = CiButtonSer::Instance().GetKey(id) != 0;
  } else if ((g_Platform >= 7 && g_Platform <= 11) || g_Platform == 13) {
    return -1;   // their keys come through the OPOS card reader's iButton reports
  } else {
    int result = GetClerkKey(id);
    if (result == 2) {
      fullId_ = false;
      return TradingState != 0 ? id[0] : 0;
    }
    if (result == 0) return 0;
    haveId = true;
  }
  if (!haveId) return -1;
  if (std::memcmp(id, prevKeyId_, 8) == 0) {
    if (fromReader) userMessages.Add(nullptr, "No change");
    return -1;
  }
  std::memcpy(prevKeyId_, id, 8);
  static const uint8_t kNoKey[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  if (std::memcmp(id, kNoKey, 8) == 0) return 0;
  fullId_ = true;
  ScreenHooks& h = ScreenHooksGet();
  if (h.keyReadingSuspended && h.keyReadingSuspended()) return -2;
  return h.clerkKeyServer ? h.clerkKeyServer(id) : 0;
}

// Start of a terminal family's key poll: a pending lock key is delivered first (true); a card read
// older than the time-out is dropped with its log line.
bool CKWTouch::TerminalPollStart(int flush, int64_t now, const char* timeoutLog) {
  cellNo_ = 0;
  if (!flush && pendingLockKey_ != 0) {
    keyWord_ = pendingLockKey_;
    pendingLockKey_ = 0;
    keyFlag_ = true;
    return true;
  }
  if (trkState_ != 0 && now - trkStart_ > kReadTimeoutMs) {
    LogPrintf(timeoutLog, static_cast<int>(now - trkStart_));
    trkState_ = 0;
  }
  return false;
}

// Platform 2: iButton reads framed by ";" and CR, card tracks framed by CRs.
int CKWTouch::IsTouchedXN(int flush) {
  const int64_t now = InputClockMs();
  if (TerminalPollStart(flush, now, "CKWTouch::IsTouchedXN timed out %d")) return touchType_ = 3;
  for (;;) {
    int type = PollEngine(flush);
    if (type != 3 || !cardDecodingOn_) return type;
    const char c = static_cast<char>(keyWord_ & 127);
    bool taken = false;
    if (trkState_ == 0 && xnIndex_ < 0 && c == ';') {
      xnIndex_ = 0;
      taken = true;
    } else if (xnIndex_ >= 0 && trkState_ == 0) {
      taken = true;
      if (c == '\r') {
        int n = xnIndex_;
        xnId_[n] = 0;
        xnIndex_ = -1;
        if (now - xnLastAccepted_ < 1000) return touchType_ = 0;
        xnLastAccepted_ = now;
        std::memset(keyId_, 0, 8);
        for (int i = 0; i < n / 2 && i < 8; ++i) {
          int at = n - 2 * (i + 1);
          keyId_[7 - i] = static_cast<uint8_t>(HexValue(xnId_[at]) << 4 | HexValue(xnId_[at + 1]));
        }
        fullId_ = true;
        ScreenHooks& h = ScreenHooksGet();
        int server = h.clerkKeyServer ? h.clerkKeyServer(keyId_) : 0;
        keyWord_ = 255;
        if (TradingState != 0) pendingLockKey_ = server == lastReported_ ? 255 : server;
        else pendingLockKey_ = 1;
        lastReported_ = pendingLockKey_ == 255 ? 0 : server;
        keyFlag_ = true;
        return touchType_ = 3;
      }
      if (c != '\n' && xnIndex_ < 16) xnId_[xnIndex_++] = c;
    } else {
      taken = true;
      if (trkState_ == 0 && c == '%') {
        std::memset(trk_, 0, sizeof trk_);
        trkState_ = 1;
        trkIndex_ = 0;
        trkStart_ = now;
      } else if (trkState_ == 0) {
        taken = false;
      } else if (c == '\r') {
        if (++trkState_ > 3) {
          trkState_ = 0;
          DevWedgeMcrSet(trk_[0], trk_[1]);
          return touchType_ = 0;
        }
        trkIndex_ = 0;
      } else if (c == ';') {
        trkState_ = 2;
        trkIndex_ = 0;
      } else if (c == '+') {
        trkState_ = 3;
        trkIndex_ = 0;
      } else if (c != '\n' && trkIndex_ < 99) {
        char* t = trk_[trkState_ - 1];
        if (trkState_ == 2 && trkIndex_ == 16) t[trkIndex_++] = '=';
        if (trkIndex_ < 99) t[trkIndex_++] = c;
      }
    }
    if (!taken) return type;
    keyFlag_ = false;
  }
}

// Platform 3: card tracks framed by "b" or ";" and "?", ended by a CR.
int CKWTouch::IsTouchedNCR(int flush) {
  const int64_t now = InputClockMs();
  if (TerminalPollStart(flush, now, "CKWTouch::IsTouchedNCR timed out %d")) return touchType_ = 3;
  for (;;) {
    int type = PollEngine(flush);
    if (type != 3 || !cardDecodingOn_) return type;
    const char c = static_cast<char>(keyWord_ & 127);
    bool taken = true;
    switch (trkState_) {
      case 0:
        if (c == '%') break;
        if (c == 'b' || c == ';') {
          std::memset(trk_, 0, sizeof trk_);
          trkState_ = c == 'b' ? 1 : 2;
          trkIndex_ = 0;
          trkStart_ = now;
        } else {
          taken = false;
        }
        break;
      case 1:
        if (c == '?') trkState_ = 4;
        else if (c == ';') { trkState_ = 2; trkIndex_ = 0; }
        else if (c != '\n' && trkIndex_ < 99) trk_[0][trkIndex_++] = c;
        break;
      case 2:
        if (c == '?') trkState_ = 5;
        else if (c != '\n' && trkIndex_ < 99) trk_[1][trkIndex_++] = c;
        break;
      case 4:   // track 1 ended: track 2 or the end
        if (c == ';') { trkState_ = 2; trkIndex_ = 0; }
        break;
      default:  // track 2 ended: the CR completes the swipe
        if (c == '\r') {
          trkState_ = 0;
          DevWedgeMcrSet(trk_[0], trk_[1]);
          keyFlag_ = false;
          return touchType_ = 0;
        }
        break;
    }
    if (!taken) return type;
    keyFlag_ = false;
  }
}
