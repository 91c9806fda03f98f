// The deposit operations, routed to the data master: run on CustomerDeposits there, sent as request 98
// from every other till; the data master's reservation map; the handler of request 98.
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Customer.h"
#include "till/accounts/DepositClose.h"
#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/YQUtil.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::network::GetU16;
using brenlo::network::GetU32;
using brenlo::network::PutU16;
using brenlo::network::PutU32;
using brenlo::text::Format;

namespace {

// Two bytes of code at 0, four of error at 2 and four of sub-operation at 6; arguments and results
// start at 10.
constexpr int kHeader = 10;                 // code, error, sub-operation
// The 324 bytes are a deposit_def copied as it lies in memory, so changing that struct changes the
// message, and every till must then agree on the new layout.
constexpr int kRecordLength = kHeader + 324;
// 10 of header plus three four-byte numbers: the deposit at 10, the till (in a reply, the holder)
// at 14 and the result at 18.
constexpr int kReserveLength = 22;
constexpr const char* kTitle = "${N} Customer Deposits";
constexpr uint64_t kDepositPlu = 100000000000100ull;

// The deposit lock: owner-tracked and re-entrant, so an operation may call another.
std::recursive_mutex& DepositLock() {
  // Held by the local operations from reading a row to writing it, so two tills' uses cannot both
  // be measured against the same remaining value.
  static std::recursive_mutex lock;
  return lock;
}
// Per thread, so a request handled on one thread does not overwrite the code another is about to
// read. Successful operations do not all reset it; read it only after a failure.
thread_local int t_lastError = 0;
// Which till holds which deposit reserved (the data master's, in memory only).
std::unordered_map<int32_t, int>& Reservations() {
  // 113 is the initial bucket count, not a limit or an entry.
  static std::unordered_map<int32_t, int> map(113);
  return map;
}

// Both hooks are null unless set: no clock means the system time, no trace means messages are not
// reported.
std::atomic<std::time_t (*)()> g_clock{nullptr};
std::atomic<void (*)(bool, const uint8_t*, int)> g_trace{nullptr};
std::atomic<int> g_withBooking{0}, g_withBookingTime{0};
std::atomic<bool> g_inited{false};

// A master number of 0 or less means no other till is named, so this till works on its own table.
bool IsDataMaster() {
  const int master = GetDataMasterTill();
  return master <= 0 || master == g_TillNo;
}

// Request 98 to the data master: the reply payload and its length, or null; `error` the exchange's code
// (a handler status shifted left by 8), or the reply's deposit error.
const uint8_t* Remote(const char* operation, int32_t op, const void* args, int argLength, int length, int& replyLength,
                      int& error) {
  // Failures come from three places: no send buffer, the exchange itself, or an error the data
  // master put in its reply. Each ends in a null result with the code both in `error` and in the
  // thread's last error.
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  uint8_t* buffer = net.GetSendBuffer();
  replyLength = 0;
  error = 0;
  if (!buffer) {
    error = brenlo::network::kNetNoReply;
  } else {
    // The buffer is the network layer's own, so it is cleared for the full message length before
    // the fields are put in.
    std::memset(buffer, 0, static_cast<size_t>(length));
    PutU16(buffer, kDepositCommand);
    PutU32(buffer + 2, 0);
    PutU32(buffer + 6, static_cast<uint32_t>(op));
    std::memcpy(buffer + kHeader, args, static_cast<size_t>(argLength));
    if (auto trace = g_trace.load()) trace(true, buffer, length);
    const uint8_t* reply = net.SendWaitLen(GetDataMasterTill(), length, &replyLength, &error);
    // A till that never answered is "no reply", whatever stopped the wait.
    if (!reply && (error == 0 || error == brenlo::network::kNetNoSender)) error = brenlo::network::kNetNoReply;
    // Folded before it is tested or stored, so callers meet a single code for "that till is not
    // the data master".
    error = DepositNetError(error);
    if (reply && error == 0) {
      if (auto trace = g_trace.load()) trace(false, reply, replyLength);
      // A reply too short for the header, or carrying another command's code, is treated as no
      // reply, which leaves a use open to being asked for again.
      if (replyLength < kHeader || GetU16(reply) != kDepositCommand) {
        error = brenlo::network::kNetNoReply;
      } else {
        // The data master's own refusal returns here without the log line below, which is for
        // exchanges that failed.
        const int code = static_cast<int32_t>(GetU32(reply + 2));
        if (code != 0) {
          CDepositControl::SetLastError(code);
          error = code;
          return nullptr;
        }
        return reply;
      }
    }
  }
  LogPrintf("CDepositControl::%s error %d", operation, error);
  CDepositControl::SetLastError(error);
  return nullptr;
}

SYSTEMTIME Now() { return brenlo::opdb::LocalSystemTime(DepositClockNow()); }

// --- The operations on the data master ---------------------------------------------------------

// What the data master keeps of the work of a sale (till, number) in its till variables, written in
// the same database transaction as the deposit: the change deposit it made (index 0, the deposit's
// number) and each use it took (index the deposit, the amount), so that a sale's close done again
// after a kill neither makes its change twice nor takes a deposit twice.
std::string ChangeKey(int till, uint32_t trnno) { return Format("DepChange%03d-%08X", till, trnno); }
std::string UseKey(int till, uint32_t trnno) { return Format("DepUse%03d-%08X", till, trnno); }

// A change deposit asked for by a sale of `till` (IssueType 1, the sale's number in ParentTrnno) is
// made once: asked for again, the one made answers. It is stored unsold (ParentTrnno 0).
int LocalRequestNew(deposit_def& record, int till) {
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  // Taken out before ParentTrnno is cleared below, since the stored deposit must not look sold by
  // the sale that asked for it.
  const uint32_t sale = record.IssueType == 1 ? record.ParentTrnno : 0;
  record.Status = kDepositUnpaid;
  record.ParentTrnno = 0;
  if (sale) {
    int32_t made = 0;
    CDeposits earlier;
    // The remembered number counts only while its deposit still exists; otherwise a new deposit is
    // made and the number written again.
    if (CTillVars().GetValue(ChangeKey(till, sale).c_str(), 0, made) && earlier.SelectByID(made)) {
      record = earlier.Record();
      return 1;
    }
  }
  CDeposits row(record);
  // The row and its marker are stored together. A deposit without its marker would be made a
  // second time when the close is repeated.
  const bool stored = TillDBInTransaction("CDepositControl::RequestNew", [&] {
    TillDBRequire(row.InsertNew() != 0, "CustomerDeposits");
    if (sale) TillDBRequire(CTillVars().SetValue(ChangeKey(till, sale).c_str(), 0, row.ID) != 0, "TillVars");
  });
  if (!stored) {
    CDepositControl::SetLastError(kDepositErrInsert);
    return 0;
  }
  // Exported only after the transaction succeeded, so a deposit that was not stored is never
  // announced.
  DepositCreatedExport(static_cast<uint32_t>(row.ID));
  // The caller gets the record as the table holds it; if it cannot be read back, the one just
  // inserted is given instead.
  CDeposits readBack;
  record = readBack.SelectByID(row.ID) ? readBack.Record() : row.Record();
  return 1;
}

int LocalSetStatus(int32_t id, int32_t status, uint32_t trnno) {
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  CDeposits row;
  if (!row.SelectByID(id)) {
    CDepositControl::SetLastError(kDepositErrMissing);
    return 0;
  }
  // Only cancelling and refunding stamp the time here; confirming leaves UseTime as it was, and
  // LocalUse stamps its own.
  if (status == kDepositCancelled || status == kDepositRefunded) row.UseTime = Now();
  row.Status = status;
  // 0 means "leave the sale number alone", which DepositSetCancelled and DepositSetRefunded rely
  // on to keep the selling sale on record.
  if (trnno) row.ParentTrnno = trnno;
  if (!row.Update()) {
    CDepositControl::SetLastError(kDepositErrUpdate);
    return 0;
  }
  return 1;
}

int LocalQuery(deposit_def& record) {
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  CDeposits row;
  if (!row.SelectByID(record.ID)) {
    CDepositControl::SetLastError(kDepositErrQuery);
    return 0;
  }
  record = row.Record();
  return 1;
}

// What is left of a deposit after its earlier uses is all a use may take. A use for a sale (trnno not
// 0) of `till` that was taken before is answered done and not taken again.
int LocalUse(int32_t id, uint32_t amount, int till, uint32_t trnno) {
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  if (!DepositsAllowed(true)) return 0;
  const std::string key = trnno ? UseKey(till, trnno) : std::string();
  int32_t taken = 0;
  // Must come before the status and value checks: a deposit emptied by this very use is no longer
  // usable, and the repeated request would be refused instead of answered done.
  if (trnno && CTillVars().GetValue(key.c_str(), id, taken)) return 1;
  CDeposits row;
  if (!row.SelectByID(id)) {
    CDepositControl::SetLastError(kDepositErrUseMissing);
    return 0;
  }
  if (!DepositIsUsable(row)) {
    // The status is added to the base code, so the caller can tell why it was refused;
    // DepositNotAnswered knows this range as a real answer.
    CDepositControl::SetLastError(kDepositErrStatus + row.Status);
    return 0;
  }
  if (amount == 0) {
    CDepositControl::SetLastError(kDepositErrUseZero);
    return 0;
  }
  // Reckoned in 64 bits. With Value 5000 and ValueUsed 3000, 2000 is left: a use of 2000 passes
  // and 2001 is refused. An amount that was negative before its cast, such as -1, arrives as
  // 4294967295 and is refused too.
  const int64_t left = static_cast<int64_t>(row.Value) - row.ValueUsed;
  if (static_cast<int64_t>(amount) > left) {
    CDepositControl::SetLastError(kDepositErrUseTooMuch);
    return 0;
  }
  row.UseTime = Now();
  row.ValueUsed = static_cast<int32_t>(row.ValueUsed + static_cast<int64_t>(amount));
  // Set after a partial use as well; DepositIsUsable compares ValueUsed with Value to see whether
  // anything remains.
  row.Status = kDepositUsed;
  // The new balance and the note of the sale's use go in together, so a repeated request finds
  // either both or neither.
  const bool stored = TillDBInTransaction("CDepositControl::Use", [&] {
    TillDBRequire(row.Update() != 0, "CustomerDeposits");
    if (trnno) TillDBRequire(CTillVars().SetValue(key.c_str(), id, static_cast<int32_t>(amount)) != 0, "TillVars");
  });
  if (!stored) {
    CDepositControl::SetLastError(kDepositErrUseUpdate);
    return 0;
  }
  return 1;
}

int LocalSetBooking(int32_t id, int32_t booking) {
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  CDeposits row;
  if (!row.SelectByID(id)) {
    CDepositControl::SetLastError(kDepositErrMissing);
    return 0;
  }
  // Only the booking changes; status, value and sale number are written back as read.
  row.BookID = booking;
  if (!row.Update()) {
    CDepositControl::SetLastError(kDepositErrUpdate);
    return 0;
  }
  return 1;
}

int LocalReserve(int32_t id, int till, int& holder) {
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  auto& map = Reservations();
  const auto it = map.find(id);
  // The first holder keeps it. A second request answers 0 with the holder's number, even when the
  // same till asks again.
  if (it != map.end()) {
    holder = it->second;
    return 0;
  }
  map[id] = till;
  holder = till;
  return 1;
}

int LocalRelease(int32_t id) {
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  // Releasing a deposit nobody holds also answers 1, so a payment can release without first asking
  // whether it was reserved.
  Reservations().erase(id);
  return 1;
}

int LocalIsReserved(int32_t id, int& holder) {
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  const auto& map = Reservations();
  const auto it = map.find(id);
  // `holder` is left untouched when the deposit is free, so callers should look at it only when
  // the result is 1.
  if (it == map.end()) return 0;
  holder = it->second;
  return 1;
}

// --- The remote forms ----------------------------------------------------------------------------

int RemoteRecord(const char* operation, int32_t op, deposit_def& record, bool readBack) {
  int length = 0, error = 0;
  const uint8_t* reply = Remote(operation, op, &record, sizeof record, kRecordLength, length, error);
  if (!reply) return 0;
  // Only a new deposit and a query bring a record back; the other operations are answered with the
  // bare header, so their reply length is not checked here.
  if (readBack) {
    if (length < kRecordLength) {
      CDepositControl::SetLastError(brenlo::network::kNetNoReply);
      return 0;
    }
    std::memcpy(&record, reply + kHeader, sizeof record);
  }
  return 1;
}

int RemoteReservation(const char* operation, int32_t op, int32_t id, int till, int& holder) {
  // 12 bytes: deposit, till, and a zeroed last number whose place the result takes in the reply.
  uint8_t args[kReserveLength - kHeader] = {};
  PutU32(args, static_cast<uint32_t>(id));
  PutU32(args + 4, static_cast<uint32_t>(till));
  int length = 0, error = 0;
  const uint8_t* reply = Remote(operation, op, args, sizeof args, kReserveLength, length, error);
  // Stored on success too, as 0, so this call replaces whatever error an earlier operation left.
  // DoPayComplete and DepositUseForSale therefore read their error before releasing.
  CDepositControl::SetLastError(error);
  if (!reply || length < kReserveLength) return 0;
  // A release has no holder to report, so the caller's variable is not touched.
  if (op != kDepositOpRelease) holder = static_cast<int32_t>(GetU32(reply + 14));
  return static_cast<int32_t>(GetU32(reply + 18));
}

// A received record: its texts end within their fields.
deposit_def Received(const uint8_t* request) {
  deposit_def d;
  // Reads a full record from offset 10, so the handler must have checked the request's length
  // first. It is copied rather than cast because a record at that offset need not be aligned.
  std::memcpy(&d, request + kHeader, sizeof d);
  d.CustomerName[sizeof d.CustomerName - 1] = 0;
  d.Description[sizeof d.Description - 1] = 0;
  return d;
}

// Makes sure the product that deposits are sold as exists and sits in the default analysis
// category: inserted when missing, updated only when the category differs, with 0 used when no
// hook supplies one.
void EnsureDepositProduct() {
  auto analysis = brenlo::transaction::TranHooks().defaultAnalysis;
  const int category = analysis ? analysis() : 0;
  CProduct product;
  if (!product.Equ(kDepositPlu)) {
    DBExec(Format("INSERT INTO Products (PLU, ProdType, ProdCat, Description) VALUES (%llu, 90, %d, 'Deposit')",
                  static_cast<unsigned long long>(kDepositPlu), category)
               .c_str());
  } else if (product.m_Rec.ProdCat != category) {
    DBExec(Format("UPDATE Products SET ProdCat=%d WHERE PLU=%llu", category, static_cast<unsigned long long>(kDepositPlu)).c_str());
  }
}

}  // namespace

