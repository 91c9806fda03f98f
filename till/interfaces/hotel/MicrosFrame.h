// The Micros serial frame: SOH, an 18-character identification, STX, the data, ETX, the checksum as
// four hexadecimal digits ("%04X" of the low 16 bits of the signed sum of every byte from the one after
// SOH up to ETX), EOT. A good frame is acknowledged with ACK, a frame with a wrong checksum with NAK.
#pragma once
#include <string>

namespace micros {

constexpr char kSoh = 0x01, kStx = 0x02, kEtx = 0x03, kEot = 0x04, kAck = 0x06, kNak = 0x15;
constexpr size_t kMaxData = 1013;    // sent
constexpr size_t kMaxKept = 1032;    // kept of a received frame's data
constexpr int kBufferSize = 1070;
constexpr size_t kIdWidth = 18;
// Receive errors ("Micros: MFRxProc error %d").
constexpr int kErrNoEot = 22, kErrChecksum = 23;

// The identification of a request of `till`: `id` itself when it begins with two digits, else the till
// in two digits (99 for 100 and above) and `id`; left-justified and cut at 18 characters.
std::string Identification(int till, const std::string& id);
// The signed sum of the bytes, low 16 bits.
int Checksum(const std::string& bytes);
// The frame of `data` (at most kMaxData bytes) under the identification.
std::string Frame(const std::string& identification, const std::string& data);

// The receiver, fed one byte at a time.
class Receiver {
 public:
  enum Result { kNothing, kFrame, kError };
  Result Feed(char byte);
  void Reset();
  // 0 waiting for SOH, 1 identification, 2 data, 3 checksum.
  int State() const { return state_; }
  // The last good frame's identification and data (after kFrame) or the error (after kError).
  std::string identification;
  std::string data;
  int error = 0;

 private:
  int state_ = 0;
  int sum_ = 0;
  std::string check_;
};

}  // namespace micros
