// The driver object: its choice by EftType, the settings row it reads, the common start-up with the
// saved-files purge and the monitor thread, and the base behaviour of the virtual operations.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <map>

#include "db/records/SalesRuleRecords.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"
#include "till/eft/EftHooks.h"
#include "till/eft/EftUi.h"
#include "till/eft/EftCw.h"
#include "till/eft/EftGs.h"
#include "till/eft/EftVf.h"
#include "till/eft/OciusFile.h"
#include "till/eft/EftSe.h"
#include "till/eft/Ingenico.h"
#include "till/eft/Ocius.h"
#include "till/eft/VerifonePM.h"
#include "till/eft/Yespay.h"
#include "till/eft/YQEft.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::text::Format;

// Used when the network settings give a timeout of 0.
constexpr int kDefaultTimeoutMs = 120000;
constexpr int kStopWaitMs = 2000;
constexpr int64_t kKeepDays = 35;

// The map is created on first use, so a factory can be registered during static initialisation
// whatever the order of the source files.
std::map<int, YQEft::DriverFactory>& Factories() {
  static std::map<int, YQEft::DriverFactory> f;
  return f;
}

// Holds what the till has plugged in. The pointers are borrowed and never deleted here; ownRecord
// stands in while no transaction is set.
struct DriverState {
  CTransaction* tran = nullptr;
  EftRecord ownRecord;
  EftUi* ui = nullptr;
};
DriverState& State() {
  static DriverState s;
  return s;
}

}  // namespace

EftGlobals& Eft() {
  static EftGlobals g;
  return g;
}

