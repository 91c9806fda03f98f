/*
 * Each operation on the attendance events goes one of two ways, chosen per call by looking up the
 * data master: there it runs straight on the table, elsewhere it is packed into an AttRequest and
 * sent by AttSend. AttendanceNetHandler unpacks the request on the data master and calls the same
 * local function, so both ways share one implementation. The manager lock travels the same road
 * but lives in the data master's memory, under a mutex. The handler must be registered there
 * before other tills can get an answer.
 */
#include "till/accounts/AttendanceService.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>

#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/network/MasterState.h"
#include "till/screen/MsgBox.h"
#include "till/opdb/LocalTime.h"
#include "till/transaction/CashRspEvents.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::network::GetS32;
using brenlo::network::GetU16;
using brenlo::network::PutU16;
using brenlo::network::PutU32;

namespace {

// Command 97's payload: a 30-byte head, then the sub-operation's area (requests) or the records
// (replies).
constexpr int kAttHead = 30;
// Records travel as the raw bytes of the struct, so a change to attendanceEvent_def changes the
// message and has to reach the tills on both ends together.
constexpr int kAttRecord = static_cast<int>(sizeof(attendanceEvent_def));
constexpr int kAttLongRequest = 130, kAttShortRequest = 50;
// Byte offsets into the payload. A SYSTEMTIME takes 16 bytes, so the time at 14 ends where the
// area starts at 30, and a second time there ends at 46, inside a short request's 50 bytes. In a
// reply, offset 10 carries the result in place of the request's b.
enum AttField : int { kAttCode = 0, kAttSubOp = 2, kAttCount = 4, kAttA = 6, kAttB = 10, kAttT1 = 14, kAttArea = 30,
                      kAttLockTill = 46, kAttLockTake = 48, kAttResult = 10 };
enum AttSubOp : uint16_t { kAttPost = 0, kAttUnused1 = 1, kAttDelete = 2, kAttModify = 3, kAttEvents = 4,
                           kAttAfter = 6, kAttBefore = 7, kAttRange = 8, kAttLock = 9 };
constexpr uint16_t kAttNotMaster = 151;

std::atomic<brenlo::network::CYQNet*> g_AttNet{nullptr};
brenlo::network::CYQNet& AttNet() {
  brenlo::network::CYQNet* net = g_AttNet.load();
  return net ? *net : brenlo::network::TheYQNet();
}

// Guards g_AttLockHolder, which the handler and the data master's own calls both reach through
// AttLocal. The holder is a till number, 0 for free, and is kept in memory only, so a restart of
// the data master frees the lock.
std::mutex g_AttLockGuard;
uint16_t g_AttLockHolder = 0;
// A once_flag cannot be set back, so it sits behind a pointer that AttendanceReset can swap for a
// fresh one.
std::once_flag* g_AttRegistered = new std::once_flag;

bool AttOnDataMaster() { return g_TillNo == GetDataMasterTill(); }


SYSTEMTIME AttTimeAt(const uint8_t* at) {
  SYSTEMTIME t;
  std::memcpy(&t, at, sizeof t);
  return t;
}

// The meaning of a and b depends on the sub-operation: a is the server for the queries but the
// manager for a modify, and b is the row's ID for a delete or modify but the cursor's ID for
// kAttEvents.
struct AttRequest {
  uint16_t op = 0;
  uint16_t count = 0;
  int32_t a = 0, b = 0;
  SYSTEMTIME t1{}, t2{};
  attendanceEvent_def record{};
  uint16_t lockTill = 0, lockTake = 0;
};

// Points at the reply SendWaitLen returned and holds no copy. Outside AttSend, count and record
// may be used only after AttSend returned true, and n must stay below count().
struct AttReply {
  const uint8_t* payload = nullptr;
  int length = 0;
  int count() const { return GetU16(payload + kAttCount); }
  attendanceEvent_def record(int n) const {
    attendanceEvent_def r;
    std::memcpy(&r, payload + kAttHead + kAttRecord * n, sizeof r);
    return r;
  }
};

// Sends the request to the data master, till `master`; a failure is logged as "CAttendance::<what> error %d".
bool AttSend(const char* what, int master, const AttRequest& q, AttReply& out) {
  brenlo::network::CYQNet& net = AttNet();
  uint8_t* buffer = net.GetSendBuffer();
  int error = brenlo::network::kNetNoSender;
  if (buffer) {
    const int length = q.op == kAttPost || q.op == kAttLock ? kAttLongRequest : kAttShortRequest;
    // Fields that a sub-operation leaves out go out as 0, and nothing from an earlier use of the
    // buffer is sent along.
    std::memset(buffer, 0, static_cast<size_t>(length));
    PutU16(buffer + kAttCode, brenlo::network::YQCMD_ATTENDANCE);
    PutU16(buffer + kAttSubOp, q.op);
    PutU16(buffer + kAttCount, q.count);
    PutU32(buffer + kAttA, static_cast<uint32_t>(q.a));
    PutU32(buffer + kAttB, static_cast<uint32_t>(q.b));
    std::memcpy(buffer + kAttT1, &q.t1, sizeof q.t1);
    if (q.op == kAttPost) std::memcpy(buffer + kAttArea, &q.record, sizeof q.record);
    if (q.op == kAttRange) std::memcpy(buffer + kAttArea, &q.t2, sizeof q.t2);
    if (q.op == kAttLock) {
      PutU16(buffer + kAttLockTill, q.lockTill);
      PutU16(buffer + kAttLockTake, q.lockTake);
    }
    error = 0;
    out.payload = net.SendWaitLen(master, length, &out.length, &error);
    if (out.payload && error == 0) {
      // A reply counts only if it has a full head, echoes the command and is long enough for the
      // records it claims. A length of 29 makes count -1 and fails; a head claiming 3 records
      // needs 30 bytes plus three times kAttRecord. The code 0 that the handler gives an unknown
      // sub-operation is refused here too.
      const int count = out.length >= kAttHead ? out.count() : -1;
      if (GetU16(out.payload + kAttCode) == brenlo::network::YQCMD_ATTENDANCE && count >= 0 &&
          count <= kAttMaxRecords && out.length >= kAttHead + kAttRecord * count)
        return true;
      error = brenlo::network::kNetNoReply;
    }
    if (error == 0) error = brenlo::network::kNetNoReply;
  }
  LogPrintf("CAttendance::%s error %d", what, error);
  return false;
}

// The row handed to the back-office export, which writes it when that export is on.
void AttExport(int32_t id) {
  const auto post = brenlo::transaction::TranHooks().cashRspPostAttendance;
  if (!post) return;
  CAttendanceEvents row;
  // Read back by ID, so that the export carries the row as the table holds it after the write.
  if (!row.OpenGet(("SELECT * FROM AttendanceEvents WHERE [ID]=" + std::to_string(id)).c_str())) {
    row.CloseRS();
    return;
  }
  CashRspAttendance e;
  e.id = row.ID;
  e.managedCount = row.ManagedCount;
  e.server = row.SrvNo;
  e.opType = row.OpType;
  e.till = row.TillNo;
  e.managedBy = row.ManagedBy;
  e.eventTime = AttendanceUtcSeconds(row.EventTime);
  // Until a manager has changed the row there is no such time, and the export gets 0.
  e.managedWhen = row.ManagedCount ? AttendanceUtcSeconds(row.ManagedWhen) : 0;
  e.eventTimeOriginal = AttendanceUtcSeconds(row.EventTimeOriginal);
  row.CloseRS();
  post(e);
}

// Returns 0 when the lock is granted or is free afterwards, else the holder. While till 3 holds
// it, till 3 taking it again gets 0, till 5 taking it gets 3, and till 5 releasing it changes
// nothing and also gets 3.
int AttLocal(int till, int take) {
  std::lock_guard<std::mutex> hold(g_AttLockGuard);
  if (take) {
    if (g_AttLockHolder == 0 || g_AttLockHolder == till) {
      g_AttLockHolder = static_cast<uint16_t>(till);
      return 0;
    }
    return g_AttLockHolder;
  }
  if (g_AttLockHolder == till) g_AttLockHolder = 0;
  return g_AttLockHolder;
}

}  // namespace

