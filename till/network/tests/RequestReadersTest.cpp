// The packet-processing threads that answer the requests stored in the ring, woken by the network
// thread. Whatever the timing, every request is run once, a sender's requests in the order it sent
// them, a request that comes while one reader is busy is taken by the other, a stop ends the threads
// right after an answer or when idle, and a sender whose peer went away between two requests gets its
// tries' end.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "NetTestSupport.h"

using namespace nettest;

namespace {

class RequestReadersTest : public NetFixture {};

constexpr uint16_t kCountedCode = 60;
constexpr uint16_t kHeldCode = 61;

// What the counted handler saw: per sender (source till and the sender's number in the payload), the
// last request number, and whether one came out of its order or twice.
std::mutex g_SeenLock;
std::map<std::pair<int, int>, int> g_LastSeen;
std::atomic<int> g_Runs{0}, g_OutOfOrder{0};
std::atomic<bool> g_HeldEntered{false}, g_HeldRelease{false};

void ResetHandlers() {
  std::lock_guard<std::mutex> hold(g_SeenLock);
  g_LastSeen.clear();
  g_Runs = 0;
  g_OutOfOrder = 0;
  g_HeldEntered = false;
  g_HeldRelease = false;
}

// Payload: code, sender number, request number; the reply carries the same back.
uint16_t CountedHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  const int sender = GetU16(request + 2), number = GetU16(request + 4);
  {
    std::lock_guard<std::mutex> hold(g_SeenLock);
    auto [it, fresh] = g_LastSeen.try_emplace({source, sender}, -1);
    if (number != it->second + 1) ++g_OutOfOrder;
    it->second = number;
  }
  ++g_Runs;
  std::memcpy(reply, request, 6);
  *length = 6;
  return 0;
}