// ---- Settings ---------------------------------------------------------------------------------------
namespace YQEft {

int TillKey(const char* key, int preset) {
  int v = preset;
  IniGetInt(nullptr, key, &v);
  return v;
}

// IniGetString reports success with 0, the reverse of the Cfg functions below, so a non-zero
// result empties the text.
std::string TillKeyText(const char* key) {
  std::string v;
  if (IniGetString(nullptr, key, v) != 0) v.clear();
  return std::string(brenlo::text::TrimBlanks(v));
}

// The answer is cached, a negative value meaning not yet decided. An EftType of -1 in the till's
// own row sends all the column reads below to the system row instead.
int EftUseSystemCfg() {
  if (Eft().useSystemCfg < 0) {
    int type = 0;
    Eft().useSystemCfg = CfgTillGetInt("EftType", &type) && type == -1 ? 1 : 0;
  }
  return Eft().useSystemCfg;
}

// The output changes only when the column was read, so callers set their default beforehand and
// may ignore the result.
int ReadCfgInt(const char* column, int& out) {
  int v = 0;
  const int ok = EftUseSystemCfg() ? CfgSysGetInt(column, &v) : CfgTillGetInt(column, &v);
  if (ok) out = v;
  return ok ? 1 : 0;
}

void GetCfgInt(const char* column, int& out) { ReadCfgInt(column, out); }

int GetCfgDouble(const char* column, double& out) {
  double v = 0;
  const int ok = EftUseSystemCfg() ? CfgSysGetDouble(column, &v) : CfgTillGetDouble(column, &v);
  if (ok) out = v;
  return ok ? 1 : 0;
}

int GetCfgString(const char* column, std::string& out) {
  std::string v;
  const int ok = EftUseSystemCfg() ? CfgSysGetString(column, v) : CfgTillGetString(column, v);
  if (ok) out = v;
  return ok ? 1 : 0;
}

int IsEftPayMeth(int method) {
  if (!Eft().driver) return 0;
  CPayMeth meth;
  if (method < 1 || !meth.Equ(method)) return 0;
  int type = 0;
  meth.GetField("PaymentType", type);
  return type == 9 ? 1 : 0;
}

// Returns the lowest matching number from 1 to 50, or 0 if there is none. Unlike IsEftPayMeth it
// does not need a driver to exist.
uint16_t FindEftPayMeth() {
  for (int m = 1; m <= 50; ++m) {
    CPayMeth meth;
    if (!meth.Equ(m)) continue;
    int type = 0;
    meth.GetField("PaymentType", type);
    if (type == 9) return static_cast<uint16_t>(m);
  }
  return 0;
}

// The two hooks count differently: index 46 goes to the authorising server as 46 but to the till's
// own function as 47. A hook that is not set counts as a refusal, 0.
int CheckFunction(int index) {
  EftHooks& h = EftHooksGet();
  if (YQEft::TillKey("EFTAUTHASK", 0)) return h.authorisingServer ? h.authorisingServer(index) : 0;
  return h.authoriseFunction ? h.authoriseFunction(index + 1) : 0;
}

int AskAuthorisation() { return CheckFunction(46); }

// The sign is dropped and the hundredths are padded to two digits: 5 and -5 both give "0.05", 1234
// gives "12.34".
std::string MoneyText(int32_t hundredths) {
  const long v = std::labs(static_cast<long>(hundredths));
  return Format("%ld.%02ld", v / 100, v % 100);
}

// An empty line returns 0 just as the end of the file does, so a loop on the result stops at the
// first blank line. A last line without a line feed is still returned.
int ReadLine(std::FILE* stream, std::string& out) {
  out.clear();
  for (;;) {
    const int c = std::fgetc(stream);
    if (c == EOF || c == '\n') break;
    if (c != '\r') out.push_back(static_cast<char>(c));
  }
  return out.empty() ? 0 : 1;
}

// A now of 0 means the current time. The notice appears as soon as one text file is found, whether
// or not it is old enough to go.
void DeleteOldFiles(int64_t now) {
  const std::string& folder = Eft().savedFilesFolder;
  if (folder.empty()) return;
  if (!now) now = Now();
  std::vector<std::string> old;
  bool shown = false;
  brenlo::file::FileList(folder, "*.TXT", [&](const std::string& name, uint32_t mtime) {
    if (!shown) {
      Ui().Show("PexonPOS EFT", "Deleting old EFT files...");
      shown = true;
    }
    // Whole days of age, the difference plus half a second truncated.
    const int64_t days = (now - static_cast<int64_t>(mtime)) / 86400;
    // Days are whole, so a file goes once it is 36 days old: at 35 days and 23 hours the division
    // still gives 35. Names are collected and removed afterwards, so the folder does not change
    // while it is being listed.
    if (days > kKeepDays) old.push_back(name);
  });
  for (const std::string& name : old) brenlo::file::FileRemove(folder + "/" + name);
  if (shown) Ui().Close();
}

// ---- The driver object ------------------------------------------------------------------------------
void RegisterDriver(int type, DriverFactory factory) { Factories()[type] = factory; }
// Unlike RegisterDriver, which overwrites, emplace keeps an existing entry. A factory registered
// before the first EftSetType thus wins over the built-in one.
void RegisterBuiltInDriver(int type, DriverFactory factory) { Factories().emplace(type, factory); }

// Creates the driver once; later calls return at once, which is why the entry points below can all
// call it first. After it Eft().driver is never null, as an unknown type falls back to the base
// class.
void EftSetType() {
  EftGlobals& g = Eft();
  if (g.driver) return;
  // A static initialiser with comma operators runs the registrations a single time, even when
  // EftReset leads to a second choice of driver.
  static const bool builtIn = (ocius::RegisterDrivers(), eftse::RegisterDriver(), eftcw::RegisterDriver(),
                                 eftgs::RegisterDriver(), ingenico::RegisterDriver(),
                                 eftvf::RegisterDriver(), ociusfile::RegisterDriver(), vfpm::RegisterDriver(),
                                 yespay::RegisterDriver(), true);
  (void)builtIn;
  int type = 0;
  GetCfgInt("EftType", type);
  // Later sources win: the EftType column, then EFTGS, then a non-zero EFTTYPEOVERRIDE.
  if (YQEft::TillKey("EFTGS", 0)) type = 8;
  if (const int over = YQEft::TillKey("EFTTYPEOVERRIDE", 0)) type = over;
  LogPrintf("EFTType=%d", type);
  CYQEft* d = nullptr;
  auto it = Factories().find(type);
  if (it != Factories().end()) d = it->second(type);
  if (!d) {
    LogPrintf("YQEft::EftSetType using default");
    // Type 0 means no card driver and gets the base class silently; only another type without a
    // factory is shown as a configuration error.
    if (type != 0) Ui().MessageOk("${N} System", "EFT Configuration error");
    d = new CYQEft;
  }
  // The driver is stored before Configure runs, so code reached from there finds it and a nested
  // EftSetType returns at once.
  g.driver = d;
  d->eftType = type;
  int enable = 0;
  GetCfgInt("EftCashBackEnable", enable);
  g.cashbackEnable = enable ? 1 : 0;
  int max = 0;
  // The setting is in whole units and the limit in hundredths: 50 becomes 5000.
  if (ReadCfgInt("EftCashBackMax", max)) g.cashbackMax = static_cast<int32_t>(max) * 100;
  g.timeoutMs = g_NetSettings.eftTimeoutMs;
  if (g.timeoutMs == 0) g.timeoutMs = kDefaultTimeoutMs;
  d->Configure();
}

void EnsureStopMonitor() {
  EftSetType();
  if (Eft().driver) Eft().driver->StopMonitor();
}

// Deletes the driver and clears the globals, so the next EftSetType chooses again from the
// settings. StopMonitor is called while the object is still whole, so that a derived driver's
// override runs. The registered factories, the transaction and the clock are kept.
void EftReset() {
  EftGlobals& g = Eft();
  if (g.driver) {
    g.driver->StopMonitor();
    delete g.driver;
  }
  g = EftGlobals{};
  ClearCardTexts();
}

namespace {
int64_t (*g_clock)() = nullptr;

// The count gives waiters something to compare, so a wake-up without a signal can be told from a
// real one.
struct WaitEvents {
  std::mutex lock;
  std::condition_variable changed;
  uint64_t count = 0;
};
WaitEvents& Events() {
  static auto* e = new WaitEvents;   // outlives the threads that signal it at exit
  return *e;
}
}  // namespace

// Wakes all waiting WaitFor calls early so they test their condition at once. The count changes
// under the lock, so a waiter cannot miss it between its check and its sleep.
void Signal() {
  WaitEvents& e = Events();
  {
    std::lock_guard<std::mutex> hold(e.lock);
    ++e.count;
  }
  e.changed.notify_all();
}

// Returns true once done succeeds, false when stop asks or the limit passes. done is tried before
// any waiting, so even a limit of 0 tests it once; a negative limit means none. The system lock is
// given up while waiting if this thread owns it and taken back before returning, so done and stop
// run without it inside the loop.
bool WaitFor(int limitMs, int stepMs, const std::function<bool()>& done, const std::function<bool()>& stop) {
  if (done()) return true;
  const bool held = SysReleaseIfOwner() != 0;
  const auto start = std::chrono::steady_clock::now();
  const auto step = std::chrono::milliseconds(stepMs > 0 ? stepMs : 100);
  WaitEvents& e = Events();
  bool result = false;
  for (;;) {
    auto until = std::chrono::steady_clock::now() + step;
    // The last step is shortened to the limit: 250 ms in steps of 100 wakes at about 100, 200 and
    // 250.
    if (limitMs >= 0) until = std::min(until, start + std::chrono::milliseconds(limitMs));
    {
      std::unique_lock<std::mutex> hold(e.lock);
      const uint64_t seen = e.count;
      e.changed.wait_until(hold, until, [&] { return e.count != seen; });
    }
    // Only a thread that owned the system lock keeps the till's background work going; other
    // threads just wait.
    if (held) BackgroundTick();
    // done comes before stop and the limit, so a result that arrives together with a cancel or in
    // the last step still counts.
    if (done()) {
      result = true;
      break;
    }
    if (stop && stop()) break;
    if (limitMs >= 0 && std::chrono::steady_clock::now() >= start + std::chrono::milliseconds(limitMs)) break;
  }
  if (held) SysReserve();
  return result;
}
int64_t Now() { return g_clock ? g_clock() : static_cast<int64_t>(std::time(nullptr)); }
// A null pointer returns to the system time.
void SetClock(int64_t (*now)()) { g_clock = now; }

void SetTransaction(CTransaction* tran) { State().tran = tran; }
CTransaction* Transaction() { return State().tran; }
// Which record this is depends on the transaction set at the moment of the call. A reference kept
// across SetTransaction goes on naming the earlier record, so fetch it again after a change.
EftRecord& Record() { return State().tran ? State().tran->eftpend : State().ownRecord; }

void SetUi(EftUi* ui) { State().ui = ui; }
EftUi& Ui() { return State().ui ? *State().ui : EftScreenUi(); }

// StartUp runs once for each driver. The mark is set before the call, so coming back here from
// within StartUp does not start it twice.
void TradingStarted() {
  EftSetType();
  if (Eft().startedUp == Eft().driver) return;
  Eft().startedUp = Eft().driver;
  Eft().driver->StartUp();
}

void ManualSet(int manual) { Eft().manualSwitch = manual ? 1 : 0; }

void SessionReset() {
  EftSetType();
  Eft().driver->SessionReset();
}

int EndOfDay() {
  EftSetType();
  return Eft().driver->EOD();
}

}  // namespace YQEft

