/*
 * Builds and reads the checksummed frames of the serial line. Frame wraps the data to send, and
 * Receiver takes incoming bytes one at a time until it reports a frame or an error. Both sum from
 * the byte after SOH through ETX, STX included, so the two ranges must change together.
 */
#include "till/interfaces/hotel/MicrosFrame.h"

#include <cctype>
#include <cstdint>

#include "platform/text/Text.h"

namespace micros {

std::string Identification(int till, const std::string& id) {
  const bool numbered = id.size() >= 2 && std::isdigit(static_cast<unsigned char>(id[0])) &&
                        std::isdigit(static_cast<unsigned char>(id[1]));
  // Till 7 with id "AB" gives "07AB" and 14 spaces.
  std::string out = numbered ? id : brenlo::text::Format("%02d", till >= 100 ? 99 : till < 0 ? 0 : till).append(id);
  out.resize(kIdWidth, ' ');
  return out;
}

int Checksum(const std::string& bytes) {
  int sum = 0;
  // Bytes from 0x80 up count as negative: 0xE9 adds -23, and a sum of -23 is returned as FFE9.
  for (char c : bytes) sum += static_cast<int8_t>(c);
  // The hotel system reads four digits: a negative sum keeps its low 16 bits.
  return sum & 0xFFFF;
}

std::string Frame(const std::string& identification, const std::string& data) {
  std::string body = identification;
  body.push_back(kStx);
  body.append(data, 0, kMaxData);
  body.push_back(kEtx);
  std::string frame(1, kSoh);
  frame += body;
  frame += brenlo::text::Format("%04X", Checksum(body));
  frame.push_back(kEot);
  return frame;
}

void Receiver::Reset() {
  state_ = 0;
  sum_ = 0;
  check_.clear();
}

Receiver::Result Receiver::Feed(char byte) {
  switch (state_) {
    case 0:
      if (byte == kSoh) {
        Reset();
        identification.clear();
        data.clear();
        state_ = 1;
      }
      return kNothing;
    case 1:
      sum_ += static_cast<int8_t>(byte);
      if (byte == kStx) state_ = 2;
      else if (identification.size() < kIdWidth) identification.push_back(byte);
      return kNothing;
    case 2:
      // Summed before the length test, so bytes dropped past kMaxKept still count in the checksum.
      sum_ += static_cast<int8_t>(byte);
      if (byte == kEtx) state_ = 3;
      else if (data.size() < kMaxKept) data.push_back(byte);
      return kNothing;
    default:
      break;
  }
  if (byte != kEot) {
    if (check_.size() < 4 && std::isxdigit(static_cast<unsigned char>(byte))) {
      check_.push_back(byte);
      return kNothing;
    }
    error = kErrNoEot;   // a fifth checksum character, or something else where EOT belongs
    Reset();
    return kError;
  }
  // check_ holds one to four hex digits here, so stoi cannot throw.
  const bool good = !check_.empty() && std::stoi(check_, nullptr, 16) == (sum_ & 0xFFFF);
  // Leaves identification and data for the caller to read.
  Reset();
  if (good) return kFrame;
  error = kErrChecksum;
  return kError;
}

}  // namespace micros
