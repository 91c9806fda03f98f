// Tills of one test on loopback: each test picks a free port, so tests running side by side never
// share one; till n is 127.0.0.n.
#pragma once
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/Poller.h"
#include "platform/net/UdpSocket.h"
#include "platform/paths/TempRoot.h"
#include "till/network/MasterState.h"
#include "till/network/PacketSeal.h"
#include "till/network/tests/LoopTills.h"
#include "till/network/tests/TestSiteKey.h"
#include "till/network/YQNet.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"

namespace nettest {

using namespace brenlo;
using namespace brenlo::network;


// A till of the map that the test drives by hand: raw datagrams in and out, sealed with the test's
// site key (or with the key given; an empty one sends them bare).
class RawTill {
 public:
  RawTill(int till, uint16_t port, const std::string& key = TestSiteKey()) {
    open = socket.Open(Loop(till), port) == 0;
    if (!key.empty()) seal.SetKey(key);
  }
  bool Send(const std::vector<uint8_t>& bytes, int to, uint16_t port) {
    std::vector<uint8_t> datagram(bytes);
    if (seal.HasKey()) {
      datagram.resize(bytes.size() + kSealSize);
      seal.Seal(datagram.data(), static_cast<int>(bytes.size()));
    }
    return SendBare(datagram, to, port);
  }
  bool SendBare(const std::vector<uint8_t>& datagram, int to, uint16_t port) {
    int e = 0;
    return socket.SendTo(datagram.data(), datagram.size(), Loop(to), port, &e) == static_cast<int>(datagram.size());
  }
  // The next datagram within ms, its seal checked and taken off (as it came when the till holds no
  // key); empty when none came or its seal is not the site key's.
  std::vector<uint8_t> Receive(int ms) {
    std::vector<uint8_t> datagram = ReceiveBare(ms);
    if (!seal.HasKey() || datagram.empty()) return datagram;
    const int carried = seal.Open(datagram.data(), static_cast<int>(datagram.size()), nullptr);
    if (carried < 0) return {};
    datagram.resize(static_cast<size_t>(carried));
    return datagram;
  }
  std::vector<uint8_t> ReceiveBare(int ms) {
    net::Poller poller;
    poller.Add(socket.Fd(), net::Poller::kReadable);
    std::vector<net::Poller::Ready> ready;
    if (!poller.Wait(ms, ready) || ready.empty()) return {};
    uint8_t buf[2000];
    int e = 0;
    const int n = socket.ReceiveFrom(buf, sizeof buf, nullptr, nullptr, &e);
    return n < 0 ? std::vector<uint8_t>() : std::vector<uint8_t>(buf, buf + n);
  }
  net::UdpSocket socket;
  CPacketSeal seal;
  bool open = false;
};

inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
  return out;
}

inline std::string HexOf(const std::vector<uint8_t>& bytes) {
  std::string out;
  char b[4];
  for (uint8_t v : bytes) {
    std::snprintf(b, sizeof b, "%02x ", v);
    out += b;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

// One request of a till driven by hand and the reply it must get, as hexadecimal bytes.
struct RawExchange {
  const char* request;
  const char* reply;
};

// Sends each request from `from` to till `to` and expects its reply.
inline void ExpectReplies(RawTill& from, int to, uint16_t port, const std::vector<RawExchange>& steps) {
  for (const RawExchange& s : steps) {
    ASSERT_TRUE(from.Send(Hex(s.request), to, port));
    EXPECT_EQ(HexOf(from.Receive(3000)), s.reply) << s.request;
  }
}


// Installation root with an open log, and the map of tills 1, 2, 3 and 9.
class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_TillNo = 1;
    LogClose();
    LogOpen();
    port_ = FreePort();
  }
  void TearDown() override {
    LogClose();
    g_TillNo = 0;
    // Where the till stood towards the master goes back to its start: a later test trades connected.
    brenlo::network::g_MasterConnState = 0;
    brenlo::network::g_OfflineFromMaster = 0;
    brenlo::network::g_MasterReachable = 1;
  }
  CYQNet::Options TillOptions(int till, bool ownTimer = true) {
    CYQNet::Options o;
    o.till = till;
    o.port = port_;
    o.ownTimer = ownTimer;
    o.mapEntry = [](int t) -> std::string {
      return t == 1 || t == 2 || t == 3 || t == 9 ? "127.0.0." + std::to_string(t) : std::string();
    };
    o.siteKey = TestSiteKey();
    return o;
  }
  std::string Log() { return root_.Read("DATA/LOG/CURRENT.TXT"); }
  int CountInLog(const std::string& text) {
    const std::string log = Log();
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  // Waits up to ms for a line to reach the log.
  bool LogShows(const std::string& text, int ms = 3000) {
    for (int waited = 0; waited < ms; waited += 20) {
      if (Log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  paths::TempRoot root_;
  uint16_t port_ = 0;
};

}  // namespace nettest
