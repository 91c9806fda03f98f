#include "till/eft/testing/EftSim.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/net/Poller.h"
#include "platform/net/SocketError.h"
#include "platform/net/UdpSocket.h"
#include "platform/text/Text.h"
#include "till/eft/testing/FolderSim.h"

namespace brenlo::eft::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Waits up to ms for the descriptor to become readable.
void WaitReadable(int fd, int ms) {
  net::Poller poller;
  if (!poller.IsOpen() || !poller.Add(fd, net::Poller::kReadable)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  std::vector<net::Poller::Ready> ready;
  poller.Wait(ms, ready);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string ProcessLoopbackAddress(int network) {
  const unsigned pid = static_cast<unsigned>(::getpid());
  return text::Format("127.%d.%u.%u", network, (pid >> 8) & 255, pid & 255);
}

std::string EftSim::Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'x' && i + 2 < text.size() + 1 && HexDigit(text[i + 1]) >= 0) {
      int v = HexDigit(text[++i]);
      if (i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) v = v * 16 + HexDigit(text[++i]);
      out += static_cast<char>(v);
    } else {
      out += c;
    }
  }
  return out;
}

bool EftSim::Listen(const std::string& address, int port, int* error) {
  net::Ipv4 ip = 0;
  if (!net::ParseIpv4(address, ip)) {
    if (error) *error = 10049;
    return false;
  }
  const int rc = listener_.Listen(ip, static_cast<uint16_t>(port));
  if (error) *error = rc;
  return rc == 0;
}

bool EftSim::Accept(const std::function<void(const std::string&)>& out) {
  conn_.Close();
  buffer_.clear();
  const auto until = Clock::now() + std::chrono::milliseconds(waitLimitMs);
  while (!stop_ && Clock::now() < until) {
    if (listener_.Accept(conn_)) {
      out("accepted");
      return true;
    }
    WaitReadable(listener_.Fd(), 50);
  }
  out("< (timeout)");
  return false;
}

bool EftSim::EnsureConnection(const std::function<void(const std::string&)>& out) {
  return conn_.IsOpen() || Accept(out);
}

bool ScriptStep(const std::string& raw, std::string& word, std::string& rest) {
  const std::string line(text::TrimBlanks(raw));
  if (line.empty() || line[0] == '#') return false;
  word = line.substr(0, line.find(' '));
  rest = line.find(' ') == std::string::npos ? std::string() : raw.substr(raw.find(' ') + 1);
  return true;
}

int ReadAvailable(net::TcpSocket& socket, std::string& buffer) {
  char chunk[4096];
  int got = 0;
  for (;;) {
    int error = 0;
    const int n = socket.Receive(chunk, sizeof chunk, &error);
    if (n > 0) {
      buffer.append(chunk, static_cast<size_t>(n));
      got = 1;
      continue;
    }
    if (n == 0) return got ? 1 : -1;
    if (error == net::kWsaEwouldblock) return got;
    return got ? 1 : -1;
  }
}

int EftSim::ReadSome() { return ReadAvailable(conn_, buffer_); }

bool EftSim::SendText(const std::string& escaped, const std::function<void(const std::string&)>& out) {
  const std::string bytes = Unescape(escaped);
  size_t sent = 0;
  const auto until = Clock::now() + std::chrono::milliseconds(waitLimitMs);
  while (sent < bytes.size() && Clock::now() < until) {
    int error = 0;
    const int n = conn_.Send(bytes.data() + sent, bytes.size() - sent, &error);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (error == net::kWsaEwouldblock) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else {
      out("> (send failed)");
      return false;
    }
  }
  out("> " + escaped);
  return true;
}

int EftSim::WaitFor(bool hex) {
  const auto until = Clock::now() + std::chrono::milliseconds(waitLimitMs);
  while (!stop_ && Clock::now() < until) {
    if (hex ? !buffer_.empty() : buffer_.find('\n') != std::string::npos) return 1;
    const int r = ReadSome();
    if (r < 0) return -1;
    if (r == 0) WaitReadable(conn_.Fd(), 50);
  }
  return 0;
}

bool EftSim::Failed(int waited, const std::function<void(const std::string&)>& out) {
  out(waited < 0 ? "< (closed)" : "< (timeout)");
  if (waited < 0) {
    conn_.Close();
    buffer_.clear();
  }
  return false;
}

bool EftSim::ReceiveLine(std::string& text, const std::function<void(const std::string&)>& out) {
  const int waited = WaitFor(false);
  const size_t nl = buffer_.find('\n');
  if (nl == std::string::npos) return Failed(waited, out);
  text = buffer_.substr(0, nl);
  buffer_.erase(0, nl + 1);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  out("< " + text);
  return true;
}

bool EftSim::ReceiveHex(const std::function<void(const std::string&)>& out, bool asText) {
  const int waited = WaitFor(true);
  if (buffer_.empty()) return Failed(waited, out);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));   // what came with it
  ReadSome();
  std::string shown = "<";
  if (asText) {
    shown += ' ';
    shown += FolderSim::Escape(buffer_);
  } else {
    for (unsigned char c : buffer_) shown += text::Format(" %02X", c);
  }
  buffer_.clear();
  out(shown);
  return true;
}

bool EftSim::Play(const std::vector<std::string>& script, const std::function<void(const std::string&)>& out) {
  for (const std::string& raw : script) {
    if (stop_) return false;
    std::string word, rest;
    if (!ScriptStep(raw, word, rest)) continue;
    const std::string line(text::TrimBlanks(raw));
    if (word == "accept") {
      if (!Accept(out)) return false;
    } else if (word == "close") {
      conn_.Close();
      buffer_.clear();
      out("closed");
    } else if (word == "sleep") {
      long long ms = 0;
      text::ParseInt(text::TrimBlanks(rest), ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (word == "send") {
      if (!EnsureConnection(out) || !SendText(rest, out)) return false;
    } else if (word == "approve") {
      if (!EnsureConnection(out)) return false;
      std::string request;
      if (!ReceiveLine(request, out)) return false;
      // The amount asked for is the record's eleventh field.
      std::string amount = "0.00";
      size_t from = 0;
      for (int field = 1; field < 11 && from != std::string::npos; ++field) {
        from = request.find(',', from);
        if (from != std::string::npos) ++from;
      }
      if (from != std::string::npos) amount = request.substr(from, request.find(',', from) - from);
      ++approvals_;
      if (!SendText("\\x06\\r\\n", out) ||
          !SendText(text::Format("0,,%s,0.00,0.00,,1227,,,,M001,T001,VISA,,%d,AUTH%d,,APPROVED\\n", amount.c_str(),
                                 approvals_, approvals_),
                    out))
        return false;
      conn_.Close();
      buffer_.clear();
      out("closed");
    } else if (word == "recv") {
      std::string text;
      if (!EnsureConnection(out) || !ReceiveLine(text, out)) return false;
    } else if (word == "recvhex") {
      if (!EnsureConnection(out) || !ReceiveHex(out, false)) return false;
    } else if (word == "recvtext") {
      if (!EnsureConnection(out) || !ReceiveHex(out, true)) return false;
    } else {
      out("? " + line);
      return false;
    }
  }
  return true;
}

}  // namespace brenlo::eft::testing
