// The routed account-event operations: run on the table on the accounts master, sent as inter-till
// command 104 from every other till; the accounts master's reservation table and the command's handler.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountEventsLocal.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"

using brenlo::network::GetS16;
using brenlo::network::GetS32;
using brenlo::network::GetU16;
using brenlo::network::PutU16;
using brenlo::network::PutU32;
using brenlo::text::Format;

namespace {

// The payload of command 104: a 30-byte head, then the records; 4 bytes after the last are not used.
constexpr int kHead = 30;
// Both ends copy records as raw memory, so this size is part of the wire format and the header's
// static_assert pins it to 64.
constexpr int kRecord = static_cast<int>(sizeof(accountEvent_def));
// Gives 34 bytes with no record, 98 with one and 1378 with the 21 of a full reply.
constexpr int Length(int rows) { return kHead + 4 + kRecord * rows; }
// Byte offsets within the head; the last field, kHolder, ends exactly at byte 30 where the records
// begin. What the three ids mean depends on the sub-operation, and in a reply kId1 carries the ID
// that was posted or found.
enum Field : int { kCode = 0, kSubOp = 2, kCount = 4, kId1 = 6, kId2 = 10, kId3 = 14, kBalance = 18, kMore = 22, kHolder = 26 };

std::atomic<int> g_master{0};   // the accounts master, fixed at the first use; 0 before
std::atomic<bool> g_serving{false};   // this till was the accounts master then: it answers command 104
std::atomic<brenlo::network::CYQNet*> g_net{nullptr};
brenlo::network::CYQNet& Net() {
  brenlo::network::CYQNet* net = g_net.load();
  return net ? *net : brenlo::network::TheYQNet();
}
// Held by pointer because a once_flag cannot be rearmed: AccountEventsReset puts a fresh one in
// its place. g_onceLock guards the pointer, not the initialisation itself.
std::once_flag* g_once = new std::once_flag;
std::mutex g_onceLock;

// --- The reservation table -------------------------------------------------------------------------

std::mutex& AccountHoldersLock() {
  static std::mutex lock;
  return lock;
}
// Maps an account's key to the till holding it, with an entry only while the account is reserved.
// Callers must hold AccountHoldersLock for as long as they use the reference or an iterator.
std::unordered_map<std::string, int>& AccountHolders() {
  static std::unordered_map<std::string, int> table(137);
  return table;
}
// The fixed widths keep type and number from running into each other: type 1 with account 17 gives
// "000100000011". Only the low 16 bits of the type take part.
std::string Key(int32_t type, int32_t id) {
  return Format("%04x%08x", static_cast<unsigned>(type) & 0xffffu, static_cast<unsigned>(id));
}

// --- Command 104 from another till ------------------------------------------------------------------

struct Request {
  uint16_t op = 0;
  int16_t count = 0;
  int32_t id1 = 0, id2 = 0, id3 = 0, holder = 0;
  accountEvent_def record{};
};

// A view of the reply, not a copy: payload points at what SendWaitLen returned. Only rows() checks
// the length, so i32 and row may be used only after Send has given true, and row only for n below
// rows().
struct Reply {
  const uint8_t* payload = nullptr;
  int length = 0;
  int rows() const { return length >= kHead ? GetS16(payload + kCount) : 0; }
  int32_t i32(int at) const { return GetS32(payload + at); }
  accountEvent_def row(int n) const {
    accountEvent_def r;
    // Copied rather than cast, because records start at byte 30 and so need not be aligned for
    // their 32-bit fields.
    std::memcpy(&r, payload + kHead + kRecord * n, sizeof r);
    return r;
  }
};

// Sends the request to the accounts master; on a failure logs "CAccountEvents::<what> error %d" and
// gives false.
bool Send(const char* what, const Request& q, Reply& out) {
  // The target is g_master, which is 0 until AccountEventsInit has run; the routed operations meet
  // this by calling AccountsIsMaster first.
  brenlo::network::CYQNet& net = Net();
  uint8_t* buffer = net.GetSendBuffer();
  int error = brenlo::network::kNetNoSender;
  if (buffer) {
    // A fetch names its event by ID alone and travels as 34 bytes; the other sub-operations carry
    // one record, 98 bytes, which holds at least the account's type and number.
    const int length = q.op == kAccOpFetch ? Length(0) : Length(1);
    std::memset(buffer, 0, static_cast<size_t>(length));
    PutU16(buffer + kCode, kAccountsCommand);
    PutU16(buffer + kSubOp, q.op);
    PutU16(buffer + kCount, static_cast<uint16_t>(q.count));
    PutU32(buffer + kId1, static_cast<uint32_t>(q.id1));
    PutU32(buffer + kId2, static_cast<uint32_t>(q.id2));
    PutU32(buffer + kId3, static_cast<uint32_t>(q.id3));
    PutU32(buffer + kHolder, static_cast<uint32_t>(q.holder));
    if (q.op != kAccOpFetch) std::memcpy(buffer + kHead, &q.record, sizeof q.record);
    error = 0;
    out.payload = net.SendWaitLen(g_master.load(), length, &out.length, &error);
    if (out.payload && error == 0) {
      // A reply shorter than the head counts as -1 rows and so fails the range check. Otherwise
      // the length must cover the announced records, 158 bytes for two; the 4 trailing bytes may
      // be absent. This check is what lets Reply read without bounds checks of its own.
      const int rows = out.length >= kHead ? GetS16(out.payload + kCount) : -1;
      if (rows >= 0 && rows <= kAccountsMaxRows && out.length >= Length(0) - 4 + kRecord * rows) return true;
      error = brenlo::network::kNetNoReply;
    }
    // A missing payload with no error code still has to be logged as a failure, so it becomes
    // kNetNoReply.
    if (error == 0) error = brenlo::network::kNetNoReply;
  }
  LogPrintf("CAccountEvents::%s error %d", what, error);
  return false;
}

// The account goes into the record, not into the head's ids, because the handler takes type and
// number from there.
Request For(uint16_t op, int32_t type, int32_t id) {
  Request q;
  q.op = op;
  q.count = 1;
  q.record.AccountType = type;
  q.record.AccountID = id;
  return q;
}

// Pages of rows over requests of at most kAccountsMaxRows: forward from `after` (exclusive) up to
// `upto` (0 none) for sub-operation 10, or within [id2, id3) for 40.
int RemoteForward(const char* what, uint16_t op, int32_t type, int32_t id, accountEvent_def* rows, int count, int* more,
                  int32_t after, int32_t bound) {
  // Asks page by page, each request starting after the last ID received: 50 rows take requests for
  // 21, 21 and 8. A failed request ends the loop with the rows gathered so far.
  int n = 0;
  bool moreRows = true;
  while (n < count && moreRows) {
    Request q = For(op, type, id);
    q.count = static_cast<int16_t>(count - n < kAccountsMaxRows ? count - n : kAccountsMaxRows);
    if (op == kAccOpEventsFore) {
      q.id1 = after;
      q.id2 = bound;
    } else {
      // Sub-operation 40 takes an inclusive start, so the exclusive position is moved up by one:
      // after row 31 the next page asks from 32.
      q.id2 = after + 1;   // from (inclusive)
      q.id3 = bound;       // below
    }
    Reply r;
    if (!Send(what, q, r)) return n;
    const int got = r.rows();
    for (int i = 0; i < got && n < count; ++i) rows[n++] = r.row(i);
    // A reply that promises more but brings no row must end the loop too, since the position would
    // not move and the same request would repeat.
    moreRows = r.i32(kMore) != 0 && got > 0;
    if (got > 0) after = rows[n - 1].ID;
    if (more) *more = moreRows ? 1 : 0;
  }
  return n;
}

// The first ID of the `count` rows just below `before` (within [from, before) for 41), stepping back
// over requests of at most kAccountsMaxRows; 0 when no row lies there. `full` when count rows do.
int32_t RemotePageStart(const char* what, uint16_t op, int32_t type, int32_t id, int count, int32_t before,
                        int32_t from, bool* full, bool* failed) {
  int32_t start = 0;
  *full = false;
  // Only the lowest ID of each page matters here; the caller then reads the rows forwards from it,
  // which yields them in ascending order. For 50 rows the steps back are 21, 21 and 8.
  int left = count;
  while (left > 0) {
    Request q = For(op, type, id);
    q.count = static_cast<int16_t>(left < kAccountsMaxRows ? left : kAccountsMaxRows);
    if (op == kAccOpEventsBack) {
      q.id1 = before;
    } else {
      // Here id2 is the edge that moves back with each page and id3 the fixed start of the period.
      q.id2 = before;
      q.id3 = from;
    }
    Reply r;
    if (!Send(what, q, r)) {
      *failed = true;
      return 0;
    }
    // Rows come ascending, so row 0 is the page's lowest. One that is not below `before` would
    // mean no progress, and the walk stops with the start found so far.
    if (r.rows() == 0 || r.row(0).ID >= before) return start;
    start = r.row(0).ID;
    // No more rows means the oldest one has been reached, so `full` stays false.
    if (r.i32(kMore) == 0) return start;
    // Subtracting the requested count is right because the back operations set the more flag only
    // when at least that many rows lie below the edge.
    left -= q.count;
    if (left == 0) *full = true;
    before = start;
  }
  return start;
}

}  // namespace