// Handler statuses arrive shifted left by 8, so status 5 comes as 1280 and 57 as 14592. Both
// become kDepositNotDataMaster; other codes pass unchanged.
int DepositNetError(int code) {
  return code == (57 << 8) || code == (5 << 8) || code == kDepositNotDataMaster ? kDepositNotDataMaster : code;
}

// --- CDepositControl --------------------------------------------------------------------------------

int CDepositControl::GetLastError() { return t_lastError; }
void CDepositControl::SetLastError(int code) { t_lastError = code; }

int CDepositControl::RequestNew(deposit_def& record) {
  if (IsDataMaster()) return LocalRequestNew(record, g_TillNo);
  // The lock is held while waiting for the reply, so these operations go out from this till one
  // after another.
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  return RemoteRecord("RequestNew", kDepositOpNew, record, true);
}

int CDepositControl::SetStatus(int32_t id, int32_t status, uint32_t trnno) {
  if (IsDataMaster()) return LocalSetStatus(id, status, trnno);
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  deposit_def d = DepositEmpty();
  d.ID = id;
  d.Status = status;
  d.ParentTrnno = trnno;
  return RemoteRecord("SetStatus", kDepositOpSetStatus, d, false);
}

int CDepositControl::Query(deposit_def& record) {
  if (IsDataMaster()) return LocalQuery(record);
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  return RemoteRecord("Query", kDepositOpQuery, record, true);
}