// An entry that is not pending, or is already closed, returns 1 without a driver being created;
// otherwise the driver decides.
int EftPendingPaymentCheck(brenlo::registry::yqtrx_def& entry) {
  using namespace brenlo::registry::regflags;
  if (!(entry.StateFlags & kPaymentPending) || (entry.StateFlags & kClosed)) return 1;
  YQEft::EftSetType();
  return Eft().driver->PendingPaymentQuery(entry);
}

void EftTransactionOpened() {
  YQEft::EftSetType();
  Eft().driver->TransactionOpened();
}

bool EftRefundMode() {
  CTransaction* t = YQEft::Transaction();
  return t && (t->head.ModeFlags & trnflags::kReverse);
}

bool EftManualPayment() {
  CTransaction* t = YQEft::Transaction();
  return Eft().manualSwitch || (t && (t->head.ModeFlags & trnflags::kManualCard));
}

// ---- Base behaviour of the virtual operations -------------------------------------------------------
CYQEft::CYQEft() = default;

// Virtual calls in a destructor do not reach derived classes, so a driver with its own StopMonitor
// calls it from its own destructor. The second call finds no thread left.
CYQEft::~CYQEft() { CYQEft::StopMonitor(); }

// These defaults let a driver override only the operations it supports. The base class on its own
// counts as ready, sends nothing and gets no result from Wait.
std::string CYQEft::ErrorText(int) { return "???"; }
int CYQEft::CanQueryPending() { return 0; }
int CYQEft::IsReady() { return 1; }
int CYQEft::DeleteTransaction(brenlo::registry::yqtrx_def&) { return 0; }
int CYQEft::PollTransaction(brenlo::registry::yqtrx_def&, int& error) {
  error = 0;
  return 0;
}
void CYQEft::EndRequest() {}
int CYQEft::Send(int) { return 0; }
int CYQEft::ReadResponse(int) { return 0; }
int CYQEft::Wait(int) { return 0; }
void CYQEft::SessionReset() {}
int CYQEft::BeginRequest() { return 0; }
void CYQEft::SetStartDate(const std::string&) {}
int CYQEft::EOD() { return 0; }
void CYQEft::ReleaseChannel() {}
void CYQEft::PrintVoucherExtra(brenlo::spooler::SpoolJob*, int) {}
int CYQEft::Tick(int) { return 0; }
bool CYQEft::TickDue() { return false; }
void CYQEft::TickWaits(std::vector<brenlo::net::Poller::Ready>&, int&) {}
int CYQEft::OtherTender(payment3_def&) { return 1; }
int CYQEft::StopPayments() { return 1; }
int CYQEft::BillReference(CTransaction&) { return 0; }
void CYQEft::OnAppMessage(long, long) {}
void CYQEft::SecondTick() {}
void CYQEft::TransactionOpened() {}
int CYQEft::HandheldPayment(CTransaction&, uint16_t, int32_t, int32_t) { return 0; }
int CYQEft::Logon() { return 0; }
int CYQEft::SetWindowState(int) { return 0; }
int CYQEft::ThreadMon(int) { return 0; }
int CYQEft::StartUp() { return 1; }
int CYQEft::WaitAtTerminal() { return waitAtTerminal; }

