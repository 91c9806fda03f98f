// One pass of the consolidation over the queue: load each ".TRQ", fold it in one database transaction
// with the marker of its number, then delete it. Loads that fail twice turn the file into ".BAD"; a
// repeated number is deleted without folding.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/StepSeam.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/TillRoutines.h"
#include "till/opdb/TranHistory.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/Transaction.h"

namespace brenlo::consolidation {
namespace {

// The till variable naming the last transaction whose folds were committed; written in the fold's own
// database transaction, so that a file whose deletion was cut short is recognised at the next pass.
constexpr const char* kDoneMarker = "ConsolDone";
// The same for session event files: the name of the last one whose lines were committed.
constexpr const char* kEventMarker = "ConsolEventDone";

// The ring of the last 10 transaction numbers folded in this process.
struct Ring {
  std::mutex lock;
  uint32_t numbers[10] = {};
  int position = 0;
};
Ring& TheRing() {
  static Ring ring;
  return ring;
}

bool RingFind(uint32_t trnNo, int& slot, int& position) {
  Ring& r = TheRing();
  std::lock_guard<std::mutex> hold(r.lock);
  position = r.position;
  for (int i = 0; i < 10; ++i)
    if (r.numbers[i] == trnNo && trnNo != 0) {
      slot = i;
      return true;
    }
  return false;
}

void RingAdd(uint32_t trnNo) {
  Ring& r = TheRing();
  std::lock_guard<std::mutex> hold(r.lock);
  r.numbers[r.position] = trnNo;
  r.position = (r.position + 1) % 10;
}

void RingRemove(uint32_t trnNo) {
  Ring& r = TheRing();
  std::lock_guard<std::mutex> hold(r.lock);
  for (uint32_t& n : r.numbers)
    if (n == trnNo) n = 0;
}

std::string TrnText(uint32_t trnNo) {
  return brenlo::text::Format("%03d%06ld", static_cast<int>(trnNo >> 24), static_cast<long>(trnNo & 0xFFFFFF));
}

// A sale on the pending list is queued when its file is closed and not cancelled (a close cut short
// before its save leaves it open; it is marked again when it closes), and not folded already (the
// last fold's marker, or on the master its history row).
bool PendingQueueable(const std::string& trnFile) {
  CTransaction t(0);
  t.SetNoSave(1);
  if (!t.LoadFrom(brenlo::paths::Map(trnFile), 0) || !t.Started()) return false;
  const trnhead_def& h = t.head;
  if (!(h.StateFlags & trnflags::kClosed) || (h.ExportFlags & trnflags::kExportCancelled)) return false;
  if (h.TrnNo != 0 && CTillVars().Value(kDoneMarker, 0) == static_cast<int32_t>(h.TrnNo)) return false;
  if (!g_IsMaster) return true;
  try {
    return CTranHistory().HasTrnno(h.TrnNo) == 0;
  } catch (const brenlo::sql::SqlError&) {
    return true;
  }
}

}  // namespace

void ConsolRingReset() {
  Ring& r = TheRing();
  std::lock_guard<std::mutex> hold(r.lock);
  std::fill(std::begin(r.numbers), std::end(r.numbers), 0u);
  r.position = 0;
}

bool ConsolDeleteFile(const std::string& path, int caller) {
  if (brenlo::file::FileRemove(path) == 0) return true;
  int retries = 0, step = 0;
  bool gone = !brenlo::paths::FileExists(path);
  if (gone) step = 1;
  while (!gone && retries < 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++retries;
    if (!brenlo::paths::FileExists(path)) {
      gone = true, step = 1;
    } else if (brenlo::file::FileRemove(path) == 0) {
      gone = true, step = 2;
    }
  }
  LogPrintf("CConsol %d: Deletion %s %d,%d %s", caller, gone ? "OK" : "Fail", retries, step, path.c_str());
  return gone;
}

bool ConsolDayStarted() {
  CTillData data;
  tillstate_def state;
  try {
    if (data.GetTillState(0, state) != 0) return false;
  } catch (const brenlo::sql::SqlError&) {
    return false;
  }
  return std::string(state.DTSOD2).size() > 9;
}

bool CConsol::LoadFile(const std::string& path) {
  queuePath_ = path;
  paySubPReady_ = false;
  prodSumsReady_ = false;
  trn_ = std::make_unique<CTransaction>(0);
  trn_->SetNoSave(1);
  return trn_->LoadFrom(path, 0);
}

const brenlo::file::KnownBytes* CConsol::LoadedBytes() {
  return trn_ && trn_->KnownFileBytes(loadedBytes_) ? &loadedBytes_ : nullptr;
}

CConsol::Outcome CConsol::HandleFile(const std::string& path, const std::string& name) {
  if (!LoadFile(path)) {
    LogPrintf("ConsolDo1: Could not load %s", name.c_str());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (!LoadFile(path)) {
      std::string dead = path.substr(0, path.size() - 4) + ".BAD";
      brenlo::file::FileRename(path, dead);
      return Outcome::Invalid;
    }
    LogPrintf("ConsolDo1: 2nd attempt OK");
  }
  PrepareLoaded();
  const trnhead_def& h = trn_->head;
  const bool closed = (h.StateFlags & trnflags::kClosed) != 0;
  int slot = 0, position = 0;
  // A file whose folds were committed before its deletion was cut short.
  const bool committed =
      closed && h.TrnNo != 0 && (doneMarker_ == static_cast<int32_t>(h.TrnNo) || FoldedEarlier(h.TrnNo));
  if (!trn_->Started() || (closed && (committed || RingFind(h.TrnNo, slot, position)))) {
    if (closed && !committed) LogPrintf("CConsol %08x repeated %d %d", h.TrnNo, slot, position);
    LogPrintf("CConsol::ConsolDo1 trn not valid %s", name.c_str());
    if (committed) {
      // Killed after the commit: the file may not have reached the master yet, so it goes on as a
      // folded file does (the master knows a file it has folded already).
      LogPrintf("CConsol %08x folded before, passed on now", h.TrnNo);
      RingAdd(h.TrnNo);
      if (batching_) {
        // Its history may not have been written, or not synced, before the cut: written again.
        try {
          if (history_.HasTrnno(h.TrnNo)) history_.CopyToHistory(path, &batchHistory_, LoadedBytes());
        } catch (const brenlo::sql::SqlError& e) {
          LogPrintf("CConsol %08x: history not read: %s", h.TrnNo, e.what());
        }
        if (!(h.StateFlags & trnflags::kPaidInOut)) trn_->TranHistoryPut(&products_, &batchHistory_);
        BatchHold(path);
      } else {
        PassOn(path, name, 20);
      }
    } else {
      ConsolDeleteFile(path, 20);
    }
    return Outcome::Repeat;
  }
  if (closed) RingAdd(h.TrnNo);
  // On the master a transaction already archived is a repeat: checked before anything is folded, so a
  // file queued twice beyond the ring is counted nowhere.
  if (g_IsMaster && closed && IsArchived(h)) {
    LogPrintf("*** ConsolDo1: %08x repeat. Skipped", h.TrnNo);
    ConsolDeleteFile(path, 20);
    return Outcome::Repeat;
  }
  Outcome outcome = Outcome::Folded;
  if (!FoldAll()) {
    // Rolled back: a copy waits in "DATA\QRetry" and is folded again at later passes; the file itself
    // goes on as usual. Without that copy (a full disk) the file is the only one left: it stays in the
    // queue, unfolded and not passed on, and is taken again at the next pass.
    const std::string retry = brenlo::paths::Map("DATA\\QRetry");
    brenlo::paths::MakeDirs(retry);
    if (FileCopyEx(1, path.c_str(), (retry + "/" + name).c_str()) != kFileCopyDone) {
      LogPrintf("CConsol %08x: copy to QRetry failed, kept in the queue", h.TrnNo);
      brenlo::file::FileRemove(retry + "/" + name);   // a cut-short copy would not load
      RingRemove(h.TrnNo);
      return Outcome::Failed;
    }
    outcome = Outcome::Failed;
  }
  brenlo::base::StepReached("fold:folded");
  if (batching_ && outcome == Outcome::Folded) BatchHold(path);
  else PassOn(path, name, 10);
  return outcome;
}

bool CConsol::IsArchived(const trnhead_def& h) {
  int found = 0;
  try {
    found = history_.HasTrnno(h.TrnNo);
  } catch (const brenlo::sql::SqlError&) {
    found = 0;
  }
  if (!found) return false;
  CTransaction archived(0);
  archived.SetNoSave(1);
  if (!archived.LoadFrom(TranHistPath(h.TrnNo), 0)) return true;   // the row alone counts
  return archived.head.DateTimeStart == h.DateTimeStart;
}

bool CConsol::FoldAll() {
  const trnhead_def& h = trn_->head;
  const uint32_t trnNo = h.TrnNo;
  CKWTotTable::StrictAdds strict;
  try {
    TillDBBeginTrans(0);
    TranDoServerAccess();
    const int T = SalesTill();
    const bool closed = (h.StateFlags & trnflags::kClosed) != 0;
    if (!closed)
      LogPrintf("CConsol::ConsolDo1 trn not closed %s", TrnText(trnNo).c_str());
    else if (h.StateFlags & trnflags::kPaidInOut)
      FoldPaidInOut(T);
    else if (h.StateFlags & trnflags::kWastage)
      FoldWastage(T);
    else
      FoldSale(T);
    remover_.Settle();
    CTillVars vars;
    if (closed && (!vars.SetValue(kDoneMarker, 0, static_cast<int32_t>(trnNo)) || (batching_ && !BatchRecord(trnNo))))
      throw brenlo::sql::SqlError(brenlo::sql::kErrConnect, "marker not written");
    brenlo::base::StepReached("fold:commit");
    TillDBCommitTrans();
    if (closed) doneMarker_ = static_cast<int32_t>(trnNo);
    if (closed && batching_) BatchCommitted();
    brenlo::base::StepReached("fold:committed");
    if (closed && g_IsMaster && !(h.StateFlags & trnflags::kPaidInOut))
      trn_->TranHistoryPut(&products_, batching_ ? &batchHistory_ : nullptr);
    // The till status table counts what was archived, once its folds are committed.
    if (closed && g_IsMaster && ((h.StateFlags2 & trnflags::kCashedOff) || (h.StateFlags & trnflags::kVoid)))
      CGlobalStatus::AddTransaction(*trn_);
    return true;
  } catch (const brenlo::sql::SqlError& e) {
    try {
      TillDBRollbackTrans();
    } catch (const brenlo::sql::SqlError&) {
    }
    LogPrintf("Consol 100 Transaction %08lx.TRN (%s) failed: %s", static_cast<unsigned long>(trnNo),
              TrnText(trnNo).c_str(), e.what());
    return false;
  }
}

int CConsol::ConsolDo1() {
  ConsolClearPending();
  ConsolExportByHand();
  ForgetPassReads();
  const std::string queue = ConsolQueueFolder();
  brenlo::paths::MakeDirs(queue);
  ConsolPendingRetry(&PendingQueueable);   // closed sales whose copy into the queue failed or was cut
  passFailed_ = false;
  std::vector<std::string> names;
  brenlo::file::FileNames(queue, "*.TRQ", [&](const std::string& name) { names.push_back(name); });
  ConsolBackupRun();
  int taken = 0;
  if (!names.empty()) {
    if (!ConsolDayStarted()) {
      LogPrintf("CConsol::ConsolDo1 file found and not IsDayStarted");
    } else {
      // Transaction numbers grow with their file names, so the name order is the order of closing.
      std::sort(names.begin(), names.end());
      // The file whose folds were committed last goes first, before another one's marker replaces its
      // own (a master gets files of lower numbers from other tills at any time).
      doneMarker_ = CTillVars().Value(kDoneMarker, 0);
      const std::string last = brenlo::text::Format("%08x.TRQ", static_cast<uint32_t>(doneMarker_));
      const auto marked = std::find_if(names.begin(), names.end(),
                                       [&](const std::string& n) { return brenlo::text::EqualNoCase(n, last); });
      if (marked != names.end()) std::rotate(names.begin(), marked, marked + 1);
      // A master that keeps the files it folds syncs their history a batch at a time.
      if (g_IsMaster && !ConsolPassesOn()) BatchStart(names);
      for (const std::string& name : names) {
        if (stop_.load() || batchFailed_) break;
        if (batching_) {
          BatchNext(name);
          if (batchFailed_) break;
        }
        // A fold rolled back is not taken: it is folded again from "DATA\QRetry" or the queue.
        if (HandleFile(queue + "/" + name, name) != Outcome::Failed) ++taken;
      }
      if (batching_) BatchSync();
      batching_ = false;
    }
  }
  if (!stop_.load()) taken += EventFiles();
  if (!stop_.load()) taken += RetryFiles();
  remover_.Settle();
  return taken;
}

int CConsol::EventFiles() {
  const std::string queue = ConsolQueueFolder();
  std::vector<std::string> names;
  brenlo::file::FileNames(queue, "*.TEV", [&](const std::string& name) { names.push_back(name); });
  std::sort(names.begin(), names.end());
  // The file applied last goes first (as with sales): its marker is only good until the next file's.
  std::string last;
  int32_t unused = 0;
  CTillVars().GetText(kEventMarker, 0, last, unused);
  const auto marked = std::find_if(names.begin(), names.end(),
                                   [&](const std::string& n) { return brenlo::text::EqualNoCase(n, last); });
  if (marked != names.end()) std::rotate(names.begin(), marked, marked + 1);
  int taken = 0;
  for (const std::string& name : names) {
    if (stop_.load()) break;
    const std::string path = queue + "/" + name;
    if (!last.empty() && brenlo::text::EqualNoCase(name, last)) {
      // Killed after its lines were committed: they are not applied again.
      LogPrintf("CConsol event file %s applied before, passed on now", name.c_str());
      last.clear();
      PassOn(path, name, 30);
      ++taken;
      continue;
    }
    try {
      CKWTotTable::StrictAdds strict;
      TillDBBeginTrans(0);
      TillDo(path);
      remover_.Settle();
      if (!CTillVars().Set(kEventMarker, 0, 0, name.c_str()))
        throw brenlo::sql::SqlError(brenlo::sql::kErrConnect, "marker not written");
      brenlo::base::StepReached("event:commit");
      TillDBCommitTrans();
      brenlo::base::StepReached("event:committed");
      ApplyStatusUpdates();
    } catch (const brenlo::sql::SqlError& e) {
      try {
        TillDBRollbackTrans();
      } catch (const brenlo::sql::SqlError&) {
      }
      // Nothing of it is applied: the file stays and is applied again at the next pass.
      LogPrintf("Consol 130 event file %s failed: %s", name.c_str(), e.what());
      continue;
    }
    PassOn(path, name, 30);
    ++taken;
  }
  return taken;
}

int CConsol::RetryFiles() {
  const std::string retry = brenlo::paths::Map("DATA\\QRetry");
  std::vector<std::string> names;
  brenlo::file::FileNames(retry, "*.TRQ", [&](const std::string& name) { names.push_back(name); });
  std::sort(names.begin(), names.end());
  int done = 0;
  for (const std::string& name : names) {
    if (stop_.load()) break;
    const std::string path = retry + "/" + name;
    if (!LoadFile(path)) {
      LogPrintf("CConsol retry: could not load %s", name.c_str());
      continue;
    }
    PrepareLoaded();
    const trnhead_def& h = trn_->head;
    CTillVars vars;
    const bool committed = vars.Value(kDoneMarker, 0) == static_cast<int32_t>(h.TrnNo) && h.TrnNo != 0;
    if (committed || (g_IsMaster && IsArchived(h)) || FoldAll()) {
      LogPrintf("CConsol retry: %s folded", name.c_str());
      ConsolDeleteFile(path, 40);
      ++done;
    }
  }
  return done;
}

}  // namespace brenlo::consolidation
