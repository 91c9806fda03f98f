#include "till/spooler/SpoolWriter.h"

#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <strings.h>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TillLookups.h"
#include "till/base/SysLock.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/PrtNotify.h"
#include "till/spooler/SpoolFresh.h"
#include "till/spooler/SpoolLocal.h"
#include "till/spooler/SpoolOptions.h"
#include "till/spooler/SpoolRoute.h"
#include "till/spooler/Spooler.h"
#include "till/spooler/SpoolerHooks.h"

using brenlo::text::Format;

namespace brenlo::spooler {

// The job is kept in memory until it is closed: a crash never leaves half a job behind, and the file
// appears in the printer's folder only whole (written as .SP0, then renamed to .SP1).
struct SpoolJob {
  int entry = -1;
  bool frame = false;     // opened with spoolw_open: "init" first, "reset" last
  std::string text;       // lines ending "\n"
  bool textOnly = false;  // collects text only (SpoolTextJob)
};

namespace {

constexpr int kJobTableSize = 30;
// Where a job is written before it is named in its printer's folder (and a transfer to another till
// before it is sent): the spooler lists that folder meanwhile, and a file made and synced there would
// hold the listing up.
constexpr const char* kSpoolTempFolder = "SPOOL\\TMP";
constexpr int kClosingStartWaitMs = 1;   // the longest a close waits for its printer's answer
std::atomic<int> g_closingStartWaitMs{kClosingStartWaitMs};
constexpr uint16_t kInUse = 1, kReported = 2, kUnconfirmed = 4, kSlipOwned = 8, kSilent = 16;

struct JobEntry {
  std::string name;       // at most 10 characters
  int till = 0;           // owning till (never 0: "00" is this till's number)
  int lastJob = 0;
  int linpp = 0;
  uint16_t flags = 0;
  int state = 0;
  int error = 0;
};

std::mutex g_tableLock;                    // the job table
JobEntry g_table[kJobTableSize];
int g_lastClosed = -1;
int g_pollPosition = 0;

bool ParseReference(const char* ref, int& till, std::string& name) {
  if (!ref || !std::isxdigit(static_cast<unsigned char>(ref[0])) ||
      !std::isxdigit(static_cast<unsigned char>(ref[1])))
    return false;
  if (strncasecmp(ref, "FF", 2) == 0) return false;
  till = std::stoi(std::string(ref, 2), nullptr, 16);
  if (till == 0) till = g_TillNo;
  name = std::string(ref + 2).substr(0, 10);
  return !name.empty();
}

// Under g_tableLock.
int FindOrAdd(int till, const std::string& name, bool add) {
  for (int i = 0; i < kJobTableSize; ++i)
    if ((g_table[i].flags & kInUse) && g_table[i].till == till && strcasecmp(g_table[i].name.c_str(), name.c_str()) == 0)
      return i;
  if (!add) return -1;
  for (int i = 0; i < kJobTableSize; ++i)
    if (!(g_table[i].flags & kInUse)) {
      g_table[i] = JobEntry{name, till, 0, 0, kInUse, 0, 0};
      return i;
    }
  return -1;
}

int Entry(int till, const std::string& name) {
  std::lock_guard<std::mutex> hold(g_tableLock);
  return FindOrAdd(till, name, true);
}

// The marker files of a slip printer's folder: "SLIP.WT" while idle, "SLIP.GO" while a job is under way.
bool SlipGoSignal(int till, const std::string& name) {
  if (till != g_TillNo) {
    const std::string folder = Format("\\SPOOL\\%03d\\%s\\", till, name.c_str());
    return network::TheYQNet().NetRename(till, (folder + "SLIP.WT").c_str(), (folder + "SLIP.GO").c_str()) == 0;
  }
  const std::string folder = SpoolFolder(till, name);
  if (folder.empty() || paths::FileExists(folder + "/SLIP.GO")) return false;
  if (paths::FileExists(folder + "/SLIP.WT")) return file::FileRename(folder + "/SLIP.WT", folder + "/SLIP.GO") == 0;
  return static_cast<bool>(file::WriteFileAtomic(folder + "/SLIP.GO", "", 0));
}

SpoolJob* Open(const char* reference, bool frame, const char* who) {
  SpoolRegisterHandlers();
  int till = 0;
  std::string name;
  if (!ParseReference(reference, till, name)) {
    if (reference && strncasecmp(reference, "FF", 2) != 0) LogPrintf("%s (%s) fail", who, reference);
    return nullptr;
  }
  int entry = Entry(till, name);
  if (entry >= 0 && !CSpoolLocal::Instance().Enabled()) {
    const SpoolRouteResult route = SpoolRoute(till, name);
    if ((route.none || route.redirectedUnreachable) && JobTableState(till, name) != kStateUnreachable)
      prt_notify(till, name, g_TillNo, 0, kStateUnreachable, 0, false);
    if (route.till != till || strcasecmp(route.name.c_str(), name.c_str()) != 0) {
      till = route.till;
      name = route.name;
      entry = Entry(till, name);
    }
  }
  if (entry < 0) {
    LogPrintf("%s (%s) fail", who, reference);
    return nullptr;
  }
  if (IsSlipPrinter(Format("%02X%s", till & 0xFF, name.c_str())) && !SlipGoSignal(till, name)) {
    LogPrintf("%s (%s) slip busy", who, reference);
    return nullptr;
  }
  auto* job = new SpoolJob{entry, frame, {}, false};
  if (frame) SpoolAttr(job, "init");
  return job;
}

// A job's text, shared with the spooler of this process, and its file's bytes, made once when first
// needed: a job printed from memory starts before they are made.
class JobBytes {
 public:
  explicit JobBytes(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
  const std::shared_ptr<const std::string>& Text() const { return text_; }
  const std::string& Content() {
    if (!made_) content_ = SpoolWithCrLf(*text_);
    made_ = true;
    return content_;
  }

 private:
  std::shared_ptr<const std::string> text_;
  std::string content_;
  bool made_ = false;
};

bool MainThread() { return SpoolHooks().isMainThread && SpoolHooks().isMainThread(); }

// The job handed over to the printer of the entry waits for its printing to be confirmed.
void MarkHandedOver(int entry, int jobNo) {
  std::lock_guard<std::mutex> hold(g_tableLock);
  g_table[entry].flags |= kUnconfirmed;
  g_table[entry].lastJob = jobNo;
}

// Into the printer's folder on this till.
int HandOverLocal(int entry, const JobEntry& printer, JobBytes& bytes, int& jobNo) {
  // The spooler of this process may print the job from memory while its number is taken and it is
  // written and synced; it then gets no name at all (SpoolFresh.h). Else it is written whole under a
  // temporary name and named only once durable, so that a job in the folder is always whole.
  const uint64_t offer = SpoolerActive() ? SpoolFreshOffer(printer.till, printer.name, g_TillNo, bytes.Text()) : 0;
  // Its first steps are made here between this thread's own (Spooler.h). A printer on the network
  // answers the job's start within a moment, which the first step waits for (a look of up to 0.3 ms, then
  // at most a millisecond asleep): the lines then follow the answer at once, as a woken thread would
  // let them only after its wake, which costs more on a loaded machine; a later answer is taken while
  // the number is taken and the job written. The spooler is woken after the first, which a wake under way would only contend with.
  const auto step = [&](int startWaitMs) {
    if (offer) SpoolerStepClosed(printer.till, printer.name, startWaitMs);
  };
  step(g_closingStartWaitMs.load(std::memory_order_relaxed));
  if (offer) SpoolWake();
  // Made sure of after the first step: the spooler prints from its own folder's listing, and the job's
  // first bytes need not wait for the folder's checks.
  const std::string folder = SpoolFolder(printer.till, printer.name);
  if (folder.empty()) {
    LogPrintf("spoolw_close %d %s no folder", printer.till, printer.name.c_str());
    return offer ? SpoolFreshSettle(offer, [] { return 611; }) : 611;   // 0 when printed from memory meanwhile
  }
  std::string sp1;
  for (int tries = 0; tries < 8; ++tries) {   // never replace a job still waiting under the same number
    jobNo = SpoolTakeJobNumber();
    sp1 = folder + "/" + Format("%02x%04x.SP1", g_TillNo & 0xFF, jobNo);
    if (!paths::FileExists(sp1)) break;
  }
  // Marked before the spooler may confirm it, which it does with its number.
  uint16_t before = 0;
  int lastBefore = 0;
  {
    std::lock_guard<std::mutex> hold(g_tableLock);
    before = g_table[entry].flags & kUnconfirmed;
    lastBefore = g_table[entry].lastJob;
  }
  const auto handedOver = [&] { MarkHandedOver(entry, jobNo); };
  if (offer) SpoolFreshNumber(offer, sp1.substr(folder.size() + 1), jobNo, handedOver);
  else handedOver();
  step(0);
  std::string stagingFolder = paths::Map(kSpoolTempFolder);
  if (!stagingFolder.empty() && !paths::MakeDirs(stagingFolder)) stagingFolder.clear();
  file::StagedWrite staged;
  const std::string& content = bytes.Content();
  // A job holds what the receipt shows of the sale and its customer: for the till's user alone.
  const file::WriteResult staging = staged.Stage(sp1, content.data(), content.size(), stagingFolder, 0600);
  step(0);
  const bool synced = staging && staged.Sync();
  bool published = false;
  auto publish = [&]() -> int {
    if (!synced) return 611;
    const file::WriteResult w = staged.Publish();
    published = static_cast<bool>(w);
    return w.error;
  };
  if (const int rc = offer ? SpoolFreshSettle(offer, publish) : publish(); rc != 0) {
    LogPrintf("spoolw_close rename %d %s fail %d", printer.till, sp1.c_str(), staging ? rc : staging.error);
    std::lock_guard<std::mutex> hold(g_tableLock);
    if (g_table[entry].lastJob == jobNo) {   // not handed over after all
      g_table[entry].flags = static_cast<uint16_t>((g_table[entry].flags & ~kUnconfirmed) | before);
      g_table[entry].lastJob = lastBefore;
    }
    return rc;
  }
  if (published) {
    if (offer) SpoolWake();   // not printed from memory: the spooler takes it from its folder now
    file::SyncFolderOf(sp1);
  }
  return 0;
}

// Hands one copy over to the printer of the entry; 0 or the failure code.
int HandOver(int entry, const JobEntry& printer, JobBytes& bytes, bool first, int& jobNo) {
  int destination = printer.till;
  if (destination != g_TillNo && GetProxyTill(destination) != 0) destination = network::MasterTill();
  if (destination != g_TillNo) {
    jobNo = SpoolTakeJobNumber();
    // Parked: its delivery thread hands it over when the till can be reached. A job that cannot be
    // parked is handed over directly, so that it is never lost unseen.
    if (CSpoolLocal::Instance().Enabled() &&
        CSpoolLocal::Instance().Put(bytes.Content(), destination, printer.till, printer.name, jobNo)) {
      MarkHandedOver(entry, jobNo);
      return 0;
    }
    for (;;) {
      const int rc = SpoolSendRemote(destination, printer.till, printer.name, g_TillNo, jobNo, bytes.Content());
      if (rc == 0) {
        MarkHandedOver(entry, jobNo);
        return 0;
      }
      LogPrintf("spoolw_close till %d inaccessible", destination);
      if (!first || !MainThread() || SpoolOptionGet(kSpoolNoRetry) || !SpoolHooks().askRetry) return rc;
      if (!SpoolHooks().askRetry(" Printer till inaccessible.\n Cancel will lose print job\n")) return rc;
    }
  }
  return HandOverLocal(entry, printer, bytes, jobNo);
}

}  // namespace

SpoolJob* spoolw_open(const char* reference) {
  if (SpoolJob* job = Open(reference, true, "spoolw_open")) return job;
  if (SpoolOptionGet(kSpoolToScreen | kSpoolAskDestination)) return Open("00SINK", true, "spoolw_open");
  return nullptr;
}

SpoolJob* spoolw_open1(const char* reference) { return Open(reference, false, "spoolw_open1"); }

void SpoolWrite(SpoolJob* job, const std::string& text) {
  if (job) job->text += text;
}

void SpoolPrintf(SpoolJob* job, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  SpoolWrite(job, text::FormatV(fmt, args));
  va_end(args);
}

std::string SpoolAttrText(const std::string& text, const char* keyword) {
  return text + "\x1b!" + keyword + "\n";
}

void SpoolAttr(SpoolJob* job, const char* keyword) { SpoolWrite(job, SpoolAttrText("", keyword)); }

std::string SpoolWithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t start = 0; start < text.size();) {   // a line at a time: a report has thousands
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      out.append(text, start, std::string::npos);
      break;
    }
    out.append(text, start, end - start).append("\r\n");
    start = end + 1;
  }
  return out;
}

