#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "NetTestSupport.h"
#include "platform/text/Text.h"

using namespace nettest;

namespace {

class YQNetTest : public NetFixture {};

const char kEchoRequest[] = "ef cd 09 01 00 00 00 01 00 06 00 00 01 03 02 00 68 69";
const char kEchoReply[] = "dc fe 01 01 00 00 00 09 00 06 00 00 01 03 02 00 68 69";

TEST_F(YQNetTest, RawEchoIsAnsweredAndARepeatGetsTheCachedReply) {
  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  RawTill till9(9, port_);
  ASSERT_TRUE(till9.open);
  ASSERT_TRUE(till9.Send(Hex(kEchoRequest), 1, port_));
  EXPECT_EQ(HexOf(till9.Receive(3000)), kEchoReply);
  ASSERT_TRUE(till9.Send(Hex(kEchoRequest), 1, port_));
  EXPECT_EQ(HexOf(till9.Receive(3000)), kEchoReply);
  ASSERT_TRUE(LogShows("YQNet::DoMsg ReReply seq=0 len=6 9.1"));
  EXPECT_EQ(CountInLog("ReReply"), 1);
}

TEST_F(YQNetTest, UnknownCodesShortAndForeignDatagrams) {
  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  RawTill till9(9, port_);
  // Code 6 has no use: a 12-byte reply with status 57.
  ASSERT_TRUE(till9.Send(Hex("ef cd 09 02 00 00 00 01 00 02 00 00 06 00"), 1, port_));
  std::vector<uint8_t> reply = till9.Receive(3000);
  ASSERT_EQ(reply.size(), 12u);
  EXPECT_EQ(reply[11], 0x39);
  // A 17-byte request: its 17-byte reply leaves as an even datagram of 18 bytes ending 00.
  ASSERT_TRUE(till9.Send(Hex("ef cd 09 03 00 00 00 01 00 05 00 00 01 03 01 00 7a"), 1, port_));
  reply = till9.Receive(3000);
  ASSERT_EQ(reply.size(), 18u);
  EXPECT_EQ(reply[16], 0x7a);
  EXPECT_EQ(reply[17], 0x00);
  // Eleven bytes: nothing comes back, the log says why.
  ASSERT_TRUE(till9.Send(Hex("ef cd 09 04 00 00 00 01 00 02 00"), 1, port_));
  EXPECT_TRUE(till9.Receive(300).empty());
  EXPECT_TRUE(LogShows("RXLogit L1: Invalid Packet EF CD 09 04 00 00 00 01 00 02 00"));
  // A datagram that claims to come from till 9 but comes from another address.
  RawTill stranger(4, port_);
  ASSERT_TRUE(stranger.Send(Hex(kEchoRequest), 1, port_));
  EXPECT_TRUE(stranger.Receive(300).empty());
  EXPECT_TRUE(LogShows("datagram from 127.0.0.4:"));
  EXPECT_TRUE(till9.Receive(100).empty());
}

TEST_F(YQNetTest, TwoTillsEchoAndStatusComesShifted) {
  CYQNet till1, till2;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  ASSERT_EQ(till2.Start(TillOptions(2)), 1);
  uint8_t* request = till2.GetSendBuffer();
  PutU16(request, YQCMD_ECHO);
  PutU16(request + 2, 3);
  std::memcpy(request + 4, "abc", 3);
  int error = -1, length = 0;
  const uint8_t* reply = till2.SendWaitLen(1, 7, &length, &error);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply) + 4, 3), "abc");

  for (uint16_t code : {uint16_t(6), uint16_t(119), uint16_t(120)}) {
    PutU16(till2.GetSendBuffer(), code);
    reply = till2.SendWait(1, 2, &error);
    EXPECT_NE(reply, nullptr) << code;   // the (empty) reply is handed back with the status
    EXPECT_EQ(error, 14592) << code;
  }
}

TEST_F(YQNetTest, RefusalsBeforeSending) {
  CYQNet till2;
  ASSERT_EQ(till2.Start(TillOptions(2)), 1);
  till2.GetSendBuffer();
  int error = 0;
  for (int destination : {0, 4, 256}) {
    PutU16(till2.GetSendBuffer(), YQCMD_ECHO);
    EXPECT_EQ(till2.SendWait(destination, 4, &error), nullptr);
    EXPECT_EQ(error, kNetBadTill) << destination;
  }
  g_MasterConnState = 2;
  EXPECT_EQ(till2.SendWait(1, 4, &error), nullptr);
  EXPECT_EQ(error, kNetMasterLost);
  g_OfflineFromMaster = 1;   // a till working off-line still sends
  EXPECT_NE(till2.GetThreadError(), 0);
  g_OfflineFromMaster = 0;
  g_MasterConnState = 0;
  // A thread that never took its buffer has no sender.
  std::thread([&] {
    int e = 0;
    EXPECT_EQ(till2.SendWait(1, 4, &e), nullptr);
    EXPECT_EQ(e, kNetNoSender);
  }).join();
  till2.Stop();
  EXPECT_EQ(till2.SendWait(1, 4, &error), nullptr);
  EXPECT_EQ(error, kNetStopping);
}

