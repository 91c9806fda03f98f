// The Yespay card driver: the request files, the wait until the program took one, the monitor that
// applies output files to the stored pending transactions, and the poll and delete of a pending payment.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/eft/EftHooks.h"
#include "till/eft/EftUi.h"
#include "till/eft/Yespay.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace yespay {
namespace {
CYQEft* MakeDriver(int) { return new CYQEftYespay; }
}  // namespace
void RegisterDriver() { YQEft::RegisterBuiltInDriver(2, &MakeDriver); }
}  // namespace yespay

namespace yespaydriver {

using brenlo::text::Format;
constexpr char kCheck[] = "CYQEftYespay::EftCheck";
constexpr int kStepMs = 100;

// The saved files' counter, 0 to 9999.
int NextCopy() {
  static std::mutex lock;
  static int counter = 0;
  std::lock_guard<std::mutex> hold(lock);
  const int n = counter;
  counter = counter >= 9999 ? 0 : counter + 1;
  return n;
}

// "_%04d" before the 4-character extension of a name.
std::string CopyName(const std::string& name, int counter) {
  const size_t dot = name.size() >= 4 ? name.size() - 4 : name.size();
  return name.substr(0, dot) + Format("_%04d", counter) + name.substr(dot);
}

bool Approved(int code) { return code == 1 || code == 2 || code == 3 || code == 20; }

}  // namespace yespaydriver

using namespace yespaydriver;
using brenlo::registry::Registry;

CYQEftYespay::CYQEftYespay() { mode = 2; }

CYQEftYespay::~CYQEftYespay() { CYQEftYespay::StopMonitor(); }

std::string CYQEftYespay::ErrorText(int code) {
  const std::string text = yespay::ErrorText(code);
  std::memset(driverArea50, 0, sizeof driverArea50);
  std::memcpy(driverArea50, text.data(), std::min(text.size(), sizeof driverArea50 - 1));
  return text;
}

int CYQEftYespay::Configure() {
  if (configured_) return 0;
  configured_ = true;
  CYQEft::Configure();
  {
    std::lock_guard<std::mutex> hold(resultLock_);
    results_.clear();
  }
  if (!exchangePath.empty()) {
    const std::string folder = Folder();
    eftfiles::MakeOwnFolder(folder);
    std::vector<std::string> left;
    brenlo::file::FileNames(folder, "Input*.TXT", [&left](const std::string& n) { left.push_back(n); });
    for (const std::string& n : left) brenlo::file::FileRemove(folder + "/" + n);
  }
  started = 1;
  YQEft::BuildPayCards(this);
  waitAtTerminal = 0;
  return 0;
}

int CYQEftYespay::StartUp() {
  Configure();
  startedUp = 1;
  return 1;
}

int CYQEftYespay::SetReference(uint32_t trnno) {
  reference = trnno;
  message.clear();
  std::memset(driverArea200, 0, sizeof driverArea200);
  return 0;
}

std::string CYQEftYespay::Folder() const {
  return exchangePath.empty() ? std::string() : brenlo::paths::Map(exchangePath.substr(0, exchangePath.size() - 1));
}

std::string CYQEftYespay::RequestPath(uint32_t trnno) const {
  return Folder() + Format("/INPUT%03d%s.TXT", static_cast<int>(g_TillNo), yespay::NumberText(trnno).c_str());
}

std::string CYQEftYespay::ResponsePath(uint32_t trnno) const {
  return Folder() + Format("/OUTPUT%03d%s.TXT", static_cast<int>(g_TillNo), yespay::NumberText(trnno).c_str());
}

void CYQEftYespay::SaveCopy(const std::string& path, const std::string& name, bool mask) {
  if (!Eft().saveFiles || Eft().savedFilesFolder.empty()) return;
  std::string text;
  if (!eftfiles::ReadText(path, text)) return;
  // A kept output never holds the full card number: its last four digits are enough to find it.
  if (mask) text = yespay::MaskedCopy(text);
  eftfiles::Deliver(Eft().savedFilesFolder + "/" + CopyName(name, NextCopy()), text);
}