void SpoolFileHeader(SpoolJob* job, const std::string& target) { SpoolWrite(job, "FILE001," + target + "\n"); }

const std::string& SpoolJobText(const SpoolJob* job) {
  static const std::string empty;
  return job ? job->text : empty;
}

void SpoolMarkSilent(SpoolJob* job) {
  if (!job || job->entry < 0) return;
  std::lock_guard<std::mutex> hold(g_tableLock);
  g_table[job->entry].flags |= kSilent;
}

int spoolw_close(SpoolJob* job, int copies) {
  // A hand-over to another till may be slow: the trading of other threads goes on meanwhile.
  SysLockHandBack handBack;
  if (!job || job->entry < 0) {
    LogPrintf("spoolw_close job lookup fail");
    return -1;
  }
  if (job->frame) SpoolAttr(job, SpoolOptionGet(kSpoolNoCut) ? "reset2" : "reset");
  JobEntry printer;
  {
    std::lock_guard<std::mutex> hold(g_tableLock);
    printer = g_table[job->entry];
    g_lastClosed = job->entry;
  }
  const int entry = job->entry;
  std::unique_ptr<SpoolJob> owned(job);
  if (MainThread() && SpoolOptionGet(kSpoolToScreen | kSpoolAskDestination) && SpoolHooks().viewJob &&
      SpoolHooks().viewJob(job->text, !SpoolOptionGet(kSpoolToScreen)) == 1)
    return 0;   // shown instead of printed
  JobBytes content(std::move(job->text));
  const int n = (copies >= 1 && copies <= 9) ? copies : 1;
  for (int i = 0; i < n; ++i) {
    int jobNo = 0;
    if (int rc = HandOver(entry, printer, content, i == 0, jobNo); rc != 0) return rc;
    if (SpoolLogLevel()) LogPrintf("spoolw_close OK fid=%d %s", jobNo, printer.name.c_str());
  }
  return 0;
}