// --- Initialisation ----------------------------------------------------------------------------------

void AccountEventsInit() {
  std::once_flag* once = nullptr;
  {
    // The lock covers only the copying of the pointer; call_once itself makes concurrent first
    // callers wait until the master is known.
    std::lock_guard<std::mutex> hold(g_onceLock);
    once = g_once;
  }
  std::call_once(*once, [] {
    const int master = GetDataMasterTill();
    // With no data master configured the till is its own accounts master: till 3 with a setting of
    // 0 gets g_master 3 and works on its own table.
    g_master = master > 0 ? master : g_TillNo;
    g_serving = g_master.load() == g_TillNo;
    if (g_serving) brenlo::network::YQNetRegisterHandler(kAccountsCommand, &AccountsNetHandler);
  });
}

// The next operation runs the initialisation again. The handler's registration is not undone here;
// the handler decides by g_serving whether to answer.
void AccountEventsReset() {
  std::lock_guard<std::mutex> hold(g_onceLock);
  g_once = new std::once_flag;   // the old one is kept: a thread may still be inside it
  g_master = 0;
  g_serving = false;
}

void AccountEventsBindNet(brenlo::network::CYQNet* net) { g_net = net; }

// Compares with g_TillNo on each call, whereas g_serving keeps the result from the first use. The
// routed operations rely on this call to initialise before they send.
bool AccountsIsMaster() {
  AccountEventsInit();
  return g_master.load() == g_TillNo;
}