// What the data master does for each request, its own or another till's: the data master is looked
// up once a request (a look-up asks the database whether the settings changed).
namespace {

bool AttPostHere(int server, int till, int op, int32_t* id, const SYSTEMTIME& when) {
  int32_t stored = 0;
  CAttendanceEvents row;
  const bool done = row.Add(till, server, op, &stored, when, 0);
  if (done) AttExport(stored);
  if (id) *id = stored;
  return done;
}

int AttEventsHere(int server, attendanceEvent_def* out, int n, const attendanceEvent_def* cursor) {
  CAttendanceEvents rows;
  return cursor ? rows.Older(server, *cursor, out, n) : rows.Newest(server, out, n);
}

int AttRangeHere(int server, attendanceEvent_def* out, int n, const SYSTEMTIME& from, const SYSTEMTIME& to) {
  CAttendanceEvents rows;
  return rows.Period(server, from, to, out, n);
}

// The search runs in UTC and the event found is turned back to local time here, on the data
// master. AttNeighbour must not convert what it receives from there, or the shift would be applied
// twice.
bool AttNeighbourHere(AttSubOp op, int server, const SYSTEMTIME& local, attendanceEvent_def& out) {
  CAttendanceEvents rows;
  const SYSTEMTIME utc = AttendanceToUtc(local);
  if (!(op == kAttAfter ? rows.FirstAfter(server, utc, out) : rows.LastBefore(server, utc, out))) return false;
  out.EventTime = AttendanceToLocal(out.EventTime);
  return true;
}

bool AttDeleteHere(int32_t id) {
  CAttendanceEvents row;
  return row.DeleteByID(id);
}

bool AttModifyHere(int32_t id, const SYSTEMTIME& when, int managedBy) {
  CAttendanceEvents row;
  const bool done = row.ModifyTime(id, when, managedBy);
  if (done) AttExport(id);
  return done;
}

bool AttNeighbour(const char* what, AttSubOp op, int server, const SYSTEMTIME& local, attendanceEvent_def& out) {
  const int master = GetDataMasterTill();
  if (master == g_TillNo) return AttNeighbourHere(op, server, local, out);
  AttRequest q;
  q.op = op;
  q.a = server;
  q.t1 = local;
  AttReply r;
  if (!AttSend(what, master, q, r) || r.count() < 1) return false;
  out = r.record(0);
  return true;
}

}  // namespace

