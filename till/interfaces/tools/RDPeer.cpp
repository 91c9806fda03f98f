/*
 * Serves loopback connections one after another on a single thread, which looks at stop_ between
 * short waits. Serve gathers a request, records it in requests_ and wakes Requests, then plays the
 * messages script returns. lock_ guards stop_ and requests_; script and closeAfter are read
 * without it, so they are set before Start, which itself follows Listen.
 */
#include "till/interfaces/tools/RDPeer.h"

#include <algorithm>
#include <chrono>

RDPeer::~RDPeer() { Stop(); }

bool RDPeer::Listen(uint16_t port) { return listener_.Listen(0x7f000001, port) == 0; }

void RDPeer::Start() { thread_ = std::thread([this] { Run(); }); }

void RDPeer::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  // The thread still uses the listener, so it is joined before the close.
  if (thread_.joinable()) thread_.join();
  listener_.Close();
}

std::vector<std::string> RDPeer::Requests(size_t n, int ms) {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait_for(hold, std::chrono::milliseconds(ms), [&] { return requests_.size() >= n; });
  return requests_;
}

void RDPeer::Run() {
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (stop_) return;
    }
    brenlo::net::TcpSocket peer;
    if (!listener_.WaitReadable(50) || !listener_.Accept(peer)) continue;
    Serve(peer);
  }
}

void RDPeer::Serve(brenlo::net::TcpSocket& s) {
  std::string request;
  char buffer[65536];
  // The till sends no end mark: the request is what came until the line was quiet for 150 ms.
  for (int quiet = 0; quiet < 150;) {
    if (!s.WaitReadable(10)) {
      // Silence counts once something has come: 15 waits of 10 ms in a row end the request, and
      // new bytes start the count again.
      quiet += request.empty() ? 0 : 10;
      std::lock_guard<std::mutex> hold(lock_);
      if (stop_) return;
      continue;
    }
    int error = 0;
    const int n = s.Receive(buffer, sizeof buffer, &error);
    if (n <= 0) {
      if (n < 0 && error == 10035) continue;
      break;
    }
    request.append(buffer, static_cast<size_t>(n));
    quiet = 0;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Recorded before the answer goes, so a waiting Requests can return while the messages are
    // still being sent.
    requests_.push_back(request);
    changed_.notify_all();
  }
  const std::vector<Message> messages = script ? script(request) : std::vector<Message>{};
  for (const Message& m : messages) {
    if (m.pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(m.pauseMs));
    std::string bytes = m.bytes;
    if (!m.raw) bytes += '\x04';
    const size_t pieces = m.pieces > 0 ? static_cast<size_t>(m.pieces) : 1;
    // Rounded up with the end mark included: 10 bytes plus 0x04 in 3 parts go as 4, 4 and 3.
    const size_t step = (bytes.size() + pieces - 1) / pieces;
    for (size_t at = 0; at < bytes.size(); at += step) {
      int error = 0;
      s.Send(bytes.data() + at, std::min(step, bytes.size() - at), &error);
      if (at + step < bytes.size()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (!closeAfter) {   // kept open until the till closes it
    while (true) {
      if (s.WaitReadable(50)) {
        int error = 0;
        if (s.Receive(buffer, sizeof buffer, &error) == 0) break;
      }
      std::lock_guard<std::mutex> hold(lock_);
      if (stop_) break;
    }
  }
  s.Close();
}
