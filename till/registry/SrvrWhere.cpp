/*
 * Keeps one record per server with the till or device, the claim and the open tab, and hands
 * changes to other tills. `Set` is where the master's records change and where a change gets its
 * counter; `Handler` turns command 99 into calls of `Set`, `GetChanges` and `Claim`. A slave sends
 * its question through `AskMaster` and merges the change list into its own copy in `Refresh`. The
 * log-on functions below sit on top: they decide in `ServerLogOnAt`, locally or through commands
 * 51 and 52, and remember the server of this till apart from the records.
 */
#include "till/registry/SrvrWhere.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <list>
#include <map>
#include <mutex>

#include "db/KWDB8.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/exchange/XmlDayRecords.h"
#include "till/interfaces/journal/Journal.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/Transaction.h"

using namespace brenlo::network;

namespace {

constexpr uint16_t kFlagExternal = 1;
// Command 99: sub-operations and the bits of sub-operation 1.
enum WhereSub : uint16_t { kSubChanges = 0, kSubSet = 1, kSubWhere = 2, kSubClaim = 3 };
constexpr uint16_t kBitExternal = 1, kBitSetValue = 2, kBitLogOnOff = 4;
// The last field of command 99 is the 4-byte value at +14, hence 18 bytes. A change list has a
// 10-byte header and 12 bytes per entry, so 117 entries make 10 + 12 * 117 = 1414 bytes.
constexpr int kWhereLength = 18, kChangeSize = 12, kChangesHeader = 10;
constexpr int kStatusUnknownServer = 144, kStatusBadSub = 145, kStatusNotMaster = 151;
constexpr int kLogOnReplyCode = 55, kStatusRefused = 1, kStatusMasterBusy = 3, kMasterStateNoLogOn = 14;
constexpr int kLogOnStateOn = 7, kLogOnStateOff = 8;

struct CSrvrInfo {
  int32_t till = 0;
  uint16_t flags = 0;        // bit 0: an external device
  uint16_t claimedBy = 0;    // kept on the master only
  int32_t value = 0;
};

struct CSrvrUpdate {
  int server = 0;
  int32_t counter = 0;
};

struct Where {
  // Guards the fields below. It is not recursive: the helpers expect it held, while the public
  // methods take it themselves and must not be called with it held.
  std::mutex lock;
  std::map<int, CSrvrInfo> servers;
  std::map<int, int> serverAtTill;                                // till -> server, tills only
  // Counters fall strictly from head to tail, which lets `GetChanges` stop at the first entry that
  // is not newer.
  std::list<CSrvrUpdate> changes;                                 // newest first, one per server
  // Holds list iterators; a std::list keeps them valid while other entries come and go.
  std::map<int, std::list<CSrvrUpdate>::iterator> changeOf;
  int32_t counter = 0;
  // Starts at -1, below the first counter a master gives out (1), so the first `Refresh` asks for
  // the whole list.
  int32_t lastSeen = -1;                                          // slaves
};

Where& W() {
  static Where w;
  return w;
}

// Kept outside `Where` and atomic, so it is read and set without that lock.
std::atomic<int> g_loggedOnHere{0};

// Under the lock: the record changed; the server goes to the head of the change list.
void RecordChange(Where& w, int server) {
  // The older entry of the same server goes first, so the list never grows beyond the number of
  // servers. With 7 changed, then 8, then 7 again, the list reads 7 (counter 3), 8 (counter 2); a
  // slave that had seen 1 gets both, each with its present record.
  auto it = w.changeOf.find(server);
  if (it != w.changeOf.end()) w.changes.erase(it->second);
  ++w.counter;
  w.changes.push_front({server, w.counter});
  w.changeOf[server] = w.changes.begin();
}

// Under the lock: a location taken into the server-at-till map.
void PlaceAt(Where& w, int server, const CSrvrInfo& before, const CSrvrInfo& after) {
  if (before.till && !(before.flags & kFlagExternal)) {
    auto at = w.serverAtTill.find(before.till);
    // The till is freed only while it still names this server. If 5 was at till 3 and 6 logged on
    // there later, the map says 3 -> 6, and the log-off of 5 must leave that alone.
    if (at != w.serverAtTill.end() && at->second == server) w.serverAtTill.erase(at);
  }
  if (after.till && !(after.flags & kFlagExternal)) w.serverAtTill[after.till] = server;
}

// A slave's command 99 to the master (no retry question: the callers take a failure as a refusal).
const uint8_t* AskMaster(uint16_t sub, int32_t a, int32_t b, uint16_t bits, int32_t value, int* status) {
  // Builds the request in the layout `Handler` reads: command, sub-operation, then the server at
  // +4. Sub-operation 0 puts the counter at +4 instead and a 16-bit maximum at +8, and needs only
  // 10 bytes. Callers have to test both the pointer and the status, since a reply can carry a
  // refusal.
  CYQNet& net = TheYQNet();
  *status = -1;
  if (!net.Running()) return nullptr;
  uint8_t* request = net.GetSendBuffer();
  std::memset(request, 0, kWhereLength);
  PutU16(request, YQCMD_SRVRWHERE);
  PutU16(request + 2, sub);
  PutU32(request + 4, static_cast<uint32_t>(a));
  if (sub == kSubChanges) {
    PutU16(request + 8, static_cast<uint16_t>(b));
  } else {
    PutU32(request + 8, static_cast<uint32_t>(b));
    PutU16(request + 12, bits);
    PutU32(request + 14, static_cast<uint32_t>(value));
  }
  int error = 0, length = 0;
  const uint8_t* reply = net.Exchange(MasterTill(), sub == kSubChanges ? 10 : kWhereLength, &length, status, &error);
  return error ? nullptr : reply;
}

// Command 51 or 52 to the master, with its retry question: the request's error (the status apart).
int AskLogOnOff(uint16_t code, int server, int* status) {
  // The request names only the server, cut to 16 bits at +2; the master takes the till from the
  // sender of the command.
  uint8_t* request = TheYQNet().GetSendBuffer();
  std::memset(request, 0, 8);
  PutU16(request, code);
  PutU16(request + 2, static_cast<uint16_t>(server));
  int error = 0;
  YQNetMasterRequest(8, status, &error);
  return error;
}

// The server's record as kept here (zeros when none).
CSrvrInfo Stored(Where& w, int server, bool* found = nullptr) {
  // Returns a copy and uses find rather than the index operator, so asking about an unknown server
  // creates no record and the result stays usable after the lock is released.
  auto it = w.servers.find(server);
  if (found) *found = it != w.servers.end();
  return it == w.servers.end() ? CSrvrInfo{} : it->second;
}

// A slave keeps what it told the master in its copy too.
void StoreCopy(int server, const CSrvrInfo& info) {
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  // No `RecordChange` here: the copy is not a source of changes for other tills, only the master's
  // counter orders them.
  const CSrvrInfo before = Stored(w, server);
  w.servers[server] = info;
  PlaceAt(w, server, before, info);
}

}  // namespace