SpoolJob* SpoolTextJob() { return new SpoolJob{-1, false, {}, true}; }

int spoolw_cancel(SpoolJob* job) {
  SysLockHandBack handBack;
  if (job && job->textOnly) {
    delete job;
    return 0;
  }
  if (!job || job->entry < 0) {
    LogPrintf("spoolw_cancel job lookup fail");
    return -1;
  }
  {
    std::lock_guard<std::mutex> hold(g_tableLock);
    g_lastClosed = job->entry;
  }
  delete job;
  return 0;
}

int SpoolSendRemote(int destination, int ownerTill, const std::string& name, int sendingTill, int jobNo,
                    const std::string& content) {
  static std::atomic<unsigned> counter{0};
  // A temporary file of its own for every transfer (never shared between threads), under the whole name.
  const std::string temp = Format("%s\\%03d%s_%u.TMP", kSpoolTempFolder, ownerTill, name.c_str(), ++counter);
  const std::string disk = paths::Map(temp);
  if (disk.empty() || !paths::MakeDirs(disk.substr(0, disk.rfind('/'))) ||
      !file::WriteFileAtomic(disk, content.data(), content.size(), 0600))
    return 611;
  const std::string remote = Format("\\SPOOL\\%03d\\%s\\%02x%04x.SP", ownerTill, name.c_str(), sendingTill & 0xFF, jobNo);
  network::CYQNet& net = network::TheYQNet();
  int rc = net.NetPut(destination, temp.c_str(), (remote + "0").c_str(), "F");
  file::FileRemove(disk);
  if (rc != 0) return rc;
  rc = net.NetRename(destination, (remote + "0").c_str(), (remote + "1").c_str());
  if (rc != 0) LogPrintf("spoolw_close rename %d %s fail %d", destination, (remote + "1").c_str(), rc);
  return rc;
}