bool CAttendance::Post(int server, int till, int op, int32_t* id, const SYSTEMTIME& when) {
  // Cleared first, so that it stays 0 when the request fails.
  if (id) *id = 0;
  const int master = GetDataMasterTill();
  if (master == g_TillNo) return AttPostHere(server, till, op, id, when);
  AttRequest q;
  q.op = kAttPost;
  q.count = 1;
  q.record.SrvNo = server;
  q.record.OpType = op;
  q.record.EventTime = when;
  q.record.TillNo = till;
  AttReply r;
  if (!AttSend("Post", master, q, r)) return false;
  const int32_t stored = GetS32(r.payload + kAttResult);
  if (id) *id = stored;
  return stored != 0;
}

bool CAttendance::PostNow(int server, int till, int op, int32_t* id) { return Post(server, till, op, id, AttendanceNow()); }

int CAttendance::GetEvents(int server, attendanceEvent_def* out, int n, const attendanceEvent_def* cursor) {
  if (n <= 0) return 0;
  const int master = GetDataMasterTill();
  if (master == g_TillNo) return AttEventsHere(server, out, n, cursor);
  AttRequest q;
  q.op = kAttEvents;
  q.count = static_cast<uint16_t>(std::min(n, kAttMaxRecords));
  q.a = server;
  // Without a cursor b stays 0, which the handler takes to mean the newest events. A cursor must
  // therefore carry a non-zero ID, as the -1 of AttendanceEventsOfDay does.
  if (cursor) {
    q.b = cursor->ID;
    q.t1 = cursor->EventTime;
  }
  AttReply r;
  if (!AttSend("GetEvents", master, q, r)) return 0;
  // Held to the number asked for, so that out is not written past n records. Without out only the
  // number is returned.
  const int got = std::min(r.count(), static_cast<int>(q.count));
  if (out)
    for (int i = 0; i < got; ++i) out[i] = r.record(i);
  return got;
}

int CAttendance::GetEventsRange(int server, attendanceEvent_def* out, int n, const SYSTEMTIME& from, const SYSTEMTIME& to) {
  const int master = GetDataMasterTill();
  if (master == g_TillNo) return AttRangeHere(server, out, n, from, to);
  AttRequest q;
  q.op = kAttRange;
  // No limit becomes 17, the most one reply carries; 5 stays 5 and 40 becomes 17. With n 0 and out
  // given, the buffer needs room for 17.
  q.count = static_cast<uint16_t>(n <= 0 ? kAttMaxRecords : std::min(n, kAttMaxRecords));
  q.a = server;
  q.t1 = from;
  q.t2 = to;
  AttReply r;
  if (!AttSend("GetEventsRange", master, q, r)) return 0;
  const int got = std::min(r.count(), static_cast<int>(q.count));
  if (out)
    for (int i = 0; i < got; ++i) out[i] = r.record(i);
  return got;
}