int CSrvrWhere::Set(int server, bool logOnOff, int till, bool external, bool setValue, int32_t value) {
  if (server <= 0) return 0;
  // The till's status is brought up to date before the record changes, because a log-off (till 0)
  // has to read the old till from it. It also has to come before the lock, which `LocateEx` takes
  // itself. External devices have no part in this status.
  if (logOnOff && !external) {
    if (till) {
      CGlobalStatus::SetServer(till, server);
      CGlobalStatus::SetLogonState(till, kLogOnStateOn);
    } else {
      int at = 0, ext = 0;
      // `LocateEx` answers 1 with zeros for a server without a record, so the till is tested as
      // well.
      if (LocateEx(server, &at, &ext, nullptr, nullptr) && at && !ext) {
        CGlobalStatus::SetServer(at, 0);
        CGlobalStatus::SetLogonState(at, kLogOnStateOff);
      }
    }
  }
  if (!logOnOff && !setValue) return 1;
  // Written before the lock is taken, so the posting does not hold up other users of the records.
  if (logOnOff) ServerLogOnOffEvent(server, till);
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  const CSrvrInfo before = Stored(w, server);
  // Starting from the stored record keeps whatever the call does not name: a log-on leaves tab and
  // claim, a new tab leaves the place.
  CSrvrInfo info = before;
  bool changed = false;
  if (logOnOff) {
    info.flags = static_cast<uint16_t>(external ? (info.flags | kFlagExternal) : (info.flags & ~kFlagExternal));
    info.till = till;
    PlaceAt(w, server, before, info);
    // A log-on or log-off counts as a change even when the till stays the same, whereas an equal
    // value does not and costs the slaves no entry.
    changed = true;
  }
  if (setValue && info.value != value) {
    info.value = value;
    changed = true;
  }
  if (changed) {
    w.servers[server] = info;
    RecordChange(w, server);
  }
  return 1;
}