bool IsSlipPrinter(const std::string& reference) {
  return reference.size() >= 6 && strncasecmp(reference.c_str() + 2, "SLIP", 4) == 0;
}

int SpoolTakeJobNumber() {
  static std::mutex numberLock;
  std::lock_guard<std::mutex> hold(numberLock);
  CTillVars vars;
  int32_t v = vars.Value("SpoolNo", 0);
  if (v <= 0 || v > 65535) v = 1;
  vars.SetValue("SpoolNo", 0, v + 1);
  return v;
}

std::string SpoolFolder(int ownerTill, const std::string& name) {
  const std::string folder = paths::Map(Format("SPOOL\\%03d\\%s", ownerTill, name.c_str()));
  if (folder.empty() || !paths::MakeDirs(folder)) return {};
  return folder;
}

int SpoolRemoveStaleTemporaries(const std::string& folder) {
  const std::string path = folder.empty() ? paths::Map(kSpoolTempFolder) : folder;
  const int removed = path.empty() ? 0 : file::RemoveStaleWriteTemporaries(path);
  if (removed > 0) LogPrintf("spooler: %d temporary files of ended processes removed from %s", removed, path.c_str());
  return removed;
}

int JobTableLookup(const char* reference) {
  int till = 0;
  std::string name;
  if (!ParseReference(reference, till, name)) return -1;
  std::lock_guard<std::mutex> hold(g_tableLock);
  return FindOrAdd(till, name, false);
}