bool CYQEftYespay::Dispatch(uint32_t trnno, const std::string& text, const char* what) {
  const std::string folder = Folder();
  if (folder.empty()) {
    LogPrintf("%s %d %s", what, ENOENT, eftReq.c_str());
    return false;
  }
  const std::string name = Format("DATA\\INPUT%03d%s.TMP", static_cast<int>(g_TillNo), yespay::NumberText(trnno).c_str());
  // The working file where DATA is as written; DATA is looked for case-blind only when that fails.
  std::string working = brenlo::paths::MapAsWritten(name);
  int error = eftfiles::WriteWorking(working, text);
  if (error == ENOENT) error = eftfiles::WriteWorking(working = brenlo::paths::Map(name), text);
  const std::string final = RequestPath(trnno);
  if (error != 0) {
    LogPrintf("%s %d %s", what, error, folder.c_str());
    return false;
  }
  SaveCopy(working, final.substr(final.rfind('/') + 1), false);
  if (const int moved = brenlo::file::FileRename(working, final); moved != 0) {
    LogPrintf("CYQEftYespay::FileDispatch: %s", std::strerror(moved));
    brenlo::file::FileRemove(working);
    return false;
  }
  return true;
}

int CYQEftYespay::Send(int kind) {
  Configure();
  const bool sale = kind == eftsend::kSale || kind == eftsend::kRefund;
  const bool cancel = kind == eftsend::kCancelSale || kind == eftsend::kCancelRefund;
  if (!sale && !cancel) return 0;
  CTransaction* t = YQEft::Transaction();
  const uint32_t trnno = t ? t->head.TrnNo : 0;
  SetReference(trnno);
  // The card record stays with the lodged transaction: its output is checked against the request's type.
  if (t) t->head.StateFlags2 |= trnflags::kEftPendingInFile;
  referral = 0;
  EftRecord& r = YQEft::Record();
  brenlo::file::FileRemove(ResponsePath(trnno));
  std::string text;
  if (sale) {
    r.driverData221[yespay::kTypeAt] = static_cast<uint8_t>(yespay::RequestType(r));
    text = yespay::SaleRequest(trnno, r, t ? yespay::TableText(t->head.TblNo, t->head.Split, t->head.SrvNo) : "SV  0");
  } else {
    text = yespay::CancelRequest(trnno, r);
  }
  if (!Dispatch(trnno, text, "EFT in file access failed")) return -1;
  r.flags |= eftflags::kNoSignature;
  return 0;
}

int CYQEftYespay::Wait(int phase) {
  status = 0;
  if (phase != 0) return 0;
  const std::string in = RequestPath(reference);
  bool cancelled = false;
  EftUi& ui = YQEft::Ui();
  YQEft::WaitFor(-1, kStepMs, [&in] { return !brenlo::paths::FileExists(in); },
                 [&ui, &cancelled] { return cancelled = ui.CancelPressed(); });
  if (cancelled) {
    status |= eftstatus::kCancelled;
    brenlo::file::FileRemove(in);
    LogPrintf("CYQEftYespay::Wait(0) user cancelled");
    return 0;
  }
  return 1;
}

int CYQEftYespay::ThreadMon(int) {
  auto stopAsked = [this] { return stopMonitor != 0; };
  YQEft::WaitFor(1000, kStepMs, stopAsked);
  while (!stopMonitor) {
    const bool found = startedUp ? EftCheck() : false;
    YQEft::WaitFor(found ? 500 : 1500, kStepMs, stopAsked);
  }
  return 0;
}

