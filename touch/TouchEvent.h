// Touch events and the screen's event queue.
#pragma once
#include "touch/KWTouchPlus.h"
#include <deque>
#include <mutex>
#include <string>

// One queued touch event.
class CKWTouchEvent {
 public:
  virtual ~CKWTouchEvent() = default;

  int serial = 0;
  int value = 0;   // key code of a key event; 0 for the other kinds
  int kind = 0;    // see the kinds below
  int cell = 0;    // the cell, row or table concerned
  int extra = 0;   // the table number of a floor-plan touch, else 0
  std::string panelName;   // panel name, or panel name, full stop and cell or grid name
};

namespace brenlo::touch {

enum TouchKind {
  kTouchClick = 1,
  kTouchKey = 3,
  kTouchStillDown = 4,   // written by a poll of an empty queue while a finger is down
  kTouchRightPress = 5,
  kTouchPress = 6,
  kTouchRelease = 7,
  kTouchListRow = 11,
};

// Windows virtual-key codes that key events report (times 65536).
enum VirtualKey {
  kVkEnd = 35, kVkHome = 36, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40,
  kVkInsert = 45, kVkDelete = 46, kVkF1 = 112, kVkF10 = 121, kVkF24 = 135,
};

// First-in first-out queue of at most kLimit events, guarded by its own lock (the queue lock); the
// producers run on the library thread, the poll on any thread.
class KWTOUCHPLUS_API CKWEventQueue {
 public:
  static constexpr size_t kLimit = 200;

  // Appends a copy with the next serial; a full queue drops the event (no serial used). True when
  // queued.
  bool Add(const CKWTouchEvent& event);
  // The poll of KWTPollTouch: see flags bit 0 (drop all but key events) and bit 1 (take one, then
  // drop all but key events). touched is the screen's touched flag, read under the queue lock.
  bool Poll(int flags, const volatile int& touched, CKWTouchEvent& taken, int* kind);
  void Flush();
  size_t Size();
  int NextSerial();

 private:
  void DropAllButKeysLocked();

  std::mutex lock_;
  std::deque<CKWTouchEvent> events_;
  int serial_ = 0;
};

}  // namespace brenlo::touch
