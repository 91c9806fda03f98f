/*
 * Exchanges UDP datagrams with the hand-held devices in both directions. ThreadRx checks what
 * arrives and queues it; ThreadMon empties the queue, runs requests through ExtProcess and answers
 * them, and passes replies on to a waiting Send. Each device has a partner entry whose pkt holds
 * the last reply made for it, and which also takes in the device's own reply to a Send. queueLock_
 * guards the queue and its signal, partnerLock_ the partners and the reply signal. Start opens the
 * sockets before it launches the threads, and Stop waits for the threads before it drops the
 * sockets.
 */
#include "till/tables/handheld/ExtTransport.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/net/Poller.h"
#include "platform/net/UdpSocket.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/opdb/TillVars.h"
#include "till/tables/handheld/ExtProcess.h"
#include "till/transaction/LeBytes.h"

namespace {

using brenlo::le::Get;
using brenlo::le::Put;

bool MarkIs(const uint8_t* p, const char* mark) { return p[1] == mark[0] && p[2] == mark[1]; }

// Waits for the thread's end flag at most ms, then joins it, or leaves it to end on its own.
void EndThread(std::thread& t, std::atomic<bool>& ended, int ms) {
  if (!t.joinable()) return;
  // Looks at the flag every 10 ms; a join straight away would block for as long as the thread
  // runs.
  for (int waited = 0; !ended && waited < ms; waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (ended) t.join();
  else t.detach();
}

// The header, prepared as the reply to a request (or to the device's test entry).
void PrepareReply(uint8_t* reply, const char* mark, uint16_t source, uint16_t destination, uint16_t sequence) {
  reply[0] = 2;
  reply[1] = static_cast<uint8_t>(mark[0]);
  reply[2] = static_cast<uint8_t>(mark[1]);
  Put<uint16_t>(reply + 3, source);
  Put<uint16_t>(reply + 5, destination);
  Put<uint16_t>(reply + 7, sequence);
  Put<uint16_t>(reply + 9, 0);
  reply[11] = 0;
}

}  // namespace

CYQExtTransport& ExtTransport() {
  // Built at the first call and destroyed at program exit, where the destructor runs Stop.
  static CYQExtTransport transport;
  return transport;
}

CYQExtTransport::CYQExtTransport() { partners_.rehash(317); }

CYQExtTransport::~CYQExtTransport() { Stop(); }

// Gives the port really bound, which matters when Start was told port 0 and the system picked one;
// 0 when no socket is open.
int CYQExtTransport::ListenPort() const { return rxSocket_ && rxSocket_->IsOpen() ? rxSocket_->LocalPort() : 0; }

// Returns an empty string for a datagram to accept, else the text to log. The size is tested first
// because every later test reads the header.
std::string CYQExtTransport::CheckDatagram(const uint8_t* data, int size, uint16_t ownId) {
  const int payload = size - kHeader;
  if (payload < 0 || payload > kMaxPayload)
    return brenlo::text::Format("CYQExtTransport: invalid packet length %d", size);
  // A claim smaller than the payload is accepted: with 20 bytes received and 10 claimed, ThreadRx
  // keeps the header and 10 bytes.
  const int claimed = Get<uint16_t>(data + 9);
  if ((data[0] != 1 && data[0] != 2) || (!MarkIs(data, "Y3") && !MarkIs(data, "K1")) || claimed > kMaxPayload) {
    std::string bytes;
    for (int i = 0; i < kHeader; ++i) bytes += brenlo::text::Format(i ? " %02X" : "%02X", data[i]);
    return "CYQExtTransport bad pkt: " + bytes;
  }
  // A length field that claims more than the datagram holds would have the processing read what never
  // came: it is refused as a wrong length.
  if (claimed > payload) return brenlo::text::Format("CYQExtTransport: invalid packet length %d", size);
  if (data[11] != 0) return brenlo::text::Format("CYQExtTransport: code dst %d", data[11]);
  const int destination = Get<uint16_t>(data + 5);
  if (destination != ownId) return brenlo::text::Format("CYQExtTransport: incorrect dst %d", destination);
  return std::string();
}

// Items are parted by commas, semicolons or blanks, each a device number with an optional
// "@address". "5;7@X" admits device 5 from anywhere and device 7 from X alone.
bool CYQExtTransport::DeviceAllowed(const std::string& list, uint16_t device, const std::string& address) {
  std::string items = list;
  for (char& c : items)
    if (c == ',' || c == ';') c = ' ';
  std::istringstream in(items);
  std::string item;
  bool any = false;
  while (in >> item) {
    any = true;
    const size_t at = item.find('@');
    const std::string id = item.substr(0, at);
    // atoi turns an empty number into 0, so an item such as "@X" would otherwise match device 0.
    if (std::atoi(id.c_str()) != device || id.empty()) continue;
    if (at == std::string::npos || item.substr(at + 1) == address) return true;
  }
  // A list without items admits every device; one with items refuses whatever matched none of
  // them.
  return !any;
}

// Start calls this before the threads exist, because ThreadMon later reads both values without a
// lock. Changed settings take effect at the next start.
void CYQExtTransport::ReadSettings() {
  allowList_.clear();
  IniGetString("KWNET", "HHDEVICES", allowList_);
  int k1 = 0;
  IniGetInt("KWNET", "HHREQUIREK1", &k1);
  requireK1_ = k1 != 0;
}

// A line "M3" sets the own id to 3, and "P12 X" enters device 12 at address X. M lines must come
// before the P lines, whose prepared replies carry the own id.
void CYQExtTransport::ReadTestFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return;
  LogPrintf("CYQExtTransport: test hook file %s read", path.c_str());
  char line[202];
  std::lock_guard<std::mutex> hold(partnerLock_);
  while (std::fgets(line, sizeof line, f)) {
    if (line[0] == 'M') {
      ownId_ = static_cast<uint16_t>(std::atoi(line + 1));
    } else if (line[0] == 'P') {
      int id = 0;
      char address[64] = {};
      // The width of 63 leaves room for the terminator in the 64 bytes.
      if (std::sscanf(line + 1, "%d %63s", &id, address) != 2 || id < 0 || id > 0xFFFF) continue;
      if (partners_.count(static_cast<uint16_t>(id))) continue;
      Cxynetpartner& p = MakePartner(static_cast<uint16_t>(id));
      p.address = address;
      // Until another request replaces this reply, a request from the device with sequence 7777
      // counts as a repeat and gets this empty reply without being processed.
      PrepareReply(p.pkt, "Y3", ownId_, static_cast<uint16_t>(id), 7777);
    }
  }
  std::fclose(f);
}