bool CAttendance::GetNextEvent(int server, const SYSTEMTIME& local, attendanceEvent_def& out) {
  return AttNeighbour("GetNextEvent", kAttAfter, server, local, out);
}

bool CAttendance::GetPreviousEvent(int server, const SYSTEMTIME& local, attendanceEvent_def& out) {
  return AttNeighbour("GetPreviousEvent", kAttBefore, server, local, out);
}

bool CAttendance::Delete(int32_t id) {
  const int master = GetDataMasterTill();
  if (master == g_TillNo) return AttDeleteHere(id);
  AttRequest q;
  q.op = kAttDelete;
  q.b = id;
  AttReply r;
  return AttSend("Delete", master, q, r) && GetS32(r.payload + kAttResult) != 0;
}

bool CAttendance::Modify(int32_t id, const SYSTEMTIME& when, int managedBy) {
  const int master = GetDataMasterTill();
  if (master == g_TillNo) return AttModifyHere(id, when, managedBy);
  AttRequest q;
  q.op = kAttModify;
  q.a = managedBy;
  q.b = id;
  q.t1 = when;
  AttReply r;
  return AttSend("Modify", master, q, r) && GetS32(r.payload + kAttResult) != 0;
}

int CAttendance::AttLock(int till, int take) {
  const int master = GetDataMasterTill();
  if (master == g_TillNo) return AttLocal(till, take);
  AttRequest q;
  q.op = kAttLock;
  q.lockTill = static_cast<uint16_t>(till);
  q.lockTake = take ? 1 : 0;
  AttReply r;
  if (!AttSend("AttLock", master, q, r)) return kAttLockFailed;
  // The handler puts the holder's till, or 0, in the sub-operation field of its reply. The field
  // is unsigned, so no answer can be mistaken for kAttLockFailed.
  return GetU16(r.payload + kAttSubOp);
}

int AttendanceEventsOfDay(int server, const SYSTEMTIME& local, std::vector<attendanceEvent_def>& out,
                          attendanceEvent_def* previous) {
  SYSTEMTIME dayLocal{};
  dayLocal.wYear = local.wYear;
  dayLocal.wMonth = local.wMonth;
  dayLocal.wDay = local.wDay;
  const SYSTEMTIME dayStart = AttendanceToUtc(dayLocal);
  const std::time_t start = AttendanceUtcSeconds(dayStart);
  // The cursor: the next local day's start (a day of a clock change is not 24 hours long), ID -1, so
  // that every event before it qualifies.
  std::tm next{};
  next.tm_year = local.wYear - 1900;
  next.tm_mon = local.wMonth - 1;
  // mktime carries a day past the end of the month over: 31 January gives day 32, which becomes 1
  // February. With tm_isdst at -1 it works out by itself whether summer time applies.
  next.tm_mday = local.wDay + 1;
  next.tm_isdst = -1;
  attendanceEvent_def cursor{};
  cursor.EventTime = brenlo::opdb::UtcSystemTime(std::mktime(&next));
  cursor.ID = -1;
  std::vector<attendanceEvent_def> buffer;
  // Events come newest first, so the first one before the day's start both ends the day and is the
  // previous event. When a full buffer holds none, the search starts over with twice the room: 10
  // events of the day fill the first round, and the second asks for 20.
  int capacity = 10;
  int count = 0, at = -1;
  for (;;) {
    buffer.assign(static_cast<size_t>(capacity), attendanceEvent_def{});
    const int got = CAttendance::GetEvents(server, buffer.data(), capacity, &cursor);
    at = -1;
    for (int i = 0; i < got; ++i)
      if (AttendanceUtcSeconds(buffer[static_cast<size_t>(i)].EventTime) < start) {
        at = i;
        break;
      }
    if (at >= 0) {
      count = at;
      break;
    }
    if (got < capacity) {
      count = got;
      break;
    }
    capacity *= 2;
  }
  if (previous) {
    *previous = attendanceEvent_def{};
    // This event keeps its UTC time; only the events in out are converted to local time below.
    if (at >= 0) *previous = buffer[static_cast<size_t>(at)];
  }
  out.assign(buffer.begin(), buffer.begin() + count);
  std::reverse(out.begin(), out.end());
  for (attendanceEvent_def& e : out) {
    e.EventTime = AttendanceToLocal(e.EventTime);
    e.redraw = 1;
  }
  return count;
}

int AttendanceEnabled() { return CfgSysInt("AttendanceEnable"); }

const char kAttClockTitle[] = "${N} Time & Attendance";
const char kAttManagerTitle[] = "${N} Time & Attendance Management";

