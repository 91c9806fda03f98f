#include "touch/TouchEvent.h"

#include <algorithm>

namespace brenlo::touch {

bool CKWEventQueue::Add(const CKWTouchEvent& event) {
  std::lock_guard<std::mutex> hold(lock_);
  if (events_.size() >= kLimit) return false;
  events_.push_back(event);
  events_.back().serial = serial_++;
  return true;
}

void CKWEventQueue::DropAllButKeysLocked() {
  events_.erase(std::remove_if(events_.begin(), events_.end(),
                               [](const CKWTouchEvent& e) { return e.kind != kTouchKey; }),
                events_.end());
}

bool CKWEventQueue::Poll(int flags, const volatile int& touched, CKWTouchEvent& taken, int* kind) {
  std::lock_guard<std::mutex> hold(lock_);
  if (events_.empty()) {
    if (touched && kind) *kind = kTouchStillDown;
    return false;
  }
  if (flags & 1) {
    DropAllButKeysLocked();
    return false;
  }
  taken = events_.front();
  events_.pop_front();
  if (flags & 2) DropAllButKeysLocked();
  return true;
}

void CKWEventQueue::Flush() {
  std::lock_guard<std::mutex> hold(lock_);
  events_.clear();
}

size_t CKWEventQueue::Size() {
  std::lock_guard<std::mutex> hold(lock_);
  return events_.size();
}

int CKWEventQueue::NextSerial() {
  std::lock_guard<std::mutex> hold(lock_);
  return serial_;
}

}  // namespace brenlo::touch
