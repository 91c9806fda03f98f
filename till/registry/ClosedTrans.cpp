/*
 * Keeps the record of closed transactions and answers what became of a number. TrnnoMonitor moves
 * the registry's queues into the database, and ClosedTransPurge removes old rows in small batches.
 * TrxStatus looks in the registry's memory, then in ClosedTrans, then in the history; TrxStatusGet
 * asks the master when the registry is not local. The queues are guarded by lock_, the notes of
 * logged misses by reportLock_.
 */
#include "till/registry/ClosedTrans.h"

#include <ctime>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/TillUtil.h"
#include "till/network/MasterState.h"
#include "till/opdb/ClosedTran.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/TranHistory.h"
#include "till/registry/RegRequest.h"
#include "till/registry/RegistryTrx.h"

namespace brenlo::registry {

namespace {

constexpr int kPurgeExamine = 100, kPurgeDelete = 10;
constexpr int64_t kPurgeAgeDays = 30;
constexpr int64_t kReportForgetSeconds = 60 * 60;

}  // namespace

size_t CYQRegistryTrx::ClosedQueueSize() {
  CKWLocker hold(lock_);
  return closedQueue_.size();
}

size_t CYQRegistryTrx::NewNumberQueueSize() {
  CKWLocker hold(lock_);
  return newNumbers_.size();
}

bool CYQRegistryTrx::TrnnoMonitor() {
  if (!IsLocal()) return false;
  CKWLocker hold(lock_);
  while (!closedQueue_.empty()) {
    const yqtrx_def closed = closedQueue_.front();
    closedQueue_.pop_front();
    // Lets go of the registry lock for the database work and takes it again at the end of each
    // pass. The entry is copied and removed before this, as the queue may change meanwhile.
    CKWUnlocker database(lock_);
    CClosedTran rows;
    if (!rows.FindTrnno(closed.TrnNo))
      rows.AddRow(closed.TrnNo, closed.Void() ? 4 : 1, std::time(nullptr));
  }
  while (!newNumbers_.empty()) {
    const uint32_t number = newNumbers_.front();
    newNumbers_.pop_front();
    CKWUnlocker database(lock_);
    const int till = static_cast<int>(number >> 24);
    CTillVars vars;
    const uint32_t last = static_cast<uint32_t>(vars.Value("LastTrnno", till));
    // The till's numbers have gone back, so rows from this number to the end of the till's range
    // would answer for new sales. For till 3 the range ends at 0x03FFFFFF.
    if (last >= number) {
      char n[16], l[16];
      LogPrintf("CYQRegistryTrx::TrnnoMonitor trnno %s to %s", TrnnoTextBuf(number, n), TrnnoTextBuf(last, l));
      CClosedTran rows;
      rows.Exec(text::Format("DELETE FROM ClosedTrans WHERE TrnNo BETWEEN %d AND %d", static_cast<int32_t>(number),
                             static_cast<int32_t>((static_cast<uint32_t>(till) << 24) + 0xFFFFFF))
                    .c_str());
    }
    vars.SetValue("LastTrnno", till, static_cast<int32_t>(number));
  }
  return true;
}

// One step of the purge. The cursor holds the last number examined, and 0 starts over. True means
// a full batch was deleted and more may be waiting.
bool ClosedTransPurge(int32_t& cursor) {
  CClosedTran rows;
  if (!rows.MoveFirst(text::Format("SELECT * FROM ClosedTrans WHERE TrnNo>%d ORDER BY TrnNo", cursor).c_str())) {
    cursor = 0;
    return false;
  }
  const std::time_t now = std::time(nullptr);
  std::vector<uint32_t> old;
  int examined = 0;
  bool more = true;
  while (more && examined < kPurgeExamine && static_cast<int>(old.size()) < kPurgeDelete) {
    ++examined;
    cursor = static_cast<int32_t>(rows.m_TrnNo);
    // Whole days are compared, so a row goes from its 31st full day; one without a time goes at
    // once.
    if (rows.m_DateTimeUtc == 0 || (now - rows.m_DateTimeUtc) / 86400 > kPurgeAgeDays) old.push_back(rows.m_TrnNo);
    more = rows.MoveNext(1) != 0;
  }
  if (!more) cursor = 0;
  rows.CloseRS();
  for (uint32_t number : old)
    rows.Exec(text::Format("DELETE FROM ClosedTrans WHERE TrnNo=%d", static_cast<int32_t>(number)).c_str());
  return static_cast<int>(old.size()) == kPurgeDelete;
}

bool CYQRegistryTrx::ReportOnce(uint32_t number, int till, int bit) {
  std::lock_guard<std::mutex> hold(reportLock_);
  ErrVal& v = reports_[{number, till}];
  if (v.first == 0) v.first = std::time(nullptr);
  // Each bit stands for one kind of miss, logged once per number and till until the note is
  // forgotten.
  if (v.mask & bit) return false;
  v.mask |= bit;
  return true;
}

void CYQRegistryTrx::ForgetReports(uint32_t number, int till) {
  std::lock_guard<std::mutex> hold(reportLock_);
  reports_.erase({number, till});
}

void CYQRegistryTrx::ErrReportPurge() {
  const int64_t now = std::time(nullptr);
  std::lock_guard<std::mutex> hold(reportLock_);
  for (auto it = reports_.begin(); it != reports_.end();) {
    if (now - it->second.first >= kReportForgetSeconds)
      it = reports_.erase(it);
    else
      ++it;
  }
}

int CYQRegistryTrx::TrxStatus(int askingTill, uint32_t number) {
  int status = -1;
  {
    CKWLocker hold(lock_);
    if (yqtrx_def* e = FindTrnno(number)) {
      if (e->Void())
        status = 4;
      else if (e->Closed())
        status = 1;
      else if (e->SavedByTill == askingTill)
        status = 0;
      else if (e->SavedByTill == Till())
        status = 3;
      else
        status = 2;
    }
  }
  if (status == -1) {
    CClosedTran rows;
    if (rows.FindTrnno(number))
      status = rows.m_Status;
    else if (ReportOnce(number, askingTill, 1))
      LogPrintf("CYQRegistryTrx::TrxStatus %08x (from %d) not in ClosedTrans", number, askingTill);
  }
  if (status == -1) {
    CTranHistory history;
    if (history.FindTrnno(number)) {
      status = 1;
      LogPrintf("CYQRegistryTrx::TrxStatus %08x (from %d) found in TranHistory", number, askingTill);
    } else if (ReportOnce(number, askingTill, 2)) {
      LogPrintf("CYQRegistryTrx::TrxStatus %08x (from %d) not in TranHistory", number, askingTill);
    }
  }
  // A number found clears its notes, so a later miss is logged again.
  if (status != -1) ForgetReports(number, askingTill);
  return status;
}

int CYQRegistryTrx::TrxStatusGet(int askingTill, uint32_t number) {
  SetLastError(0);
  // Offline gives -1 with last error 0, whereas a failed request gives -1 with its error set.
  if (network::g_OfflineFromMaster.load()) return -1;
  if (IsLocal()) return TrxStatus(askingTill, number);
  RegRequest request;
  request.subOp = kRegStatus;
  request.a.TrnNo = number;
  RegReply reply;
  int error = 0;
  if (!SendRegRequest(Net(), request, reply, &error)) {
    SetLastError(error);
    return -1;
  }
  return static_cast<int>(reply.code);
}

}  // namespace brenlo::registry
