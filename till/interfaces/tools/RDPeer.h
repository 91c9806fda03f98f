// A loopback program playing one of the reservation service's bridge programs for rddrive and the
// tests: it takes one connection at a time, keeps what the till sent (the request is what arrived
// until the line was quiet for a moment), then sends the messages of its script, each ended by 0x04,
// with a pause before each where the script asks, and closes the connection when told to.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/TcpSocket.h"

class RDPeer {
 public:
  struct Message {
    std::string bytes;   // sent as they stand, then 0x04 unless `raw`
    int pauseMs = 0;     // before it
    bool raw = false;
    int pieces = 1;      // sent in this many parts, 20 ms apart
  };
  ~RDPeer();
  // Listens on 127.0.0.1:port (0 picks one); false when the port cannot be had.
  bool Listen(uint16_t port);
  uint16_t Port() const { return listener_.LocalPort(); }
  // The reply of each request: given the request, the messages to send (none: no answer).
  std::function<std::vector<Message>(const std::string& request)> script;
  bool closeAfter = true;   // close the connection once the script's messages have gone
  void Start();
  void Stop();
  // The requests received so far; waits up to ms until at least n came.
  std::vector<std::string> Requests(size_t n, int ms);

 private:
  void Run();
  void Serve(brenlo::net::TcpSocket& s);
  brenlo::net::TcpSocket listener_;
  std::thread thread_;
  bool stop_ = false;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> requests_;
};
