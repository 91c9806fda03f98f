#include "till/eft/testing/ConnectSim.h"

#include <chrono>
#include <thread>

#include "platform/net/SocketError.h"
#include "platform/net/UdpSocket.h"
#include "platform/text/Text.h"
#include "till/eft/Ingenico.h"
#include "till/eft/testing/EftSim.h"
#include "till/eft/testing/FolderSim.h"

namespace brenlo::eft::testing {

namespace {
using ConnectClock = std::chrono::steady_clock;
constexpr int kConnectLookMs = 10;
}  // namespace

bool ConnectSim::EnsureConnection(const std::function<void(const std::string&)>& out) {
  if (conn_.IsOpen()) return true;
  net::Ipv4 ip = 0;
  if (!net::ParseIpv4(address_, ip)) {
    out("< (bad address " + address_ + ")");
    return false;
  }
  net::Ipv4 local = 0;
  if (!from.empty() && !net::ParseIpv4(from, local)) {
    out("< (bad address " + from + ")");
    return false;
  }
  buffer_.clear();
  int error = conn_.Connect(ip, static_cast<uint16_t>(port_), local);
  const auto until = ConnectClock::now() + std::chrono::milliseconds(waitLimitMs);
  while (error == 0 && ConnectClock::now() < until) {
    const int state = conn_.PollConnect(&error);
    if (state == 1) {
      out("connected");
      return true;
    }
    if (state < 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kConnectLookMs));
  }
  conn_.Close();
  out(text::Format("< (not connected %d)", error));
  return false;
}

bool ConnectSim::SendBytes(const std::string& bytes) {
  size_t sent = 0;
  const auto until = ConnectClock::now() + std::chrono::milliseconds(waitLimitMs);
  while (sent < bytes.size() && ConnectClock::now() < until) {
    int error = 0;
    const int n = conn_.Send(bytes.data() + sent, bytes.size() - sent, &error);
    if (n > 0)
      sent += static_cast<size_t>(n);
    else if (error == net::kWsaEwouldblock)
      std::this_thread::sleep_for(std::chrono::milliseconds(kConnectLookMs));
    else
      return false;
  }
  return sent == bytes.size();
}

int ConnectSim::ReadSome() { return ReadAvailable(conn_, buffer_); }

int ConnectSim::WaitFor(const std::function<bool()>& ready) {
  const auto until = ConnectClock::now() + std::chrono::milliseconds(waitLimitMs);
  while (!stop_ && ConnectClock::now() < until) {
    if (ready()) return 1;
    const int r = ReadSome();
    if (r < 0) return ready() ? 1 : -1;
    if (r == 0) conn_.WaitReadable(50);
  }
  return 0;
}

bool ConnectSim::Play(const std::vector<std::string>& script, const std::function<void(const std::string&)>& out) {
  auto failed = [&](int waited) {
    out(waited < 0 ? "< (closed)" : "< (timeout)");
    if (waited < 0) conn_.Close();
    return false;
  };
  for (const std::string& raw : script) {
    if (stop_) return false;
    std::string word, rest;
    if (!ScriptStep(raw, word, rest)) continue;
    if (word == "close") {
      conn_.Close();
      buffer_.clear();
      out("closed");
    } else if (word == "sleep") {
      long long ms = 0;
      text::ParseInt(text::TrimBlanks(rest), ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (word == "send" || word == "sendframe") {
      const std::string bytes = EftSim::Unescape(rest);
      if (!EnsureConnection(out)) return false;
      if (!SendBytes(word == "send" ? bytes : ingenico::Frame(bytes))) {
        out("> (send failed)");
        return false;
      }
      out("> " + rest);
    } else if (word == "recv") {
      if (!EnsureConnection(out)) return false;
      const int waited = WaitFor([this] { return buffer_.find('\n') != std::string::npos; });
      if (waited != 1) return failed(waited);
      const size_t nl = buffer_.find('\n');
      std::string text = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      if (!text.empty() && text.back() == '\r') text.pop_back();
      out("< " + text);
    } else if (word == "recvframe") {
      if (!EnsureConnection(out)) return false;
      std::string payload, dropped;
      ingenico::Scan scan = ingenico::Scan::kNothing;
      const int waited = WaitFor([&] {
        scan = ingenico::TakeFrame(buffer_, payload, dropped);
        return scan == ingenico::Scan::kFrame || scan == ingenico::Scan::kBad;
      });
      if (waited != 1) return failed(waited);
      if (scan == ingenico::Scan::kBad)
        out("< bad check " + FolderSim::Escape(dropped));
      else
        out("< " + FolderSim::Escape(payload));
    } else {
      out("? " + raw);
      return false;
    }
  }
  return true;
}

}  // namespace brenlo::eft::testing
