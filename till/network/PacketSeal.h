// The site key's seal on every datagram between the tills: behind the packet (and the byte that
// makes its size even) a u64 stamp, the sender's clock in microseconds since 1970 and never the
// same twice in one process, then the first 16 bytes of the HMAC-SHA256, under the site key, of all
// bytes before them. A datagram is taken only with a valid code and a stamp inside the replay
// window: within kReplayWindowUs of this till's clock and not one of the last kReplayKept stamps of
// its sender, nor older than all of them. The largest datagram, 1444 + 24 bytes, still fits one
// Ethernet frame.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/crypto/Hmac.h"
#include "till/network/Packet.h"

namespace brenlo::network {

inline constexpr int kStampSize = 8;
inline constexpr int kCodeSize = 16;
inline constexpr int64_t kReplayWindowUs = 60'000'000;   // the tills of a site keep their clocks within a minute
inline constexpr int kReplayKept = 64;

class CPacketSeal {
 public:
  CPacketSeal();
  // The site key: 32 bytes. False (and no key) for another size.
  bool SetKey(const std::string& key);
  bool HasKey() const { return hasKey_; }

  // Appends the stamp and the code to the size bytes of a datagram in a buffer of room for
  // kSealSize more; the new size.
  int Seal(uint8_t* datagram, int size) const;
  // The same with a stamp given (tests of the window).
  int Seal(uint8_t* datagram, int size, uint64_t stamp) const;
  // Checks a datagram of n bytes as received: the size of what it carries before its seal, or -1
  // with the reason in *why (no code, a wrong code, a stamp outside the window). Takes the stamp,
  // so the same datagram a second time is refused.
  int Open(const uint8_t* datagram, int n, std::string* why);
  // Logs a refused datagram: one line per sender and minute, with the number refused since the last.
  void LogRefused(int source, const std::string& from, const std::string& why);

  // For tests: the clock the stamps and the window are taken from (microseconds since 1970).
  void SetClockForTest(int64_t (*clock)()) { clock_ = clock; }

 private:
  bool TakeStamp(int source, uint64_t stamp, std::string* why);

  crypto::HmacSha256 mac_;
  bool hasKey_ = false;
  int64_t (*clock_)();
  std::mutex lock_;
  std::vector<uint64_t> seen_[256];   // per sender, the latest stamps taken, in order
  int64_t loggedAt_[256] = {};        // when the last line of the sender was written (microseconds)
  int refusedSince_[256] = {};
};

// The next stamp of this process: the clock, or one more than the last when the clock gave no more.
uint64_t NextSealStamp(int64_t now);

}  // namespace brenlo::network