// The caller must hold partnerLock_ and have checked that the id is not yet entered: an existing
// entry would be replaced and freed. Both proxies start as this till and give way only to stored
// values above 0.
CYQExtTransport::Cxynetpartner& CYQExtTransport::MakePartner(uint16_t id) {
  auto p = std::make_unique<Cxynetpartner>();
  p->id = id;
  p->consoleProxy = p->printProxy = ExtProcess().ThisTill();
  CTillVars vars;
  int32_t v = 0;
  if (vars.GetValue("HHConsolProxy", id, v) && v > 0) p->consoleProxy = v;
  if (vars.GetValue("HHPrintProxy", id, v) && v > 0) p->printProxy = v;
  // The partner lives on the heap, so this reference stays good when the map later grows.
  Cxynetpartner& ref = *p;
  partners_[id] = std::move(p);
  return ref;
}

bool CYQExtTransport::GetPartner(uint16_t device, Cxynetpartner& out) {
  std::lock_guard<std::mutex> hold(partnerLock_);
  auto it = partners_.find(device);
  if (it == partners_.end()) return false;
  // Copied under the lock, so the caller can read it while ThreadMon changes the original.
  out = *it->second;
  return true;
}

bool CYQExtTransport::Launch(std::thread& thread, std::atomic<bool>& ended, const char* name,
                             void (CYQExtTransport::*body)()) {
  // Cleared before the thread exists; cleared later, it could wipe out the end mark of a thread
  // that finished at once. The thread keeps a reference to the flag, which must therefore outlive
  // it.
  ended = false;
  try {
    thread = std::thread([this, &ended, name, body] {
      RegThread(name);
      (this->*body)();
      UnregThread();
      ended = true;
    });
  } catch (...) {
    ended = true;
    return false;
  }
  return true;
}

