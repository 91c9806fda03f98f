// The Ocius file-exchange card driver: the request files, the waits at the payment screen and the
// monitor that applies result files to the current record or to the stored pending transactions.
#include "till/eft/OciusFile.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TillLookups.h"
#include "till/eft/EftHooks.h"
#include "till/eft/EftUi.h"
#include "till/eft/Ocius.h"
#include "till/opdb/TillVars.h"
#include "till/registry/RegistryTrx.h"
#include "till/spooler/SpoolFiles.h"
#include "till/transaction/Transaction.h"

namespace ociusfile {

using brenlo::text::Format;

// An amount below zero gives the type 02, any other 01, and a cashback of zero leaves its field
// empty. The account code always fills three characters, and transaction 0x01000005 ends the line
// as "001000005".
std::string RequestRecord(const std::string& accountCode, const EftRecord& r, uint32_t trnno) {
  const int modifier = (r.flags & eftflags::kCardCheck) ? 0x90 : 0;
  return Format("T,%3.3s,%02d,%04x,,,,,,,%s,%s,,,,,,,,,,,%03d%06ld\n", accountCode.c_str(), r.amount < 0 ? 2 : 1,
                modifier, YQEft::MoneyText(r.amount).c_str(), r.cashback ? YQEft::MoneyText(r.cashback).c_str() : "",
                static_cast<int>(trnno >> 24), static_cast<long>(trnno & 0xFFFFFF));
}

// Stays within three digits: 998 gives 999, and 999, anything above it or a negative value gives
// 0.
int NextSequence(int stored) { return stored >= 999 || stored < 0 ? 0 : stored + 1; }

// Till 12 and sequence 7 give "T0012007". ParseTitle reads the parts back by position, which holds
// as long as the till fits four digits and the sequence three.
std::string Title(int till, int sequence) { return Format("T%04d%03d", till, sequence); }

// Looks at the first eight characters only, so a name with its extension can be passed. The digits
// are checked before std::stoi, which therefore cannot throw, and the outputs stay untouched on
// false.
bool ParseTitle(const std::string& name, int& till, int& sequence) {
  if (name.size() < 8 || (name[0] != 'T' && name[0] != 't')) return false;
  for (size_t i = 1; i < 8; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  till = std::stoi(name.substr(1, 4));
  sequence = std::stoi(name.substr(5, 3));
  return true;
}

namespace {
CYQEft* MakeDriver(int) { return new CYQEftOcius; }
}  // namespace

void RegisterDriver() { YQEft::RegisterBuiltInDriver(6, &MakeDriver); }

}  // namespace ociusfile

// ---- The driver --------------------------------------------------------------------------------------
using brenlo::registry::Registry;
using brenlo::text::Format;

namespace {

constexpr char kOciusCheck[] = "CYQEftOcius::EftCheck";

// The sequence of each transaction's latest request (a late answer to an older one is told apart).
struct SequenceMap {
  // Needed because Send writes the map from the payment screen while ApplyLodged reads it on the
  // monitor thread.
  std::mutex lock;
  std::map<uint32_t, int> of;
};
// Created on first use, so it does not depend on the order in which static objects are set up.
SequenceMap& Sequences() {
  static SequenceMap m;
  return m;
}

// The saved exchange files' counter, 0 to 999.
int NextCopy() {
  static std::mutex lock;
  static int counter = 0;
  // Copies are saved both by the payment screen and by the monitor thread, and the lock keeps them
  // from drawing the same number.
  std::lock_guard<std::mutex> hold(lock);
  const int n = counter;
  counter = counter >= 999 ? 0 : counter + 1;
  return n;
}

bool Equal(const std::string& a, const std::string& b) { return brenlo::text::EqualNoCase(a, b); }

}  // namespace

CYQEftOcius::CYQEftOcius() {
  mode = 2;
  cashbackAllowed = 0;
}

// The monitor thread uses this object's members, so it must have stopped before they are
// destroyed.
CYQEftOcius::~CYQEftOcius() { CYQEftOcius::StopMonitor(); }

int CYQEftOcius::Configure() {
  if (configured_) return 0;
  configured_ = true;
  CYQEft::Configure();
  if (!exchangePath.empty()) {
    const std::string folder = brenlo::paths::Map(exchangePath);
    eftfiles::MakeOwnFolder(folder);
    // Requests left from an earlier run are removed so that they are not picked up now. The names
    // are collected first, so the folder is not changed while it is being listed.
    std::vector<std::string> left;
    brenlo::file::FileNames(folder, "*.IN", [&left](const std::string& n) { left.push_back(n); });
    for (const std::string& n : left) brenlo::file::FileRemove(folder + "/" + n);
  }
  started = 1;
  YQEft::BuildPayCards(this);
  CTillVars vars;
  requestNumber = static_cast<int>(vars.Value("EftSeqno", 0));
  waitAtTerminal = 0;
  return 0;
}

std::string CYQEftOcius::File(const std::string& title, const char* extension) const {
  // Nothing is put between folder and title, so exchangePath has to end with its separator.
  // Without an exchange folder the result is empty, which Dispatch and CancelBill treat as a
  // failure.
  return exchangePath.empty() ? std::string() : brenlo::paths::Map(exchangePath + title + "." + extension);
}

int CYQEftOcius::BeginRequest() {
  CTillVars vars;
  // Counts on from the stored number and saves the new one before the request is written, so a
  // request that fails still uses up its number.
  requestNumber = ociusfile::NextSequence(static_cast<int>(vars.Value("EftSeqno", 0)));
  title_ = ociusfile::Title(g_TillNo, requestNumber);
  vars.SetValue("EftSeqno", 0, requestNumber);
  // The numbers come round again after 1000 requests, so details stored under this one may belong
  // to an old sale and would lead ApplyLodged to it.
  for (const char* name : {"EftTblno", "EftSplit", "EftSrvNo", "EftTrnNo"}) vars.Delete(name, requestNumber);
  waitAtTerminal = YQEft::TillKey("EFTOCIUSWAIT", 0) ? 1 : 0;
  message.clear();
  std::fill(std::begin(driverArea200), std::end(driverArea200), 0);
  return 0;
}

void CYQEftOcius::SaveCopy(const std::string& path, const std::string& name) {
  if (!Eft().saveFiles || Eft().savedFilesFolder.empty()) return;
  char day[16] = {};
  const std::time_t now = static_cast<std::time_t>(YQEft::Now());
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(day, sizeof day, "%Y%m%d", &tm);
  brenlo::file::CopyFileReplacing(path, Eft().savedFilesFolder + "/" + Format("%s.%s.%03d.txt", day, name.c_str(), NextCopy()));
}

// Writes the text under a temporary name and then renames it, so that the reader of the .in files
// does not meet a half-written one.
bool CYQEftOcius::Dispatch(const std::string& title, const std::string& text, const char* what) {
  const std::string tmp = File(title, "tmp"), in = File(title, "in");
  if (tmp.empty() || eftfiles::Deliver(tmp, text) != 0) {
    LogPrintf("%s %d %s", what, errno, tmp.c_str());
    return false;
  }
  // Copied before the rename, because afterwards the file may be taken away at any moment.
  SaveCopy(tmp, title + ".in");
  if (const int error = brenlo::file::FileRename(tmp, in); error != 0) {
    LogPrintf("CYQEftOcius::FileDispatch rename %s fail %d", tmp.c_str(), error);
    return false;
  }
  return true;
}

// Takes a new title, clears the old state and writes the request. Kinds other than sale and refund
// return 0 with nothing sent, and -1 means the file could not be delivered.
int CYQEftOcius::Send(int kind) {
  Configure();
  if (kind != eftsend::kSale && kind != eftsend::kRefund) return 0;
  cancelAllowed = YQEft::TillKey("OCIUSNOCANCEL", 0) ? 0 : 1;
  BeginRequest();
  // Reset before the request goes out; done later, it could wipe out an answer that had already
  // come in.
  responseReceived = 0;
  referral = 0;
  // An old answer under the same title would be taken for the new one. Both spellings are removed
  // because file names may be case-sensitive.
  brenlo::file::FileRemove(File(title_, "out"));
  brenlo::file::FileRemove(File(title_, "OUT"));
  EftRecord& r = YQEft::Record();
  const CTransaction* t = YQEft::Transaction();
  const uint32_t trnno = t ? t->head.TrnNo : 0;
  if (!Dispatch(title_, ociusfile::RequestRecord(accountCode, r, trnno), "EFT in file access failed")) return -1;
  {
    std::lock_guard<std::mutex> hold(Sequences().lock);
    // Overwrites the number of the sale's previous request, by which ApplyLodged recognises a late
    // -99.
    Sequences().of[trnno] = requestNumber;
  }
  r.flags |= eftflags::kNoSignature;
  return 0;
}

// Phase 0 returns 1 once the request has been taken and 0 on a cancel. Phase 1 returns the result
// code, or 0 when cancelled or when no waiting at the terminal is set.
int CYQEftOcius::Wait(int phase) {
  status = 0;
  EftUi& ui = YQEft::Ui();
  if (phase == 0) {
    const std::string in = File(title_, "in");
    bool cancelled = false;
    // The request counts as taken when its .in file has disappeared. The operator's cancel is the
    // other way out, and it removes the file.
    YQEft::WaitFor(-1, 100, [&in] { return !brenlo::paths::FileExists(in); },
                   [&ui, &cancelled] { return cancelled = ui.CancelPressed(); });
    if (cancelled) {
      status |= eftstatus::kCancelled;
      brenlo::file::FileRemove(in);
      LogPrintf("CYQEftOcius::Wait(0) user cancelled");
      return 0;
    }
    // ApplyLodged finds the sale through these values, stored under the request number. Without
    // them its table stays at -1 and the answer is dropped.
    if (const CTransaction* t = YQEft::Transaction()) {
      CTillVars vars;
      vars.SetValue("EftTblno", requestNumber, t->head.TblNo);
      vars.SetValue("EftSplit", requestNumber, t->head.Split);
      vars.SetValue("EftSrvNo", requestNumber, t->head.SrvNo);
      vars.SetValue("EftTrnNo", requestNumber, static_cast<int32_t>(t->head.TrnNo));
    }
    return 1;
  }
  if (phase != 1 || !waitAtTerminal) return 0;
  for (;;) {
    bool cancelled = false;
    if (YQEft::WaitFor(-1, 100, [this] { return responseReceived != 0; },
                       [&ui, &cancelled] { return cancelled = ui.CancelPressed(); }))
      break;
    status |= eftstatus::kCancelled;
    // The cancel goes out under the request's own title before the question is asked. The two
    // fields let EftCheck recognise the next answer with that title as the reply to the cancel.
    if (cancelAllowed && Dispatch(title_, "CANCELBILL\n", "EFT in file access failed")) {
      cancelTitle = title_;
      cancelPending = 1;
    }
    if (ui.AskYesNo("${N} Payments", Format("Payment not complete.\nDo you want to cancel payment by %s?\nThis will not "
                                            "stop completion of payment at EFT terminal.",
                                            "Pexon POS")) &&
        YQEft::CheckFunction(39)) {
      LogPrintf("CYQEftOcius::Wait(1) cancelled");
      return 0;
    }
  }
  const int code = YQEft::Record().responseCode;
  // An approval, 0, becomes 1 because 0 already means cancelled; a code such as 7 is returned as
  // it is.
  return code == 0 ? 1 : code;
}

int CYQEftOcius::StartUp() {
  Configure();
  BeginRequest();
  brenlo::file::FileRemove(File(title_, "out"));
  brenlo::file::FileRemove(File(title_, "OUT"));
  // Switched on after the old answers under this title are gone; until then ThreadMon runs without
  // looking at any files.
  monitorActive = 1;
  const std::string logon = YQEft::TillKeyText("OCIUSFORPCLOGON").substr(0, 1000);
  if (logon.empty()) return 1;
  if (!Dispatch(title_, logon + "\n", "EFT in StartUp file access failed")) return 0;
  LogPrintf("EFT StartUp sent: %s", logon.c_str());
  return 1;
}

void CYQEftOcius::CancelBill(const std::string& title) {
  if (!cancelAllowed) return;
  // Takes away a request that has not been picked up yet, so that the cancel takes its place under
  // the same name.
  brenlo::file::FileRemove(File(title, "in"));
  const std::string tmp = File(title, "tmp");
  if (tmp.empty() || eftfiles::Deliver(tmp, "CANCELBILL") != 0) return;
  SaveCopy(tmp, title + ".in");
  if (const int error = brenlo::file::FileRename(tmp, File(title, "in")); error != 0)
    LogPrintf("CYQEftOcius::CancelBill rename %s fail %d", tmp.c_str(), error);
  cancelTitle = title;
  cancelPending = 1;
}

int CYQEftOcius::ThreadMon(int) {
  auto stopAsked = [this] { return stopMonitor != 0; };
  YQEft::WaitFor(1000, 100, stopAsked);
  while (!stopMonitor) {
    bool found = false;
    if (monitorActive) {
      // An answer still being written also counts as found, which brings the next look after 500
      // ms instead of 1500.
      found = EftCheck();
      PrintReceiptFile();
    }
    YQEft::WaitFor(found ? 500 : 1500, 100, stopAsked);
  }
  return 0;
}

// Handles at most one answer file per round, the first by name, and returns true when at least one
// is there. The answer goes to the current record when the till waits at the terminal, otherwise
// to the stored sale.
bool CYQEftOcius::EftCheck() {
  if (exchangePath.empty()) return false;
  const std::string folder = brenlo::paths::Map(exchangePath);
  std::vector<std::string> names;
  brenlo::file::FileNames(folder, Format("T%04d???.OUT", static_cast<int>(g_TillNo)),
                          [&names](const std::string& n) { names.push_back(n); });
  // The order serves the binary search below as well as the choice of the first name.
  std::sort(names.begin(), names.end());
  // Watch entries for files that have gone are dropped, so a later file with the same name is
  // watched from the start.
  for (auto it = watched_.begin(); it != watched_.end();)
    it = std::binary_search(names.begin(), names.end(), it->first) ? std::next(it) : watched_.erase(it);
  if (names.empty()) return false;
  const std::string name = names.front();
  const std::string path = folder + "/" + name;
  // An entry from an earlier round is kept rather than replaced, so that what it has already seen
  // of the file still counts.
  eftfiles::ArrivingFile& file = watched_.try_emplace(name, path).first->second;
  std::string text;
  if (!file.Settled() || !eftfiles::ReadText(path, text)) return true;   // being written: the next round
  // This ends the life of the entry that file refers to, so file must not be used below.
  watched_.erase(name);
  SaveCopy(path, name);
  const std::string title = name.substr(0, name.rfind('.'));
  // This is the reply to a cancel and not a payment result, so it is removed without being
  // applied.
  if (cancelPending && Equal(title, cancelTitle)) {
    LogPrintf("%s %s cancelling", kOciusCheck, title.c_str());
    cancelPending = 0;
    brenlo::file::FileRemove(path);
    return true;
  }
  int till = 0, sequence = 0;
  ociusfile::ParseTitle(name, till, sequence);
  if (waitAtTerminal) {
    EftRecord& r = YQEft::Record();
    ocius::ParseResult(text, r);
    brenlo::file::FileRemove(path);
    if (r.responseCode < 0) {
      LogPrintf("%s Eft error %d - cancelling", kOciusCheck, r.responseCode);
      if (r.responseCode != -99) CancelBill(title);
    }
    // Set after the record is filled, because Wait(1) reads the response code as soon as it sees
    // this.
    responseReceived = 1;
    YQEft::Signal();
    return true;
  }
  if (ApplyLodged(name, text, sequence)) brenlo::file::FileRemove(path);
  return true;
}

// Returns true when the file is finished with, even if its result could not be used, and false
// when it should be tried again in a later round.
bool CYQEftOcius::ApplyLodged(const std::string& name, const std::string& text, int sequence) {
  const std::string title = name.substr(0, name.rfind('.'));
  CTillVars vars;
  int32_t table = -1, split = 0, server = 0, stored = 0;
  vars.GetValue("EftTblno", sequence, table);
  vars.GetValue("EftSplit", sequence, split);
  vars.GetValue("EftSrvNo", sequence, server);
  vars.GetValue("EftTrnNo", sequence, stored);
  auto forget = [&vars, sequence] {
    for (const char* n : {"EftTblno", "EftSplit", "EftSrvNo", "EftTrnNo"}) vars.Delete(n, sequence);
  };
  if (table < 0) {
    LogPrintf("%s TranOpen failed %s %d (%d.%d)", kOciusCheck, name.c_str(), -1, table, split);
    return true;
  }
  CTransaction t(1);
  const bool opened = Registry().TranOpen(t, table, table ? split : 0, server, true, false, false);
  // The stored details are dropped in the cases that end below. They are kept for a sale that is
  // not pending yet, since the next round needs them to find it again.
  if (!opened || !t.Started() || t.head.TrnNo != static_cast<uint32_t>(stored) || (t.head.StateFlags & trnflags::kClosed))
    forget();
  if (!opened) {
    LogPrintf("%s TranOpen failed %s %d (%d.%d)", kOciusCheck, name.c_str(), Registry().GetLastError(), table, split);
    return true;
  }
  if (!t.Started()) {
    LogPrintf("%s Tran not loaded failed %s %d (%d.%d)", kOciusCheck, name.c_str(), Registry().GetLastError(), table,
              split);
    Registry().TrnnoUnlock(static_cast<uint32_t>(stored));
    return true;
  }
  if (t.head.TrnNo != static_cast<uint32_t>(stored)) {
    LogPrintf("%s bad trnno %s (%d.%d) %ld/%ld", kOciusCheck, name.c_str(), table, split, static_cast<long>(t.head.TrnNo),
              static_cast<long>(stored));
    return true;
  }
  if (t.head.StateFlags & trnflags::kClosed) {
    LogPrintf("%s tran already closed %s (%d.%d)", kOciusCheck, name.c_str(), table, split);
    return true;
  }
  if (!(t.head.StateFlags & trnflags::kPaymentPending)) {
    // An answer faster than the payment screen: the transaction is still at the screen that is about to
    // leave it pending. The file waits for the next round instead of taking the payment with it.
    const CTransaction* current = YQEft::Transaction();
    if (current && current->head.TrnNo == t.head.TrnNo && !(current->head.StateFlags & trnflags::kClosed)) return false;
    LogPrintf("%s tran not pending %s (%d.%d)", kOciusCheck, name.c_str(), table, split);
    forget();
    return true;
  }
  forget();
  if (EftHooksGet().barReceiptWanted && EftHooksGet().barReceiptWanted(t)) t.head.StateFlags2 |= trnflags::kReceiptAtFinal;
  EftRecord& r = t.eftpend;
  ocius::ParseResult(text, r);
  // Without an entry in the map the answer counts as the latest. If request 12 is answered with
  // -99 after 13 was sent, the answer is ignored and the sale stays pending for 13.
  int latest = sequence;
  {
    std::lock_guard<std::mutex> hold(Sequences().lock);
    if (auto it = Sequences().of.find(t.head.TrnNo); it != Sequences().of.end()) latest = it->second;
  }
  if (r.responseCode == -99 && latest != sequence) {
    LogPrintf("%s sequence error (%d-%d) %s (%d.%d)", kOciusCheck, sequence, latest, name.c_str(), table, split);
    return true;
  }
  if (FixedGet(r.responseText).empty()) FixedSet(r.responseText, "--");
  // Code 0 alone adds a payment. With any other code the sale merely stops waiting and keeps the
  // code in its card record.
  if (r.responseCode == 0) t.AddExternalPayment(r.payment);
  if (YQEft::TillKey("USEEFTLOG", 0)) YQEft::EftLogWrite(this, 1, &t);
  // The withdrawal is under way before the sale shows settled: whoever waits for both never sees the
  // sale settled with its withdrawal not yet sent.
  if (r.responseCode < 0) {
    LogPrintf("%s Eft error %d - cancelling", kOciusCheck, r.responseCode);
    if (r.responseCode != -99) CancelBill(title);
  }
  t.head.StateFlags &= static_cast<uint16_t>(~trnflags::kPaymentPending);
  t.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kEftSuspended);
  t.Save(1);
  Registry().TranDispatch(t);
  if (r.responseCode == 7) {
    LogPrintf("%s Eft declined", kOciusCheck);
  } else if (r.responseCode > 0) {
    LogPrintf("%s Eft error %d", kOciusCheck, r.responseCode);
  }
  return true;
}

void CYQEftOcius::PrintReceiptFile() {
  std::string folder = YQEft::TillKeyText("OCIUSRECEIPTFOLDER");
  folder = folder.empty() ? brenlo::paths::Map("Data\\OciusRcpt") : brenlo::paths::Map(folder);
  static bool made = false;
  // Tried each round until the folder has been made once, and then not again while the program
  // runs.
  if (!made) made = brenlo::paths::MakeDirs(folder);
  std::string first;
  brenlo::file::FileNames(folder, "*.TXT", [&first](const std::string& n) {
    if (first.empty()) first = n;
  });
  if (first.empty()) return;
  const std::string path = folder + "/" + first;
  const std::string printer = GetReceiptPrinterNameStr(g_TillNo);
  // Without a printer name, or when spooling does not return 2, the file stays and is tried again
  // in the next round.
  if (!printer.empty() && brenlo::spooler::SpoolFileAsIs(path, printer.c_str()) == 2) brenlo::file::FileRemove(path);
}
