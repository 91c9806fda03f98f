// A loopback server that plays the loyalty and gift-card server for brdrive and the tests: it takes one
// connection at a time, keeps every byte the till sends, answers a request (once "</request>" has
// come) with a fixed reply (one of its own for a request type when given), cut into pieces with a gap between them when asked, and counts the
// connection done when the till closes it.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/TcpSocket.h"

class BRPeer {
 public:
  struct Options {
    std::string reply;
    std::map<std::string, std::string> replyByType;   // the reply to a request of this type, else `reply`
    int pieces = 1;
    int gapMs = 0;
    bool silent = false;    // never answers
    std::string folder;     // each connection's bytes to "<folder>/conn-NNN.bin" ("" none)
  };
  ~BRPeer();

  // Listens on 127.0.0.1:port (0 picks one); false when the port cannot be had.
  bool Listen(uint16_t port, const Options& options);
  uint16_t Port() const { return listener_.LocalPort(); }
  // Serves on the calling thread until Stop; or on a thread of its own.
  void Run();
  void Start();
  void Stop();

  // Called when a connection has ended: its number from 1 and the bytes it brought.
  std::function<void(int number, const std::string& bytes)> onEnded;
  // The bytes of every ended connection; waits (up to ms) until at least n have ended.
  std::vector<std::string> Connections();
  bool WaitConnections(size_t n, int ms);

 private:
  void Serve(brenlo::net::TcpSocket& connection);
  const std::string& ReplyTo(const std::string& request) const;
  bool Wait(int fd, int ms);   // false when stopped

  Options options_;
  brenlo::net::TcpSocket listener_;
  brenlo::net::Poller poller_;
  brenlo::net::WakeEvent stop_;
  bool stopping_ = false;
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable ended_;
  std::vector<std::string> connections_;
};
