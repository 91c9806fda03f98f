// A pay-at-table terminal or payment manager that connects to the till, for the tests and the eftsim
// tool: it connects to an address and port and plays a script, one step a line:
//   sendframe TEXT  send STX, TEXT (C escapes \r \n \t \\ \xHH), ETX and the check byte; "> TEXT"
//   recvframe       wait for one frame and print its payload as "< payload" (bytes below 0x20 as \xHH),
//                   or "< bad check ..." when its check byte is wrong
//   send TEXT       send TEXT as it stands (C escapes); "> TEXT"
//   recv            wait for one line ending LF and print it as "< text"
//   sleep MS        pause
//   close           close the connection ("closed"); a later step connects again
// A wait gives up after its limit (60 s by default), printing "< (timeout)"; a peer that closes prints
// "< (closed)". Lines starting with # and empty lines are skipped.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/TcpSocket.h"

namespace brenlo::eft::testing {

class ConnectSim {
 public:
  ConnectSim(std::string address, int port) : address_(std::move(address)), port_(port) {}
  // False when a step failed (no connection, a wait timed out, the peer was gone).
  bool Play(const std::vector<std::string>& script, const std::function<void(const std::string&)>& out);
  void Stop() { stop_ = 1; }
  int waitLimitMs = 60000;
  std::string from;   // the local address to connect from; empty: the system's choice

 private:
  bool EnsureConnection(const std::function<void(const std::string&)>& out);
  bool SendBytes(const std::string& bytes);
  // Reads what waits; 1 data, 0 nothing yet, -1 closed or failed.
  int ReadSome();
  // Waits until `ready` holds for the buffer: 1 there, 0 timed out, -1 closed.
  int WaitFor(const std::function<bool()>& ready);
  std::string address_;
  int port_;
  net::TcpSocket conn_;
  std::string buffer_;
  std::atomic<int> stop_{0};
};

}  // namespace brenlo::eft::testing