int SpoolLastJobPending() {
  std::lock_guard<std::mutex> hold(g_tableLock);
  return g_lastClosed >= 0 && (g_table[g_lastClosed].flags & kUnconfirmed) ? 1 : 0;
}

void SpoolConfirmJob(int ownerTill, const std::string& name, int job) {
  std::lock_guard<std::mutex> hold(g_tableLock);
  int i = FindOrAdd(ownerTill, name, false);
  if (i >= 0 && g_table[i].lastJob == job) g_table[i].flags &= static_cast<uint16_t>(~kUnconfirmed);
}

bool JobTableNotify(int ownerTill, const std::string& name, int job, int linpp, int state, int error, int& oldState,
                    int& oldError) {
  std::lock_guard<std::mutex> hold(g_tableLock);
  const int i = FindOrAdd(ownerTill, name, true);
  if (i < 0) return false;
  JobEntry& e = g_table[i];
  if (state == 0 && job != 0 && job == e.lastJob) e.flags &= static_cast<uint16_t>(~kUnconfirmed);
  e.linpp = linpp;
  oldState = e.state;
  oldError = e.error;
  if (e.state == state && e.error == error) return false;
  e.flags |= kReported;
  e.state = state;
  e.error = error;
  return true;
}

int JobTableState(int ownerTill, const std::string& name) {
  std::lock_guard<std::mutex> hold(g_tableLock);
  const int i = FindOrAdd(ownerTill, name, false);
  return i < 0 ? 0 : g_table[i].state;
}

bool JobTableNextUnconfirmed(int& ownerTill, std::string& name, int& error) {
  std::lock_guard<std::mutex> hold(g_tableLock);
  for (int n = 0; n < kJobTableSize; ++n) {
    const int i = (g_pollPosition + n) % kJobTableSize;
    const JobEntry& e = g_table[i];
    if ((e.flags & kInUse) && (e.flags & kUnconfirmed) && !(e.flags & kSlipOwned)) {
      g_pollPosition = (i + 1) % kJobTableSize;
      ownerTill = e.till;
      name = e.name;
      error = e.error;
      return true;
    }
  }
  return false;
}

bool JobTableStatusGet(int index, JobTableStatus& out) {
  if (index < 0 || index >= kJobTableSize) return false;
  std::lock_guard<std::mutex> hold(g_tableLock);
  const JobEntry& e = g_table[index];
  if (!(e.flags & kInUse)) return false;
  out = JobTableStatus{e.linpp, e.state, e.error, (e.flags & kReported) != 0, (e.flags & kUnconfirmed) != 0};
  return true;
}

void JobTableMessageTaken(int index) {
  if (index < 0 || index >= kJobTableSize) return;
  std::lock_guard<std::mutex> hold(g_tableLock);
  g_table[index].flags &= static_cast<uint16_t>(~kReported);
}

void JobTableSlipMark(int index, bool on) {
  if (index < 0 || index >= kJobTableSize) return;
  std::lock_guard<std::mutex> hold(g_tableLock);
  if (on) g_table[index].flags |= kSlipOwned;
  else g_table[index].flags &= static_cast<uint16_t>(~kSlipOwned);
}

namespace {
std::atomic<int64_t> g_spoolerRan{0};
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void SpoolerActiveMark() { g_spoolerRan = NowMs(); }

bool SpoolerActive() {
  const int64_t ran = g_spoolerRan;
  return ran != 0 && NowMs() - ran < 2000;
}

void SpoolWriterReset() {
  std::lock_guard<std::mutex> hold(g_tableLock);
  for (auto& e : g_table) e = JobEntry{};
  g_lastClosed = -1;
  g_pollPosition = 0;
  g_spoolerRan = 0;
  g_closingStartWaitMs = kClosingStartWaitMs;
  SpoolFreshReset();
}

void SetClosingStartWait(int ms) { g_closingStartWaitMs = ms; }

}  // namespace brenlo::spooler