int CSrvrWhere::GetChanges(int32_t* since, std::vector<CSrvrChange>& out, int maximum) {
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  // The list runs newest first: walk back from the oldest entry newer than `since`.
  auto first = w.changes.end();
  // With counters 5, 4, 2 in the list and `since` 2, the walk stops at 2 and leaves `first` on 4;
  // the loop below then hands out 4 and 5.
  for (auto it = w.changes.begin(); it != w.changes.end() && it->counter > *since; ++it) first = it;
  if (first == w.changes.end()) return 0;
  int written = 0;
  for (auto it = first;; --it) {
    // Tested before `since` moves on, so an entry that no longer fits stays newer than `since` and
    // comes with the next call. In the example a maximum of 1 gives 4 and leaves `since` at 4.
    if (written >= maximum) break;
    *since = it->counter;
    auto rec = w.servers.find(it->server);
    // An entry without a record is passed over but still moves `since`, so it is not walked again.
    if (rec != w.servers.end()) {
      out.push_back({rec->second.till, rec->second.flags, rec->second.value, static_cast<uint16_t>(it->server)});
      ++written;
    }
    if (it == w.changes.begin()) break;
  }
  return written;
}

int32_t CSrvrWhere::ChangeCounter() {
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  return w.counter;
}

int CSrvrWhere::Refresh() {
  if (IsLocalTill()) return 1;
  int32_t since = 0;
  {
    // The counter is copied out in a scope of its own, so the lock is not held while the master is
    // asked.
    Where& w = W();
    std::lock_guard<std::mutex> hold(w.lock);
    since = w.lastSeen;
  }
  int status = 0;
  const uint8_t* reply = AskMaster(kSubChanges, since, kChangesMax, 0, 0, &status);
  // Without a usable answer the counter stays, and the next call asks for the same changes again.
  if (!reply || status != 0) return 1;
  const int count = GetU16(reply + 8);
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  w.lastSeen = GetS32(reply + 4);
  // Nothing new, or a count beyond what one reply may hold: no entry is read.
  if (count < 1 || count > kChangesMax) return 1;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = reply + kChangesHeader + kChangeSize * i;
    const int server = GetU16(e + 10);
    const CSrvrInfo before = Stored(w, server);
    // An entry is till (+0), flags (+4), value (+6) and server (+10). The claim is not sent, so
    // the copy's is set to 0.
    const CSrvrInfo info{GetS32(e), GetU16(e + 4), 0, GetS32(e + 6)};
    w.servers[server] = info;
    PlaceAt(w, server, before, info);
  }
  return 1;
}

void CSrvrWhere::SetValue(int server, int32_t value) {
  if (IsLocalTill()) {
    Set(server, false, 0, false, true, value);
    return;
  }
  if (server <= 0) return;
  CSrvrInfo info;
  {
    // The scope ends before `StoreCopy`, which takes the same lock.
    Where& w = W();
    std::lock_guard<std::mutex> hold(w.lock);
    info = Stored(w, server);
  }
  info.value = value;
  StoreCopy(server, info);
  int status = 0;
  // Only the set-value bit goes out, so the master ignores the till of 0 in the request. The
  // outcome is not reported to the caller.
  AskMaster(kSubSet, server, 0, kBitSetValue, value, &status);
}

int32_t CSrvrWhere::GetTab(int server) {
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  return Stored(w, server).value;
}

