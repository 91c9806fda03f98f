// One poll of the input multiplexer: every source in its fixed order, the translation of touched
// cells into codes, and the hand-out of the event.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/text/Text.h"
#include "till/base/AppServices.h"
#include "till/base/BackgroundTick.h"
#include "till/base/ConfigCache.h"
#include "till/base/InitialValues.h"
#include "till/base/RecentEvents.h"
#include "till/base/ShellState.h"
#include "till/base/SysLock.h"
#include "till/peripherals/BioFP.h"
#include "till/peripherals/Billboard.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/peripherals/Scanner.h"
#include "till/peripherals/Opos.h"
#include "till/peripherals/SmartCard.h"
#include "till/screen/CardReader.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Macros.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/ScreenSaver.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"

namespace {

// A touch of a cell, recognised by a poll and translated afterwards.
constexpr uint16_t kTouchPending = 0xFFFF;

// The length test comes first, so a shorter string never matches. Only the first n characters are
// compared: "ITEMLIST3" matches the prefix "ItemList".
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  return s.size() >= n && brenlo::text::EqualNoCase(std::string_view(s).substr(0, n), prefix);
}

}  // namespace

CKWTouch::CKWTouch() = default;

// Destroys the object and builds a new one in the same storage, so references obtained from
// KWTouch() stay valid while the state starts over. No other thread may be using the object
// meanwhile, because its lock is rebuilt too.
void CKWTouch::Reset() {
  this->~CKWTouch();
  new (this) CKWTouch();
}

// Created on first use and never deleted, so it can still be reached while static objects are
// being destroyed.
CKWTouch& KWTouch() {
  static CKWTouch* touch = new CKWTouch;
  return *touch;
}

// Touched names have the form panel.group: "NUMERIC.CLR" gives "NUMERIC". Without a dot the whole
// name is the panel.
std::string CKWTouch::GetTouchedPanel() const { return name_.substr(0, name_.find('.')); }

// Without a dot there is no group, so "PROCEED_OK" gives an empty string here.
std::string CKWTouch::GetTouchedCell() const {
  size_t dot = name_.find('.');
  return dot == std::string::npos ? std::string() : name_.substr(dot + 1);
}

// name_ survives from poll to poll, so the source has to be checked as well; otherwise an old
// touch would still match after a key press.
bool CKWTouch::TouchedOn(const char* panel, const char* group) const {
  return source == kSrcCell && GetTouchedPanel() == panel && GetTouchedCell() == group;
}

// The pointer leads into cutName_ and holds only until the next call replaces that text.
const char* CKWTouch::LastCellName() {
  cutName_ = name_.substr(0, 40);
  return cutName_.c_str();
}

// Only records the touch; TouchToEvent makes an event of it later. The result is always true, so
// MacroTouch can return it directly as "there is a cell to touch".
bool CKWTouch::SetTouchedCell(const std::string& name, int cell) {
  name_ = name;
  cellNo_ = cell;
  cellFlag_ = true;
  return true;
}

// There is one slot: a second post before the next poll replaces the first. No lock guards it,
// unlike Queue, so posts belong on the thread that polls. The wake comes last, when the event is
// already in place.
void CKWTouch::Post(const InputEvent& e) {
  postedEvent_ = e;
  posted_ = true;
  InputWake();
}

// Takes the posted event ahead of the next poll, but only when its class matches. Otherwise the
// event stays in the slot and e is left alone.
bool CKWTouch::TakePosted(int eventClass, InputEvent& e) {
  if (!posted_ || EventClass(postedEvent_.code) != eventClass) return false;
  posted_ = false;
  e = postedEvent_;
  return true;
}

// The counterpart of Post for other threads: the slot is filled under queuedLock_, and PollSources
// empties it under the same lock. It also holds one event, and the latest one wins.
void CKWTouch::Queue(const InputEvent& e) {
  std::lock_guard<std::mutex> hold(queuedLock_);
  queuedEvent_ = e;
  queued_ = true;
  InputWake();
}

bool CKWTouch::QueuedIs(uint16_t code) {
  std::lock_guard<std::mutex> hold(queuedLock_);
  return queued_ && queuedEvent_.code == code;
}

void CKWTouch::QueuedClear() {
  std::lock_guard<std::mutex> hold(queuedLock_);
  queued_ = false;
}