// A master that stopped answering is taken as unreachable; it is reachable again with the first exchange
// that gets its reply (the master poll's), without a restart of this till.
TEST_F(YQNetTest, TheMasterIsReachableAgainWithTheFirstExchangeAfterItCameBack) {
  SetMasterTillOverride(1);
  CYQNet till2;
  ASSERT_EQ(till2.Start(TillOptions(2, false)), 1);
  auto echo = [&] {
    uint8_t* request = till2.GetSendBuffer();
    PutU16(request, YQCMD_ECHO);
    PutU16(request + 2, 0);
    int error = 0;
    till2.SendWait(1, 4, &error);
    return error;
  };
  auto lost = std::async(std::launch::async, [&] {
    till2.GetSendBuffer();
    till2.SetRetries(0);
    return echo();
  });
  while (lost.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) till2.AgeWaiting(3000);
  EXPECT_EQ(lost.get(), kNetNoReply);
  EXPECT_EQ(g_MasterReachable.load(), 0);
  EXPECT_TRUE(LogShows("YQNet: master 1 not reachable"));

  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  EXPECT_EQ(echo(), 0);
  EXPECT_EQ(g_MasterReachable.load(), 1);
  EXPECT_TRUE(LogShows("YQNet: master 1 reachable again"));
  SetMasterTillOverride(0);
}

// Each of the RETRIES + 1 tries waits TIMEOUT + 500 ms; within it the same datagram goes again after
// 200 ms (no round trip measured yet), then after intervals doubling up to a second.
TEST_F(YQNetTest, SilentPeerGetsRetriesPlusOneTriesOfIdenticalDatagramsThen161) {
  CYQNet till2;
  ASSERT_EQ(till2.Start(TillOptions(2, false)), 1);
  RawTill till3(3, port_);
  const std::vector<int> resentAt = {200, 600, 1400, 2400};   // ms into a try
  for (int round = 0; round < 2; ++round) {
    auto result = std::async(std::launch::async, [&] {
      uint8_t* request = till2.GetSendBuffer();
      PutU16(request, YQCMD_ECHO);
      PutU16(request + 2, 2);
      request[4] = 'h';
      request[5] = 'i';
      int error = 0;
      till2.SendWait(3, 6, &error);
      return error;
    });
    std::vector<uint8_t> first;
    int tries = 0;
    for (std::vector<uint8_t> d = till3.Receive(3000); !d.empty(); d = till3.Receive(300)) {
      if (first.empty()) first = d;
      EXPECT_EQ(d, first);
      ++tries;
      std::vector<int> resends;
      for (int ms = 100; ms < 2500; ms += 100) {
        till2.AgeWaiting(100);   // a resend leaves from the ageing thread, before it returns
        std::vector<uint8_t> again = till3.Receive(ms == resentAt[resends.size() < 4 ? resends.size() : 3] ? 1000 : 0);
        if (again.empty()) continue;
        EXPECT_EQ(again, first);
        resends.push_back(ms);
      }
      EXPECT_EQ(resends, resentAt) << "try " << tries;
      till2.AgeWaiting(100);   // the try's wait is over
    }
    EXPECT_EQ(tries, 6);
    EXPECT_EQ(result.get(), kNetNoReply);
  }
  EXPECT_EQ(till2.Resends(), 2 * 6 * 4);
  // The change of the result is logged once, not per request.
  EXPECT_EQ(CountInLog("YQNet::Send address 3 error 00a1 len=6"), 1);
}

TEST_F(YQNetTest, StopWakesAWaitingRequestWith238) {
  CYQNet till2;
  ASSERT_EQ(till2.Start(TillOptions(2, false)), 1);
  RawTill till3(3, port_);
  auto result = std::async(std::launch::async, [&] {
    PutU16(till2.GetSendBuffer(), YQCMD_ECHO);
    int error = 0;
    till2.SendWait(3, 4, &error);
    return error;
  });
  ASSERT_FALSE(till3.Receive(3000).empty());
  till2.Stop();
  EXPECT_EQ(result.get(), kNetStoppedWaiting);
}