void AccountReservationsClear() {
  std::lock_guard<std::mutex> hold(AccountHoldersLock());
  AccountHolders().clear();
}

int AccountReservationsFreeTill(int till) {
  std::lock_guard<std::mutex> hold(AccountHoldersLock());
  int freed = 0;
  auto& table = AccountHolders();
  for (auto it = table.begin(); it != table.end();) {
    if (it->second == till) {
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
      // advances by itself only in the other branch.
      it = table.erase(it);
      ++freed;
    } else {
      ++it;
    }
  }
  if (freed) LogPrintf("Accounts: %d reservations of till %d freed", freed, till);
  return freed;
}

namespace accountslocal {

// The search and the entry happen under one lock, so two tills asking at once cannot both be
// granted the account. Reservations are not counted: a till reserving again keeps its single
// entry, and one release removes it.
bool Reserve(int32_t type, int32_t id, int till, int* holder) {
  std::lock_guard<std::mutex> hold(AccountHoldersLock());
  auto& table = AccountHolders();
  const std::string key = Key(type, id);
  const auto it = table.find(key);
  if (it != table.end() && it->second != till) {
    if (holder) *holder = it->second;
    return false;
  }
  table[key] = till;
  // 0 stands for granted; the handler sends this value back and the asking till judges the outcome
  // by it.
  if (holder) *holder = 0;
  return true;
}

bool Release(int32_t type, int32_t id, int asker, int* holder) {
  std::lock_guard<std::mutex> hold(AccountHoldersLock());
  auto& table = AccountHolders();
  const auto it = table.find(Key(type, id));
  // The holder is read before the erase, after which the iterator is no longer valid. Another
  // till's reservation is removed as well, with a log line naming both tills.
  if (holder) *holder = it == table.end() ? 0 : it->second;
  if (it == table.end()) return false;
  if (it->second != asker)
    LogPrintf("CAccountEvents::Release: account %d of type %d held by till %d released by till %d", id, type, it->second, asker);
  table.erase(it);
  return true;
}

}  // namespace accountslocal