// Returns 1 when running or already running, 0 when a socket did not open (the reason is in
// lastError_), and a negative code when a thread could not be started.
int CYQExtTransport::Start() {
  if (running_) return 1;
  ReadSettings();
  rxSocket_ = std::make_unique<brenlo::net::UdpSocket>();
  txSocket_ = std::make_unique<brenlo::net::UdpSocket>();
  rxWake_ = std::make_unique<brenlo::net::WakeEvent>();
  brenlo::net::Ipv4 bind = brenlo::net::kAnyAddress;
  // An address that cannot be parsed falls back to listening on all interfaces.
  if (!bindAddress_.empty() && !brenlo::net::ParseIpv4(bindAddress_, bind)) bind = brenlo::net::kAnyAddress;
  int error = txSocket_->Open(brenlo::net::kAnyAddress, 0);
  // A negative listenPort_ stands for kPort, while 0 lets the system choose a port.
  if (!error) error = rxSocket_->Open(bind, static_cast<uint16_t>(listenPort_ < 0 ? kPort : listenPort_));
  if (error) {
    lastError_ = error;
    rxSocket_.reset();
    txSocket_.reset();
    return 0;
  }
  // Room in the socket for a burst of the devices' datagrams while the receive thread takes them in.
  rxSocket_->SetReceiveBuffer(4 << 20);
  // Must come before the threads, since ThreadMon hands requests to ExtProcess as soon as they
  // arrive.
  ExtProcess().Init();
  stop_ = false;
  if (!Launch(rx_, rxEnded_, "CYQExtTransport::ThreadRx", &CYQExtTransport::ThreadRx)) return -2030;
  if (!Launch(mon_, monEnded_, "CYQExtTransport::ThreadMon", &CYQExtTransport::ThreadMon)) {
    // The receive thread already runs and waits without a timeout, so it has to be woken to see
    // stop_.
    stop_ = true;
    rxWake_->Signal();
    EndThread(rx_, rxEnded_, 2000);
    return -2031;
  }
  running_ = true;
  return 1;
}

void CYQExtTransport::Stop() {
  if (!running_) return;
  // Set before the wake-ups below, so that a woken thread finds it.
  stop_ = true;
  {
    std::lock_guard<std::mutex> hold(queueLock_);
    // Changed under queueLock_, so ThreadMon cannot miss it between testing the flag and going to
    // sleep.
    queueSignalled_ = true;
  }
  queueEvent_.notify_all();
  rxWake_->Signal();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EndThread(rx_, rxEnded_, 2000);
  EndThread(mon_, monEnded_, 2000);
  // ThreadRx reads from one socket and ThreadMon sends through the other, so they go after both
  // threads have been waited for.
  rxSocket_.reset();
  txSocket_.reset();
  running_ = false;
}

// Sleeps in the poller with no time limit; a datagram or the wake event gets it out.
void CYQExtTransport::ThreadRx() {
  brenlo::net::Poller poller;
  poller.Add(rxSocket_->Fd(), brenlo::net::Poller::kReadable);
  poller.Add(rxWake_->Fd(), brenlo::net::Poller::kReadable);
  std::vector<brenlo::net::Poller::Ready> ready;
  // Room for a datagram longer than any packet, so that its real size is seen.
  std::vector<uint8_t> buffer(65536);
  while (!stop_) {
    if (!poller.Wait(-1, ready)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      continue;
    }
    if (stop_) break;
    // One wake-up may stand for many datagrams, so the socket is read until none is left.
    for (;;) {
      brenlo::net::Ipv4 from = 0;
      uint16_t fromPort = 0;
      int error = 0;
      const int n = rxSocket_->ReceiveFrom(buffer.data(), buffer.size(), &from, &fromPort, &error);
      if (n < 0) {
        if (error == 10035) break;   // none waits
        LogPrintf("CYQExtTransport::ThreadRx error %d", error);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        break;
      }
      const std::string refusal = CheckDatagram(buffer.data(), n, ownId_);
      if (!refusal.empty()) {
        LogPrintf("%s", refusal.c_str());
        ++dropped_;
        continue;
      }
      Cxynetpktaddr packet;
      // Cut to the claimed length, which CheckDatagram has found to lie within the datagram.
      packet.pkt.assign(buffer.begin(), buffer.begin() + kHeader + Get<uint16_t>(buffer.data() + 9));
      packet.address = brenlo::net::FormatIpv4(from);
      {
        std::lock_guard<std::mutex> hold(queueLock_);
        // When the queue is full the newest datagram is lost, and those already waiting keep their
        // place.
        if (queue_.size() >= kQueueCap) {
          LogPrintf("CYQExtTransport: queue full (%zu), a datagram from %s dropped", queue_.size(),
                    packet.address.c_str());
          ++dropped_;
          continue;
        }
        queue_.push_back(std::move(packet));
        queueSignalled_ = true;
      }
      // Notified after the lock is released, so the woken thread need not wait for it.
      queueEvent_.notify_one();
    }
  }
}