int CSrvrWhere::SetServerTab(CTransaction& t) {
  if (!t.Started()) return 0;
  // Only a transaction without a table counts as the server's own tab.
  if (t.head.TblNo == 0) SetValue(t.head.SrvNo, t.GetBalanceDue());
  return 1;
}

int CSrvrWhere::Locate(int server, int* till, int* external, int32_t* value) {
  if (IsLocalTill()) {
    Where& w = W();
    std::lock_guard<std::mutex> hold(w.lock);
    bool found = false;
    const CSrvrInfo info = Stored(w, server, &found);
    if (!found) return 0;
    if (till) *till = info.till;
    if (external) *external = info.flags & kFlagExternal;
    if (value) *value = info.value;
    return 1;
  }
  int status = 0;
  const uint8_t* reply = AskMaster(kSubWhere, server, 0, 0, 0, &status);
  if (!reply || status != 0) return 0;
  if (till) *till = GetS32(reply + 8);
  // The reply's bits also carry 2 and 4 (7 for an external device), so the lowest one is masked
  // out.
  if (external) *external = GetU16(reply + 12) & kFlagExternal;
  if (value) *value = GetS32(reply + 14);
  return 1;
}

int CSrvrWhere::LocateEx(int server, int* till, int* external, int* claimedBy, int32_t* value) {
  if (server <= 0) return 0;
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  // An unknown server yields zeros and still 1; a caller that needs a place must test the till.
  const CSrvrInfo info = Stored(w, server);
  if (till) *till = info.till;
  if (external) *external = info.flags & kFlagExternal;
  if (claimedBy) *claimedBy = info.claimedBy;
  if (value) *value = info.value;
  return 1;
}

int CSrvrWhere::SetLogOn(int server, int till, int external) {
  if (IsLocalTill()) return Set(server, true, till, external != 0, false, 0);
  if (server <= 0) return 0;
  int status = 0;
  // The master is asked first and the copy follows only on status 0, so a failed request leaves
  // the copy as it was. The bits are 4 for a till and 5 for an external device.
  if (!AskMaster(kSubSet, server, till, static_cast<uint16_t>(kBitLogOnOff | (external ? kBitExternal : 0)), 0,
                 &status) ||
      status != 0)
    return 0;
  CSrvrInfo info;
  {
    Where& w = W();
    std::lock_guard<std::mutex> hold(w.lock);
    info = Stored(w, server);
  }
  info.till = till;
  // Replaces the flags as a whole; tab and claim of the copied record stay.
  info.flags = static_cast<uint16_t>(external ? kFlagExternal : 0);
  StoreCopy(server, info);
  return 1;
}

int CSrvrWhere::Claim(int server, int till) {
  if (!IsLocalTill()) {
    int status = 0;
    const uint8_t* reply = AskMaster(kSubClaim, server, till, 0, 0, &status);
    // The status is 0 either way: the reply's +8 says who holds the claim now.
    return reply && status == 0 && GetS32(reply + 8) == till ? 1 : 0;
  }
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  auto it = w.servers.find(server);
  if (it == w.servers.end()) return 1;   // nobody to hold: nothing is stored
  CSrvrInfo& info = it->second;
  // A claim fails when another till holds one or the server is logged on elsewhere. For a server
  // at till 4 without a claim, till 6 is refused and till 4 granted. A release (0) skips the test
  // and clears the claim whoever holds it.
  if (till && ((info.claimedBy && info.claimedBy != till) || (info.till && info.till != till))) return 0;
  // No change is recorded, as claims are not part of the change list.
  info.claimedBy = static_cast<uint16_t>(till);
  return 1;
}

int CSrvrWhere::ClaimedBy(int server) {
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  // On a slave this reads the copy, where a merged record has a claim of 0.
  return Stored(w, server).claimedBy;
}

int CSrvrWhere::ServerAtTill(int till) {
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  auto it = w.serverAtTill.find(till);
  return it == w.serverAtTill.end() ? 0 : it->second;
}

void CSrvrWhere::Reset() {
  Where& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  w.servers.clear();
  w.serverAtTill.clear();
  w.changes.clear();
  w.changeOf.clear();
  w.counter = 0;
  w.lastSeen = -1;
  g_loggedOnHere = 0;
}