// Reads the common settings once for each driver. It returns 1 when EftReq is empty; exchangePath
// then stays empty and no monitor thread starts, though the purge of saved files has already run.
int CYQEft::Configure() {
  if (started) return 0;
  started = 1;
  EftGlobals& g = Eft();
  // Forces the choice between till row and system row to be made afresh before the columns below
  // are read.
  g.useSystemCfg = -1;
  YQEft::EftUseSystemCfg();
  g.saveFiles = YQEft::TillKey("EFTSAVEFILES", 1);
  g.savedFilesFolder = brenlo::paths::Map("Data\\Log\\EftFiles");
  brenlo::paths::MakeDirs(g.savedFilesFolder);
  YQEft::DeleteOldFiles();
  std::string req;
  if (!YQEft::GetCfgString("EftReq", req) || brenlo::text::TrimBlanks(req).empty()) return 1;
  eftReq = req;
  exchangePath = req + "\\";
  // Marks where a file name begins after the folder: with "C:\EFT\" it is 7.
  fileNamePos = exchangePath.size();
  exchangePath.reserve(exchangePath.size() + 40);
  // The terminal software's card range table becomes the till's; a copy that fails is not an error.
  std::string table;
  if (brenlo::paths::Resolve(req + "\\IINTable.txt", table) && brenlo::paths::FileExists(table))
    brenlo::file::CopyFileReplacing(table, brenlo::paths::Map("DATA\\IINTable.txt"));
  int v = 0;
  if (YQEft::ReadCfgInt("EftNoChk", v)) noCheck = v ? 1 : 0;
  YQEft::GetCfgInt("EftAccount", eftAccount);
  YQEft::GetCfgString("EftAccountAN", accountCode);
  // Started last, so the thread sees the settings read above.
  StartMonitorThread();
  return 0;
}

