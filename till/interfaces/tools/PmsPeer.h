// The Innsite or Micros hotel system on a serial line, for hoteldrive's "pms" and the links' tests: it prints
// each frame it receives as "rx HEX..." ("rx ack" and "rx nak" for a single byte, "rx bad HEX..." for a
// frame that does not read) and answers each frame by the next line of its script:
//   ack            acknowledge it
//   nak            refuse it
//   silent         say nothing
//   answer TEXT    acknowledge it, then send TEXT (\xNN escapes) in a frame of the same sequence
//                  (Micros: of the same identification)
//   repeat         acknowledge it, then send the last answer again (Innsite: with its sequence)
//   sleep MS       pause, then take the next line for the same frame
// After the last line every frame is acknowledged. Lines starting with # and empty lines are skipped.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/serial/SerialPort.h"

namespace brenlo::interfaces::tools {

class PmsPeer {
 public:
  bool Open(const std::string& device);
  // Reads and answers the Micros link's frames instead of Innsite's.
  void SetMicros(bool on) { micros_ = on; }
  // Runs until Stop or `seconds` pass; every printed line goes to `out`.
  void Run(const std::vector<std::string>& script, int seconds, const std::function<void(const std::string&)>& out);
  void Stop() { stop_ = 1; }
  static std::string Hex(const std::string& bytes);
  // TEXT with \xNN escapes as bytes.
  static std::string Unescape(const std::string& text);

 private:
  void Answer(const std::vector<std::string>& script, size_t& next, const std::function<void(const std::string&)>& out);
  void Write(const std::string& bytes) { port_.Write(bytes.data(), static_cast<int>(bytes.size()), 2000); }
  serial::SerialPort port_;
  std::atomic<int> stop_{0};
  int seq_ = 0;
  std::string id_;
  bool micros_ = false;
  std::string lastAnswer_;
};

}  // namespace brenlo::interfaces::tools