// --- The routed operations ---------------------------------------------------------------------------

bool CAccountEvents::Post() {
  if (AccountsIsMaster()) return accountslocal::Post(*this);
  Request q;
  q.op = kAccOpPost;
  q.count = 1;
  q.record = Record();
  Reply r;
  if (!Send("Post", q, r)) {
    // Clears any ID left in the object, so a failed post cannot be taken for an event already
    // saved.
    ID = 0;
    return false;
  }
  // The returned record replaces the whole base part, bringing the balances, open amount, status
  // and time worked out on the accounts master.
  if (r.rows() >= 1) static_cast<accountEvent_def&>(*this) = r.row(0);
  ID = r.i32(kId1);
  return true;
}

int32_t CAccountEvents::getBalance(int32_t type, int32_t id) {
  if (AccountsIsMaster()) return accountslocal::Balance(type, id);
  Reply r;
  return Send("getBalance", For(kAccOpBalance, type, id), r) ? r.i32(kBalance) : 0;
}

bool CAccountEvents::FetchLastEvent(accountEvent_def& record) {
  if (AccountsIsMaster()) return accountslocal::LastEvent(record);
  Reply r;
  if (!Send("FetchLastEvent", For(kAccOpLastEvent, record.AccountType, record.AccountID), r) || r.rows() < 1) return false;
  record = r.row(0);
  return true;
}

bool CAccountEvents::FetchRoomOpen(int32_t room, accountEvent_def& out) {
  if (AccountsIsMaster()) return accountslocal::RoomOpened(room, out);
  Reply r;
  if (!Send("FetchRoomOpen", For(kAccOpRoomOpen, kAccountRoom, room), r) || r.rows() < 1) return false;
  out = r.row(0);
  return true;
}

bool CAccountEvents::Fetch(int32_t id) {
  if (AccountsIsMaster()) return accountslocal::Fetch(*this, id);
  // Built without For, as no account is known yet; the handler looks the event up by id1.
  Request q;
  q.op = kAccOpFetch;
  q.id1 = id;
  q.id2 = id;
  Reply r;
  if (!Send("Fetch", q, r) || r.rows() < 1) return false;
  static_cast<accountEvent_def&>(*this) = r.row(0);
  return true;
}

int32_t CAccountEvents::FetchRecentID(int32_t type, int32_t id) {
  if (AccountsIsMaster()) return accountslocal::RecentID(type, id);
  Reply r;
  return Send("FetchRecentID", For(kAccOpRecentID, type, id), r) ? r.i32(kId1) : 0;
}

int32_t CAccountEvents::FetchPeriodIDBack(int32_t type, int32_t id, int32_t beforeID) {
  if (AccountsIsMaster()) return accountslocal::PeriodIDBack(type, id, beforeID);
  Request q = For(kAccOpPeriodBack, type, id);
  q.id2 = beforeID;
  Reply r;
  return Send("FetchPeriodIDBack", q, r) ? r.i32(kId1) : 0;
}

int32_t CAccountEvents::FetchPeriodIDFore(int32_t type, int32_t id, int32_t afterID) {
  if (AccountsIsMaster()) return accountslocal::PeriodIDFore(type, id, afterID);
  Request q = For(kAccOpPeriodFore, type, id);
  q.id2 = afterID;
  Reply r;
  return Send("FetchPeriodIDFore", q, r) ? r.i32(kId1) : 0;
}

int CAccountEvents::FetchEvents(int32_t type, int32_t id, accountEvent_def* rows, int count, int* more, int32_t afterID,
                                int32_t uptoID) {
  if (AccountsIsMaster()) return accountslocal::EventsFore(type, id, rows, count, more, afterID, uptoID);
  return RemoteForward("FetchEvents", kAccOpEventsFore, type, id, rows, count, more, afterID, uptoID);
}

