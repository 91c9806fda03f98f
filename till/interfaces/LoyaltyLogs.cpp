// The loyalty logs: the record of each paid sale with an accepted card appended to the till's log in
// the log folder, bridged by a pending file while a remote folder cannot be opened.
#include <cstdio>
#include <mutex>

#include "platform/file/FileMeta.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/interfaces/Loyalty.h"
#include "till/interfaces/LoyaltyFiles.h"
#include "till/interfaces/LoyaltyRequests.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace {

// Under the access lock: the remote log failing and the countdown to its next try.
struct RemoteLog {
  bool failing = false;
  // Milliseconds until the remote log is tried again; TickLogRetry counts them down and OpenLog
  // tries at 0.
  int retryMs = 0;
};

RemoteLog& R() {
  static RemoteLog r;
  return r;
}

std::FILE* OpenAppend(const std::string& systemPath) {
  const std::string disk = loyfiles::Disk(systemPath);
  if (disk.empty()) return nullptr;
  // Asked before fopen, because append mode creates a missing file and afterwards a new one could
  // not be told from an old one.
  const bool existed = brenlo::file::IsRegularFile(disk);
  std::FILE* f = std::fopen(disk.c_str(), "ab");
  // The records carry card numbers and names: only the till's user reads them.
  if (f && !existed) brenlo::file::FileNarrowToOwner(disk);
  return f;
}

// The pending file copied to the end of the remote log in pieces of at most 159 characters.
void CopyPending(const std::string& pendingSystemPath, std::FILE* to) {
  const std::string disk = loyfiles::Disk(pendingSystemPath);
  std::FILE* from = disk.empty() ? nullptr : std::fopen(disk.c_str(), "rb");
  if (!from) return;
  char piece[160];
  while (std::fgets(piece, sizeof piece, from)) std::fputs(piece, to);
  std::fclose(from);
  // Removed once copied: if it stayed, the next successful open would append the same records to
  // the remote log again.
  brenlo::file::FileRemove(disk);
}

// The till number stored in the sale counts; this till's own number stands in when the sale has
// none (0).
int TranTill(const CTransaction& tran) {
  const int till = tran.GetTillNo();
  return till ? till : g_TillNo;
}

