// Sales passed to the master over a wire that loses datagrams: the wire is the test's own, between
// till 2 and till 1, dropping datagrams in a fixed pattern each way; till 2's clock moves only while
// a datagram it waits for was dropped (its timer is the test's), so the time the transfers take is
// counted on that clock, the same on every machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <future>

#include "platform/net/Poller.h"
#include "platform/net/UdpSocket.h"
#include "platform/text/Text.h"
#include "till/network/CommandTable.h"
#include "till/network/RoundTrip.h"
#include "NetTestSupport.h"

using namespace nettest;

namespace {

// Till 2 reaches till 1 at 127.0.0.11 and till 1 sees till 2 at 127.0.0.12: the two ends of the wire.
CYQNet::Options WiredOptions(int till, uint16_t port, bool ownTimer) {
  CYQNet::Options o;
  o.till = till;
  o.port = port;
  o.ownTimer = ownTimer;
  o.mapEntry = [till](int t) -> std::string {
    if (t == till) return "127.0.0." + std::to_string(t);
    return t == 1 || t == 2 ? "127.0.0.1" + std::to_string(t) : std::string();
  };
  o.siteKey = TestSiteKey();
  return o;
}

class Wire {
 public:
  // Drops the datagrams whose number (counted each way from 0) gives `drop` % `every`.
  Wire(uint16_t port, int every, int drop) : port_(port), every_(every), drop_(drop) {
    toTill2_.Open(Loop(11), port);
    toTill1_.Open(Loop(12), port);
  }
  // Carries datagrams until `done` is ready; after a dropped one, ages till 2's clock 10 ms at a time
  // until its datagram is sent again. Returns the milliseconds aged.
  int Carry(CYQNet& till2, std::future<int>& done) {
    net::Poller poller;
    poller.Add(toTill2_.Fd(), net::Poller::kReadable);
    poller.Add(toTill1_.Fd(), net::Poller::kReadable);
    std::vector<net::Poller::Ready> ready;
    int aged = 0, idle = 0;
    bool lost = false;
    while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      // After a drop the clock moves on until the datagram is sent again, then waits for it to come.
      bool resent = !lost;
      if (lost) {
        const int before = till2.Resends();
        till2.AgeWaiting(10);
        aged += 10;
        resent = till2.Resends() != before;
      }
      poller.Wait(resent ? (lost ? 3000 : 100) : 0, ready);
      if (ready.empty() && !lost && ++idle > 100) break;   // 10 s with nothing on the wire: stuck
      for (const net::Poller::Ready& r : ready) {
        idle = 0;
        const bool request = r.fd == toTill2_.Fd();
        net::UdpSocket& from = request ? toTill2_ : toTill1_;
        uint8_t buf[2000];
        int e = 0;
        const int n = from.ReceiveFrom(buf, sizeof buf, nullptr, nullptr, &e);
        if (n <= 0) continue;
        int& count = request ? requests_ : replies_;
        if (count++ % every_ == drop_) {
          ++dropped_;
          lost = true;
          continue;
        }
        lost = false;
        net::UdpSocket& onward = request ? toTill1_ : toTill2_;
        onward.SendTo(buf, static_cast<size_t>(n), Loop(request ? 1 : 2), port_, &e);
      }
    }
    return aged;
  }
  int dropped_ = 0, requests_ = 0, replies_ = 0;

 private:
  net::UdpSocket toTill2_, toTill1_;
  uint16_t port_;
  int every_, drop_;
};

class LossyWireTest : public NetFixture {};