uint16_t CSrvrWhere::Handler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  if (!IsMasterTill()) return kStatusNotMaster;
  // Request layout: sub-operation at +2, server at +4, till at +8, bits at +12, value at +14.
  const uint16_t sub = GetU16(request + 2);
  std::memset(reply, 0, kWhereLength);
  PutU16(reply, YQCMD_SRVRWHERE);
  PutU16(reply + 2, sub);
  const int32_t server = GetS32(request + 4);
  switch (sub) {
    case kSubChanges: {
      // Sub-operation 0 has the last counter seen in the place of the server number.
      int32_t since = server;
      int maximum = GetU16(request + 8);
      // The requester's maximum is capped, so the reply stays within the 117 entries that
      // `Refresh` accepts.
      if (maximum > kChangesMax) maximum = kChangesMax;
      std::vector<CSrvrChange> out;
      const int n = GetChanges(&since, out, maximum);
      // The requester stores this counter and sends it back next time; with nothing new it is the
      // one it sent.
      PutU32(reply + 4, static_cast<uint32_t>(since));
      PutU16(reply + 8, static_cast<uint16_t>(n));
      for (int i = 0; i < n; ++i) {
        uint8_t* e = reply + kChangesHeader + kChangeSize * i;
        PutU32(e, static_cast<uint32_t>(out[i].till));
        PutU16(e + 4, out[i].flags);
        PutU32(e + 6, static_cast<uint32_t>(out[i].value));
        PutU16(e + 10, out[i].server);
      }
      *replyLength = static_cast<uint16_t>(kChangesHeader + kChangeSize * n);
      return 0;
    }
    case kSubSet: {
      const uint16_t bits = GetU16(request + 12);
      Set(server, (bits & kBitLogOnOff) != 0, GetS32(request + 8), (bits & kBitExternal) != 0,
          (bits & kBitSetValue) != 0, GetS32(request + 14));
      *replyLength = kWhereLength;
      return 0;
    }
    case kSubWhere: {
      PutU32(reply + 4, static_cast<uint32_t>(server));
      *replyLength = kWhereLength;
      Where& w = W();
      std::lock_guard<std::mutex> hold(w.lock);
      bool found = false;
      const CSrvrInfo info = Stored(w, server, &found);
      if (!found) return kStatusUnknownServer;
      PutU32(reply + 8, static_cast<uint32_t>(info.till));
      // Place and value are both reported, so both bits are set beside the external one.
      PutU16(reply + 12, static_cast<uint16_t>((info.flags & kFlagExternal) | kBitSetValue | kBitLogOnOff));
      PutU32(reply + 14, static_cast<uint32_t>(info.value));
      return 0;
    }
    case kSubClaim: {
      const int claimant = GetS32(request + 8);
      const int granted = Claim(server, claimant);
      // A refused claim answers status 0 as well; +8 tells the claimant whether it holds the server.
      PutU32(reply + 4, static_cast<uint32_t>(server));
      PutU32(reply + 8, static_cast<uint32_t>(granted ? claimant : -1));
      *replyLength = kWhereLength;
      return 0;
    }
    default:
      return kStatusBadSub;
  }
}

int ServerLogOnAt(int server, int till) {
  if (server <= 0) return 2;
  {
    Where& w = W();
    std::lock_guard<std::mutex> hold(w.lock);
    bool found = false;
    const CSrvrInfo info = Stored(w, server, &found);
    if (found) {
      // A claim blocks the log-on for whichever till asks, the claiming one included, until it is
      // released.
      if (info.claimedBy) return 3;
      // A repeated log-on at the same till passes, unless the record says the number there is an
      // external device. Till 0 logs off and skips this test.
      if (till && info.till && (info.till != till || (info.flags & kFlagExternal))) return 1;
    }
  }
  // Called after the scope above, since `Set` takes the same lock.
  CSrvrWhere::Set(server, true, till, false, false, 0);
  return 0;
}

