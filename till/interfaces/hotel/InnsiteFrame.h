// The Innsite serial frame: SOH, the sequence number and the data length as two characters each
// (32 + value / 32, 32 + value % 32), STX, the data, ETX, two checksum characters of the low 10 bits of
// the signed sum of every byte from the first sequence character to ETX, EOT. A good frame is
// acknowledged with ACK; the hotel system answers in the same frame.
#pragma once
#include <cstdint>
#include <string>

namespace innsite {

constexpr char kSoh = 0x01, kStx = 0x02, kEtx = 0x03, kEot = 0x04, kAck = 0x06, kNak = 0x15, kFs = 0x1C;
constexpr int kMaxData = 1024;
constexpr int kBufferSize = 1069;   // the data and the frame around it
// Receive errors ("Innsite: RxProc error %d").
constexpr int kErrNoStx = 21, kErrNoEot = 22, kErrChecksum = 23;

// A value 0 to 1023 as its two characters.
std::string Pair(int value);
// The checksum of the bytes (signed 8-bit values added), low 10 bits.
int Checksum(const std::string& bytes);
// The frame of `data` (at most kMaxData bytes are sent) with sequence number `seq`.
std::string Frame(int seq, const std::string& data);

// The receiver, fed one byte at a time.
class Receiver {
 public:
  enum Result { kNothing, kFrame, kError };
  Result Feed(char byte);
  void Reset() { state_ = 0; }
  // 0 waiting for SOH; 1-2 sequence, 3-4 length, 5 STX, 6 data, 7-8 checksum, 9 EOT.
  int State() const { return state_; }
  // The last good frame (after kFrame) or the error (after kError).
  int seq = 0;
  std::string data;
  int error = 0;

 private:
  int state_ = 0;
  int sum_ = 0;
  int check_ = 0;
};

}  // namespace innsite