bool CYQEftYespay::EftCheck() {
  if (queryBusy || exchangePath.empty()) return false;
  const std::string folder = Folder();
  std::vector<std::string> names;
  brenlo::file::FileNames(folder, Format("Output%03d*.TXT", static_cast<int>(g_TillNo)),
                          [&names](const std::string& n) { names.push_back(n); });
  std::sort(names.begin(), names.end());
  for (auto it = watched_.begin(); it != watched_.end();)
    it = std::binary_search(names.begin(), names.end(), it->first) ? std::next(it) : watched_.erase(it);
  if (names.empty()) {
    const std::string null = folder + "/OutputNull.TXT";
    if (brenlo::paths::FileExists(null)) {
      SaveCopy(null, "OutputNull.TXT", true);
      LogPrintf("%s OutputNull.txt detected", kCheck);
      brenlo::file::FileRemove(null);
    }
    return false;
  }
  const std::string name = names.front();
  const std::string path = folder + "/" + name;
  eftfiles::ArrivingFile& file = watched_.try_emplace(name, path).first->second;
  if (!file.Settled()) return true;   // still being written: the next pass
  std::string text;
  if (!eftfiles::ReadText(path, text)) {
    LogPrintf("%s Open %s failed", kCheck, name.c_str());
    return false;
  }
  watched_.erase(name);
  SaveCopy(path, name, true);
  uint32_t fileNumber = 0;
  const bool named = name.size() >= 18 && yespay::ParseNumberText(name.substr(9, 9), fileNumber);
  if (!named) LogPrintf("%s: couldn't extract trnno from filename %s", kCheck, name.c_str());

  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  CTransaction t(1);
  bool opened = false, changed = false;
  // The answer a poll or delete waits for is handed over once the transaction is saved, so that what the
  // waiter reads next is the transaction as the answer left it.
  bool answered = false;
  int answer = 0;
  size_t at = 0;
  for (;;) {
    EftRecord scratch;
    yespay::Block block;
    const size_t start = at;
    if (!yespay::ReadBlock(lines, at, scratch, block)) break;
    uint32_t trnno = block.trnno;
    if (!block.hasNumber) {
      LogPrintf("%s: Missing trnno in %s", kCheck, name.c_str());
      if (!named) {
        if (block.result == 0) break;
        continue;
      }
      trnno = fileNumber;
    }
    if (!opened) {
      if (!Registry().TranOpen(t, trnno) || !t.Started()) {
        LogPrintf("%s TranOpen failed %s %d", kCheck, name.c_str(), Registry().GetLastError());
        if (block.result == 0) break;
        continue;
      }
      opened = true;
      if (EftHooksGet().autoReceipt && EftHooksGet().autoReceipt()) t.head.StateFlags2 |= trnflags::kReceiptAtFinal;
    }
    if (t.head.StateFlags & trnflags::kClosed) {
      LogPrintf("%s tran already closed %s (%d.%d)", kCheck, name.c_str(), static_cast<int>(t.head.TblNo), t.head.Split);
      break;
    }
    if (!(t.head.StateFlags & trnflags::kPaymentPending)) {
      LogPrintf("%s tran not pending %s (%d.%d)", kCheck, name.c_str(), static_cast<int>(t.head.TblNo), t.head.Split);
      break;
    }
    EftRecord& r = t.eftpend;
    if (!block.hasFields) {
      LogPrintf("%s: kludge cancel %08x", kCheck, t.head.TrnNo);
      changed = true;
    } else if (block.type == r.driverData221[yespay::kTypeAt]) {
      payment3_def& p = r.payment;
      p.Amount = p.Tender = p.Gratuity = p.Surplus = p.Cashback = 0;
      size_t again = start;
      yespay::ReadBlock(lines, again, r, block);
      const int code = r.responseCode;
      LogPrintf("%s tran response %s %d %08x (%d.%d)", kCheck, name.c_str(), code, t.head.TrnNo, static_cast<int>(t.head.TblNo),
                t.head.Split);
      FixedSet(r.responseText, ErrorText(code));
      bool accepted = true;
      if (Approved(code) && p.Amount != 0) {
        if ((t.head.ModeFlags & trnflags::kReverse) && p.Amount > 0) p.Amount = -p.Amount;
        p.Tender = p.Amount;
        t.head.StateFlags2 |= trnflags::kExtPayDone;
        t.AddExternalPayment(p);
        changed = true;
      } else if (Approved(code) || code == 48) {
        accepted = false;
      } else if (code == 44 || code == 45) {
      } else if (code == 46) {
        changed = true;
      } else {
        changed = true;
        accepted = false;
      }
      if (!accepted) LogPrintf("%s: Eft not accepted. %d %s", kCheck, code, ErrorText(code).c_str());
      answered = true;
      answer = code;
    } else {
      LogPrintf("%s: incorrect tran type %d %d", kCheck, block.type, r.driverData221[yespay::kTypeAt]);
    }
    if (block.result == 0) break;
  }
  if (opened) {
    if (changed) {
      if (YQEft::TillKey("USEEFTLOG", 0)) YQEft::EftLogWrite(this, 1, &t);
      t.head.StateFlags &= static_cast<uint16_t>(~trnflags::kPaymentPending);
      t.head.StateFlags2 &= static_cast<uint16_t>(~(trnflags::kEftSuspended | trnflags::kEftPendingInFile));
    }
    t.Save(1);
    Registry().TranDispatch(t);
  }
  if (answered) {
    std::lock_guard<std::mutex> hold(resultLock_);
    if (auto it = results_.find(t.head.TrnNo); it != results_.end()) it->second = answer;
  }
  brenlo::file::FileRemove(path);
  return true;
}