// With 20 pairs on the stack the new one is refused and the older ones stay; MacroTouch logs the
// loss.
bool CKWTouch::ValuePush(int64_t n, double d) {
  if (values_.size() >= 20) return false;
  values_.emplace_back(n, d);
  return true;
}

// Last in, first out. Only the integer half is returned and the double goes with it. An empty
// stack gives 0, which the caller cannot tell from a pushed 0.
int64_t CKWTouch::ValuePop() {
  if (values_.empty()) return 0;
  int64_t n = values_.back().first;
  values_.pop_back();
  return n;
}

// The order of the blocks is the priority: the first source with something to report returns, and
// those after it wait for a later poll. True means that e and source are set. A touched cell is
// only marked with kTouchPending here, and PollInputEvent has it translated.
bool CKWTouch::PollSources(InputEvent& e) {
  ScreenHooks& h = ScreenHooksGet();
  e = InputEvent{};
  // Cleared on every poll so that a tag or flag of the last one is not taken for new input. name_
  // and cellNo_ are kept, since callers ask for them after the poll.
  cellTag_.clear();
  cellFlag_ = false;
  keyFlag_ = false;
  source = 0;
  auto give = [&](uint16_t code, int src, int32_t value = 0) {
    e.code = code;
    e.value = value;
    source = src;
    return true;
  };
  // Deferred key-out, the pending code, the posted and queued slots.
  if (!holdFlag && deferredKeyOut) {
    // A key-out that arrived while holdFlag was set is delivered by the first poll after the hold
    // ends, as the same event the key branch below would have given.
    deferredKeyOut = false;
    return give(kCodeKeyLock, kSrcKeyLock, 0);
  }
  // Zero means nothing is pending. The double-zero key of the pad uses this slot for its second
  // digit.
  if (pendingKeyCode) {
    uint16_t code = pendingKeyCode;
    pendingKeyCode = 0;
    return give(code, kSrcPosted);
  }
  if (posted_) {
    posted_ = false;
    e = postedEvent_;
    source = kSrcPosted;
    return true;
  }
  {
    std::lock_guard<std::mutex> hold(queuedLock_);
    if (queued_) {
      queued_ = false;
      e = queuedEvent_;
      source = kSrcQueued;
      return true;
    }
  }
  // Key macros: plain events are handed out, synthetic ones become touches.
  InputEvent item;
  // While a macro has items to play, no device below is looked at, so typed input cannot get in
  // between its events.
  if (MacroNext(item)) {
    source = kSrcMacro;
    if (!(item.code & 0x8000)) {
      e = item;
      return true;
    }
    // False means the item did its work without a touch, such as "X$", which moves the pad's value
    // to the stack. This poll then has no event and the next one plays the next item. A macro
    // touch also skips the tag look-up further down, so only the tag that MacroTouch sets itself
    // counts.
    if (!MacroTouch(item)) return false;
    e.code = kTouchPending;
    return true;
  }
  // Reached only when MacroNext had nothing to play, so pushed values do not outlive their macro.
  ValueClear();
  // Fingerprint reader.
  if (CDevBioFP::Loaded()) {
    int finger = CDevBioFP::IsFingerDown();
    // Only a change is reported, so a finger left on the reader gives one event and not one per
    // poll.
    if (finger != lastFinger_) {
      lastFinger_ = finger;
      return give(kCodeFingerState, kSrcFinger, finger);
    }
    if (CDevBioFP::IsScanned()) {
      // IsScanned can stay true over many polls. The flag limits that to one event and is dropped
      // once IsScanned is false, which makes room for the next scan.
      if (!fingerScanReported_) {
        fingerScanReported_ = true;
        return give(kCodeFingerScan, kSrcFinger);
      }
    } else {
      fingerScanReported_ = false;
    }
  }
  // Barcode scanner: a serial port, or the keyboard wedge.
  if (ScannerPortOpen() && ScannerPort() > 0 && ScannerPoll(ScannerPort())) {
    // The event carries no text, so the code has to be in the pad before the event goes out.
    NumPad().SetText(ScannedCode());
    return give(kCodeScanned, kSrcScanner);
  }
  char scanned[100];
  // The sign of the port number selects the way in: positive for the serial port above, negative
  // for the wedge, and 0 for neither.
  if (ScannerPort() < 0 && GetScannerWedge(scanned, sizeof scanned)) {
    NumPad().SetText(scanned);
    return give(kCodeScanned, kSrcScanner);
  }
  // Card reader.
  if (McrPoll() == kCodeCardSwipe) {
    SetTrackPrefixSeenAfterSwipe();
    return give(kCodeCardSwipe, kSrcCard);
  }
  // The OPOS key reader: the key's text becomes the key lock's next id, its report an event.
  if (CKWTouch::OposKeyReaderOn()) {
    std::string key;
    int present = 0;
    if (CDeviceOPOS* device = OposDevice(); device && device->McrIButtonStatus(key, present)) {
      IButtonOposTake(key);
      return give(EventCode(kClassOposKey, 0), kSrcOposKey, present);
    }
  }
  // Remote commands, smart cards.
  if (h.remoteCommandGet && h.remoteCommandGet(e)) {
    source = kSrcRemote;
    return true;
  }
  int server = 0;
  if (SmartCardPoll(&server)) {
    // A card without a positive server number still gives an event, under a code of its own.
    // Otherwise the number is put into the pad first, because kCodeServerNo does not carry it.
    if (server <= 0) return give(kCodeSmartCardUnknown, kSrcSmartCard);
    NumPad().SetNumber(server);
    return give(kCodeServerNo, kSrcSmartCard);
  }
  // Touch screen and keys.
  int type = IsTouched(0);
  // Kept for PollInputEvent, which resets the screen saver's idle time on type 4 even when there
  // is no event.
  lastTouchType_ = type;
  if (cellFlag_) {
    if (name_ != "Any") {
      cellText_ = TouchApi().CellGetText(name_.c_str(), cellNo_, 0);
      if (cellText_.empty()) cellText_ = TouchApi().CellGetText(name_.c_str(), cellNo_, 2);
      cellText_ = cellText_.substr(0, 100);
      cellTag_ = TouchApi().TagGet(name_.c_str(), cellNo_);
    }
    std::string line = brenlo::text::Format("%s.%d %s %s", name_.c_str(), cellNo_, cellText_.c_str(),
                                            cellTag_.c_str());
    RecentEventsAddText(line.c_str());
    if (!source) source = kSrcCell;
    e.code = kTouchPending;
    return true;
  }
  if (type == 6 || type == 7) return give(kCodeCellPress, kSrcCell, type == 6 ? 1 : 0);
  if (keyFlag_) {
    const int k = keyWord_;
    const int x = keyExtra_;
    // Word 255 counts as key-out only after a second look: if the poll after the beep shows
    // another key word, that word becomes the key lock event instead.
    if (k == 255) {
      bool authorising = h.takeAuthorisationKeyFlag && h.takeAuthorisationKeyFlag();
      DevBeep(50);
      IsTouched(0);
      if (keyFlag_ && keyWord_ != 255) return give(kCodeKeyLock, kSrcKeyLock, keyWord_ == -2 ? -2 : keyWord_);
      if (keyOutLogoff && !authorising) {
        // During a hold the key-out is noted rather than lost; the top of this method delivers it
        // later.
        if (holdFlag) {
          deferredKeyOut = true;
          return false;
        }
        return give(kCodeKeyLock, kSrcKeyLock, 0);
      }
      return false;
    }
    if (k & 0x8000) return false;
    if ((k & 0xFF) == 0 && (k & 0x100)) {
      // The event is still handed out; closing then ends WaitInputEvent at its next poll without
      // input.
      if (x == 121) closing = true;
      return give(EventCode(kClassNavigation, x), kSrcKey);
    }
    if (k == 0) {
      // 112 gives 257 and 135 gives 280, the same codes as the macro items F1 to F24.
      if (x >= 112 && x <= 135) return give(static_cast<uint16_t>(256 + x - 111), kSrcKey);
      if (x == 35 || x == 36 || x == 37 || x == 39 || x == 45 || x == 46)
        return give(EventCode(kClassNavigation, x), kSrcKey);
      // A key without a meaning is still an event with code 0, so it counts as activity for the
      // screen saver.
      return give(0, kSrcKey);
    }
    if (k < 256) return give(static_cast<uint16_t>(k), kSrcKey);
    return false;
  }
  // No input: the server time-out, then the sports booking probe.
  if (g_ServerTimedOut.load() == 1) {
    int state = TradingState;
    if (state == 1 || state == 2) return give(kCodeServerNo, kSrcServerTimeout);
    if (state == 3 && h.serverTimeoutMayCancelPayment && h.serverTimeoutMayCancelPayment()) {
      // PollInputEvent lowers a positive mark by one for each event, this one included. The 2
      // becomes 1 again, so the time-out is still pending after the cancel. In states 1 and 2 the
      // mark goes from 1 to 0 with the event.
      g_ServerTimedOut = 2;
      return give(kCodeCancel, kSrcServerTimeout);
    }
  }
  if (h.sportsOrderTaken && h.sportsOrderTaken()) return give(kCodeSportsOrder, kSrcSportsOrder, 1);
  return false;
}