bool WriteRecord(const CTransaction& tran, std::FILE* f) {
  std::string record;
  tran.WriteLoyaltyLog(record);
  // The file is open in binary mode, so the line ends have to be made CR LF here.
  const std::string bytes = brenlo::spooler::SpoolWithCrLf(record);
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

void loyfiles::LogsForget() { R() = RemoteLog{}; }

std::string CYQLoyalty::LogFolder() { return LoyaltyLogFolder(); }
std::string CYQLoyalty::LogFileName(int till) { return LogFolder() + Format("\\LOY%03d.LOG", till); }
std::string CYQLoyalty::PendingLogName(int till) { return Format("DATA\\LOY%03d.LOG", till); }

// A null path asks about this till's own log file.
bool CYQLoyalty::IsLocalLogPath(const char* path) {
  return IsLocalLoyaltyPath(path ? std::string(path) : LogFileName(g_TillNo));
}

// Gives an append handle that the caller closes, or null. A local log is opened directly. A remote
// one is tried when it is not marked as failing or its countdown has run out; otherwise the record
// goes to the pending file under DATA. The callers here hold the access lock, which protects the
// RemoteLog state.
std::FILE* CYQLoyalty::OpenLog(int till) {
  if (!IsReady()) return nullptr;
  const std::string name = LogFileName(till);
  if (IsLocalLogPath(name.c_str())) return OpenAppend(name);
  // The prompt box is shown only from the main worker; other threads open the file without it.
  const bool main = loyfiles::OnMainWorker();
  RemoteLog& r = R();
  const auto attempt = [&]() {
    if (main) PromptBox().SetText(loyfiles::kTitle, nullptr, nullptr, nullptr, "Attempting to open loyalty file...");
    std::FILE* f = OpenAppend(name);
    if (main) PromptBox().Close();
    return f;
  };
  if (!r.failing) {
    // Records an earlier run kept go first, so that the host reads the till's records in order.
    if (std::FILE* f = attempt()) {
      CopyPending(PendingLogName(till), f);
      return f;
    }
    LogPrintf("CYQLoyalty::OpenLog error %s", name.c_str());
    // 30 seconds unless LOYTMR gives another number, so the countdown starts at 30000 ms by
    // default.
    int seconds = 30;
    IniGetInt(nullptr, "LOYTMR", &seconds);
    r.retryMs = seconds * 1000;
    r.failing = true;
  } else if (r.retryMs <= 0) {
    if (std::FILE* f = attempt()) {
      LogPrintf("CYQLoyalty::OpenLog OK");
      r.failing = false;
      // The kept records are copied before the handle is returned, so the caller's new record
      // lands after them.
      CopyPending(PendingLogName(till), f);
      return f;
    }
  }
  return OpenAppend(PendingLogName(till));
}

// A tick that finds the lock taken is dropped rather than waited for, so the countdown can run a
// little long. With 250 ms left, a tick of 1000 gives 0 and not a negative number.
void CYQLoyalty::TickLogRetry(int ms) {
  if (!TryAccess()) return;
  RemoteLog& r = R();
  if (r.retryMs > 0) r.retryMs = ms >= r.retryMs ? 0 : r.retryMs - ms;
  ReleaseAccess();
}

// Finds the tills that have a pending file and opens each one's log, since a successful remote
// open in OpenLog copies the pending records over. The numbers are collected first, so the folder
// is not being listed while OpenLog removes files from it.
void CYQLoyalty::ProcessPendingLogs() {
  if (!TryAccess()) return;
  const std::string data = loyfiles::Disk("DATA");
  std::vector<int> tills;
  if (!data.empty())
    brenlo::file::FileList(data, "LOY*.LOG", [&tills](const std::string& name, uint32_t) {
      int till = 0;
      char more = 0;
      // "LOY007.LOG" gives till 7 and the "L" after the dot, two values in all; a name without a
      // number or a dot gives fewer and is passed over.
      if (std::sscanf(name.c_str(), "%*[Ll]%*[Oo]%*[Yy]%d.%c", &till, &more) == 2 && till > 0) tills.push_back(till);
    });
  for (int till : tills) {
    // Sends OpenLog down its retry branch: the remote log is tried only when the countdown is at
    // 0, and a failure neither logs again nor restarts the countdown.
    R().failing = true;
    if (std::FILE* f = OpenLog(till)) std::fclose(f);
  }
  ReleaseAccess();
}

// Appends the sale's record to a remote log and, for type 1, may wait for the host's answer to it.
// 1 also covers sales with nothing to log; 0 means that the log could not be reached. Each return
// after WaitForAccess has to release the lock.
int CYQLoyalty::TranPostLog(CTransaction* tran) {
  Init();
  if (!IsReady()) return 0;
  if (!(tran->member.Flags & loycardflags::kAccepted)) return 1;
  const int logType = loyfiles::LoyLogType(), type = loyfiles::LoyType();
  if (logType == 0) return 1;
  if (!WaitForAccess()) return 0;
  if (!RequestInit()) {
    ReleaseAccess();
    return 0;
  }
  const int till = TranTill(*tran);
  // Nothing is written here for a local log folder; TranQueueLog is the way that appends a record
  // through the spooler.
  if (IsLocalLogPath(LogFileName(till).c_str())) {
    ReleaseAccess();
    return 1;
  }
  std::FILE* f = OpenLog(till);
  if (!f) {
    ReleaseAccess();
    return 0;
  }
  WriteRecord(*tran, f);
  const bool waits = loyfiles::WaitsAfterLog();
  // An answer left from an earlier exchange is removed before the log is closed, so that
  // ReadResponse below cannot take it for the answer to this record.
  if (type == 1 && waits) DeleteResponse(till);
  std::fclose(f);
  tran->member.Flags = static_cast<uint16_t>(tran->member.Flags & ~loycardflags::kLogAnswered);
  // While the remote log is failing the record sits in the pending file, where the host has not
  // seen it, so no answer is waited for.
  if (waits && type == 1 && !R().failing) {
    std::string image, error;
    const int result = ReadResponse(&tran->member, till, &image, &error);
    if (result != 0) {
      LogPrintf("%s", error.c_str());
      if (loyfiles::OnMainWorker()) GlobalMsgBox().MessageOk(loyfiles::kTitle, "%s", error.c_str());
    } else if (tran->member.Status == 0) {
      tran->member.Flags |= loycardflags::kLogAnswered;
    }
  }
  ReleaseAccess();
  return 1;
}

namespace {

// Opens a spool job whose header names the till's log, for till 7 the file LOY007.LOG in the log
// folder. The caller writes the record and closes the job; null when loyalty is not ready or no
// job could be opened.
brenlo::spooler::SpoolJob* OpenLogJob(int till) {
  if (!CYQLoyalty2::IsReady()) return nullptr;
  brenlo::spooler::SpoolJob* job = brenlo::spooler::spoolw_open1("00LOYLOG");
  if (!job) return nullptr;
  brenlo::spooler::SpoolFileHeader(job, Format("=%s\\%s,a", CYQLoyalty::LogFolder().c_str(),
                                               Format("LOY%03d.LOG", till).c_str()));
  return job;
}

}  // namespace

// Types 1, 2 and 4 are the ones for which WaitAndRead in LoyaltyRequests.cpp reads a response
// file.
bool LoyaltyLogAwaited(const CTransaction& tran) {
  const int type = loyfiles::LoyType();
  return (tran.member.Flags & loycardflags::kAccepted) && loyfiles::LoyLogType() != 0 && loyfiles::WaitsAfterLog() &&
         (type == 1 || type == 2 || type == 4) && CYQLoyalty2::IsReady();
}

// Queues the record as a spool job without waiting for the host; returns 1 when queued. The
// outcome of an awaited answer is fetched later, by polling the request that is started here.
int CYQLoyalty::TranQueueLog(CTransaction* tran) {
  if (!CYQLoyalty2::IsReady() || !(tran->member.Flags & loycardflags::kAccepted) || loyfiles::LoyLogType() == 0)
    return 0;
  brenlo::spooler::SpoolJob* job = OpenLogJob(TranTill(*tran));
  if (!job) return 0;
  std::string record;
  tran->WriteLoyaltyLog(record);
  brenlo::spooler::SpoolWrite(job, record);
  const bool answered = LoyaltyLogAwaited(*tran);
  if (answered) CYQLoyalty2::DeleteResponse(&tran->member);
  tran->member.Flags = static_cast<uint16_t>(tran->member.Flags & ~loycardflags::kLogAnswered);
  // Started before the job is closed, so the waiting entry is already registered, and the old
  // response already gone, by the time the record is handed over.
  if (answered) CYQLoyalty2::AfterLogStart(*tran);
  brenlo::spooler::spoolw_close(job, 1);
  return 1;
}