int CAccountEvents::FetchEventsBack(int32_t type, int32_t id, accountEvent_def* rows, int count, int* more,
                                    int32_t beforeID) {
  if (AccountsIsMaster()) return accountslocal::EventsBack(type, id, rows, count, more, beforeID);
  if (count <= 0) return 0;
  bool full = false, failed = false;
  // Two passes: the first finds where the page begins, the second reads it forwards. `more` comes
  // from the first pass, so the second gets a null pointer and cannot overwrite it.
  int32_t start = RemotePageStart("FetchEvents", kAccOpEventsBack, type, id, count, beforeID, 0, &full, &failed);
  if (failed) return 0;
  if (more) *more = full ? 1 : 0;
  // With nothing below beforeID the page starts at beforeID itself. The forward read has no upper
  // bound, so a page with too few earlier events is filled up with those from beforeID on.
  if (start == 0) start = beforeID;
  return RemoteForward("FetchEvents", kAccOpEventsFore, type, id, rows, count, nullptr, start - 1, 0);
}

int CAccountEvents::FetchEventsPeriod(int32_t type, int32_t id, accountEvent_def* rows, int32_t belowID, int count,
                                      int* more, int32_t fromID) {
  if (AccountsIsMaster()) return accountslocal::PeriodFore(type, id, rows, belowID, count, more, fromID);
  // RemoteForward takes an exclusive position and adds the one back, so fromID itself is included.
  return RemoteForward("FetchEventsPeriod", kAccOpPeriodEventsFore, type, id, rows, count, more, fromID - 1, belowID);
}

int CAccountEvents::FetchEventsPeriodBack(int32_t type, int32_t id, accountEvent_def* rows, int32_t fromID, int count,
                                          int* more, int32_t belowID) {
  if (AccountsIsMaster()) return accountslocal::PeriodBack(type, id, rows, fromID, count, more, belowID);
  if (count <= 0) return 0;
  bool full = false, failed = false;
  const int32_t start =
      RemotePageStart("FetchEventsPeriod", kAccOpPeriodEventsBack, type, id, count, belowID, fromID, &full, &failed);
  // Unlike FetchEventsBack, an empty result stays empty, and belowID bounds the forward read, so
  // the rows remain within the period.
  if (failed || start == 0) return 0;
  if (more) *more = full ? 1 : 0;
  return RemoteForward("FetchEventsPeriod", kAccOpPeriodEventsFore, type, id, rows, count, nullptr, start - 1, belowID);
}

bool CAccountEvents::Reserve(int32_t type, int32_t id, int till, int* holder) {
  if (AccountsIsMaster()) return accountslocal::Reserve(type, id, till, holder);
  Request q = For(kAccOpReserve, type, id);
  q.holder = till;
  Reply r;
  if (!Send("Reserve", q, r)) {
    if (holder) *holder = -1;
    return false;
  }
  // A refusal arrives as an ordinary reply with the holding till in this field; 0 means granted.
  const int held = r.i32(kHolder);
  if (holder) *holder = held;
  return held == 0;
}

bool CAccountEvents::Release(int32_t type, int32_t id, int* holder) {
  if (AccountsIsMaster()) return accountslocal::Release(type, id, g_TillNo, holder);
  Reply r;
  if (!Send("Release", For(kAccOpRelease, type, id), r)) return false;
  // Here 0 means that nobody held the account, so there was nothing to remove.
  const int held = r.i32(kHolder);
  if (holder) *holder = held;
  return held != 0;
}

// --- The handler -----------------------------------------------------------------------------------