bool AttendanceTillCheck() {
  // A till without the setting counts as enabled; only a stored 0 turns it off.
  int enabled = 1;
  if (!CfgTillGetInt("AttendanceEnable", &enabled)) enabled = 1;
  if (enabled) return true;
  GlobalMsgBox().MessageOk(kAttClockTitle, "%s", "Time & Attendance not enabled on this till!");
  return false;
}

bool AttendanceOnlineCheck(bool silent) {
  if (g_TillNo == GetDataMasterTill() || !brenlo::network::g_OfflineFromMaster) return true;
  if (!silent) GlobalMsgBox().MessageOk(kAttClockTitle, "%s", "Not available in off-line mode!");
  return false;
}


// The reply buffer needs room for the head, 17 records and 20 bytes more, because that much is
// cleared whatever was asked. A till that is not the data master returns kAttNotMaster and leaves
// the reply untouched.
uint16_t AttendanceNetHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  if (!AttOnDataMaster()) return kAttNotMaster;
  const uint16_t op = GetU16(request + kAttSubOp);
  int count = 0;
  std::memset(reply, 0, kAttHead + kAttRecord * kAttMaxRecords + 20);
  PutU16(reply + kAttCode, brenlo::network::YQCMD_ATTENDANCE);
  PutU16(reply + kAttSubOp, op);
  const int32_t a = GetS32(request + kAttA), b = GetS32(request + kAttB);
  const SYSTEMTIME t1 = AttTimeAt(request + kAttT1);
  auto* records = reinterpret_cast<attendanceEvent_def*>(reply + kAttHead);
  // Records are built aside and copied in: the reply's records are not aligned for the struct.
  attendanceEvent_def rows[kAttMaxRecords];
  const int asked = std::min<int>(GetU16(request + kAttCount), kAttMaxRecords);
  switch (op) {
    case kAttPost: {
      attendanceEvent_def r;
      std::memcpy(&r, request + kAttArea, sizeof r);
      int32_t id = 0;
      AttPostHere(r.SrvNo, r.TillNo, r.OpType, &id, r.EventTime);
      PutU32(reply + kAttResult, static_cast<uint32_t>(id));
      break;
    }
    case kAttUnused1: break;
    case kAttDelete: PutU32(reply + kAttResult, AttDeleteHere(b) ? 1u : 0u); break;
    case kAttModify: PutU32(reply + kAttResult, AttModifyHere(b, t1, a) ? 1u : 0u); break;
    case kAttEvents: {
      attendanceEvent_def cursor{};
      cursor.EventTime = t1;
      cursor.ID = b;
      // A count of 0 gives no events here, while the range query below takes it as no limit;
      // GetEvents and GetEventsRange treat n the same way.
      count = asked > 0 ? AttEventsHere(a, rows, asked, b != 0 ? &cursor : nullptr) : 0;
      break;
    }
    case kAttAfter:
    case kAttBefore: count = AttNeighbourHere(static_cast<AttSubOp>(op), a, t1, rows[0]) ? 1 : 0; break;
    case kAttRange: count = AttRangeHere(a, rows, asked > 0 ? asked : kAttMaxRecords, t1, AttTimeAt(request + kAttArea)); break;
    case kAttLock:
      // The answer overwrites the sub-operation echoed above, so it has to be written after it.
      PutU16(reply + kAttSubOp, static_cast<uint16_t>(AttLocal(GetU16(request + kAttLockTill), GetU16(request + kAttLockTake))));
      break;
    default: PutU16(reply + kAttCode, 0); break;
  }
  std::memcpy(static_cast<void*>(records), rows, static_cast<size_t>(kAttRecord * count));
  PutU16(reply + kAttCount, static_cast<uint16_t>(count));
  *replyLength = static_cast<uint16_t>(kAttHead + 20 + kAttRecord * count);
  return 0;
}

// The first call uses up the flag even if this till is not the data master at that moment; later
// calls do nothing until AttendanceReset provides a new flag.
void AttendanceRegisterHandler() {
  std::call_once(*g_AttRegistered, [] {
    if (AttOnDataMaster()) brenlo::network::YQNetRegisterHandler(brenlo::network::YQCMD_ATTENDANCE, &AttendanceNetHandler);
  });
}

void AttendanceBindNet(brenlo::network::CYQNet* net) { g_AttNet = net; }

void AttendanceReset() {
  std::lock_guard<std::mutex> hold(g_AttLockGuard);
  g_AttLockHolder = 0;
  g_AttRegistered = new std::once_flag;   // the old one is kept: a thread may still be inside it
}
