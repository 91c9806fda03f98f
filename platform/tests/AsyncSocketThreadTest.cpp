#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/AsyncSocketThread.h"
#include "platform/net/SocketError.h"
#include "platform/net/UdpSocket.h"

namespace {

using namespace brenlo::net;
using namespace std::chrono_literals;

constexpr Ipv4 kLoopback = 0x7F000001;

// What a socket was told, in order; the test waits for entries with a generous cap.
struct Journal {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> events;
  std::string received;

  void Add(const std::string& e) {
    std::lock_guard<std::mutex> hold(lock);
    events.push_back(e);
    changed.notify_all();
  }
  bool WaitFor(const std::string& e) {
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, 20s, [&] {
      for (const std::string& x : events)
        if (x == e) return true;
      return false;
    });
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> hold(lock);
    return events;
  }
};

class Probe : public AsyncSocket {
 public:
  Probe(AsyncSocketThread& thread, Journal& journal) : AsyncSocket(thread), journal_(journal) {}
  void OnConnect(int error) override { journal_.Add("connect " + std::to_string(error)); }
  void OnSend(int error) override { journal_.Add("send " + std::to_string(error)); }
  void OnReceive(int error) override {
    char buffer[256];
    int e = 0;
    const int n = Receive(buffer, sizeof buffer, &e);
    if (n > 0) {
      std::lock_guard<std::mutex> hold(journal_.lock);
      journal_.received.append(buffer, static_cast<size_t>(n));
    }
    journal_.Add("receive " + std::to_string(error));
  }
  void OnClose(int error) override { journal_.Add("close " + std::to_string(error)); }

 private:
  Journal& journal_;
};

// Runs fn on the thread and waits until it has run.
void OnThread(AsyncSocketThread& thread, const std::function<void()>& fn) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  ASSERT_TRUE(thread.Post([&] {
    fn();
    std::lock_guard<std::mutex> hold(m);
    done = true;
    cv.notify_all();
  }));
  std::unique_lock<std::mutex> hold(m);
  ASSERT_TRUE(cv.wait_for(hold, 20s, [&] { return done; }));
}