int CDepositControl::Use(int32_t id, uint32_t amount, uint32_t trnno) {
  if (IsDataMaster()) return LocalUse(id, amount, g_TillNo, trnno);
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  // LocalUse makes this check on the data master; here it spares an off-line till from sending a
  // request.
  if (!DepositsAllowed(true)) return 0;
  deposit_def d;
  std::memset(&d, 0, sizeof d);
  d.ID = id;
  // The amount travels in Value and the sale in ParentTrnno; the kDepositOpUse case of
  // DepositsNetHandler reads them from the same fields.
  d.Value = static_cast<int32_t>(amount);
  d.ParentTrnno = trnno;
  return RemoteRecord("Use", kDepositOpUse, d, false);
}

// A reservation that could not be asked for is no reservation: 0, with the exchange's code kept.
int CDepositControl::Reserve(int32_t id, int till, int& holder) {
  if (IsDataMaster()) return LocalReserve(id, till, holder);
  return RemoteReservation("Reserve", kDepositOpReserve, id, till, holder);
}

int CDepositControl::Release(int32_t id) {
  if (IsDataMaster()) return LocalRelease(id);
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  int holder = 0;
  // The till is sent as 0 because a release goes by the deposit number alone.
  return RemoteReservation("Release", kDepositOpRelease, id, 0, holder);
}

