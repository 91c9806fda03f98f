#include "till/peripherals/CLKeyQ5.h"

#include <cstring>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/devsio/DevSio.h"

namespace {
constexpr int kPort = 6;
constexpr int kFrame = 11;
constexpr int kFrameTimeMs = 400;
}  // namespace

CLKeyQ5& CLKeyQ5::Instance() {
  static CLKeyQ5 reader;
  return reader;
}

void CLKeyQ5::OpenLocked() {
  if (opened_) return;
  opened_ = true;
  DevSioOpenMode(kPort, 38400, 0x81);
  DevSioModout(kPort, 3);
}

void CLKeyQ5::Open() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  OpenLocked();
}

uint8_t CLKeyQ5::Checksum(const uint8_t* bytes, int count) {
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>(sum & 0xFF);
}

void CLKeyQ5::Poll(int elapsedMs) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  OpenLocked();
  const int held = fill_;
  if (fill_ < kFrame) {
    int n = DevSioReadx(kPort, reinterpret_cast<char*>(frame_ + fill_), kFrame - fill_);
    if (n > 0) fill_ += n;
  }
  if (fill_ == kFrame && frame_[0] == 0xB8 && frame_[10] == 0xFB) {
    if (frame_[9] == Checksum(frame_, 9)) {
      std::memcpy(key_, frame_ + 1, 8);
    } else {
      std::string bytes;
      for (int i = 0; i < fill_; ++i) bytes += brenlo::text::Format(" %2X", frame_[i]);
      LogPrintf("CLKeyQ5: bad data:%s", bytes.c_str());
    }
    fill_ = 0;
  } else if ((fill_ > 0 && frame_[0] != 0xB8) || (fill_ == kFrame && frame_[10] != 0xFB)) {
    fill_ = 0;   // resynchronise on the next start byte
  }
  if (fill_ == 0) {
    timer_ = 0;
  } else if (held > 0) {
    if (timer_ > 0) timer_ -= elapsedMs;
    if (timer_ <= 0) {
      fill_ = 0;
      timer_ = 0;
    }
  } else {
    timer_ = kFrameTimeMs;
  }
}

int CLKeyQ5::GetKey(uint8_t key[8]) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  OpenLocked();
  std::memcpy(key, key_, 8);
  return 1;
}

int CLKeyQ5::Pending() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return fill_;
}

void CLKeyQ5::Reset() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  opened_ = false;
  fill_ = 0;
  timer_ = 0;
  std::memset(key_, 0xFF, sizeof key_);
}
