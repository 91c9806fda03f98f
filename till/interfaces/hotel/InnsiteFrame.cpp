/*
 * Builds outgoing frames and takes incoming ones apart byte by byte. Frame and Feed sum the same
 * span, first sequence character to ETX, so they must change together. Feed keeps its place
 * between calls in state_; seq and data stay readable until the next SOH clears them.
 */
#include "till/interfaces/hotel/InnsiteFrame.h"

namespace innsite {

std::string Pair(int value) {
  value &= 0x3FF;
  return std::string{static_cast<char>(32 + value / 32), static_cast<char>(32 + value % 32)};
}

int Checksum(const std::string& bytes) {
  int sum = 0;
  for (char c : bytes) sum += static_cast<int8_t>(c);
  // A negative sum keeps its low 10 bits in two's complement: -23 gives 1001.
  return sum & 0x3FF;
}

std::string Frame(int seq, const std::string& data) {
  const std::string sent = data.size() > kMaxData ? data.substr(0, kMaxData) : data;
  std::string body = Pair(seq) + Pair(static_cast<int>(sent.size()));
  body.push_back(kStx);
  body += sent;
  body.push_back(kEtx);
  std::string frame(1, kSoh);
  frame += body;
  frame += Pair(Checksum(body));
  frame.push_back(kEot);
  return frame;
}

Receiver::Result Receiver::Feed(char byte) {
  // Undoes Pair, as 32 + n holds n in its low five bits: 35 and 36 give 3 and 4, and 3 * 32 + 4 is
  // 100.
  const int low = byte & 0x1F;
  switch (state_) {
    case 0:
      if (byte != kSoh) return kNothing;
      sum_ = 0;
      seq = 0;
      data.clear();
      state_ = 1;
      return kNothing;
    case 1:
    case 2:
      sum_ += static_cast<int8_t>(byte);
      seq = seq * 32 + low;
      ++state_;
      return kNothing;
    case 3:
    case 4:
      sum_ += static_cast<int8_t>(byte);   // the length: the data runs to ETX
      ++state_;
      return kNothing;
    case 5:
      if (byte != kStx) {
        error = kErrNoStx;
        state_ = 0;
        return kError;
      }
      sum_ += static_cast<int8_t>(byte);
      state_ = 6;
      return kNothing;
    case 6:
      // Bytes beyond kMaxData are dropped from data but still summed, because the sender's
      // checksum covers them.
      sum_ += static_cast<int8_t>(byte);
      if (byte == kEtx) {
        check_ = 0;
        state_ = 7;
      } else if (data.size() < static_cast<size_t>(kMaxData)) {
        data.push_back(byte);
      }
      return kNothing;
    case 7:
    case 8:
      check_ = check_ * 32 + low;
      ++state_;
      return kNothing;
    default:
      // Reset before the checks, so that a rejected frame also leaves the receiver waiting for
      // SOH.
      state_ = 0;
      if (byte != kEot) {
        error = kErrNoEot;
        return kError;
      }
      if (check_ != (sum_ & 0x3FF)) {
        error = kErrChecksum;
        return kError;
      }
      return kFrame;
  }
}

}  // namespace innsite