void CDepositControl::ReleaseAll() {
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  // Empties this process's own map and sends nothing, so it frees reservations only where it runs
  // on the data master.
  Reservations().clear();
}

int CDepositControl::IsReserved(int32_t id, int till, int& holder) {
  if (IsDataMaster()) return LocalIsReserved(id, holder);
  return RemoteReservation("IsReserved", kDepositOpIsReserved, id, till, holder);
}

int CDepositControl::SetBookingID(int32_t id, int32_t booking) {
  if (IsDataMaster()) return LocalSetBooking(id, booking);
  std::lock_guard<std::recursive_mutex> hold(DepositLock());
  deposit_def d = DepositEmpty();
  d.ID = id;
  d.BookID = booking;
  return RemoteRecord("SetBookingID", kDepositOpSetBooking, d, false);
}

namespace {

constexpr const char* kPendingUses = "DepositUsePending";

}  // namespace

bool DepositNotAnswered(int error) {
  // Codes in these two ranges are the data master's decisions. Other non-zero codes, such as
  // kNetNoReply, mean the use was not settled and may be asked for again; 0 is not a failure at
  // all.
  const bool depositError = (error >= kDepositErrInsert && error <= kDepositErrMissing) ||
                            (error >= kDepositErrStatus && error <= kDepositErrStatus + static_cast<int>(kDepositRefunded));
  return error != 0 && !depositError;
}

