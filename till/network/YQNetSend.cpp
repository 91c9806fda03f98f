// Client side of the request service: each thread sends from its own buffer and waits for the reply
// or the end of its tries, with the system lock given up meanwhile.
#include <cstring>

#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/network/YQNetSender.h"
#include "till/base/Log.h"
#include "till/base/SysLock.h"

namespace brenlo::network {

namespace {

// Gives up the system lock for the whole call when the caller holds it, and takes it back after.
class SysLockHandBack {
 public:
  // Remembers whether this thread held the lock, so the destructor reserves it again only in that
  // case, on early returns too.
  SysLockHandBack() : held_(SysReleaseIfOwner() != 0) {}
  ~SysLockHandBack() {
    if (held_) SysReserve();
  }

 private:
  bool held_;
};

}  // namespace

// The pointer is used after senderLock_ is let go. The map holds senders by unique_ptr, so an
// object keeps its address when other threads add theirs.
CYQNet::CSender* CYQNet::FindSender() {
  std::lock_guard<std::recursive_mutex> hold(senderLock_);
  auto it = senders_.find(CallerId());
  return it == senders_.end() ? nullptr : it->second.get();
}

// Records a request refused before it was sent. GetThreadError puts this code ahead of the
// sender's own error.
void CYQNet::SetThreadError(int code) {
  std::lock_guard<std::mutex> hold(threadErrorLock_);
  threadErrors_[CallerId()] = code;
}

// Starts a request: it drops the calling thread's old refusal code, which would otherwise hide the
// next request's result, and returns that thread's payload buffer. Later calls return the same
// buffer with its contents as they were left.
uint8_t* CYQNet::GetSendBuffer() {
  const uint32_t id = CallerId();
  {
    std::lock_guard<std::mutex> hold(threadErrorLock_);
    threadErrors_.erase(id);
  }
  std::lock_guard<std::recursive_mutex> hold(senderLock_);
  auto& slot = senders_[id];
  if (!slot) {
    slot = std::make_unique<CSender>();
    slot->id = id;
    // The service's default is copied only here; an existing sender changes through SetRetries.
    slot->retries = retries_;
    YQNetPktHeader h;
    h.magic = kMagicRequest;
    h.source = static_cast<uint8_t>(till_);
    h.thread = id;
    slot->request.setHeader(h);
  }
  return slot->request.payload();
}

void CYQNet::SetRetries(int retries) {
  // Makes sure the sender exists before it is dereferenced below. Retries count the tries after
  // the first: 5 allow 6 tries.
  GetSendBuffer();
  std::lock_guard<std::recursive_mutex> hold(senderLock_);
  senders_[CallerId()]->retries = retries;
}

int CYQNet::Send(int destination, int length) {
  SysLockHandBack handBack;
  // Refuses requests to every destination, not just the master, without waiting for a time-out.
  if (g_MasterConnState.load() == 2 && !g_OfflineFromMaster.load()) {
    SetThreadError(kNetMasterLost);
    return 0;
  }
  if (shutdown_ || !running_) {
    SetThreadError(kNetStopping);
    return 0;
  }
  net::Ipv4 address = 0;
  // The range is tested first because the till number must fit the header's single byte. The
  // address itself is not used further here; the lookup only proves that the till has one.
  if (destination < 1 || destination > 255 || !TillAddress(destination, address)) {
    SetThreadError(kNetBadTill);
    return 0;
  }
  CSender* sender = nullptr;
  {
    std::lock_guard<std::recursive_mutex> hold(senderLock_);
    auto it = senders_.find(CallerId());
    if (it == senders_.end()) {
      SetThreadError(kNetNoSender);
      return 0;
    }
    sender = it->second.get();
    // The command code fills the first two payload bytes, so a shorter request could not carry
    // one.
    if (length < 2 || length > kPayloadMax) {
      // A payload must fit one datagram; a longer one is refused before anything is sent.
      LogPrintf("YQNet::Send address %d length %d refused", destination, length);
      SetThreadError(10040);   // message too long
      return 0;
    }
    sender->tries = 0;
    YQNetPktHeader h;
    h.magic = kMagicRequest;
    h.source = static_cast<uint8_t>(till_);
    h.thread = sender->id;
    h.destination = static_cast<uint8_t>(destination);
    // All tries of this call carry one sequence number, which lets the other till recognise a
    // repeat and answer from its cached reply. Calling Send again with the same buffer makes a new
    // request.
    h.sequence = sender->sequence;
    h.length = static_cast<uint16_t>(length);
    sender->request.setHeader(h);
    // Advances even if the request later fails: 254 is followed by 255, then 1.
    sender->sequence = sender->sequence == 255 ? 1 : static_cast<uint8_t>(sender->sequence + 1);
  }
  int error = kNetNoReply;
  while (sender->tries <= sender->retries) {
    ++sender->tries;
    if (shutdown_) {
      error = kNetNoSender;
      break;
    }
    {
      // The wait is registered before the packet is queued, so that even an immediate reply finds
      // a waiting sender. The event is reset first, or a late signal from the previous try would
      // end this one. Locks are taken in the order senderLock_, waitingLock_, roundTripLock_.
      std::lock_guard<std::recursive_mutex> s(senderLock_);
      std::lock_guard<std::mutex> w(waitingLock_);
      sender->ResetEvent();
      waiting_.push_back(sender->id);
      sender->waiting = true;
      // Each try starts with its full time: a timeoutMs_ of 200 gives 700.
      sender->remainingMs = timeoutMs_ + 500;
      {
        std::lock_guard<std::mutex> r(roundTripLock_);
        sender->resendStepMs = sender->resendMs = roundTrips_[destination].ResendMs();
      }
      sender->resends = 0;
      sender->sentAtMs = ClockMs();
    }
    net_.QueuePacket(sender->request.bytes);
    if (options_.ownTimer) net_.TickFine();
    sender->Wait([this] { net_.ReceiveWaiting(); });
    error = sender->error;
    // After a resend it is unclear which datagram the reply answers, so only tries without one are
    // measured.
    if (error == 0 && sender->resends == 0) {
      std::lock_guard<std::mutex> r(roundTripLock_);
      roundTrips_[destination].Measured(static_cast<int>(ClockMs() - sender->sentAtMs));
    }
    if (error != kNetNoReply) break;   // a reply (0), or the service stopped (238)
  }
  // During shutdown a reply that did arrive still counts as success, and kNetStoppedWaiting is
  // kept; other errors become kNetNoSender.
  if (shutdown_ && error != kNetStoppedWaiting) error = error == 0 ? 0 : kNetNoSender;
  {
    std::lock_guard<std::recursive_mutex> hold(senderLock_);
    sender->error = error;
  }
  if (error == 0 && sender->tries > 1) LogPrintf("YQNet::Send %d ok after %d retries", destination, sender->tries - 1);
  {
    std::lock_guard<std::mutex> hold(lastResultLock_);
    // Logs only a changed result, so a till that stays unreachable does not fill the log.
    if (error != lastResult_[destination]) {
      if (error)
        LogPrintf("YQNet::Send address %d error %04x len=%d", destination, error, length);
      else
        LogPrintf("YQNet::Send address %d successful transmission", destination);
      lastResult_[destination] = error;
    }
  }
  // Any exchange with the master tells whether it can be reached: the master poll's exchange every two
  // seconds brings a lost master back.
  if (destination == MasterTill()) {
    const int reachable = error == 0 ? 1 : 0;
    // The exchange returns the previous value, so only the thread that flips the state logs it.
    if (g_MasterReachable.exchange(reachable) != reachable)
      LogPrintf(reachable ? "YQNet: master %d reachable again" : "YQNet: master %d not reachable", destination);
  }
  // 1 means a reply came, whatever status it carries.
  return error == 0 ? 1 : 0;
}

// Points into the sender's own buffer, so the next reply overwrites what the caller was given.
const uint8_t* CYQNet::GetReply(int* length, int* status, int* error) {
  CSender* sender = FindSender();
  if (!sender) {
    if (length) *length = 0;
    if (status) *status = 0;
    if (error) *error = -1;
    return nullptr;
  }
  const YQNetPktHeader h = sender->reply.header();
  if (length) *length = h.length;
  if (status) *status = h.status;
  if (error) *error = sender->error;
  return sender->reply.payload();
}

const uint8_t* CYQNet::Exchange(int destination, int length, int* replyLength, int* status, int* error) {
  const int sent = Send(destination, length);
  int e = 0;
  const uint8_t* reply = GetReply(replyLength, status, &e);
  // A refused request never reached the sender, whose error still belongs to an earlier one.
  if (!sent) e = GetThreadError();
  if (error) *error = e;
  return sent && e == 0 ? reply : nullptr;
}

// Unlike Exchange, folds the reply's status into the error: status 151 gives 151 << 8 = 38656. The
// reply is still returned then.
const uint8_t* CYQNet::SendWaitLen(int destination, int length, int* replyLength, int* error) {
  int status = 0, e = 0;
  const int sent = Send(destination, length);
  const uint8_t* reply = GetReply(replyLength, &status, &e);
  if (!sent) {
    if (error) *error = GetThreadError();
    return nullptr;
  }
  if (e == 0 && status != 0) e = status << 8;
  if (error) *error = e;
  return reply;
}

const uint8_t* CYQNet::SendWait(int destination, int length, int* error) {
  return SendWaitLen(destination, length, nullptr, error);
}

const uint8_t* CYQNet::SendWaitEx(int destination, int length, int* status, int* error) {
  return Exchange(destination, length, nullptr, status, error);
}

int CYQNet::GetThreadError() {
  {
    std::lock_guard<std::mutex> hold(threadErrorLock_);
    auto it = threadErrors_.find(CallerId());
    if (it != threadErrors_.end() && it->second != 0) return it->second;
  }
  CSender* sender = FindSender();
  return sender ? sender->error : 0;
}

// A refusal code takes the place of the count. Otherwise three tries give 2, and a sender that has
// not sent yet gives -1.
int CYQNet::GetRetriesUsed() {
  {
    std::lock_guard<std::mutex> hold(threadErrorLock_);
    auto it = threadErrors_.find(CallerId());
    if (it != threadErrors_.end() && it->second != 0) return it->second;
  }
  CSender* sender = FindSender();
  return sender ? sender->tries - 1 : 0;
}

}  // namespace brenlo::network
