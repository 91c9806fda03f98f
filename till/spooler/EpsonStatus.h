// The status a network printer of the Epson TM kind reports: answers to the real-time requests
// (DLE EOT n) and its automatic status messages, kept as status flags, and the print result they mean.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace brenlo::spooler {

class EpsonStatus {
 public:
  enum : uint16_t {
    kWouldBlock = 1, kNoConnection = 2, kOffline = 4, kCoverOpen = 8, kPaperEnd = 16, kPaperNearEnd = 32,
    kError = 64, kError2 = 128, kError3 = 256
  };

  // Takes the bytes the printer sent, message by message. False when the printer announced that it is
  // being turned off (3B 30 00): the connection is then to be treated as lost.
  bool Parse(const std::string& bytes);
  // Notes the request DLE EOT n just sent, so that its answer is read by its kind (answers come in the
  // order of the requests).
  void Requested(int n) { requests_.push_back(n); }
  bool Awaited() const { return !requests_.empty(); }
  // The result of the status check before a line: 0 fine, 3 off or no connection, 2 paper end (not for a
  // paperless job), 10 cover open, 4 error.
  int Check(bool paperless) const;
  void Reset(uint16_t flags) {
    flags_ = flags;
    requests_.clear();
  }
  uint16_t Flags() const { return flags_; }

 private:
  void Set(uint16_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & static_cast<uint16_t>(~bit)); }
  uint16_t flags_ = 0;
  std::deque<int> requests_;   // the n of the requests not answered yet
};

}  // namespace brenlo::spooler