uint16_t HeldHandler(uint16_t, const uint8_t*, uint8_t* reply, uint16_t* length) {
  g_HeldEntered = true;
  for (int i = 0; i < 3000 && !g_HeldRelease; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  PutU16(reply, kHeldCode);
  *length = 2;
  return 0;
}

// Sends `count` counted requests one after the other from the calling thread; the number of replies
// that came back with the request's own numbers.
int SendCounted(CYQNet& till, int sender, int count) {
  int right = 0;
  for (int n = 0; n < count; ++n) {
    uint8_t* request = till.GetSendBuffer();
    PutU16(request, kCountedCode);
    PutU16(request + 2, static_cast<uint16_t>(sender));
    PutU16(request + 4, static_cast<uint16_t>(n));
    int error = -1, length = 0;
    const uint8_t* reply = till.SendWaitLen(1, 6, &length, &error);
    if (reply && error == 0 && length == 6 && GetU16(reply + 2) == sender && GetU16(reply + 4) == n) ++right;
  }
  return right;
}

TEST_F(RequestReadersTest, EveryRequestIsRunOnceInItsSendersOrder) {
  struct Case {
    const char* name;
    int sendersPerTill;   // on each of tills 2 and 3
    int requests;         // of each sender, back to back
  };
  const Case cases[] = {
      {"one sender, each request on the heels of its reply", 1, 300},
      {"two tills of two senders each", 2, 120},
      {"two tills of four senders each, more requests than readers", 4, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHandlers();
    CYQNet till1, till2, till3;
    ASSERT_EQ(till1.Start(TillOptions(1)), 1);
    till1.RegisterHandler(kCountedCode, CountedHandler);
    ASSERT_EQ(till2.Start(TillOptions(2)), 1);
    ASSERT_EQ(till3.Start(TillOptions(3)), 1);
    std::vector<std::future<int>> senders;
    for (int s = 0; s < c.sendersPerTill; ++s) {
      senders.push_back(std::async(std::launch::async, [&, s] { return SendCounted(till2, s, c.requests); }));
      senders.push_back(std::async(std::launch::async, [&, s] { return SendCounted(till3, s, c.requests); }));
    }
    for (auto& s : senders) EXPECT_EQ(s.get(), c.requests);
    EXPECT_EQ(g_Runs.load(), 2 * c.sendersPerTill * c.requests);
    EXPECT_EQ(g_OutOfOrder.load(), 0);
    std::lock_guard<std::mutex> hold(g_SeenLock);
    EXPECT_EQ(g_LastSeen.size(), static_cast<size_t>(2 * c.sendersPerTill));
  }
}

TEST_F(RequestReadersTest, ARequestThatComesWhileOneReaderIsBusyIsTakenByTheOther) {
  ResetHandlers();
  CYQNet till1, till2, till3;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  till1.RegisterHandler(kCountedCode, CountedHandler);
  till1.RegisterHandler(kHeldCode, HeldHandler);
  ASSERT_EQ(till2.Start(TillOptions(2)), 1);
  ASSERT_EQ(till3.Start(TillOptions(3)), 1);
  // The first request holds one reader; the other answers all of till 3's.
  auto held = std::async(std::launch::async, [&] {
    PutU16(till2.GetSendBuffer(), kHeldCode);
    int error = -1;
    till2.SendWait(1, 2, &error);
    return error;
  });
  for (int i = 0; i < 600 && !g_HeldEntered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(g_HeldEntered);
  EXPECT_EQ(SendCounted(till3, 0, 50), 50);
  EXPECT_FALSE(g_HeldRelease.load());
  g_HeldRelease = true;
  EXPECT_EQ(held.get(), 0);
  EXPECT_EQ(g_OutOfOrder.load(), 0);
}

TEST_F(RequestReadersTest, StopEndsTheThreadsRightAfterAnAnswerOrWhenIdle) {
  struct Case {
    const char* name;
    int idleMs;   // between the last answered request and the stop
  };
  const Case cases[] = {
      {"stopped at once after an answer", 0},
      {"stopped after a pause, the readers asleep", 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHandlers();
    CYQNet till1, till2;
    ASSERT_EQ(till1.Start(TillOptions(1)), 1);
    till1.RegisterHandler(kCountedCode, CountedHandler);
    ASSERT_EQ(till2.Start(TillOptions(2)), 1);
    ASSERT_EQ(SendCounted(till2, 0, 5), 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(c.idleMs));
    EXPECT_EQ(till1.Stop(), 1);
    EXPECT_FALSE(till1.Running());
    // Started again, the service answers as before: no note of the last run is left to mislead it.
    ASSERT_EQ(till1.Start(TillOptions(1)), 1);
    ResetHandlers();
    EXPECT_EQ(SendCounted(till2, 1, 5), 5);
    EXPECT_EQ(g_Runs.load(), 5);
  }
}

TEST_F(RequestReadersTest, APeerGoneBetweenTwoRequestsEndsTheTriesAndIsAnsweredWhenBack) {
  ResetHandlers();
  CYQNet till1, till2;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  till1.RegisterHandler(kCountedCode, CountedHandler);
  ASSERT_EQ(till2.Start(TillOptions(2, false)), 1);   // its waits age only when the test says
  ASSERT_EQ(SendCounted(till2, 0, 20), 20);
  // Gone right after the last exchange.
  EXPECT_EQ(till1.Stop(), 1);
  auto lost = std::async(std::launch::async, [&] {
    uint8_t* request = till2.GetSendBuffer();
    PutU16(request, kCountedCode);
    PutU16(request + 2, 1);
    PutU16(request + 4, 0);
    int error = 0;
    till2.SendWait(1, 6, &error);
    return error;
  });
  while (lost.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) till2.AgeWaiting(500);
  EXPECT_EQ(lost.get(), kNetNoReply);
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  EXPECT_EQ(SendCounted(till2, 2, 10), 10);
  EXPECT_EQ(g_Runs.load(), 30);
  EXPECT_EQ(g_OutOfOrder.load(), 0);
}

}  // namespace