uint16_t AccountsNetHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  AccountEventsInit();
  // Returns before the reply or its length is touched.
  if (!g_serving) return kAccStatusNotMaster;
  const uint16_t op = GetU16(request + kSubOp);
  const int count = GetS16(request + kCount);
  const int32_t id1 = GetS32(request + kId1), id2 = GetS32(request + kId2), id3 = GetS32(request + kId3);
  accountEvent_def in{};
  // A fetch request ends after the head and the 4 spare bytes, so there is no record to read.
  if (op != kAccOpFetch) std::memcpy(&in, request + kHead, sizeof in);
  std::memset(reply, 0, static_cast<size_t>(Length(0)));
  PutU16(reply + kCode, kAccountsCommand);
  PutU16(reply + kSubOp, op);
  int rows = 0;
  uint16_t status = 0;
  // Rows go straight into the reply; a request never gets more than one reply holds.
  const int wanted = count < 0 ? 0 : (count > kAccountsMaxRows ? kAccountsMaxRows : count);
  accountEvent_def page[kAccountsMaxRows];
  // Places each record behind the previous one and counts it; the count and the reply length are
  // written from `rows` at the end.
  auto put = [&](const accountEvent_def& r) { std::memcpy(reply + kHead + kRecord * rows++, &r, sizeof r); };
  auto putPage = [&](int n) {
    for (int i = 0; i < n; ++i) put(page[i]);
  };
  int more = 0;
  switch (op) {
    case kAccOpPost: {
      // This constructor sets EventTime to now, so events from every till carry the accounts
      // master's clock.
      CAccountEvents ev(in);
      if (accountslocal::Post(ev)) {
        PutU32(reply + kId1, static_cast<uint32_t>(ev.ID));
        put(ev.Record());
      } else {
        status = kAccStatusPostFailed;
      }
      break;
    }
    case kAccOpBalance:
      PutU32(reply + kBalance, static_cast<uint32_t>(accountslocal::Balance(in.AccountType, in.AccountID)));
      break;
    case kAccOpLastEvent:
      if (accountslocal::LastEvent(in)) put(in);
      else status = kAccStatusNoEvent;
      break;
    case kAccOpRoomOpen:
      // The same record serves as input and output; the room number is passed by value, so
      // overwriting the record does not disturb the search.
      if (in.AccountType != kAccountRoom) status = kAccStatusNotRoom;
      else if (accountslocal::RoomOpened(in.AccountID, in)) put(in);
      else status = kAccStatusNotOpened;
      break;
    case kAccOpEventsFore:
      putPage(accountslocal::EventsFore(in.AccountType, in.AccountID, page, wanted, &more, id1, id2));
      break;
    case kAccOpEventsBack:
      putPage(accountslocal::EventsBack(in.AccountType, in.AccountID, page, wanted, &more, id1));
      break;
    case kAccOpRecentID:
      PutU32(reply + kId1, static_cast<uint32_t>(accountslocal::RecentID(in.AccountType, in.AccountID)));
      break;
    case kAccOpPeriodBack:
      PutU32(reply + kId1, static_cast<uint32_t>(accountslocal::PeriodIDBack(in.AccountType, in.AccountID, id2)));
      break;
    case kAccOpPeriodFore:
      PutU32(reply + kId1, static_cast<uint32_t>(accountslocal::PeriodIDFore(in.AccountType, in.AccountID, id2)));
      break;
    case kAccOpFetch: {
      CAccountEvents ev;
      // An unknown ID gives a reply without rows and status 0, which the asking till's Fetch turns
      // into false.
      if (accountslocal::Fetch(ev, id1)) put(ev.Record());
      break;
    }
    case kAccOpPeriodEventsFore:
      // For both period operations id2 is the edge that moves from page to page and id3 the fixed
      // bound: here from and below, in the next case below and from.
      putPage(accountslocal::PeriodFore(in.AccountType, in.AccountID, page, id3, wanted, &more, id2));
      break;
    case kAccOpPeriodEventsBack:
      putPage(accountslocal::PeriodBack(in.AccountType, in.AccountID, page, id3, wanted, &more, id2));
      break;
    case kAccOpReserve: {
      int holder = 0;
      accountslocal::Reserve(in.AccountType, in.AccountID, GetS32(request + kHolder), &holder);
      PutU32(reply + kHolder, static_cast<uint32_t>(holder));
      break;
    }
    case kAccOpRelease: {
      int holder = 0;
      // The sending till counts as the asker, so a release of another till's reservation is logged
      // with the right number.
      accountslocal::Release(in.AccountType, in.AccountID, source, &holder);
      PutU32(reply + kHolder, static_cast<uint32_t>(holder));
      break;
    }
    default:
      // An unknown sub-operation is answered with command code 0 and no rows.
      PutU16(reply + kCode, 0);
      break;
  }
  PutU32(reply + kMore, static_cast<uint32_t>(more));
  PutU16(reply + kCount, static_cast<uint16_t>(rows));
  *replyLength = static_cast<uint16_t>(Length(rows));
  return status;
}