// A paid sale's deposit must not stay spendable: a use the data master could not be asked for waits in
// this till's variables (the amounts of one deposit added up) and is asked for again.
int CDepositControl::DoPayComplete(int32_t amount, uint32_t deposit) {
  if (!DepositsAllowed(true)) return 0;
  const int32_t id = static_cast<int32_t>(deposit);
  const int used = Use(id, static_cast<uint32_t>(amount));
  // Read before Release, which may set the thread's last error itself.
  const int error = GetLastError();
  Release(id);
  if (!used) {
    LogPrintf("CDepositControl::DoPayComplete error %d", error);
    if (DepositNotAnswered(error)) {
      CTillVars vars;
      // Added to what already waits: 300 kept from one payment and 200 from the next leave a
      // single entry of 500 for that deposit.
      vars.SetValue(kPendingUses, id, vars.Value(kPendingUses, id) + amount);
      LogPrintf("CDepositControl::DoPayComplete: use of %d of deposit %d kept to be asked for again", amount, id);
    }
    GlobalMsgBox().MessageOk(kTitle, "Payment error %d", error);
    return 0;
  }
  return 1;
}

// Answers 1 when taken, 0 when refused and -1 when not answered. Nothing goes into the pending
// uses here: the sale's DepositClose entry brings the use back, and its number keeps it from being
// taken twice.
int DepositUseForSale(int32_t amount, uint32_t deposit, uint32_t trnno, bool tell) {
  const int32_t id = static_cast<int32_t>(deposit);
  const int used = CDepositControl::Use(id, static_cast<uint32_t>(amount), trnno);
  const int error = CDepositControl::GetLastError();
  CDepositControl::Release(id);
  if (used) return 1;
  const bool unanswered = DepositNotAnswered(error);
  LogPrintf("DepositUseForSale: use of %d of deposit %d by sale %s %s (%d)", amount, id,
            CTransaction::FormatTrnNo(trnno).c_str(), unanswered ? "not answered, asked again later" : "refused", error);
  if (tell) GlobalMsgBox().MessageOk(kTitle, "Payment error %d", error);
  // Put back for the caller, since Release may have replaced it.
  CDepositControl::SetLastError(error);
  return unanswered ? -1 : 0;
}

