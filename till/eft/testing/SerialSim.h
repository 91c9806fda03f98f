// A card terminal on a serial line, for the serial driver's tests and the eftsim tool: it opens a
// device (the other end of a pseudo-terminal pair) and plays a script, one step a line:
//   recvhex       wait for bytes and print them as hex ("< 02 30 31 03") once a pause of 200 ms follows
//   sendhex HEX.. send the bytes given in hex ("06", "02 30 03"); printed as "> 06"
//   sleep MS      pause
//   close         close the line ("closed")
// A wait gives up after its limit (60 s by default), printing "< (timeout)". Lines starting with # and
// empty lines are skipped.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/serial/SerialPort.h"

namespace brenlo::eft::testing {

class SerialSim {
 public:
  // Opens the device raw at 9600 baud; false when it cannot.
  bool Open(const std::string& device);
  // Plays the script; every printed line goes to `out`. False when a step failed.
  bool Play(const std::vector<std::string>& script, const std::function<void(const std::string&)>& out);
  void Stop() { stop_ = 1; }
  int waitLimitMs = 60000;
  int pauseMs = 200;
  // Bytes as "02 30 03"; and back (false for a text that is not pairs of hex digits).
  static std::string Hex(const std::string& bytes);
  static bool FromHex(const std::string& text, std::string& bytes);

 private:
  bool ReceiveHex(const std::function<void(const std::string&)>& out);
  serial::SerialPort port_;
  std::atomic<int> stop_{0};
};

}  // namespace brenlo::eft::testing
