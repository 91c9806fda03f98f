#include "till/network/PacketSeal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/text/Text.h"
#include "till/base/Log.h"

namespace brenlo::network {

namespace {

int64_t WallClockUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

uint64_t GetU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void PutU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

uint64_t NextSealStamp(int64_t now) {
  static std::atomic<uint64_t> last{0};
  uint64_t previous = last.load();
  for (;;) {
    const uint64_t next = std::max<uint64_t>(static_cast<uint64_t>(now), previous + 1);
    if (last.compare_exchange_weak(previous, next)) return next;
  }
}

CPacketSeal::CPacketSeal() : clock_(&WallClockUs) {}

bool CPacketSeal::SetKey(const std::string& key) {
  hasKey_ = key.size() == 32;
  mac_.SetKey(hasKey_ ? key : std::string());
  std::lock_guard<std::mutex> hold(lock_);
  for (auto& s : seen_) s.clear();
  return hasKey_;
}

int CPacketSeal::Seal(uint8_t* datagram, int size) const { return Seal(datagram, size, NextSealStamp(clock_())); }

int CPacketSeal::Seal(uint8_t* datagram, int size, uint64_t stamp) const {
  PutU64(datagram + size, stamp);
  mac_.Code(datagram, static_cast<size_t>(size + kStampSize), datagram + size + kStampSize, kCodeSize);
  return size + kSealSize;
}

int CPacketSeal::Open(const uint8_t* datagram, int n, std::string* why) {
  if (!hasKey_ || n < kSealSize + 3) {   // the seal and the sender's number at least
    if (why) *why = "no site key's code";
    return -1;
  }
  const int body = n - kSealSize;
  uint8_t code[kCodeSize];
  mac_.Code(datagram, static_cast<size_t>(body + kStampSize), code, sizeof code);
  if (!crypto::SameBytes(code, datagram + body + kStampSize, kCodeSize)) {
    if (why) *why = "wrong site key's code";
    return -1;
  }
  return TakeStamp(datagram[2], GetU64(datagram + body), why) ? body : -1;
}

bool CPacketSeal::TakeStamp(int source, uint64_t stamp, std::string* why) {
  const int64_t now = clock_();
  const int64_t off = static_cast<int64_t>(stamp) - now;
  if (off > kReplayWindowUs || off < -kReplayWindowUs) {
    if (why) *why = text::Format("sent %+lld s from this till's clock", static_cast<long long>(off / 1000000));
    return false;
  }
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<uint64_t>& seen = seen_[source & 0xFF];
  const auto at = std::lower_bound(seen.begin(), seen.end(), stamp);
  if (at != seen.end() && *at == stamp) {
    if (why) *why = "sent before (a replay)";
    return false;
  }
  if (seen.size() >= static_cast<size_t>(kReplayKept)) {
    if (at == seen.begin()) {
      if (why) *why = "older than the sender's last datagrams (a replay)";
      return false;
    }
    seen.insert(at, stamp);
    seen.erase(seen.begin());
    return true;
  }
  seen.insert(at, stamp);
  return true;
}

void CPacketSeal::LogRefused(int source, const std::string& from, const std::string& why) {
  const int64_t now = clock_();
  int refused = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    const int s = source & 0xFF;
    ++refusedSince_[s];
    if (loggedAt_[s] != 0 && now - loggedAt_[s] < 60'000'000 && now >= loggedAt_[s]) return;
    loggedAt_[s] = now;
    refused = refusedSince_[s];
    refusedSince_[s] = 0;
  }
  LogPrintf("CThreadYQNet: datagram of till %d from %s refused: %s (%d refused in the last minute)", source,
            from.c_str(), why.c_str(), refused);
}

}  // namespace brenlo::network
