#include "till/network/ThreadYQNet.h"

#include <chrono>
#include <ctime>
#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/SocketError.h"
#include "platform/paths/Paths.h"
#include "platform/process/ThreadPriority.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"

namespace brenlo::network {

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int YQNetErrorName(std::string& text, int code) {
  text = net::SocketErrorText(code);
  return code;
}

CThreadYQNet::CThreadYQNet() : ring_(std::make_unique<CYQNetRing>()), wake_(std::make_unique<net::WakeEvent>()) {}

CThreadYQNet::~CThreadYQNet() {
  Stop();
}

int CThreadYQNet::Start(net::Ipv4 bindAddress, uint16_t port, bool allowOddPackets, Links links) {
  links_ = std::move(links);
  allowOdd_ = allowOddPackets;
  port_ = port;
  rxProcessed_ = tx_ = txRequests_ = txReplies_ = 0;
  for (auto& t : rx_)
    for (auto& c : t) c = 0;
  {
    std::lock_guard<std::mutex> hold(ringLock_);
    ring_->Reset();
    for (InWork& work : inWork_) work.held = false;
    int error = socket_.Open(bindAddress, port);
    if (error != 0) {
      std::string name;
      YQNetErrorName(name, error);
      LogPrintf("CThreadYQNet::InitInstance socket %s:%d: %s", net::FormatIpv4(bindAddress).c_str(), port,
                name.c_str());
      return error;
    }
    if (port == 0) port_ = socket_.LocalPort();
  }
  stop_ = false;
  blocked_ = false;
  {
    std::lock_guard<std::mutex> hold(messageLock_);
    transmitPending_ = stopPending_ = false;
  }
  {
    std::lock_guard<std::mutex> hold(endLock_);
    ended_ = false;
  }
  thread_ = std::thread([this] { Run(); });
  return 0;
}

bool CThreadYQNet::Stop() {
  if (!thread_.joinable()) return true;
  PostMessage(2);
  std::unique_lock<std::mutex> hold(endLock_);
  bool ended = endCv_.wait_for(hold, std::chrono::milliseconds(3000), [this] { return ended_; });
  hold.unlock();
  if (ended)
    thread_.join();
  else
    thread_.detach();   // it ends on its own once its wait returns; its object stays
  return ended;
}

void CThreadYQNet::TickFine() {
  if (!tickFine_.exchange(true)) wake_->Signal();
}

void CThreadYQNet::PostMessage(int param) {
  {
    std::lock_guard<std::mutex> hold(messageLock_);
    if (param == 1) transmitPending_ = true;
    if (param == 2) stopPending_ = true;
  }
  wake_->Signal();
}

int CThreadYQNet::QueuePacket(const uint8_t* packet) {
  const int size = kPktHeaderSize + GetU16(packet + 9);
  {
    std::lock_guard<std::mutex> hold(queueLock_);
    // With nothing waiting before it the packet leaves at once from the calling thread (the socket
    // never blocks); otherwise it joins the queue behind the others and the network thread sends it.
    if (queue_.empty() && !blocked_ && !stop_ && socket_.IsOpen()) {
      const std::vector<uint8_t> copy(packet, packet + size);
      if (TransmitCounted(copy) != -1 || !blocked_) return 1;
    }
    queue_.emplace_back(packet, packet + size);
  }
  PostMessage(1);
  return 1;
}

int CThreadYQNet::TransmitCounted(const std::vector<uint8_t>& packet) {
  const int sent = Transmit1(packet);
  if (sent >= 0) {
    ++tx_;
    const uint16_t magic = GetU16(packet.data());
    if (magic == kMagicRequest) ++txRequests_;
    if (magic == kMagicReply) ++txReplies_;
  }
  return sent;
}

int CThreadYQNet::ReadPacket(uint8_t* buffer, int size, int reader) {
  std::lock_guard<std::mutex> hold(ringLock_);
  InWork& work = inWork_[reader & 1];
  work.held = false;
  if (stop_ || ring_->Empty()) return 0;
  std::memcpy(work.requester, ring_->At(ring_->ReadPos()) + 2, sizeof work.requester);
  bool copied = false;
  ring_->Read(buffer, size, &copied);
  work.held = copied;
  ++rxProcessed_;
  return copied ? 1 : 0;
}

bool CThreadYQNet::RequesterPending(const uint8_t* packet) const {
  const uint8_t* requester = packet + 2;
  for (const InWork& work : inWork_)
    if (work.held && std::memcmp(work.requester, requester, sizeof work.requester) == 0) return true;
  for (int at = ring_->ReadPos(); at != ring_->WritePos();) {
    const uint8_t* p = ring_->At(at);
    if (std::memcmp(p + 2, requester, sizeof InWork::requester) == 0) return true;
    at = CYQNetRing::Next(at, kPktHeaderSize + GetU16(p + 9));
  }
  return false;
}

void CThreadYQNet::CountReceived(int thread, uint16_t magic) {
  const int kind = magic == kMagicRequest ? 0 : magic == kMagicReply ? 1 : 2;
  ++rx_[thread & 1][kind];
}

void CThreadYQNet::Run() {
  RegThread("ThreadYQNet");
  // This thread answers the other tills and hands each reply to the thread waiting for it, a few
  // microseconds at a time. In short slices it runs as soon as a datagram wakes it; on a loaded machine
  // it would otherwise wait behind busy programs for their slices, and a file transfer with it at each
  // block. Refused, it keeps the system's slice.
  constexpr int kSliceUs = 100;
  process::ThreadShortSlicesSet(kSliceUs);
  net::Poller poller;
  poller.Add(wake_->Fd(), net::Poller::kReadable);
  poller.Add(socket_.Fd(), net::Poller::kReadable);
  bool watchingWrite = false;
  int64_t lastTick = SteadyMs();
  std::vector<net::Poller::Ready> ready;
  for (;;) {
    const int step = tickFine_ ? kTickFineMs : kTickMaxMs;
    const int64_t since = SteadyMs() - lastTick;
    poller.Wait(since >= 0 && since < step ? static_cast<int>(step - since) : 0, ready);
    bool transmit = false, stop = false;
    for (const net::Poller::Ready& r : ready) {
      if (r.fd == wake_->Fd()) {
        wake_->Drain();
        std::lock_guard<std::mutex> hold(messageLock_);
        transmit = transmitPending_;
        stop = stopPending_;
        transmitPending_ = false;
      } else {
        if (r.events & net::Poller::kReadable) OnReceive();
        if (r.events & net::Poller::kWritable) {
          std::lock_guard<std::mutex> hold(queueLock_);
          blocked_ = false;   // ready to send again
          transmit = true;
        }
      }
    }
    if (stop) break;
    if (transmit) TransmitQueue();
    bool blocked = false;
    {
      std::lock_guard<std::mutex> hold(queueLock_);
      blocked = blocked_;
    }
    if (blocked != watchingWrite) {
      watchingWrite = blocked;
      poller.Modify(socket_.Fd(), net::Poller::kReadable | (watchingWrite ? uint32_t{net::Poller::kWritable} : 0u));
    }
    const int64_t now = SteadyMs();
    int64_t elapsed = now - lastTick;
    if (elapsed >= (tickFine_ ? kTickFineMs : kTickMaxMs) || elapsed < 0) {
      lastTick = now;
      if (elapsed > 10000 || elapsed < 0) elapsed = 0;   // a stalled or reset clock ages nothing
      // Cleared before the tick looks, so that a request that begins to wait meanwhile (TickFine) is
      // either seen by the tick or sets the fine step itself.
      tickFine_ = false;
      if (links_.tick && links_.tick(static_cast<int>(elapsed))) tickFine_ = true;
    }
  }
  // Stopping: nothing is sent, stored or read any more; queued packets stay unsent.
  stop_ = true;
  {
    std::lock_guard<std::mutex> queue(queueLock_);
    std::lock_guard<std::mutex> ring(ringLock_);
    socket_.Close();
  }
  UnregThread();
  std::lock_guard<std::mutex> hold(endLock_);
  ended_ = true;
  endCv_.notify_all();
}

void CThreadYQNet::TransmitQueue() {
  std::lock_guard<std::mutex> hold(queueLock_);
  while (!queue_.empty() && !blocked_) {
    if (stop_) return;
    const int sent = TransmitCounted(queue_.front());
    if (sent == -1 && blocked_) break;   // tried again once the socket can send
    // A packet that failed with another error is dropped rather than left at the head, where it
    // would hold back every packet behind it; the requester's next try sends it again.
    queue_.pop_front();
  }
}

int CThreadYQNet::Transmit1(const std::vector<uint8_t>& packet) {
  if (stop_) return 0;
  const YQNetPktHeader h = DecodeHeader(packet.data());
  net::Ipv4 address = 0;
  if (!links_.tillAddress || !links_.tillAddress(h.destination, address)) return 0;
  int size = static_cast<int>(packet.size());
  uint8_t data[kDatagramMax + 1];
  std::memcpy(data, packet.data(), static_cast<size_t>(size));
  if (!allowOdd_ && (size & 1)) data[size++] = 0;
  size = seal_.Seal(data, size);
  int error = 0;
  const int sent = socket_.SendTo(data, static_cast<size_t>(size), address, port_, &error);
  if (sent < 0) {
    if (error == net::kWsaEwouldblock) {
      blocked_ = true;
      return -1;
    }
    blocked_ = false;
    std::string name;
    YQNetErrorName(name, error);
    LogPrintf("CThreadYQNet::CSockNet::Transmit1: %s to %d, seq=%d tid=%08x", name.c_str(),
              h.destination, h.sequence, h.thread);
    return -1;
  }
  if (sent < size)
    LogPrintf("CThreadYQNet::CSockNet::Transmit1: %d/%d sent to %d, seq=%d tid=%08x", sent, size, h.destination,
              h.sequence, h.thread);
  blocked_ = false;
  return sent;
}

void CThreadYQNet::LogInvalid(const char* tag, const uint8_t* data, int size) {
  std::string bytes;
  for (int i = 0; i < size && i < 20; ++i) bytes += text::Format("%02X ", data[i]);
  LogPrintf("RXLogit %s: Invalid Packet %s", tag, bytes.c_str());
}

void CThreadYQNet::ReceiveWaiting() {
  // A reply alone is taken here, one a look, so that a sender whose reply came stops looking; a request
  // is left to the network thread, the one reader of requests, which answers or stores each in the
  // order its requester sent them. The look and the take are one step under the ring lock, which the
  // network thread receives under too.
  uint8_t here[kPktMaxSize];
  bool stored = false;
  int size = -1;
  {
    std::unique_lock<std::mutex> hold(ringLock_, std::try_to_lock);
    if (!hold.owns_lock() || stop_ || !socket_.IsOpen()) return;
    uint8_t head[2];
    int error = 0;
    if (socket_.Peek(head, sizeof head, &error) != static_cast<int>(sizeof head) || GetU16(head) != kMagicReply)
      return;
    size = ReceiveOne(here, &stored, false);
  }
  if (stored && links_.received) links_.received();
  if (size > 0) links_.direct(here, size);
}

void CThreadYQNet::OnReceive() {
  // One datagram at a time, so that a datagram taken here is done before the next one is looked at;
  // the packet-processing threads are woken before it, for what was stored ahead of it.
  uint8_t here[kPktMaxSize];
  bool stored = false;
  for (;;) {
    int size = 0;
    {
      std::lock_guard<std::mutex> hold(ringLock_);
      size = stop_ || !socket_.IsOpen() ? -1 : ReceiveOne(here, &stored, true);
    }
    if (size == 0) continue;
    if (stored && links_.received) links_.received();
    stored = false;
    if (size < 0) break;
    links_.direct(here, size);
  }
}

int CThreadYQNet::ReceiveOne(uint8_t* here, bool* stored, bool answer) {
  uint8_t* area = ring_->WriteArea();
  net::Ipv4 from = 0;
  uint16_t fromPort = 0;
  int error = 0;
  int n = socket_.ReceiveFrom(area, kDatagramMax, &from, &fromPort, &error);
  if (n < 0) {
    if (error != net::kWsaEwouldblock && error != net::kWsaEintr) {
      std::string name;
      YQNetErrorName(name, error);
      LogPrintf("CThreadYQNet::CSockNet::OnReceive Receive error: %s", name.c_str());
    }
    return -1;
  }
  if (stop_) return 0;
  if (n >= kPktHeaderSize) {
    // A datagram is taken only from the address and port of the till it names as its source.
    const int source = area[2];
    net::Ipv4 expected = 0;
    if (!links_.tillAddress || !links_.tillAddress(source, expected) || expected != from || fromPort != port_) {
      LogPrintf("CThreadYQNet::CSockNet::OnReceive: datagram from %s:%d is not till %d, dropped",
                net::FormatIpv4(from).c_str(), fromPort, source);
      return 0;
    }
  }
  // Only a till that holds the site key speaks to this one: whatever else comes is dropped here,
  // before anything reads it.
  std::string why;
  const int carried = seal_.Open(area, n, &why);
  if (carried < 0) {
    seal_.LogRefused(n >= kPktHeaderSize ? area[2] : 0, net::FormatIpv4(from), why);
    return 0;
  }
  n = carried;
  const int size = n >= kPktHeaderSize ? kPktHeaderSize + GetU16(area + 9) : 0;
  if (links_.direct && size > 0 && size <= n) {
    const uint16_t magic = GetU16(area);
    if (magic == kMagicReply ||
        (answer && magic == kMagicRequest && links_.runsHere && links_.runsHere(area, size) &&
         !RequesterPending(area))) {
      std::memcpy(here, area, static_cast<size_t>(size));
      return size;
    }
  }
  switch (ring_->Commit(n)) {
    case CYQNetRing::Store::kShortL1: LogInvalid("L1", area, n); break;
    case CYQNetRing::Store::kShortL2: LogInvalid("L2", area, n); break;
    case CYQNetRing::Store::kFull: LogPrintf("CThreadYQNet::CSockNet::OnReceive: Buffer full!"); break;
    case CYQNetRing::Store::kStored: *stored = true; break;
  }
  return 0;
}

int CThreadYQNet::DiagDump() {
  const std::time_t now = std::time(nullptr);
  int write = 0;
  {
    std::lock_guard<std::mutex> hold(ringLock_);
    write = ring_->WritePos();
  }
  if (lastDumpWrite_ != -1 && write == lastDumpWrite_ && now - lastDumpTime_ < 10) return 0;
  lastDumpWrite_ = write;
  lastDumpTime_ = now;
  std::string head, packets;
  {
    std::lock_guard<std::mutex> hold(ringLock_);
    if (stop_) return 0;
    int waiting = 0;
    for (int at = ring_->ReadPos(); at != ring_->WritePos();) {
      const YQNetPktHeader h = DecodeHeader(ring_->At(at));
      packets += text::Format("%08x %08x ", at, ring_->WritePos());
      if (h.magic == kMagicRequest)
        packets += "S";
      else if (h.magic == kMagicReply)
        packets += "R";
      else
        packets += text::Format("?%04x", h.magic);
      packets += text::Format(" %03d %08x %03d %03d %05d %02x", h.source, h.thread, h.destination, h.sequence,
                              h.length, h.status);
      if (h.length > 12) packets += text::Format(": %d", GetU16(ring_->At(at) + kPktHeaderSize));
      packets += "\n";
      ++waiting;
      at = CYQNetRing::Next(at, kPktHeaderSize + h.length);
    }
    std::tm t{};
    localtime_r(&now, &t);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d/%m/%Y %H:%M:%S", &t);
    head = text::Format("%s %08x %08x %08x %d RX processed, %d Packets waiting\n", stamp,
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(ring_->At(0))), ring_->WritePos(),
                        ring_->ReadPos(), rxProcessed_.load(), waiting);
  }
  if (rxProcessed_ != 0)
    head += text::Format("  RX-S=%d,%d RX-R=%d,%d RX-X=%d,%d\n", rx_[0][0].load(), rx_[1][0].load(), rx_[0][1].load(),
                         rx_[1][1].load(), rx_[0][2].load(), rx_[1][2].load());
  if (tx_ != 0) head += text::Format("  TX=%d, TX-S=%d, TX-R=%d\n", tx_.load(), txRequests_.load(), txReplies_.load());
  rxProcessed_ = tx_ = txRequests_ = txReplies_ = 0;
  for (auto& t : rx_)
    for (auto& c : t) c = 0;
  std::tm t{};
  localtime_r(&now, &t);
  char day[16];
  std::strftime(day, sizeof day, "%Y%m%d", &t);
  const std::string path = paths::Map(text::Format("C:\\Tpro\\Data\\Log\\NETDIAG%s.TXT", day));
  text::TextFileWriter out;
  if (path.empty() || !out.Open(path, true)) return 0;
  out.Printf("%s%s", head.c_str(), packets.c_str());
  return out.Close() ? 1 : 0;
}

}  // namespace brenlo::network