int ServerLogOn(int server) {
  const int here = g_loggedOnHere.load();
  // The result of this log-off is not looked at; the new log-on goes ahead either way.
  if (here && here != server) ServerLogOff();
  int result = 0;
  if (IsLocalTill()) {
    result = ServerLogOnAt(server, g_TillNo);   // off-line, this till's own records stand for the master's
  } else {
    int status = 0;
    const int error = AskLogOnOff(YQCMD_SRVLOGON, server, &status);
    // A request error comes back as it is, while the master's status is shifted up by a factor of
    // 256: status 1 gives 256. The local branch above returns its 1, 2 or 3 unscaled.
    result = error ? error : status * 256;
  }
  if (result == 0) {
    g_loggedOnHere = server;
    CJournal::DoSignon(1, server);
  }
  return result;
}

int ServerLogOff() {
  const int server = g_loggedOnHere.load();
  if (!server) return 0;
  if (IsLocalTill()) {
    ServerLogOnAt(server, 0);
  } else {
    int status = 0;
    // On a request error this till still counts the server as logged on, so the log-off can be
    // tried again. The master's status is not looked at.
    if (const int error = AskLogOnOff(YQCMD_SRVLOGOFF, server, &status)) return error;
  }
  g_loggedOnHere = 0;
  CJournal::DoSignon(0, server);
  return 0;
}

int ServerLoggedOnHere() { return g_loggedOnHere.load(); }
void ServerLoggedOnHereSet(int server) { g_loggedOnHere = server; }

uint16_t ServerLogOnHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  if (!IsMasterTill()) return 5;
  if (CGlobalStatus::GetTillState(g_TillNo) == kMasterStateNoLogOn) return kStatusMasterBusy;
  const int server = GetU16(request + 2);
  // The requester gets one status for the different refusals of `ServerLogOnAt`. Server 0 is
  // answered as a success without logging anyone on.
  if (server != 0 && ServerLogOnAt(server, source) != 0) return kStatusRefused;
  PutU16(reply, kLogOnReplyCode);
  *replyLength = 2;
  return 0;
}

uint16_t ServerLogOffHandler(uint16_t source, const uint8_t* request, uint8_t*, uint16_t*) {
  if (!IsMasterTill()) return 5;
  const int server = GetU16(request + 2);
  int at = 0;
  CSrvrWhere::LocateEx(server, &at, nullptr, nullptr, nullptr);
  // A different till is only logged: the log-off takes place wherever the server was.
  if (at != source) LogPrintf("Server %d log off from till %d, but at %d", server, source, at);
  // Goes through `SetLogOn` rather than `ServerLogOnAt`, so a claim does not stop a log-off.
  CSrvrWhere::SetLogOn(server, 0, 0);
  return 0;
}

int ServerLogOnOffEvent(int server, int till) {
  if (!CGlobalStatus::UsePexonBOS()) return 0;
  XmlDayStamp s;
  s.server = server;
  s.till = till;
  s.dateTime = std::time(nullptr);
  return XmlServerLogOnOff(s);
}

int ServerTillAllowed(int server, int till) {
  int value = 0;
  const std::string name = brenlo::text::Format("ServerTills%05d", server);
  // A found entry means forbidden, and a lookup that fails for whatever reason means allowed.
  // Server 42 at till 3 is looked up as "ServerTills00042" with number 3.
  return SysValueGet(0, name.c_str(), till, nullptr, &value, nullptr) == 0 ? 0 : 1;
}

int DrawerOf(int server, int* fromConfiguration) {
  if (fromConfiguration) *fromConfiguration = 0;
  CTillVars vars;
  int32_t drawer = 0;
  // The variable overrides the configuration, which is read only when no variable is found.
  if (vars.GetValue("DrawerAssign", server, drawer)) return drawer;
  CServer record;
  if (server > 0 && record.Equ(server)) {
    if (fromConfiguration) *fromConfiguration = 1;
    return record.m_Rec.Drawer;
  }
  return 0;
}

void DrawerAssignSet(int server, int drawer) {
  CTillVars vars;
  if (drawer == 0)
    vars.Delete("DrawerAssign", server);
  else if (drawer == 1 || drawer == 2)
    vars.SetValue("DrawerAssign", server, drawer);
}

void DrawerAssignClearAll() { CTillVars().DeleteName("DrawerAssign"); }