// The first match wins, and apart from the pad's own panel most tags are tested before panel
// names. False means that the touch has no code.
bool CKWTouch::TouchToEvent(InputEvent& e) {
  const std::string panel = GetTouchedPanel();
  const std::string group = GetTouchedCell();
  const int cell = cellNo_;
  e = InputEvent{};
  if (panel == NumPad().panel) {
    // The cell number is the index into this string: cell 0 is '7', cell 4 is '5', cells 9 and 10
    // are '0' and cell 11 is '.'.
    static const char kKeys[] = "78945612300.";
    if (group == "NUM") {
      if (cell < 0 || cell >= 12) return false;
      e.code = static_cast<uint8_t>(kKeys[cell]);
      // Cell 10 is the double zero: the first '0' is returned now and the second comes out of
      // pendingKeyCode at the next poll.
      if (cell == 10) pendingKeyCode = '0';
      return true;
    }
    // GetInputEvent applies 24 and 8 to the pad itself, while 13 goes on to its caller.
    if (group == "CLR") e.code = 24;
    else if (group == "BS") e.code = 8;
    else if (group == "ENTER") e.code = 13;
    return e.code != 0;
  }
  const std::string& tag = cellTag_;
  if (name_ == "CLEAR" || name_ == "FUNCBOT.EXIT" || tag == "EXIT") {
    e.code = kCodeCancel;
    return true;
  }
  if (tag == "HOME") e.code = kCodeHome;
  else if (tag == "FloorView") e.code = kCodeFloorView;
  else if (tag == "MSGVIEW") e.code = kCodeMsgView;
  else if (tag == "WASTAGE") e.code = kCodeFuncBot + 5;   // the "Wastage End" key, wherever it stands
  else if (brenlo::text::EqualNoCase(tag, "TableGrouping")) e.code = kCodeTableGrouping;
  if (e.code) return true;
  if (tag == "SEATNEXT" || tag == "SEATPREV") {
    ScreenHooks& h = ScreenHooksGet();
    int seat = h.seatStep ? h.seatStep(tag == "SEATNEXT" ? 1 : -1) : 0;
    oneShotSeatFlag = 0;
    // When the hook is not set or gives no seat, the touch is not used up and the tests below
    // still apply.
    if (seat > 0) {
      NumPad().SetNumber(seat);
      e.code = kCodeSeatStep;
      return true;
    }
  }
  if (panel == tillinit::kCanteenTradePanels[0]) {
    e.code = kCodeCanteenPanel;
    e.extra = cell;
    return true;
  }
  if (name_ == "FUNCBOT.K") {
    // The cell number is added to the base code, so cell 5 gives the same code as the tag
    // "WASTAGE" above.
    e.code = static_cast<uint16_t>(kCodeFuncBot + cell);
    return true;
  }
  if (StartsWithNoCase(panel, "ItemList")) {
    // The ninth character is the digit of the list: "ItemList2" gives 2, and a plain "ItemList"
    // gives 0.
    int digit = panel.size() > 8 ? panel[8] - '0' : 0;
    e.code = EventCode(kClassItemList, cell);
    e.value = digit;
    e.extra = cell;
    return true;
  }
  if (name_ == "INFOLINE.STATE") {
    e.code = EventCode(kClassIndicator, cell);
    e.extra = cell;
    return true;
  }
  // The tags that CMsgBox puts on its buttons. "BUT3" gives kCodeBut1 + 2, and CMsgBox::Wait
  // subtracts the base again to get button 2.
  if (tag.size() == 4 && tag.compare(0, 3, "BUT") == 0 && tag[3] >= '1' && tag[3] <= '3') {
    e.code = static_cast<uint16_t>(kCodeBut1 + (tag[3] - '1'));
    return true;
  }
  ScreenHooks& h = ScreenHooksGet();
  int list = 0;
  if (h.listTouchToEvent && h.listTouchToEvent(panel.c_str(), group.c_str(), cell, e, &list)) {
    // lastList stays set after this touch and serves later preset look-ups and page commands,
    // whereas fromList holds for one poll only.
    lastList = list;
    fromList = true;
    return true;
  }
  return false;
}