void CYQExtTransport::ThreadMon() {
  while (!stop_) {
    std::deque<Cxynetpktaddr> taken;
    {
      std::unique_lock<std::mutex> hold(queueLock_);
      // The flag keeps a signal that came while the last batch was being handled. The one-second
      // limit lets stop_ be looked at even without a signal.
      queueEvent_.wait_for(hold, std::chrono::milliseconds(1000), [this] { return queueSignalled_; });
      queueSignalled_ = false;
      // Taking the whole queue at once keeps the lock short, and ThreadRx can go on queueing while
      // requests are processed.
      taken.swap(queue_);
    }
    // Every datagram that waits is handled at each wake-up, in order of arrival.
    for (Cxynetpktaddr& packet : taken) {
      if (stop_) break;
      Handle(packet);
    }
  }
  // What is still queued is dropped at the end, and so are the partners: after a restart a device
  // is entered afresh, with its proxies read again.
  std::lock_guard<std::mutex> hold(queueLock_);
  queue_.clear();
  std::lock_guard<std::mutex> partners(partnerLock_);
  partners_.clear();
}

void CYQExtTransport::Handle(Cxynetpktaddr& packet) {
  // CheckDatagram lets through only 1 and 2 as the first byte, so anything else here is a reply.
  if (packet.pkt[0] == 1) HandleRequest(packet);
  else HandleReply(packet);
}

void CYQExtTransport::HandleRequest(Cxynetpktaddr& packet) {
  uint8_t* request = packet.pkt.data();
  const uint16_t device = Get<uint16_t>(request + 3);
  const uint16_t sequence = Get<uint16_t>(request + 7);
  const bool k1 = MarkIs(request, "K1");
  // Both refusals come before any partner is made, so a refused device leaves no entry behind and
  // gets no answer.
  if (!DeviceAllowed(allowList_, device, packet.address)) {
    LogPrintf("CYQExtTransport: device %d at %s is not in HHDEVICES: dropped", device, packet.address.c_str());
    ++dropped_;
    return;
  }
  if (requireK1_ && !k1) {
    LogPrintf("CYQExtTransport: device %d sent a plain request with HHREQUIREK1 set: dropped", device);
    ++dropped_;
    return;
  }
  // Held through processing and sending. The mutex is not recursive, so nothing called from
  // ProcessIn on this thread may use GetPartner or Send, which lock it too.
  std::lock_guard<std::mutex> hold(partnerLock_);
  auto it = partners_.find(device);
  // The sequence of the last reply marks a repeat. If the reply to request 41 is lost and the
  // device sends 41 again, it gets the stored reply and the request is not carried out twice.
  // Sequence 0 is never taken as a repeat.
  if (it != partners_.end() && sequence != 0 && sequence == Get<uint16_t>(it->second->pkt + 7)) {
    Cxynetpartner& p = *it->second;
    p.address = packet.address;
    SendPacket(p.pkt, kHeader + Get<uint16_t>(p.pkt + 9), p.address, "CYQExtTransport::ThreadMon error %d");
    return;
  }
  Cxynetpartner& p = it != partners_.end() ? *it->second : MakePartner(device);
  // Written before processing, since ProcessIn works on this prepared reply. It swaps the
  // request's two ids and answers with the same mark.
  PrepareReply(p.pkt, k1 ? "K1" : "Y3", Get<uint16_t>(request + 5), device, sequence);
  p.address = packet.address;
  p.enciphered = k1;
  if (k1) {
    const int plain = crypto_.Decrypt(request + kHeader, Get<uint16_t>(request + 9));
    // The header must carry the deciphered length, because ProcessIn gets the request without a
    // separate size.
    Put<uint16_t>(request + 9, static_cast<uint16_t>(plain));
  }
  ExtProcess().ProcessIn(request, p);
  ++processed_;
  // An empty reply stays empty on an enciphered link too.
  if (k1 && Get<uint16_t>(p.pkt + 9)) {
    int length = Get<uint16_t>(p.pkt + 9);
    length = crypto_.Encrypt(p.pkt + kHeader, length, kMaxPayload);
    // The enciphered length stays in the stored header, so a repeat is sent again just as it is,
    // without enciphering it twice.
    Put<uint16_t>(p.pkt + 9, static_cast<uint16_t>(length));
  }
  SendPacket(p.pkt, kHeader + Get<uint16_t>(p.pkt + 9), p.address, "CYQExtTransport::ThreadMon error %d");
}

void CYQExtTransport::HandleReply(Cxynetpktaddr& packet) {
  const uint8_t* reply = packet.pkt.data();
  std::lock_guard<std::mutex> hold(partnerLock_);
  auto it = partners_.find(Get<uint16_t>(reply + 3));
  // A reply counts only while its sequence is the current one. One that arrives after its Send
  // gave up finds the counter moved on and is dropped without a log line.
  if (it == partners_.end() || Get<uint16_t>(reply + 7) != it->second->sendCounter) return;
  std::memcpy(it->second->pkt, reply, packet.pkt.size());
  replySignalled_ = true;
  replyEvent_.notify_all();
}