// The slow handler's state; each test that registers it starts from SlowHandlerReset.
std::atomic<int> g_BusyCalls{0};
std::atomic<bool> g_BusyEntered{false}, g_BusyRelease{false};

void SlowHandlerReset(bool released) {
  g_BusyCalls = 0;
  g_BusyEntered = false;
  g_BusyRelease = released;
}

uint16_t SlowHandler(uint16_t, const uint8_t*, uint8_t* reply, uint16_t* length) {
  ++g_BusyCalls;
  g_BusyEntered = true;
  while (!g_BusyRelease) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  PutU16(reply, 50);
  *length = 2;
  return 0;
}

TEST_F(YQNetTest, RetryWhileTheRequestIsInWorkIsDroppedAsPartnerBusy) {
  SlowHandlerReset(false);
  CYQNet till1, till2;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  till1.RegisterHandler(50, SlowHandler);
  ASSERT_EQ(till2.Start(TillOptions(2, false)), 1);
  auto result = std::async(std::launch::async, [&] {
    PutU16(till2.GetSendBuffer(), 50);
    int error = -1;
    till2.SendWait(1, 2, &error);
    return error;
  });
  for (int i = 0; i < 300 && !g_BusyEntered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(g_BusyEntered);
  till2.AgeWaiting(2500);   // the first try times out; the second arrives while the first is in work
  EXPECT_TRUE(LogShows("YQNet: partner busy"));
  g_BusyRelease = true;
  EXPECT_EQ(result.get(), 0);   // the late reply carries the same sequence and ends the second try
  EXPECT_EQ(g_BusyCalls.load(), 1);
}

TEST_F(YQNetTest, SequenceNumbersRunZeroThenOneTo255ThenOneAgain) {
  CYQNet till2;
  ASSERT_EQ(till2.Start(TillOptions(2)), 1);
  RawTill till3(3, port_);
  std::atomic<bool> done{false};
  std::vector<int> sequences;
  std::thread peer([&] {
    while (!done) {
      std::vector<uint8_t> d = till3.Receive(100);
      if (d.size() < 12) continue;
      // A datagram sent again (its reply came late) carries the sequence number of the first.
      if (sequences.empty() || sequences.back() != d[8]) sequences.push_back(d[8]);
      std::vector<uint8_t> reply(d.begin(), d.begin() + 12);
      PutU16(reply.data(), kMagicReply);
      reply[2] = 3;
      reply[7] = 2;
      PutU16(reply.data() + 9, 0);
      till3.Send(reply, 2, port_);
    }
  });
  int error = 0;
  for (int i = 0; i < 258; ++i) {
    PutU16(till2.GetSendBuffer(), YQCMD_ECHO);
    till2.SendWait(3, 4, &error);
    ASSERT_EQ(error, 0) << i;
  }
  done = true;
  peer.join();
  ASSERT_EQ(sequences.size(), 258u);
  EXPECT_EQ(sequences[0], 0);
  EXPECT_EQ(sequences[1], 1);
  EXPECT_EQ(sequences[255], 255);
  EXPECT_EQ(sequences[256], 1);
  EXPECT_EQ(sequences[257], 2);
}

TEST_F(YQNetTest, HandlerTableIgnoresCodesAbove119AndBuiltInsWin) {
  SlowHandlerReset(true);   // a wrong call is counted, not held
  CYQNet till1, till2;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  ASSERT_EQ(till2.Start(TillOptions(2)), 1);
  EXPECT_EQ(till1.RegisterHandler(120, SlowHandler), 120);
  EXPECT_EQ(till1.RegisterHandler(YQCMD_DATETIME, SlowHandler), YQCMD_DATETIME);
  PutU16(till2.GetSendBuffer(), YQCMD_DATETIME);
  int error = 0, length = 0;
  const uint8_t* reply = till2.SendWaitLen(1, 2, &length, &error);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(length, 11);
  EXPECT_EQ(GetU16(reply), YQCMD_DATETIME);
  EXPECT_GE(GetU16(reply + 4), 2024);
  EXPECT_EQ(g_BusyCalls.load(), 0);
}

TEST_F(YQNetTest, SocketThatCannotBeBoundFailsTheStart) {
  CYQNet first, second;
  ASSERT_EQ(first.Start(TillOptions(1)), 1);
  EXPECT_EQ(second.Start(TillOptions(1)), 0);
  EXPECT_EQ(second.GetThreadError(), 10048);
  EXPECT_TRUE(LogShows(brenlo::text::Format(":%u: address in use", unsigned{port_})));
  EXPECT_EQ(Log().find("WSAE"), std::string::npos);
  EXPECT_EQ(Log().find("10048"), std::string::npos);
}

}  // namespace
