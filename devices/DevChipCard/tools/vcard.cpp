// vcard: a virtual contactless card for the PC/SC service's virtual reader (vpcd), which listens on
// 127.0.0.1 and exchanges two-byte-length framed messages with the card: one byte 0 power off, 1 power
// on, 2 reset, 4 the ATR asked; anything longer a command, answered. "vcard --help" says how.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/TcpSocket.h"
#include "platform/posio/Posio.h"

namespace {

const char kHelp[] =
    "usage: vcard --port P --uid HEX [--atr HEX] [--answer HEX] [--seconds S]\n"
    "Puts a virtual card on the virtual reader listening on 127.0.0.1:P: it answers the UID command\n"
    "FF CA 00 00 00 with the UID and 90 00 (or with the --answer bytes), any other command with 6D 00,\n"
    "and the ATR asked with --atr (default a contactless storage card's). Ends when the reader closes or\n"
    "after S seconds (default 30), which takes the card off. Exit status 0, 1 when no reader answers,\n"
    "2 for a usage error.\n";

// Reads exactly n bytes before the deadline; false when the reader closed or time ran out.
bool ReadAll(brenlo::net::TcpSocket& s, uint8_t* into, size_t n, std::chrono::steady_clock::time_point until) {
  size_t got = 0;
  while (got < n) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !s.WaitReadable(static_cast<int>(std::min<long>(left.count(), 200)))) {
      if (left.count() <= 0) return false;
      continue;
    }
    int error = 0;
    const int r = s.Receive(into + got, n - got, &error);
    if (r == 0) return false;
    if (r < 0) {
      if (error == 10035) continue;
      return false;
    }
    got += static_cast<size_t>(r);
  }
  return true;
}

bool SendFramed(brenlo::net::TcpSocket& s, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> frame = {static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
  frame.insert(frame.end(), payload.begin(), payload.end());
  size_t sent = 0;
  while (sent < frame.size()) {
    int error = 0;
    const int r = s.Send(frame.data() + sent, frame.size() - sent, &error);
    if (r < 0 && error == 10035) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (r <= 0) return false;
    sent += static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  int port = 0;
  double seconds = 30;
  std::vector<uint8_t> uid, answer,
      atr = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00, 0x03, 0x06, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x68};
  bool haveUid = false;
  for (size_t i = 0; i < a.size(); ++i) {
    const bool more = i + 1 < a.size();
    if (a[i] == "--help" || a[i] == "-h") return std::fputs(kHelp, stdout), 0;
    if (a[i] == "--port" && more) port = std::atoi(a[++i].c_str());
    else if (a[i] == "--uid" && more) haveUid = brenlo::posio::FromHex(a[++i], uid) && !uid.empty();
    else if (a[i] == "--atr" && more && brenlo::posio::FromHex(a[i + 1], atr)) ++i;
    else if (a[i] == "--answer" && more && brenlo::posio::FromHex(a[i + 1], answer)) ++i;
    else if (a[i] == "--seconds" && more) seconds = std::strtod(a[++i].c_str(), nullptr);
    else return std::fprintf(stderr, "vcard: bad argument %s (see --help)\n", a[i].c_str()), 2;
  }
  if (port <= 0 || port > 65535 || !haveUid) return std::fprintf(stderr, "vcard: --port and --uid are needed\n"), 2;
  if (answer.empty()) {
    answer = uid;
    answer.push_back(0x90);
    answer.push_back(0x00);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  brenlo::net::TcpSocket s;
  brenlo::net::Ipv4 loopback = 0;
  brenlo::net::ParseIpv4("127.0.0.1", loopback);
  bool connected = false;
  while (!connected && std::chrono::steady_clock::now() < until) {
    s.Close();
    if (s.Connect(loopback, static_cast<uint16_t>(port)) != 0) break;
    int error = 0, state = 0;
    while ((state = s.PollConnect(&error)) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    connected = state == 1;
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(100));   // the reader not up yet
  }
  if (!connected) return std::fprintf(stderr, "vcard: no reader on 127.0.0.1:%d\n", port), 1;
  std::printf("vcard on\n");
  std::fflush(stdout);
  for (;;) {
    uint8_t head[2];
    if (!ReadAll(s, head, 2, until)) break;
    std::vector<uint8_t> message(static_cast<size_t>(head[0]) << 8 | head[1]);
    if (!message.empty() && !ReadAll(s, message.data(), message.size(), until)) break;
    if (message.size() == 1) {
      if (message[0] == 4 && !SendFramed(s, atr)) break;   // power off, on and reset need no answer
      continue;
    }
    const bool getUid = message == std::vector<uint8_t>{0xFF, 0xCA, 0x00, 0x00, 0x00};
    if (!SendFramed(s, getUid ? answer : std::vector<uint8_t>{0x6D, 0x00})) break;
  }
  std::printf("vcard off\n");
  return 0;
}
