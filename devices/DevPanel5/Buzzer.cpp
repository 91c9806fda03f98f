// Recording stand-in of the terminal buzzer.
#include "devices/DevPanel5/BuzzerRecord.h"
#include "devices/DevPanel5/DevPanel5.h"

#include <mutex>

namespace brenlo::devpanel5 {
namespace {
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
  BuzzRecord().push_back(call);
}
}  // namespace

std::vector<BuzzCall> RecordedBuzzCalls() {
  std::lock_guard<std::mutex> hold(BuzzRecordLock());
  return BuzzRecord();
}

void ClearRecordedBuzzCalls() {
  std::lock_guard<std::mutex> hold(BuzzRecordLock());
  BuzzRecord().clear();
}

}  // namespace brenlo::devpanel5

using brenlo::devpanel5::BuzzCall;
using brenlo::devpanel5::BuzzKind;

extern "C" void BuzzOneShot(int32_t durationMs, int32_t pitchHz) {
  brenlo::devpanel5::RecordBuzz(BuzzCall{BuzzKind::OneShot, durationMs, pitchHz});
}

extern "C" void BuzzOn(int32_t pitchHz) {
  brenlo::devpanel5::RecordBuzz(BuzzCall{BuzzKind::On, 0, pitchHz});
}

extern "C" void BuzzOff() {
  brenlo::devpanel5::RecordBuzz(BuzzCall{BuzzKind::Off, 0, 0});
}