int DepositUsesRetry() {
  // Collected before any use is tried, so entries can be deleted without an open query on them.
  std::vector<std::pair<int32_t, int32_t>> pending;
  {
    CTillVars rows;
    for (int ok = rows.MoveFirst(Format("SELECT * FROM TillVars WHERE [FieldName]='%s'", kPendingUses).c_str()); ok;
         ok = rows.MoveNext(1)) {
      int32_t index = 0;
      rows.GetFieldNull0("FieldIndex", index);
      pending.emplace_back(index, rows.m_Value);
    }
  }
  int waiting = 0;
  for (const auto& [id, amount] : pending) {
    const int used = CDepositControl::Use(id, static_cast<uint32_t>(amount));
    const int error = CDepositControl::GetLastError();
    // An unanswered use keeps its entry for the next round. One that was taken, or refused for
    // good, is removed below, the refusal with a log line.
    if (!used && DepositNotAnswered(error)) {
      ++waiting;
      continue;
    }
    if (!used) LogPrintf("DepositUsesRetry: deposit %d refused the use of %d (%d)", id, amount, error);
    CTillVars().Delete(kPendingUses, id);
  }
  // Closes cut short are taken up in the same round, so the result counts both kinds of work still
  // waiting.
  return waiting + DepositClosesFinish();
}

int DepositSetCancelled(int32_t id) { return CDepositControl::SetStatus(id, kDepositCancelled, 0); }
int DepositSetRefunded(int32_t id) { return CDepositControl::SetStatus(id, kDepositRefunded, 0); }

bool DepositIsUsable(const deposit_def& record) {
  // A used deposit with Value 5000 and ValueUsed 3000 can still pay; at 5000 it cannot. A
  // confirmed one passes on its status alone.
  return record.Status == kDepositConfirmed || (record.Status == kDepositUsed && record.ValueUsed < record.Value);
}

const char* DepositStatusText(int32_t status) {
  static const char* const texts[] = {"invalid", "unpaid", "confirmed", "cancelled", "used", "refunded"};
  // The bounds must follow the table: six texts serve statuses 0 to 5, and other values give "X"
  // instead of reading past it.
  return status >= 0 && status <= 5 ? texts[status] : "X";
}

// `quiet` silences only the off-line message; the two configuration messages below are shown
// either way.
bool DepositsAllowed(bool quiet) {
  if (!IsDataMaster() && tranenv::OffLine()) {
    if (!quiet) GlobalMsgBox().MessageOk(kTitle, "%s", "Not available in off-line mode!");
    return false;
  }
  // Customer records matter only when deposits are tied to bookings, so without that setting the
  // customer checks are skipped.
  if (g_withBooking == 0) return true;
  if (CfgSysInt("CustomersEnable") == 0) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "System not configured for Customer database!");
    return false;
  }
  if (!CustomerNumbersAutomatic()) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "System not configured for Auto Customer numbers!");
    return false;
  }
  return true;
}

int DepositWithBooking() { return g_withBooking; }
bool DepositWithBookingTime() { return g_withBookingTime != 0; }

void DepositSettingsReload() {
  // Each setting starts at 0 and is published once read, so other threads do not see a half-made
  // value during a reload.
  int withBooking = 0, withBookingTime = 0;
  IniGetInt(nullptr, "DEPOSITWITHBOOKING", &withBooking);
  IniGetInt(nullptr, "DEPOSITWITHBOOKINGTIME", &withBookingTime);
  g_withBooking = withBooking;
  g_withBookingTime = withBookingTime;
}

void DepositsInit() {
  bool expected = false;
  // Only the first caller gets past this, even when two threads arrive together, so the handler is
  // registered once.
  if (!g_inited.compare_exchange_strong(expected, true)) return;
  DepositSettingsReload();
  brenlo::network::YQNetRegisterHandler(kDepositCommand, &DepositsNetHandler);
  EnsureDepositProduct();
  RTBUSetupClasses();
}

