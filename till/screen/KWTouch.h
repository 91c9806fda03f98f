// The input multiplexer CKWTouch: one object that polls every source of input a till has (touched
// cells, keys, card tracks, iButtons, the key lock, scanners, smart cards, fingerprints, remote
// commands, key macros and posted events), turns what it finds into one coded InputEvent and hands
// it out. Callers never talk to a device: they call GetInputEvent or a wait built on it.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "till/screen/InputEvent.h"

// Source numbers of the last event.
enum : int {
  kSrcCell = 1, kSrcPosted = 2, kSrcKeyLock = 3, kSrcScanner = 4, kSrcKey = 5, kSrcCard = 6,
  kSrcSmartCard = 7, kSrcFinger = 8, kSrcTimeout = 9, kSrcMacro = 10, kSrcRemote = 11,
  kSrcServerTimeout = 12, kSrcQueued = 13, kSrcSportsOrder = 14, kSrcOposKey = 15,
};

class CKWTouch {
 public:
  // Queue of at most 10 user messages, each shown once in "MSGBOX" with an "OK" button.
  class CUsrMsgQ {
   public:
    virtual ~CUsrMsgQ() = default;
    void Add(const char* title, const char* text);   // ignored when 10 are queued
    void Show();
    int Count();

   private:
    struct Message {
      std::string title, text;
    };
    std::mutex lock_;
    std::vector<Message> messages_;
  };

  CKWTouch();
  virtual ~CKWTouch() = default;
  // Back to the state of program start (tests).
  void Reset();

  // One poll of every source; true and `out` filled when an event is handed out.
  bool PollInputEvent(bool timeoutArmed, InputEvent& out);
  // The touched name split at the first full stop.
  std::string GetTouchedPanel() const;
  std::string GetTouchedCell() const;
  // Whether the last event was a touch of a cell of the group on the panel.
  bool TouchedOn(const char* panel, const char* group) const;
  const char* LastCellName();            // the name cut to 40 characters
  int TouchedCellNo() const { return cellNo_; }
  int KeyWord() const { return keyWord_; }
  const std::string& TouchedText() const { return cellText_; }
  const std::string& TouchedTag() const { return cellTag_; }

  // Slots.
  void Post(const InputEvent& e);
  // Takes the posted event when it is of the class (a remote command left by the logon's pad).
  bool TakePosted(int eventClass, InputEvent& e);
  void Queue(const InputEvent& e);        // an event sent by another till
  bool QueuedIs(uint16_t code);
  void QueuedClear();
  uint16_t pendingKeyCode = 0;

  // Device poll of the touch engine and keys with the device decoders (one pass); the engine's
  // event type: 0 none, 1 cell, 3 key, 4 held, 6 pressed, 7 released.
  int IsTouched(int flush);
  int ReadKeyLock();
  bool IButtonMsrCheck(const char* track2, int length);
  // A key text of the OPOS key reader (platforms 13, and 11 with "Dunlin_IBUT_OPOS"): kept as the
  // iButton id (at most 100 characters), complete for the key lock when it has 16.
  void IButtonOposTake(const std::string& key);
  // Whether this terminal's OPOS card reader reports iButton keys.
  static bool OposKeyReaderOn();
  bool GetScannerWedge(char* buffer, int length);
  void SetScannerWedgeEnabled(bool on);
  bool ScannerWedgeEnabled() const { return wedgeEnabled_; }
  void SetCardDecoding(bool on) { cardDecodingOn_ = on; }
  void SetIButtonKeyboard(bool on) { iButKeyboard_ = on; }
  void SetIButtonThroughReader(bool on) { iButReader_ = on; }
  // The tracks of the last complete wedge swipe.
  const char* Track(int n) const { return n == 1 ? trk_[0] : n == 2 ? trk_[1] : trk_[2]; }
  bool TrackPrefixSeen() const { return prefixSeen_; }
  void SetTrackPrefixSeenAfterSwipe();

  // State other parts read and set.
  bool closing = false;                  // the till is closing: the main loop ends
  int serverTimeoutCount = 0;
  int frontWindowCount = 0;
  int lastList = 0;                      // key list that produced the last event
  bool fromList = false;
  int source = 0;                        // source number of the last event
  bool keyOutLogoff = false;             // "KeyOutLogoff"
  bool suppressMacroBeep = false;        // one-shot
  bool holdFlag = false;
  bool deferredKeyOut = false;
  int oneShotSeatFlag = 0;
  CUsrMsgQ userMessages;
  bool userMessagesHeld = false;         // queued user messages wait (the dispatcher in reverse mode)

