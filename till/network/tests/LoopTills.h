// Tills of a test or a benchmark on loopback: till n is 127.0.0.n (n 1 to 9) on one port, free when it
// was picked, every till sealing with the test site key.
#pragma once
#include <cstdint>
#include <string>

#include "platform/net/UdpSocket.h"
#include "till/network/YQNet.h"
#include "till/network/tests/TestSiteKey.h"

namespace nettest {

inline brenlo::net::Ipv4 Loop(int n) { return (127u << 24) | static_cast<brenlo::net::Ipv4>(n); }

inline uint16_t FreePort() {
  brenlo::net::UdpSocket probe;
  probe.Open(Loop(1), 0);
  return probe.LocalPort();
}

inline brenlo::network::CYQNet::Options LoopOptions(int till, uint16_t port) {
  brenlo::network::CYQNet::Options o;
  o.till = till;
  o.port = port;
  o.mapEntry = [](int t) { return t >= 1 && t <= 9 ? "127.0.0." + std::to_string(t) : std::string(); };
  o.siteKey = TestSiteKey();
  return o;
}

}  // namespace nettest
