// The network thread `CThreadYQNet`: owns the till's one inter-till socket, sends the queued packets,
// hands replies and the blocks of file transfers on as they come and receives every other datagram
// into the receive ring, waking the packet-processing threads. It waits on the socket and on its
// message counter together (message 1808: 1 transmit, 2 stop) and watches the socket for
// write-readiness only while a send would block. A packet queued while nothing waits before it leaves
// at once from the queuing thread. Its timer ages the request service at least every 500 ms.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/UdpSocket.h"
#include "till/network/PacketSeal.h"
#include "till/network/RecvRing.h"

namespace brenlo::net {
class WakeEvent;
}

namespace brenlo::network {

// The timer's step while a request waits (its datagram is sent again within its try), and when none does.
inline constexpr int kTickFineMs = 10;
inline constexpr int kTickMaxMs = 500;

class CThreadYQNet {
 public:
  // What the request service gives the transport.
  struct Links {
    // Address of a till from the network map; false when it has no usable entry.
    std::function<bool(int till, net::Ipv4& address)> tillAddress;
    // Called after a packet was stored (the receive event of the request service).
    std::function<void()> received;
    // Takes a whole datagram on the receiving thread, after the ring is let go: every reply, which wakes
    // the sender waiting for it at once, and the requests `runsHere` picks, which are answered without
    // passing through the request service's threads. Without it every datagram is stored.
    std::function<void(const uint8_t* packet, int size)> direct;
    // Whether a whole request is short work that `direct` runs on the receiving thread (the blocks of
    // a file transfer). It is run there only when no earlier packet of its requester waits in the ring
    // or is in work, so that a requester's packets are still taken in the order they came.
    std::function<bool(const uint8_t* packet, int size)> runsHere;
    // Called from the thread's timer with the milliseconds since the last call (at most 500 apart);
    // true while a request waits for its reply, whose datagram may be sent again before its try ends:
    // the timer then runs every kTickFineMs.
    std::function<bool(int ms)> tick;
  };

  CThreadYQNet();
  ~CThreadYQNet();

  // `YQNetThreadStart`: binds address:port and starts the thread; 0, or the socket error number
  // when the socket cannot be created or bound (logged with its name).
  int Start(net::Ipv4 bindAddress, uint16_t port, bool allowOddPackets, Links links);
  // `YQNetThreadStop`: message 1808 with parameter 2, then up to 3000 ms for the thread to end.
  bool Stop();

  // `YQNetQueuePacket`: a heap copy of the packet (12 + length bytes) joins the transmit queue.
  int QueuePacket(const uint8_t* packet);
  // `YQNetReadPacket`: 1 when the oldest packet was copied to the buffer, else 0. The packet stays in
  // work for `reader` (a packet-processing thread's index, 0 or 1) until that reader's next call.
  int ReadPacket(uint8_t* buffer, int size, int reader = 0);
  // On a thread that waits for its reply: takes the next datagram when it is a reply, which then needs
  // no other thread woken; nothing when it is a request (the network thread's), when the network thread
  // is receiving at the moment or when the socket is closed.
  void ReceiveWaiting();
  // A request began to wait: the timer runs every kTickFineMs from now on, until no request waits.
  void TickFine();
  // `YQNetDiagDump`: appends the ring and the counters to "C:\Tpro\Data\Log\NETDIAG<yyyymmdd>.TXT".
  int DiagDump();

  // Receive counters of the packet-processing threads: requests, replies, others.
  void CountReceived(int thread, uint16_t magic);
  uint16_t Port() const { return port_; }
  bool Stopped() const { return stop_.load(); }

  // The site key's seal of every datagram sent and received; its key is set before Start.
  CPacketSeal& Seal() { return seal_; }

  // For tests of the ring rules.
  CYQNetRing& Ring() { return *ring_; }
  std::mutex& RingLock() { return ringLock_; }

 private:
  void Run();
  void PostMessage(int param);
  void TransmitQueue();
  int Transmit1(const std::vector<uint8_t>& packet);
  int TransmitCounted(const std::vector<uint8_t>& packet);   // Transmit1 and the counters
  // Receives until the socket has nothing more.
  void OnReceive();
  // Receives one datagram under the ring lock: stored in the ring (*stored set), copied to `here`
  // (returns its size) or dropped (0); -1 when the socket has nothing more. `answer`: requests that
  // `runsHere` picks are copied to be run here too.
  int ReceiveOne(uint8_t* here, bool* stored, bool answer);
  // Whether a packet of the requester of `packet` waits in the ring or is in work; under the ring lock.
  bool RequesterPending(const uint8_t* packet) const;
  void LogInvalid(const char* tag, const uint8_t* data, int size);

  std::unique_ptr<CYQNetRing> ring_;
  std::mutex ringLock_;
  // The requester (source and thread, header bytes 2 to 6) of the packet each reader has in work.
  // Under the ring lock.
  struct InWork {
    bool held = false;
    uint8_t requester[5] = {};
  };
  static constexpr int kReaders = 2;
  InWork inWork_[kReaders];
  std::mutex queueLock_;
  std::deque<std::vector<uint8_t>> queue_;
  std::mutex messageLock_;
  bool transmitPending_ = false, stopPending_ = false;

  CPacketSeal seal_;
  net::UdpSocket socket_;
  std::unique_ptr<net::WakeEvent> wake_;
  Links links_;
  std::thread thread_;
  std::mutex endLock_;
  std::condition_variable endCv_;
  bool ended_ = true;
  std::atomic<bool> stop_{false};
  bool blocked_ = false;          // under the queue lock
  bool allowOdd_ = false;
  uint16_t port_ = 0;
  std::atomic<bool> tickFine_{false};

  // Counters of the diagnostic file.
  std::atomic<int> rxProcessed_{0}, tx_{0}, txRequests_{0}, txReplies_{0};
  std::atomic<int> rx_[2][3] = {};
  int lastDumpWrite_ = -1;
  int64_t lastDumpTime_ = 0;
};

// `YQNetErrorName`: what a socket error number means ("address in use", "" for 0) into text, as
// brenlo::net::SocketErrorText; returns the code.
int YQNetErrorName(std::string& text, int code);

}  // namespace brenlo::network