uint16_t DepositsNetHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  if (!IsDataMaster()) return 151;
  const int length = brenlo::network::RequestPayloadLength(request);
  // A request too short to hold an operation becomes -1, which no case matches, and is answered
  // with the bare header.
  const int32_t op = length >= kHeader ? static_cast<int32_t>(GetU32(request + 6)) : -1;
  PutU16(reply, kDepositCommand);
  PutU32(reply + 2, 0);
  PutU32(reply + 6, static_cast<uint32_t>(op));
  *replyLength = kHeader;
  const bool reservation = op == kDepositOpReserve || op == kDepositOpRelease || op == kDepositOpIsReserved;
  const bool known = op >= kDepositOpNew && op <= kDepositOpSetBooking;
  // Checked before any case reads the arguments, because Received copies a whole record and the
  // reservations read up to offset 18.
  if (known && length != (reservation ? kReserveLength : kRecordLength)) {
    LogPrintf("DepositsNetHandler: request %d of %d bytes refused", op, length);
    return 0;
  }
  int done = 1;
  switch (op) {
    case kDepositOpNew:
    case kDepositOpQuery: {
      deposit_def d = Received(request);
      // The sending till is passed on, so the change marker carries its number and not the data
      // master's.
      done = op == kDepositOpNew ? LocalRequestNew(d, source) : LocalQuery(d);
      if (done) {
        std::memcpy(reply + kHeader, &d, sizeof d);
        *replyLength = kRecordLength;
      }
      break;
    }
    case kDepositOpSetStatus: {
      const deposit_def d = Received(request);
      // This till is known to be the data master here, so the public call runs locally and sends
      // no further request.
      done = CDepositControl::SetStatus(d.ID, d.Status, d.ParentTrnno);
      break;
    }
    case kDepositOpUse: {
      const deposit_def d = Received(request);
      // LocalUse is called directly because CDepositControl::Use would book the use under this
      // till's number instead of the sender's.
      done = LocalUse(d.ID, static_cast<uint32_t>(d.Value), source, d.ParentTrnno);
      break;
    }
    case kDepositOpSetBooking: {
      const deposit_def d = Received(request);
      done = CDepositControl::SetBookingID(d.ID, d.BookID);
      break;
    }
    case kDepositOpReserve:
    case kDepositOpRelease:
    case kDepositOpIsReserved: {
      const int32_t id = static_cast<int32_t>(GetU32(request + kHeader));
      const int till = static_cast<int32_t>(GetU32(request + 14));
      int holder = 0, result = 0;
      if (op == kDepositOpReserve) result = CDepositControl::Reserve(id, till, holder);
      else if (op == kDepositOpRelease) result = CDepositControl::Release(id);
      else result = CDepositControl::IsReserved(id, till, holder);
      // Reservations answer through the holder and result fields and leave the error at 0, so
      // "held by another till" is a normal reply and not a failure.
      PutU32(reply + 14, static_cast<uint32_t>(holder));
      PutU32(reply + 18, static_cast<uint32_t>(result));
      *replyLength = kReserveLength;
      return 0;
    }
    default:
      return 0;
  }
  // The operation ran on this same thread, so the per-thread code is the one it has just set.
  if (!done) PutU32(reply + 2, static_cast<uint32_t>(CDepositControl::GetLastError()));
  return 0;
}

void DepositsPurgeOld() {
  if (!IsDataMaster()) return;
  int days = 60;
  IniGetInt(nullptr, "DEPOSITLIFETIME", &days);
  // 60 days is the least: a setting of 30 is raised to 60, while 90 stays 90.
  if (days < 60) days = 60;
  // Must run before the two deletes below, which look for markers whose deposit is gone. Uses
  // carry the deposit number in FieldIndex, change deposits in Value.
  CDeposits().Purge(days);
  // What was kept of the sales' work on deposits no longer there goes with them.
  TillDBExec("DELETE FROM TillVars WHERE FieldName LIKE 'DepUse%' AND FieldIndex NOT IN (SELECT ID FROM CustomerDeposits)");
  TillDBExec("DELETE FROM TillVars WHERE FieldName LIKE 'DepChange%' AND Value NOT IN (SELECT ID FROM CustomerDeposits)");
}

void DepositClockSet(std::time_t (*now)()) { g_clock = now; }
std::time_t DepositClockNow() {
  const auto clock = g_clock.load();
  // Null gives the system time. Now() goes through here, so a replaced clock also sets the UseTime
  // written to deposits.
  return clock ? clock() : std::time(nullptr);
}
// Called with true for a request about to be sent and false for a successful exchange's reply,
// before that reply's header is checked.
void DepositTraceSet(void (*trace)(bool, const uint8_t*, int)) { g_trace = trace; }