// Logs a failure and pauses, but does not tell the caller. errorText must hold one %d; a bad
// address is logged with error 0. Packets go to DevicePort(), whatever port the device sent from.
void CYQExtTransport::SendPacket(const uint8_t* packet, int size, const std::string& address, const char* errorText) {
  brenlo::net::Ipv4 to = 0;
  int error = 0;
  if (!txSocket_ || !brenlo::net::ParseIpv4(address, to) ||
      txSocket_->SendTo(packet, static_cast<size_t>(size), to, static_cast<uint16_t>(DevicePort()), &error) < 0) {
    LogPrintf(errorText, error);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
}

// Returns 1 with the reply, or 0 with the reason in lastError_. *replySize is the room in reply on
// entry and the reply's length on success. Blocks for up to three waits of tryMs and depends on
// ThreadMon to take in the reply, so it must not be called from that thread.
int CYQExtTransport::Send(uint16_t device, const uint8_t* data, int length, int* replyCode, uint8_t* reply,
                          int* replySize, int tryMs) {
  uint8_t packet[kMaxPacket];
  std::string address;
  {
    std::lock_guard<std::mutex> hold(partnerLock_);
    auto it = partners_.find(device);
    if (it == partners_.end()) {
      lastError_ = kErrUnknown;
      return 0;
    }
    Cxynetpartner& p = *it->second;
    // One exchange at a time for each device, as they would share the counter and the reply
    // buffer.
    if (p.busy) {
      lastError_ = kErrBusy;
      return 0;
    }
    if (length < 0 || length > kMaxPayload) {
      lastError_ = kErrTooLong;
      return 0;
    }
    packet[0] = 1;
    packet[1] = 'Y';
    packet[2] = '3';
    Put<uint16_t>(packet + 3, ownId_);
    Put<uint16_t>(packet + 5, device);
    // All three tries carry the same sequence, so a late reply to the first still answers the
    // third.
    Put<uint16_t>(packet + 7, p.sendCounter);
    Put<uint16_t>(packet + 9, static_cast<uint16_t>(length));
    packet[11] = 0;
    if (length) std::memcpy(packet + kHeader, data, static_cast<size_t>(length));
    address = p.address;
    p.busy = true;
    // Cleared before the first packet leaves, so that even a very quick reply is not wiped out.
    replySignalled_ = false;
  }
  bool answered = false;
  for (int attempt = 1; attempt <= 3 && !answered; ++attempt) {
    brenlo::net::Ipv4 to = 0;
    int error = 0;
    if (!txSocket_ || !brenlo::net::ParseIpv4(address, to) ||
        txSocket_->SendTo(packet, static_cast<size_t>(kHeader + length), to, static_cast<uint16_t>(DevicePort()),
                          &error) < 0) {
      LogPrintf("CYQExtTransport::Send error %d", error);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      // A failed send uses up one of the three tries.
      continue;
    }
    std::unique_lock<std::mutex> hold(partnerLock_);
    // The wait releases partnerLock_, which HandleReply needs to store the reply. A reply that
    // came before the wait began is seen at once through the flag.
    answered = replyEvent_.wait_for(hold, std::chrono::milliseconds(tryMs), [this] { return replySignalled_; });
    if (!answered) LogPrintf("CYQExtTransport::Send %d timeout %d", device, attempt);
  }
  std::lock_guard<std::mutex> hold(partnerLock_);
  int result = 0;
  // Looked up anew, because ThreadMon clears the partners when it ends and the earlier reference
  // may be gone.
  auto it = partners_.find(device);
  if (it == partners_.end()) {
    lastError_ = kErrUnknown;
    return 0;
  }
  Cxynetpartner& p = *it->second;
  if (answered) {
    const int got = Get<uint16_t>(p.pkt + 9);
    // With room for 100 bytes and a reply of 120, nothing is copied and the call fails, leaving
    // *replySize unchanged.
    if (got > *replySize) {
      lastError_ = kErrReplyTooLong;
    } else {
      *replyCode = p.pkt[11];
      *replySize = got;
      if (got) std::memcpy(reply, p.pkt + kHeader, static_cast<size_t>(got));
      result = 1;
    }
  } else {
    lastError_ = 1460;   // ERROR_TIMEOUT: three tries unanswered
  }
  // Advanced after failures too, so that a reply still under way cannot be taken for the answer to
  // the next Send.
  ++p.sendCounter;
  p.busy = false;
  return result;
}