// One turn of input for all the waits. A closing till also returns true, with code 0, so callers
// have to test closing together with the code.
bool CKWTouch::PollInputEvent(bool timeoutArmed, InputEvent& out) {
  ScreenHooks& h = ScreenHooksGet();
  if (g_ShutdownState.load() == 2) {
    SysReserve();
    if (h.endOfDayLogWrite) h.endOfDayLogWrite();
    if (h.noLoginMarkWrite) h.noLoginMarkWrite();
    SysRelease();
    closing = true;
    out = InputEvent{};
    return true;
  }
  // A signal or the application asked the till to close: every wait ends.
  if (g_TillCloseRequested.load() || AppStopRequested()) {
    closing = true;
    out = InputEvent{};
    return true;
  }
  if (!userMessagesHeld && userMessages.Count() > 0 && TickWait() == 0 && !(h.daySectionActive && h.daySectionActive()) &&
      !TouchApi().IsVisible("MSGBOX")) {
    SysReserve();
    // The box waits for its answer through this same method. The MSGBOX test above keeps that
    // inner poll from opening a second box, and the TickWait test keeps messages out of a wait
    // with a running time-out.
    userMessages.Show();
    SysRelease();
  }
  // A video laid over a billboard area took the focus: the touch screen is brought back (message 1812).
  if (BillboardRefocusCountDown() && brenlo::base::App().postAppMessage) brenlo::base::App().postAppMessage(1812, 0, "");
  InputEvent e;
  bool have = PollSources(e);
  if (have) {
    int timedOut = g_ServerTimedOut.load();
    if (timedOut > 0) g_ServerTimedOut = timedOut - 1;
    ScreenSaverIdleReset();
  } else if (lastTouchType_ == 4) {
    ScreenSaverIdleReset();
  }
  fromList = false;
  // A touched cell that maps to no code is handed out as code 0, so that a box or picker waiting
  // on its own panel still sees it; every other reader ignores code 0.
  if (have && e.code == kTouchPending && !TouchToEvent(e)) e = InputEvent{};
  // TickWait() is 0 both after a time-out has run down and when none was set, so the caller has to
  // say that one was running.
  if (timeoutArmed && TickWait() == 0) {
    if (have) {
      // Input goes first: the time-out is armed again with 1, so it follows at a later poll
      // instead of being lost.
      TickSetWait(1);
    } else {
      source = kSrcTimeout;
      e = InputEvent{};
      e.code = kCodeTimeout;
      have = true;
    }
  }
  if (!have) return false;
  if (h.journalEvent) h.journalEvent(e, source);
  if (EventClass(e.code) == kClassPresetServer) {
    // The server's number moves from the low byte into value, so handlers compare with a single
    // code.
    e.value = EventLow(e.code);
    e.code = kCodePresetServer;
  } else if (EventClass(e.code) == kClassPreset) {
    int list = lastList;
    // The low byte is the preset's index within the list touched last. When no preset is found the
    // event goes out unchanged.
    if (preset2_def* preset = PresetGet(list, EventLow(e.code))) {
      uint64_t plu = 0;
      // Copied byte by byte, which works whatever the alignment of the field in the record.
      std::memcpy(&plu, reinterpret_cast<const char*>(preset) + offsetof(preset2_def, PLU), sizeof plu);
      EventSetNumber(e, static_cast<int64_t>(plu));
    }
  }
  RecentEventsAddInput(e.code, static_cast<uint64_t>(EventNumber(e)), static_cast<uint16_t>(e.extra));
  out = e;
  return true;
}