std::string Sale(int n) {
  std::string s(3000 + 97 * n, '\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 13 + static_cast<size_t>(n)) & 0xFF);
  return s;
}

// One datagram in three lost each way (a third of the requests and a third of the replies): every
// sale arrives whole, each request in its first try, and a lost datagram costs till 2 a resend
// interval near the round trip instead of the try's 2.5 s: the backlog passes far faster than a
// till sells (a sale a second and more).
TEST_F(LossyWireTest, SalesOverAWireLosingAThirdOfItsDatagramsPassInTheirFirstTries) {
  CYQNet till1, till2;
  ASSERT_EQ(till1.Start(WiredOptions(1, port_, true)), 1);
  ASSERT_EQ(till2.Start(WiredOptions(2, port_, false)), 1);
  Wire wire(port_, 3, 2);
  constexpr int kSales = 20;
  std::filesystem::create_directories(root_.Path("DATA/QLocal"));   // the master's queue
  for (int n = 0; n < kSales; ++n)
    ASSERT_TRUE(root_.Write(text::Format("DATA/OUT/S%02d.TRN", n), Sale(n)));
  auto passed = std::async(std::launch::async, [&] {
    for (int n = 0; n < kSales; ++n) {
      const std::string local = text::Format("DATA\\OUT\\S%02d.TRN", n);
      const std::string remote = text::Format("C:\\Tpro\\DATA\\QLocal\\S%02d.TMP", n);
      const std::string queued = text::Format("C:\\Tpro\\DATA\\QLocal\\S%02d.TRQ", n);
      const int put = till2.NetPut(1, local.c_str(), remote.c_str(), "F");
      if (put != 0) {
        ADD_FAILURE() << "put " << put;
        return n;
      }
      if (till2.GetRetriesUsed() != 0) return -1 - n;
      if (till2.NetRename(1, remote.c_str(), queued.c_str()) != 0) return n;
      if (till2.GetRetriesUsed() != 0) return -1 - n;
    }
    return kSales;
  });
  const int aged = wire.Carry(till2, passed);
  ASSERT_EQ(passed.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the wire went quiet";
  EXPECT_EQ(passed.get(), kSales);
  for (int n = 0; n < kSales; ++n)
    EXPECT_TRUE(root_.Read(text::Format("DATA/QLocal/S%02d.TRQ", n)) == Sale(n)) << "sale " << n;
  EXPECT_GE(wire.dropped_, kSales * 2);   // at least two of each sale's five or six requests and replies
  EXPECT_EQ(till2.Resends(), wire.dropped_);
  // A lost datagram is sent again after at least the shortest interval, and after at most the first
  // one (200 ms) doubled once more for the rare datagram lost twice running.
  EXPECT_GE(aged, wire.dropped_ * CRoundTrip::kMinMs);
  EXPECT_LE(aged, wire.dropped_ * 2 * CRoundTrip::kFirstMs);
  EXPECT_LT(aged, kSales * 1000) << "more than a second of till 2's clock a sale";
  EXPECT_EQ(CountInLog("ok after"), 0);
  std::printf("%d sales, %d datagrams lost, %d ms of till 2's clock\n", kSales, wire.dropped_, aged);
}

// A copy of a request that comes after a later request of its sender was answered (delayed on the
// wire past its resend) is dropped: the block of a put it carried is written once.
TEST_F(LossyWireTest, ARequestCopyThatComesAfterALaterOneIsDropped) {
  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  RawTill till9(9, port_);
  auto request = [](int sequence, int code) {
    std::vector<uint8_t> r(16, 0);   // an echo of nothing
    PutU16(r.data(), kMagicRequest);
    r[2] = 9;
    r[3] = 0x44;   // the thread id's low byte
    r[7] = 1;
    r[8] = static_cast<uint8_t>(sequence);
    PutU16(r.data() + 9, 4);
    PutU16(r.data() + 12, static_cast<uint16_t>(code));
    return r;
  };
  struct Step {
    int sequence;
    bool answered;
  };
  const std::vector<Step> steps = {{0, true}, {1, true}, {2, true}, {1, false}, {0, false}, {3, true}, {2, false},
                                   {255, false}, {3, true}};   // the last a repeat: its cached reply
  for (const Step& s : steps) {
    SCOPED_TRACE(s.sequence);
    ASSERT_TRUE(till9.Send(request(s.sequence, YQCMD_ECHO), 1, port_));
    const std::vector<uint8_t> reply = till9.Receive(s.answered ? 3000 : 300);
    EXPECT_EQ(!reply.empty(), s.answered);
    if (!reply.empty()) {
      EXPECT_EQ(reply[8], s.sequence);
    }
  }
  EXPECT_EQ(CountInLog("YQNet::DoMsg late seq="), 4);
}

}  // namespace
