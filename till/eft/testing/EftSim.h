// A loopback card terminal for the socket drivers' tests and the eftsim tool: it listens on an address
// and port and plays a script, one step a line, on one connection after another:
//   recv        wait for one line ending LF and print it as "< text" (CR and LF dropped)
//   recvhex     wait for bytes and print those received as hex ("< 06 0D 0A")
//   recvtext    the same as text (a message without a line end), bytes below 0x20 as \xHH
//   send TEXT   send TEXT with the C escapes \r \n \t \\ \xHH; printed as "> TEXT"
//   sleep MS    pause
//   close       close the connection ("closed")
//   accept      wait for the next connection ("accepted"); a step that needs a connection takes one
//               when none is open
//   approve     a terminal approving whatever it is asked: wait for a "T" record, send the acknowledgement
//               and an approval of the record's amount (sequence and code AUTH<n> counting from 1), close
// A wait gives up after its limit (60 s by default), printing "< (timeout)"; a peer that closes prints
// "< (closed)". Lines starting with # and empty lines are skipped.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/TcpSocket.h"

namespace brenlo::eft::testing {

// A loopback address of this process's own, 127.<network>.X.Y with X.Y from its process number: a
// terminal driver connects to a fixed port, so simulators of two runs on one machine (tests, benchmarks)
// listen side by side only on addresses of their own.
std::string ProcessLoopbackAddress(int network);

// A script line's step: its first word and the text after the first blank as it stands; false for an
// empty line or a comment (#).
bool ScriptStep(const std::string& raw, std::string& word, std::string& rest);
// Appends what waits on the socket to buffer: 1 data came, 0 nothing yet, -1 closed or failed.
int ReadAvailable(net::TcpSocket& socket, std::string& buffer);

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
  // Waits for a whole line (or, hex, any byte) in buffer_: 1 there, 0 timed out or stopped, -1 closed.
  int WaitFor(bool hex);
  // Prints why a wait failed, dropping a closed connection; false.
  bool Failed(int waited, const std::function<void(const std::string&)>& out);
  bool ReceiveLine(std::string& text, const std::function<void(const std::string&)>& out);
  // What arrives until a pause, as hex or (asText) as text with bytes below 0x20 as \xHH.
  bool ReceiveHex(const std::function<void(const std::string&)>& out, bool asText);
  // Sends the unescaped text and prints it as "> escaped".
  bool SendText(const std::string& escaped, const std::function<void(const std::string&)>& out);
  net::TcpSocket listener_, conn_;
  std::string buffer_;
  std::atomic<int> stop_{0};
  int approvals_ = 0;
};

}  // namespace brenlo::eft::testing