// ---- Poll and delete --------------------------------------------------------------------------------------
int CYQEftYespay::Query(brenlo::registry::yqtrx_def& entry, int type, int& code) {
  Configure();
  const bool poll = type == yespay::kPoll;
  const char* op = poll ? "PollTransaction" : "DeleteTransaction";
  queryBusy = 1;
  SetReference(entry.TrnNo);
  LogPrintf("CYQEftYespay::%s start %08x %d.%d %d", op, entry.TrnNo, entry.TblNo, entry.Split, entry.SrvNo);
  const int key = entry.TblNo ? entry.Split : entry.SrvNo;
  brenlo::registry::yqtrx_def now;
  Registry().FindTable(entry.TblNo, key, now);
  YQEft::WaitFor(50, 50, [] { return false; });
  const uint32_t trnno = entry.TrnNo;
  auto forget = [this, trnno] {
    std::lock_guard<std::mutex> hold(resultLock_);
    results_.erase(trnno);
  };
  {
    std::lock_guard<std::mutex> hold(resultLock_);
    results_[trnno] = 0;
  }
  if (poll) brenlo::file::FileRemove(ResponsePath(trnno));
  const std::string text = yespay::QueryRequest(trnno, type, yespay::TableText(entry.TblNo, entry.Split, entry.SrvNo));
  if (!Dispatch(trnno, text, poll ? "EFT PollTransaction file access failed" : "EFT DeleteTransaction file access failed")) {
    forget();
    queryBusy = 0;
    return -1;
  }
  const std::string in = RequestPath(trnno);
  if (!YQEft::WaitFor(takeLimitMs, kStepMs, [&in] { return !brenlo::paths::FileExists(in); })) {
    brenlo::file::FileRemove(in);
    LogPrintf("EFT %s file not processed", op);
    forget();
    queryBusy = 0;
    return -1;
  }
  queryBusy = 0;   // the monitor may read the answer now
  int result = 0;
  bool closed = false, gone = false;
  code = 0;
  const bool answered = YQEft::WaitFor(poll ? pollAnswerMs : deleteAnswerMs, kStepMs, [&] {
    brenlo::registry::yqtrx_def e;
    if (!Registry().FindTable(entry.TblNo, key, e) || e.TrnNo != trnno) {
      gone = !Registry().GetByNumber(trnno, e);
      if (gone) return true;
    }
    if (e.Closed()) return closed = true;
    std::lock_guard<std::mutex> hold(resultLock_);
    auto it = results_.find(trnno);
    code = it != results_.end() ? it->second : 0;
    return code != 0;
  });
  forget();
  if (gone) {
    code = -5;
    return -5;
  }
  if (closed) return poll ? 3 : 0;
  if (!answered) {
    if (poll) {
      LogPrintf("EFT PollTransaction response timeout %d.%d", entry.TblNo, entry.Split);
      code = -2;
      return -2;
    }
    return 0;
  }
  if (poll) {
    if (code == 1 || code == 2 || code == 3 || code == 20 || code == 49) result = 3;
    else if (code == 44) result = 0;
    else if (code == 45) result = 1;
    else if (code == 48) result = 2;
    else {
      LogPrintf("EFT DeleteTransaction unexpected response %d.%d %d", entry.TblNo, entry.Split, code);
      result = 4;
    }
    return result;
  }
  if (code == 46) return 0;
  if (code == 47 || code == 49) {
    LogPrintf("EFT DeleteTransaction %d.%d %s", entry.TblNo, entry.Split, ErrorText(code).c_str());
    return 0;
  }
  if (code == 44 || code == 45 || code == 48) {
    LogPrintf("EFT DeleteTransaction %d.%d %s", entry.TblNo, entry.Split, ErrorText(code).c_str());
    return 1;
  }
  LogPrintf("EFT DeleteTransaction unexpected response %d.%d %d", entry.TblNo, entry.Split, code);
  return 0;
}

int CYQEftYespay::PollTransaction(brenlo::registry::yqtrx_def& entry, int& error) {
  int code = 0;
  const int result = Query(entry, yespay::kPoll, code);
  error = result < 0 ? result : code;
  queryBusy = 0;
  return result;
}

int CYQEftYespay::DeleteTransaction(brenlo::registry::yqtrx_def& entry) {
  int code = 0;
  const int result = Query(entry, yespay::kDelete, code);
  queryBusy = 0;
  return result;
}