bool AcceptWithin(TcpSocket& listener, TcpSocket& peer) {
  for (int i = 0; i < 2000; ++i) {
    if (listener.Accept(peer)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

std::string ReadWithin(TcpSocket& peer, size_t want) {
  std::string got;
  char buffer[65536];
  for (int i = 0; i < 2000 && got.size() < want; ++i) {
    int e = 0;
    const int n = peer.Receive(buffer, sizeof buffer, &e);
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
    else std::this_thread::sleep_for(10ms);
  }
  return got;
}

// A probe on its thread connected to a loopback peer.
struct Connected {
  TcpSocket listener;
  AsyncSocketThread thread;
  Journal journal;
  Probe* probe = nullptr;
  TcpSocket peer;

  void Open() {
    ASSERT_EQ(listener.Listen(kLoopback, 0), 0);
    ASSERT_TRUE(thread.Start());
    OnThread(thread, [&] {
      EXPECT_TRUE(thread.OnThread());
      probe = new Probe(thread, journal);
      EXPECT_EQ(probe->Connect(kLoopback, listener.LocalPort()), 0);
    });
    EXPECT_FALSE(thread.OnThread());
    ASSERT_TRUE(AcceptWithin(listener, peer));
    ASSERT_TRUE(journal.WaitFor("connect 0"));
  }
  ~Connected() {
    if (probe) OnThread(thread, [&] { delete probe; });
  }
};

TEST(AsyncSocketThread, ConnectSendReceiveAndThePeersClose) {
  Connected c;
  ASSERT_NO_FATAL_FAILURE(c.Open());
  AsyncSocketThread& thread = c.thread;
  Journal& journal = c.journal;
  Probe*& probe = c.probe;
  TcpSocket& peer = c.peer;
  OnThread(thread, [&] {
    int e = 0;
    EXPECT_EQ(probe->Send("hello", 5, &e), 5);
  });
  EXPECT_EQ(ReadWithin(peer, 5), "hello");
  int e = 0;
  ASSERT_EQ(peer.Send("world", 5, &e), 5);
  ASSERT_TRUE(journal.WaitFor("receive 0"));
  peer.Close();
  ASSERT_TRUE(journal.WaitFor("close 0"));
  EXPECT_EQ(journal.received, "world");
  const std::vector<std::string> events = journal.Events();
  EXPECT_EQ(events.front(), "connect 0");
  EXPECT_EQ(events.back(), "close 0");
  EXPECT_EQ(std::count(events.begin(), events.end(), "close 0"), 1);
}

TEST(AsyncSocketThread, RefusedConnectionIsReportedWithItsWindowsNumber) {
  TcpSocket closed;
  ASSERT_EQ(closed.Listen(kLoopback, 0), 0);
  const uint16_t port = closed.LocalPort();
  closed.Close();   // nobody listens there now
  AsyncSocketThread thread;
  ASSERT_TRUE(thread.Start());
  Journal journal;
  Probe* probe = nullptr;
  OnThread(thread, [&] {
    probe = new Probe(thread, journal);
    EXPECT_EQ(probe->Connect(kLoopback, port), 0);
  });
  ASSERT_TRUE(journal.WaitFor("connect 10061"));
  OnThread(thread, [&] {
    EXPECT_FALSE(probe->IsOpen());
    delete probe;
  });
}

// A connection asked about right after Connect: made at once (no OnConnect follows, the socket sends
// and receives through the thread as any other), refused (no OnConnect follows, the socket closed), or
// still under way (OnConnect reports it as before).
TEST(AsyncSocketThread, AConnectionMadeAtOnceIsReportedOnceEitherWay) {
  for (const bool listening : {true, false}) {
    SCOPED_TRACE(listening ? "listening" : "refused");
    TcpSocket listener;
    ASSERT_EQ(listener.Listen(kLoopback, 0), 0);
    const uint16_t port = listener.LocalPort();
    if (!listening) listener.Close();
    AsyncSocketThread thread;
    ASSERT_TRUE(thread.Start());
    Journal journal;
    Probe* probe = nullptr;
    int made = 0, error = 0;
    OnThread(thread, [&] {
      probe = new Probe(thread, journal);
      ASSERT_EQ(probe->Connect(kLoopback, port), 0);
      made = probe->PollConnected(&error);
      if (made != 0) journal.Add(made > 0 ? "made 0" : "made " + std::to_string(error));
    });
    const std::string outcome = listening ? "0" : "10061";   // WSAECONNREFUSED
    if (made == 0) ASSERT_TRUE(journal.WaitFor("connect " + outcome));
    else EXPECT_EQ(journal.Events(), std::vector<std::string>{"made " + outcome});
    if (listening) {
      TcpSocket peer;
      ASSERT_TRUE(AcceptWithin(listener, peer));
      OnThread(thread, [&] {
        int e = 0;
        EXPECT_EQ(probe->PollConnected(&e), 1);   // asked again: made
        EXPECT_EQ(probe->Send("hello", 5, &e), 5);
      });
      EXPECT_EQ(ReadWithin(peer, 5), "hello");
      int e = 0;
      ASSERT_EQ(peer.Send("world", 5, &e), 5);
      ASSERT_TRUE(journal.WaitFor("receive 0"));
    } else {
      OnThread(thread, [&] {
        EXPECT_FALSE(probe->IsOpen());
        int e = 0;
        EXPECT_EQ(probe->PollConnected(&e), -1);
      });
    }
    const std::vector<std::string> events = journal.Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& x) {
                return x.rfind("connect", 0) == 0 || x.rfind("made", 0) == 0;
              }),
              1);
    OnThread(thread, [&] { delete probe; });
  }
}

// Sockets made, used and closed within one message (as a batch sent whole on a connection made at
// once) leave nothing behind on the thread: a socket made after them, on the descriptor they had, is
// told of its own connection and of what its peer sends and closes, and of nothing else.
TEST(AsyncSocketThread, SocketsClosedWithinAMessageLeaveTheNextItsOwnNotifications) {
  TcpSocket listener;
  ASSERT_EQ(listener.Listen(kLoopback, 0), 0);
  AsyncSocketThread thread;
  ASSERT_TRUE(thread.Start());
  Journal gone, journal;
  Probe* probe = nullptr;
  bool open = false;
  OnThread(thread, [&] {
    for (int i = 0; i < 3; ++i) {
      Probe once(thread, gone);
      ASSERT_EQ(once.Connect(kLoopback, listener.LocalPort()), 0);
      int e = 0;
      if (once.PollConnected(&e) > 0) once.Send("x", 1, &e);
      once.Close();
    }
    probe = new Probe(thread, journal);
    ASSERT_EQ(probe->Connect(kLoopback, listener.LocalPort()), 0);
    open = probe->IsOpen();
  });
  ASSERT_TRUE(open);
  std::vector<TcpSocket> earlier(3);
  for (TcpSocket& s : earlier) ASSERT_TRUE(AcceptWithin(listener, s));
  TcpSocket peer;
  ASSERT_TRUE(AcceptWithin(listener, peer));
  ASSERT_TRUE(journal.WaitFor("connect 0"));
  int e = 0;
  ASSERT_EQ(peer.Send("world", 5, &e), 5);
  ASSERT_TRUE(journal.WaitFor("receive 0"));
  peer.Close();
  ASSERT_TRUE(journal.WaitFor("close 0"));
  OnThread(thread, [&] { delete probe; });
  EXPECT_EQ(journal.received, "world");
  EXPECT_EQ(journal.Events(), (std::vector<std::string>{"connect 0", "receive 0", "close 0"}));
  EXPECT_TRUE(gone.Events().empty()) << "the sockets closed in the message were told nothing";
}