// The flags are reset before the thread exists, since afterwards both sides use them. The thread
// reports its end through monitorEnded_ because std::thread has no join with a time limit.
void CYQEft::StartMonitorThread() {
  stopMonitor = 0;
  monitorEnded_ = false;
  monitorThread = std::make_unique<std::thread>([this] {
    RegThread("YQEft.ThreadMon0");
    ThreadMon(0);
    UnregThread();
    std::lock_guard<std::mutex> hold(monitorLock_);
    monitorEnded_ = true;
    monitorDone_.notify_all();
  });
}

// Sets the stop flag first and then signals, so a monitor sleeping in WaitFor wakes and can see
// the flag without finishing its step. It may be called repeatedly. The cleared exchangePath is
// not rebuilt by Configure, because started remains set.
void CYQEft::StopMonitor() {
  stopMonitor = 1;
  YQEft::Signal();
  if (monitorThread) {
    bool ended = false;
    {
      std::unique_lock<std::mutex> hold(monitorLock_);
      // The condition is tested before sleeping, so a thread that has already ended costs no wait.
      ended = monitorDone_.wait_for(hold, std::chrono::milliseconds(kStopWaitMs), [this] { return monitorEnded_; });
    }
    if (ended)
      monitorThread->join();
    else
      monitorThread->detach();   // it ends on its own; the driver must not wait longer
    // A std::thread destroyed while still joinable ends the program, so it has to be joined or
    // detached before this reset.
    monitorThread.reset();
  }
  exchangePath.clear();
}
