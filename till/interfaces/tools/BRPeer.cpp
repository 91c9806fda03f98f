/*
 * Runs a one-thread server that sleeps in a poller on the stop event plus one socket: the listener
 * between connections, the accepted socket during one. Listen comes first, as it registers the
 * stop event; then Run or Start loops over Accept and Serve, which collects the bytes, sends the
 * reply ReplyTo picks and records the connection when it ends. That record is shared with waiting
 * threads under lock_, and ended_ wakes them.
 */
#include "till/interfaces/tools/BRPeer.h"

#include <chrono>

#include "platform/file/File.h"
#include "platform/net/SocketError.h"
#include "platform/text/Text.h"

namespace {
constexpr brenlo::net::Ipv4 kLoopback = 0x7F000001;
}

BRPeer::~BRPeer() { Stop(); }

bool BRPeer::Listen(uint16_t port, const Options& options) {
  options_ = options;
  // Serve divides by pieces, so 0 or less becomes 1.
  if (options_.pieces < 1) options_.pieces = 1;
  return poller_.IsOpen() && stop_.IsOpen() && listener_.Listen(kLoopback, port) == 0 &&
         poller_.Add(stop_.Fd(), brenlo::net::Poller::kReadable);
}

void BRPeer::Start() {
  thread_ = std::thread([this] { Run(); });
}

void BRPeer::Stop() {
  // When Run is on the caller's own thread there is nothing to join, and the signal alone ends the
  // loop.
  stop_.Signal();
  if (thread_.joinable()) thread_.join();
}

bool BRPeer::Wait(int fd, int ms) {
  // The socket is watched for this one call, so a second client is not accepted while a connection
  // is being served.
  poller_.Add(fd, brenlo::net::Poller::kReadable);
  std::vector<brenlo::net::Poller::Ready> ready;
  poller_.Wait(ms, ready);
  poller_.Remove(fd);
  for (const auto& r : ready)
    if (r.fd == stop_.Fd()) stopping_ = true;
  return !stopping_;
}

void BRPeer::Run() {
  while (Wait(listener_.Fd(), -1)) {
    brenlo::net::TcpSocket connection;
    if (listener_.Accept(connection)) Serve(connection);
  }
}

const std::string& BRPeer::ReplyTo(const std::string& request) const {
  const std::string mark = "type=\"";
  const size_t at = request.find(mark);
  // A type that is absent or lacks its closing quote gets the common reply.
  const size_t end = at == std::string::npos ? at : request.find('"', at + mark.size());
  if (end == std::string::npos) return options_.reply;
  const auto own = options_.replyByType.find(request.substr(at + mark.size(), end - at - mark.size()));
  return own == options_.replyByType.end() ? options_.reply : own->second;
}

void BRPeer::Serve(brenlo::net::TcpSocket& connection) {
  std::string bytes;
  // Silent starts as already answered: bytes are still gathered but nothing is sent. The same flag
  // limits a connection to one reply.
  bool answered = options_.silent;
  char buffer[65536];
  while (Wait(connection.Fd(), -1)) {
    int error = 0;
    const int n = connection.Receive(buffer, sizeof buffer, &error);
    if (n < 0 && error == brenlo::net::kWsaEwouldblock) continue;
    if (n <= 0) break;   // the till closed the connection (or it broke)
    bytes.append(buffer, static_cast<size_t>(n));
    if (answered || bytes.find("</request>") == std::string::npos) continue;
    answered = true;
    const std::string& reply = ReplyTo(bytes);
    // Rounded up: 10 bytes in 3 pieces gives 4, so 4, 4 and 2 go out.
    const size_t piece = (reply.size() + options_.pieces - 1) / options_.pieces;
    for (size_t at = 0; at < reply.size(); at += piece) {
      if (at && options_.gapMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.gapMs));
      size_t sent = 0;
      const size_t size = std::min(piece, reply.size() - at);
      while (sent < size) {
        const int m = connection.Send(reply.data() + at + sent, size - sent, &error);
        if (m > 0) sent += static_cast<size_t>(m);
        else if (m < 0 && error != brenlo::net::kWsaEwouldblock) break;
      }
    }
  }
  int number = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    connections_.push_back(bytes);
    number = static_cast<int>(connections_.size());
  }
  if (!options_.folder.empty())
    brenlo::file::WriteFileAtomic(options_.folder + brenlo::text::Format("/conn-%03d.bin", number), bytes.data(),
                                  bytes.size());
  // Called after lock_ is released, so the handler may call Connections itself.
  if (onEnded) onEnded(number, bytes);
  ended_.notify_all();
}

std::vector<std::string> BRPeer::Connections() {
  std::lock_guard<std::mutex> hold(lock_);
  return connections_;
}

bool BRPeer::WaitConnections(size_t n, int ms) {
  std::unique_lock<std::mutex> hold(lock_);
  return ended_.wait_for(hold, std::chrono::milliseconds(ms), [&] { return connections_.size() >= n; });
}
