// When a request's datagram is sent again within its try: after the round trips measured to its till
// (a smoothed mean and deviation, as TCP's retransmission timer), the interval doubling at each resend
// of one try. On a wire that loses datagrams a lost one costs an interval near the round trip, not
// the whole try (TIMEOUT + 500 ms); the partner's cached reply answers a request that came twice.
#pragma once

namespace brenlo::network {

class CRoundTrip {
 public:
  static constexpr int kFirstMs = 200;   // before any round trip was measured
  static constexpr int kMinMs = 50;
  static constexpr int kMaxMs = 1000;

  // A round trip of a try whose datagram went once (one sent again would be taken for the first).
  void Measured(int ms) {
    const double r = ms < 0 ? 0 : ms;
    if (mean_ < 0) {
      mean_ = r;
      deviation_ = r / 2;
    } else {
      deviation_ = 0.75 * deviation_ + 0.25 * (mean_ > r ? mean_ - r : r - mean_);
      mean_ = 0.875 * mean_ + 0.125 * r;
    }
  }
  // The first interval of a try.
  int ResendMs() const {
    if (mean_ < 0) return kFirstMs;
    const int ms = static_cast<int>(mean_ + 4 * deviation_ + 0.5);
    return ms < kMinMs ? kMinMs : ms > kMaxMs ? kMaxMs : ms;
  }
  // The interval after a resend.
  static int Next(int ms) { return ms * 2 > kMaxMs ? kMaxMs : ms * 2; }

 private:
  double mean_ = -1, deviation_ = 0;
};

}  // namespace brenlo::network
