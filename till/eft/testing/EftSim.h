// A loopback card terminal for the socket drivers' tests and the eftsim tool: it listens on an address
// and port and plays a script, one step a line, on one connection after another:
//   recv        wait for one line ending LF and print it as "< text" (CR and LF dropped)
//   recvhex     wait for bytes and print those received as hex ("< 06 0D 0A")
//   send TEXT   send TEXT with the C escapes \r \n \t \\ \xHH; printed as "> TEXT"
//   sleep MS    pause
//   close       close the connection ("closed")
//   accept      wait for the next connection ("accepted"); a step that needs a connection takes one
//               when none is open
// A wait gives up after its limit (60 s by default), printing "< (timeout)"; a peer that closes prints
// "< (closed)". Lines starting with # and empty lines are skipped.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/TcpSocket.h"

namespace brenlo::eft::testing {

class EftSim {
 public:
  // Listens on address:port; false (with the socket error in *error) when it cannot.
  bool Listen(const std::string& address, int port, int* error = nullptr);
  // Plays the script; every printed line goes to `out`. False when a step failed (a wait timed out, a
  // send failed or the peer was gone).
  bool Play(const std::vector<std::string>& script, const std::function<void(const std::string&)>& out);
  // Ends a Play in progress from another thread (at its next wait step).
  void Stop() { stop_ = 1; }
  int waitLimitMs = 60000;
  // "\r\n" and "\x06" of a script text as bytes.
  static std::string Unescape(const std::string& text);

 private:
  bool EnsureConnection(const std::function<void(const std::string&)>& out);
  bool Accept(const std::function<void(const std::string&)>& out);
  // Reads what waits into buffer_; 1 data, 0 nothing yet, -1 closed or failed.
  int ReadSome();
  net::TcpSocket listener_, conn_;
  std::string buffer_;
  std::atomic<int> stop_{0};
};

}  // namespace brenlo::eft::testing