// A connection begun on another thread and handed to the thread goes on as one made there: asked right
// after its connect (still under way for the socket) or once it was made, with bytes sent on it before
// the hand-over or none; a closed socket is refused. The bytes before and after arrive in order, on one
// connection, and the peer's close is told once.
TEST(AsyncSocketThread, AConnectionAdoptedFromAnotherThreadGoesOnThere) {
  const struct {
    const char* name;
    bool askedFirst;   // its connection asked about before the hand-over
    const char* before;
  } cases[] = {{"adopted right after its connect", false, ""},
               {"adopted once made", true, ""},
               {"adopted once made with bytes sent", true, "first "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TcpSocket listener;
    ASSERT_EQ(listener.Listen(kLoopback, 0), 0);
    TcpSocket begun;
    ASSERT_EQ(begun.Connect(kLoopback, listener.LocalPort()), 0);
    int e = 0;
    if (c.askedFirst) {
      for (int i = 0; i < 2000 && begun.PollConnect(&e) == 0; ++i) std::this_thread::sleep_for(1ms);
      ASSERT_EQ(begun.PollConnect(&e), 1);
      const int length = static_cast<int>(std::string(c.before).size());
      ASSERT_EQ(begun.Send(c.before, static_cast<size_t>(length), &e), length);
    }
    AsyncSocketThread thread;
    ASSERT_TRUE(thread.Start());
    Journal journal;
    Probe* probe = nullptr;
    OnThread(thread, [&] {
      probe = new Probe(thread, journal);
      ASSERT_EQ(probe->Adopt(begun), 0);
      int error = 0;
      const int made = probe->PollConnected(&error);
      if (made != 0) journal.Add("connect " + std::to_string(made > 0 ? 0 : error));
    });
    EXPECT_FALSE(begun.IsOpen()) << "the socket handed over is left closed";
    ASSERT_TRUE(journal.WaitFor("connect 0"));
    OnThread(thread, [&] {
      int error = 0;
      EXPECT_EQ(probe->Send("then", 4, &error), 4);
    });
    TcpSocket peer;
    ASSERT_TRUE(AcceptWithin(listener, peer));
    const std::string want = std::string(c.before) + "then";
    EXPECT_EQ(ReadWithin(peer, want.size()), want);
    peer.Close();
    ASSERT_TRUE(journal.WaitFor("close 0"));
    const std::vector<std::string> events = journal.Events();
    EXPECT_EQ(events, (std::vector<std::string>{"connect 0", "close 0"}));
    OnThread(thread, [&] { delete probe; });
  }
  AsyncSocketThread thread;
  ASSERT_TRUE(thread.Start());
  Journal journal;
  OnThread(thread, [&] {
    Probe probe(thread, journal);
    TcpSocket closed;
    EXPECT_EQ(probe.Adopt(closed), WsaErrorFromErrno(ENOTSOCK));
    EXPECT_FALSE(probe.IsOpen());
  });
  EXPECT_TRUE(journal.Events().empty());
}

TEST(AsyncSocketThread, ABlockedSendIsResumedByOnSend) {
  Connected c;
  ASSERT_NO_FATAL_FAILURE(c.Open());
  AsyncSocketThread& thread = c.thread;
  Journal& journal = c.journal;
  Probe*& probe = c.probe;
  TcpSocket& peer = c.peer;
  size_t sent = 0;
  int lastError = 0;
  OnThread(thread, [&] {
    const std::string block(65536, 'x');
    for (int i = 0; i < 4096; ++i) {   // far beyond any socket buffer
      const int n = probe->Send(block.data(), block.size(), &lastError);
      if (n < 0) break;
      sent += static_cast<size_t>(n);
    }
  });
  ASSERT_EQ(lastError, kWsaEwouldblock);
  EXPECT_EQ(ReadWithin(peer, sent).size(), sent);
  ASSERT_TRUE(journal.WaitFor("send 0"));
}

TEST(AsyncSocketThread, MessagesRunInOrderAndNotAfterTheStop) {
  AsyncSocketThread thread;
  EXPECT_FALSE(thread.Post([] {}));   // not started
  ASSERT_TRUE(thread.Start());
  EXPECT_FALSE(thread.Start());
  std::vector<int> order;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(thread.Post([&order, i] { order.push_back(i); }));
  thread.Stop();   // runs what was posted before it
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
  EXPECT_FALSE(thread.Post([] {}));
  EXPECT_FALSE(thread.Running());
}

}  // namespace
