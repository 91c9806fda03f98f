// The request service: start and stop, the packet-processing threads, replies to waiting senders,
// requests run once per partner and sequence, ageing of waits and partners, the handler table.
#include "till/network/YQNet.h"

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/crypto/Hmac.h"
#include "platform/file/FileMeta.h"
#include "platform/net/Resolve.h"
#include "platform/net/UdpSocket.h"
#include "platform/text/Text.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/TillStatus.h"
#include "till/network/YQNetPartner.h"
#include "till/network/YQNetSender.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/base/NetMap.h"

namespace brenlo::network {

namespace {

constexpr int kPartnerIdleMaxMs = 600000;   // ten minutes
constexpr int kPartnerAgeStepMs = 60000;

// Whether a request's sequence number comes before the partner's last one: within the half of the
// cycle 1..255 behind it; 0, a sender's first request, is behind every other.
bool SequenceBehind(uint8_t sequence, uint8_t last) {
  if (sequence == 0 || last == 0) return sequence == 0 && last != 0;
  const int distance = (last - sequence + 255) % 255;
  return distance >= 1 && distance <= 127;
}

uint64_t PartnerKey(uint16_t source, uint32_t thread) { return (static_cast<uint64_t>(source) << 32) | thread; }

// The commands answered on the thread that receives them: a file transfer's open and each of its
// blocks, and the plain echo, are a short open, read or write that waits for no other thread or till,
// and a transfer is a round trip per step: handed to a request thread, each open would wait for that
// thread's wake as well.
bool RunsOnReceipt(uint16_t code) {
  return code == YQCMD_NEXTBLOCK || code == YQCMD_PUTBLOCK || code == YQCMD_ECHO || code == YQCMD_OPENREAD ||
         code == YQCMD_OPENREAD_F || code == YQCMD_OPENWRITE || code == YQCMD_OPENWRITE_F;
}

int IniInt(const char* key, int fallback) {
  int v = fallback;
  IniGetInt(nullptr, key, &v);
  return v;
}

}  // namespace

void CPartner::CloseTransfer() {
  if (file) std::fclose(file);
  file = nullptr;
  if (writing && !tempName.empty()) file::FileRemove(tempName);
  writing = false;
  tempName.clear();
  if (putSlots) putSlots->Give(source);
  putSlots = nullptr;
  transferIdleMs = 0;
}

CYQNet::CYQNet() = default;

CYQNet::~CYQNet() { Stop(); }

uint32_t CYQNet::CallerId() {
  // Ids are unique within this run and start at a random base, so a restarted till does not reuse
  // the ids of its last run and get a partner's cached reply to an old request.
  static std::atomic<uint32_t> next{[] {
    std::random_device rd;
    uint32_t base = rd() ^ static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return base | 1u;
  }()};
  thread_local uint32_t id = 0;
  while (id == 0) id = next.fetch_add(1);
  return id;
}

bool CYQNet::IsMaster() const { return till_ != 0 && MasterTill() == till_; }

bool CYQNet::TillAddress(int till, net::Ipv4& address) {
  if (till < 0 || till > 255) return false;
  std::lock_guard<std::mutex> hold(addressLock_);
  if (!addressKnown_[till]) {
    std::string entry;
    if (options_.mapEntry) {
      entry = options_.mapEntry(till);
    } else if (const char* e = NetMapEntry(till)) {
      entry = e;
    }
    if (entry.empty()) return false;
    if (!net::ParseIpv4(entry, addresses_[till])) {
      std::vector<std::string> found;   // a computer name in the map
      if (!net::LookupIPv4(entry, found) || found.empty() || !net::ParseIpv4(found[0], addresses_[till])) return false;
    }
    addressKnown_[till] = true;
  }
  address = addresses_[till];
  return true;
}

int CYQNet::Start() {
  Options options;
  // A whole site of tills, or a test, on one machine may move every till to another port.
  if (const char* port = std::getenv("BRENLO_NETPORT"); port && *port)
    options.port = static_cast<uint16_t>(std::atoi(port));
  return Start(options);
}

std::string CYQNet::SettingsSiteKey(std::string* why) {
  // Every way out returns `key` itself (empty when there is none), so that it is built in place: a
  // moved 32-byte string makes g++ 12 report reads past it that cannot happen.
  std::string hex, key;
  if (IniGetString(kSiteKeySection, kSiteKeyName, hex) != 0 || hex.empty()) {
    if (why) *why = text::Format("no site key ([%s] %s) in %s", kSiteKeySection, kSiteKeyName, TillSettingsPath().c_str());
    return key;
  }
  if (!crypto::KeyFromHex(hex, key) || key.size() != 32) {
    if (why)
      *why = text::Format("the site key ([%s] %s) in %s is not 64 hexadecimal digits", kSiteKeySection, kSiteKeyName,
                          TillSettingsPath().c_str());
    key.clear();
  }
  return key;
}

std::string CYQNet::SiteKey(std::string* why) {
  if (options_.siteKey.empty()) return SettingsSiteKey(why);
  if (options_.siteKey.size() == 32) return options_.siteKey;
  *why = "the site key given is not 32 bytes";
  return {};
}

int CYQNet::MapTills() {
  int tills = 0;
  for (int t = 1; t <= 255; ++t) {
    if (options_.mapEntry ? !options_.mapEntry(t).empty() : NetMapEntry(t) != nullptr) ++tills;
  }
  return tills;
}

int CYQNet::Start(const Options& options) {
  if (running_) return 1;
  options_ = options;
  till_ = options.till ? options.till : g_TillNo;
  startRefusal_.clear();
  std::string why, key = SiteKey(&why);
  const bool fromSettings = options_.siteKey.empty() && !key.empty();
  if (key.empty()) {
    const int tills = MapTills();
    if (tills > 1) {
      startRefusal_ = text::Format("This till does not start on a network of %d tills without the site key: %s. "
                                   "The site's set-up makes the key and hands it to every till with the network map.",
                                   tills, why.c_str());
      LogPrintf("YQNet: %s", startRefusal_.c_str());
      SetThreadError(kNetNoSiteKey);
      return 0;
    }
    // Alone in its map: a key of this run only, which no other till holds.
    key.resize(32);
    crypto::RandomBytes(key.data(), key.size());
    LogPrintf("YQNet: %s; this till is the only one of its network map and speaks to no other", why.c_str());
  }
  // The key's file is for the till's user alone.
  if (fromSettings && file::FileNarrowToOwner(TillSettingsPath()) == 1)
    LogPrintf("YQNet: %s holds the site key and was readable by others, narrowed to its owner",
              TillSettingsPath().c_str());
  net_.Seal().SetKey(key);
  YQNetMasterRetry();
  allowOdd_ = IniInt("ALLOWODDNETPACKET", 0) != 0;
  int threads = IniInt("RXMONTHREADS", 2);
  if (threads < 1 || threads > 2) threads = 2;
  putPre201704_ = IniInt("NETPUTPRE201704", 0);
  timeoutMs_ = g_NetSettings.timeoutMs ? g_NetSettings.timeoutMs : 2000;
  retries_ = g_NetSettings.retries;
  {
    std::lock_guard<std::mutex> hold(addressLock_);
    for (bool& k : addressKnown_) k = false;
  }
  // Several tills of one machine share port 2005, each on its own loopback address.
  net::Ipv4 own = 0, bind = net::kAnyAddress;
  if (TillAddress(till_, own) && net::IsLoopback(own)) bind = own;
  shutdown_ = false;
  CThreadYQNet::Links links;
  links.tillAddress = [this](int till, net::Ipv4& a) { return TillAddress(till, a); };
  links.received = [this] {
    std::lock_guard<std::mutex> hold(receiveLock_);
    receiveSignals_ = 1;
    receiveCv_.notify_one();
  };
  links.direct = [this](const uint8_t* bytes, int size) {
    YQNetPkt_def packet;   // bytes behind the packet read as 0, as in the request service
    std::memcpy(packet.bytes, bytes, static_cast<size_t>(std::min(size, kPktMaxSize)));
    DoMsg(0, packet);
  };
  links.runsHere = [](const uint8_t* bytes, int size) {
    return size >= kPktHeaderSize + 2 && RunsOnReceipt(GetU16(bytes + kPktHeaderSize));
  };
  if (options_.ownTimer)
    links.tick = [this](int ms) {
      const bool waiting = AgeWaiting(ms);
      AgePartners(ms);
      return waiting;
    };
  const int error = net_.Start(bind, options.port, allowOdd_, std::move(links));
  if (error != 0) {
    SetThreadError(error);
    return 0;
  }
  for (int i = 0; i < threads; ++i) monThreads_.emplace_back([this, i] { ThreadNetMon(i); });
  running_ = true;
  return 1;
}

int CYQNet::Stop() {
  if (!running_) return 1;
  shutdown_ = true;
  {
    std::lock_guard<std::recursive_mutex> s(senderLock_);
    std::lock_guard<std::mutex> w(waitingLock_);
    for (uint32_t id : waiting_) {
      auto it = senders_.find(id);
      if (it == senders_.end()) continue;
      it->second->remainingMs = 0;
      it->second->waiting = false;
      it->second->Signal(kNetStoppedWaiting);
    }
    waiting_.clear();
  }
  net_.Stop();
  {
    std::lock_guard<std::mutex> hold(receiveLock_);
    receiveSignals_ = 1;
    receiveCv_.notify_all();
  }
  for (std::thread& t : monThreads_) t.join();
  monThreads_.clear();
  {
    std::lock_guard<std::mutex> hold(partnerLock_);
    partners_.clear();
  }
  // Senders stay until the object goes: a thread may still read its last reply.
  running_ = false;
  return 1;
}

int CYQNet::RegisterHandler(int code, YQNetHandler handler) {
  if (code < 0 || code >= kHandlerCodes) return code;
  std::lock_guard<std::mutex> hold(handlerLock_);
  handlers_[code] = handler;
  return code;
}

void CYQNet::ThreadNetMon(int index) {
  RegThread("YQNet::ThreadNetMon");
  YQNetPkt_def packet;
  while (!shutdown_) {
    if (net_.ReadPacket(packet.bytes, kPktMaxSize, index)) {
      // Bytes behind the packet read as 0, never as bytes of an earlier packet.
      const int size = packet.size();
      std::memset(packet.bytes + size, 0, static_cast<size_t>(kPktMaxSize - size));
      DoMsg(index, packet);
      continue;
    }
    std::unique_lock<std::mutex> hold(receiveLock_);
    receiveCv_.wait_for(hold, std::chrono::milliseconds(500), [this] { return receiveSignals_ != 0 || shutdown_; });
    receiveSignals_ = 0;
  }
  UnregThread();
}

bool CYQNet::AgeWaiting(int ms) {
  if (!options_.ownTimer) agedMs_ += ms;
  std::lock_guard<std::recursive_mutex> s(senderLock_);
  std::lock_guard<std::mutex> w(waitingLock_);
  for (size_t i = 0; i < waiting_.size();) {
    auto it = senders_.find(waiting_[i]);
    if (it == senders_.end()) {
      waiting_.erase(waiting_.begin() + static_cast<long>(i));
      continue;
    }
    CSender& sender = *it->second;
    sender.remainingMs -= ms;
    if (sender.remainingMs <= 0) {
      sender.remainingMs = 0;
      sender.waiting = false;
      waiting_.erase(waiting_.begin() + static_cast<long>(i));
      sender.Signal(kNetNoReply);
      continue;
    }
    sender.resendMs -= ms;
    if (sender.resendMs <= 0) {
      // Lost on the way, or its reply was: the same datagram again (the same sequence number).
      sender.resendStepMs = CRoundTrip::Next(sender.resendStepMs);
      sender.resendMs = sender.resendStepMs;
      ++sender.resends;
      ++resendsTotal_;
      net_.QueuePacket(sender.request.bytes);
    }
    ++i;
  }
  return !waiting_.empty();
}

int64_t CYQNet::ClockMs() const {
  if (!options_.ownTimer) return agedMs_.load();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CYQNet::AgePartners(int ms) {
  std::lock_guard<std::mutex> hold(partnerLock_);
  // A transfer whose requester went quiet gives its file back soon, long before the partner goes.
  for (auto& [key, p] : partners_) {
    std::unique_lock<std::mutex> own(p->lock, std::try_to_lock);
    if (!own.owns_lock() || !p->file || p->busy) continue;
    p->transferIdleMs += ms;
    if (p->transferIdleMs < kTransferIdleMaxMs) continue;
    LogPrintf("YQNet: %s of till %d idle for %d s, ended", p->writing ? "put" : "fetch", p->source,
              p->transferIdleMs / 1000);
    p->CloseTransfer();
  }
  idleAccumulator_ += ms;
  if (idleAccumulator_ < kPartnerAgeStepMs) return;
  for (auto it = partners_.begin(); it != partners_.end();) {
    CPartner& p = *it->second;
    std::unique_lock<std::mutex> own(p.lock, std::try_to_lock);
    if (own.owns_lock()) {
      p.idleMs += idleAccumulator_;
      if (p.idleMs > kPartnerIdleMaxMs && !p.busy) {
        own.unlock();
        it = partners_.erase(it);
        continue;
      }
    }
    ++it;
  }
  idleAccumulator_ = 0;
  CleanPeerLeftovers(static_cast<uint32_t>(std::time(nullptr)));
}

void CYQNet::DoMsg(int index, const YQNetPkt_def& packet) {
  const YQNetPktHeader h = packet.header();
  net_.CountReceived(index, h.magic);
  if (h.magic != kMagicRequest && h.magic != kMagicReply)
    LogPrintf("CYQNet::ThreadNetMon [%d] processing %d???? seq=%d  %d.%d", index, h.magic, h.sequence, h.source,
              h.thread);
  if (h.destination != till_) {
    LogPrintf("CYQNet::DoMsg bad dst %d", h.destination);
    return;
  }
  // A payload above 1432 bytes cannot come in one datagram.
  if (h.length > kPayloadMax) {
    LogPrintf("CYQNet::DoMsg bad length %d", h.length);
    return;
  }
  if (IsMaster()) TillMarkConnected(h.source);
  if (h.magic == kMagicReply) {
    std::lock_guard<std::recursive_mutex> s(senderLock_);
    auto it = senders_.find(h.thread);
    if (it == senders_.end()) return;
    CSender& sender = *it->second;
    std::lock_guard<std::mutex> w(waitingLock_);
    const YQNetPktHeader req = sender.request.header();
    if (!sender.waiting || h.source != req.destination || h.thread != req.thread || h.sequence != req.sequence)
      return;   // a late reply of an earlier try or request
    std::memcpy(sender.reply.bytes, packet.bytes, static_cast<size_t>(packet.size()));
    for (size_t i = 0; i < waiting_.size(); ++i)
      if (waiting_[i] == h.thread) {
        waiting_.erase(waiting_.begin() + static_cast<long>(i));
        break;
      }
    sender.waiting = false;
    sender.Signal(0);
    return;
  }
  if (h.magic != kMagicRequest) return;

  std::shared_ptr<CPartner> partner;
  bool existed = true;
  {
    std::lock_guard<std::mutex> hold(partnerLock_);
    auto& slot = partners_[PartnerKey(h.source, h.thread)];
    if (!slot) {
      slot = std::make_shared<CPartner>();
      slot->source = h.source;
      slot->thread = h.thread;
      existed = false;
    }
    partner = slot;
  }
  {
    std::lock_guard<std::mutex> own(partner->lock);
    if (existed) {
      partner->idleMs = 0;
      partner->transferIdleMs = 0;
      if (partner->busy) {
        LogPrintf("YQNet: partner busy %d %d  s1=%d s2=%d", index, partner->busyThread, h.sequence,
                  partner->sequence);
        return;
      }
      if (!partner->cachedReply.empty() && partner->cachedReply[8] == h.sequence) {
        LogPrintf("YQNet::DoMsg ReReply seq=%d len=%d %d.%d", h.sequence, h.length, h.source, h.thread);
        net_.QueuePacket(partner->cachedReply.data());
        return;
      }
      // A copy of an earlier request, delayed on the way past its answered resend: run again it would
      // write a block of a put twice.
      if (SequenceBehind(h.sequence, partner->sequence)) {
        LogPrintf("YQNet::DoMsg late seq=%d after %d %d.%d", h.sequence, partner->sequence, h.source, h.thread);
        return;
      }
    }
    partner->busy = true;
    partner->busyThread = index;
    partner->sequence = h.sequence;
  }
  YQNetPkt_def reply;
  uint16_t length = 0;
  const uint16_t status = Exec(packet, reply.payload(), &length, partner.get());
  if (length > kPayloadMax) {
    LogPrintf("CYQNet::DoMsg reply of %d bytes to command %d cut", length, GetU16(packet.payload()));
    length = kPayloadMax;
  }
  YQNetPktHeader r;
  r.magic = kMagicReply;
  r.source = static_cast<uint8_t>(till_);
  r.thread = h.thread;
  r.destination = h.source;
  r.sequence = h.sequence;
  r.length = length;
  r.status = static_cast<uint8_t>(status & 0xFF);
  reply.setHeader(r);
  {
    // The partner is free again before its reply leaves: its next request may come back at once.
    std::lock_guard<std::mutex> own(partner->lock);
    try {
      partner->cachedReply.assign(reply.bytes, reply.bytes + reply.size());
    } catch (const std::bad_alloc&) {
      LogPrintf("YQNet::DoMsg no memory!");   // the earlier copy stays
    }
    partner->busy = false;
  }
  net_.QueuePacket(reply.bytes);
}

uint16_t CYQNet::Exec(const YQNetPkt_def& request, uint8_t* reply, uint16_t* replyLength, CPartner* partner) {
  *replyLength = 0;
  const uint16_t code = GetU16(request.payload());
  bool handled = false;
  const uint16_t status = ExecBuiltin(code, request, reply, replyLength, partner, &handled);
  if (handled) return status;
  if (code >= kHandlerCodes) return 57;
  YQNetHandler handler = nullptr;
  {
    std::lock_guard<std::mutex> hold(handlerLock_);
    handler = handlers_[code];
  }
  if (!handler) return 57;
  return handler(request.header().source, request.payload(), reply, replyLength);
}

CYQNet& TheYQNet() {
  static CYQNet* service = new CYQNet;
  return *service;
}

int YQNetRegisterHandler(int code, YQNetHandler handler) { return TheYQNet().RegisterHandler(code, handler); }

int YQNetDiagDump() { return TheYQNet().DiagDump(); }

int YQNetMasterRetry() {
  static const int value = IniInt("MASTERRETRY", 0);
  return value;
}

int YQNetIpToName() {
  static const int value = IniInt("NET_IP_TO_NAME", 0);
  return value;
}

void YQNetDelay(int ticks) { std::this_thread::sleep_for(std::chrono::milliseconds(50 * ticks)); }

void (*YQNetFetchProgress)(int bytes) = nullptr;

}  // namespace brenlo::network