  // Macro playback (key macros).
  bool MacroTouch(const InputEvent& item);

  // Value stack of key macros: 20 entries.
  bool ValuePush(int64_t n, double d);
  int64_t ValuePop();
  void ValueClear() { values_.clear(); }
  int ValueCount() const { return static_cast<int>(values_.size()); }

  // How many polls of the touch engine found its queue empty so far: one that comes after a panel
  // appeared tells a driver (tests, scripts) that the till now waits for input on it.
  uint64_t IdlePolls() const { return idlePolls_.load(std::memory_order_relaxed); }
  // Waits, at most ms, until IdlePolls() reaches target; true when it did. Each idle poll wakes the
  // waiters at once.
  bool WaitIdlePolls(uint64_t target, int ms) const;

 private:
  friend class CKWTouchTestAccess;
  bool PollSources(InputEvent& e);
  bool TouchToEvent(InputEvent& e);
  bool SetTouchedCell(const std::string& name, int cell);
  bool OfferKeyToDecoders();
  bool IsMSRExternal(int key);
  bool IButtonKeyCheck(int key);
  bool IButtonKeyGet(uint8_t id[8]);
  bool IButtonIdToBytes(const char* id16, uint8_t id[8]);
  bool ScannerCheck(int key);
  bool TerminalPollStart(int flush, int64_t now, const char* timeoutLog);
  int IsTouchedXN(int flush);
  int IsTouchedNCR(int flush);
  int PollEngine(int flush);
  std::atomic<uint64_t> idlePolls_{0};

  // Last touch.
  std::string name_;
  int cellNo_ = 0;
  int keyWord_ = 0;
  int keyExtra_ = 0;
  int touchType_ = 0;
  int lastTouchType_ = 0;
  bool keyFlag_ = false;
  bool cellFlag_ = false;
  std::string cellText_, cellTag_;
  std::string cutName_;

  // Slots.
  bool posted_ = false;
  InputEvent postedEvent_;
  std::mutex queuedLock_;
  bool queued_ = false;
  InputEvent queuedEvent_;

  // Card tracks typed as keys.
  char trk_[3][100] = {};
  int trkState_ = 0;
  int trkIndex_ = -1;
  bool swipeComplete_ = false;
  int64_t trkStart_ = 0;
  bool cardDecodingOn_ = true;
  bool prefixRead_ = false;
  char trk2Prefix_ = 0;
  bool prefixSeen_ = false;
  int trk2Special_ = -1;

  // iButton: keyboard reader, through the card reader, platform 2.
  bool iButKeyboard_ = false;
  int iButState_ = 0;
  int iButCount_ = 0;
  char iButId_[17] = {};
  int64_t iButStart_ = 0;
  int iButOrder_ = -1;
  bool iButReader_ = false;
  int iButReaderState_ = 0;
  char iButReaderId_[17] = {};
  int iButReaderDevice_ = 0;
  int xnIndex_ = -1;
  char xnId_[17] = {};
  int64_t xnLastAccepted_ = -100000;

  // Keyboard-wedge scanner.
  bool wedgeEnabled_ = false;
  int wedgeState_ = 0;
  std::string wedgeCode_;
  int64_t wedgeStart_ = 0;
  char wedgeStart0_ = 0;

  // Key lock.
  uint8_t keyId_[8] = {};
  uint8_t prevKeyId_[8] = {};
  bool fullId_ = false;
  int lastReported_ = 0;
  int pendingLockKey_ = 0;
  bool fingerScanReported_ = false;
  int lastFinger_ = 0;

  std::vector<std::pair<int64_t, double>> values_;
};

CKWTouch& KWTouch();

// The multiplexer's waits (see CKWTouch).
InputEvent GetInputEvent();
InputEvent WaitInputEvent();
void PostInputEvent(uint16_t code, int32_t value, int32_t data, int32_t extra);
void PostInputEventBytes(int eventClass, int low, int32_t value, int32_t data, int32_t extra);
void WaitInputTimeout(int ms);
void WaitInputTimeoutNoMacros(int ms);
void FlushInput();
bool WaitCancelOrTimeout(int ms);
uint16_t GetKeyCode();
void ClearInputTimeout();
// Runs on every idle pass of WaitInputEvent: refuses a remote command that waits too long.
void CommandStatusCheck(int& counter);
// Beep of a handed-out key, as GetInputEvent and the pad's entry loops give it.
void InputKeyBeep(const InputEvent& e, bool pendingAtEntry);
// List paging and indicator touches that GetInputEvent handles itself; true when handled.
bool InputHandleLocal(const InputEvent& e);
