#include "till/spooler/Spooler.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>
#include <strings.h>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/net/Poller.h"
#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "platform/text/Text.h"
#include "till/spooler/FileTarget.h"
#include "till/spooler/IpPrinter.h"
#include "till/spooler/LoyaltyPrinter.h"
#include "till/spooler/SlipPrinter.h"
#include "till/spooler/SpoolFresh.h"
#include "till/spooler/SpoolerHooks.h"
#include "till/base/TillLookups.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/PrtNotify.h"
#include "till/spooler/SerialPrinter.h"
#include "till/spooler/SpoolRoute.h"
#include "till/spooler/SpoolWriter.h"

namespace brenlo::spooler {

namespace {

bool g_paused = false;
size_t g_round = 0;

int OwnerTill(const PrinterEntry& p) { return p.row.TillNo ? p.row.TillNo : g_TillNo; }

std::string JobPath(const PrinterEntry& p) {
  const std::string folder = SpoolFolder(OwnerTill(p), p.name);
  return folder.empty() ? std::string() : folder + "/" + p.jobFile;
}

void CloseJob(PrinterEntry& p) {
  p.hasJob = false;
  p.job.Clear();
  p.next = 0;
  p.freshJob = 0;
  p.awaitsNumber = false;
  p.stepResult = -1;
  p.procState = p.row.Link == kLinkNet || p.row.Link == kLinkNetC ? p.procState : 0;
}

// A job's bytes (crlf: a file's, whose lines end with CR LF; else a job's text, LF) as the printer's job.
void LoadJobBytes(PrinterEntry& p, std::shared_ptr<const std::string> bytes, bool crlf) {
  p.job.Assign(std::move(bytes), crlf);
  p.next = 0;
  p.hasJob = true;
  p.flags &= static_cast<uint16_t>(~(kPrtAsIs | kPrtProbe | kPrtPaperless));
  // Attribute lines up to the first text line: "paperless" (a job that needs no paper) or a "probe"
  // (a job that only asks whether the printer takes jobs; it prints nothing).
  std::string_view l;
  for (size_t at = 0; p.job.Line(at, l);) {
    if (l.compare(0, 2, "\x1b!") != 0) break;
    if (l == "\x1b!paperless") {
      p.flags |= kPrtPaperless;
      break;
    }
    if (text::EqualNoCase(std::string(l.substr(2, 5)), "probe")) {
      p.flags |= kPrtProbe;
      break;
    }
  }
}

bool LoadJob(PrinterEntry& p, const std::string& path) {
  std::vector<uint8_t> data;
  if (!file::ReadWholeFile(path, data, nullptr, 16u << 20)) return false;
  LoadJobBytes(p, std::make_shared<const std::string>(data.begin(), data.end()), true);
  return true;
}

bool ModelIs(const PrinterEntry& p, const char* prefix) {
  return strncasecmp(p.row.Type, prefix, std::strlen(prefix)) == 0;
}

// Whether the job goes through a slip procedure (a paperless job on a serial link takes the plain one).
bool PrintsOnSlip(const PrinterEntry& p) {
  if ((p.flags & kPrtPaperless) && p.row.Link == kLinkSerial) return false;
  return ModelIs(p, "TM-295") || ModelIs(p, "TM-5000-S");
}

// The oldest job of a folder (by modification time; on equal times the first found).
bool OldestJob(const std::string& folder, std::string& name, int& sender, int& jobNo) {
  uint32_t best = 0;
  bool found = false;
  file::FileList(folder, "*.SP1", [&](const std::string& file, uint32_t mtime) {
    unsigned s = 0, j = 0;
    char tail[8] = {};
    if (file.size() != 10 || std::sscanf(file.c_str(), "%2x%4x.%3s", &s, &j, tail) != 3) return;
    // On equal times (a file's time is to the second, and a listing comes in no order) a sender's job
    // numbered first goes first; the numbers go on from FFFF at 1.
    const bool numberedBefore = found && static_cast<int>(s) == sender && j != static_cast<unsigned>(jobNo) &&
                                ((static_cast<unsigned>(jobNo) - j) & 0xFFFFu) < 0x8000u;
    if (found && (mtime > best || (mtime == best && !numberedBefore))) return;
    best = mtime;
    name = file;
    sender = static_cast<int>(s);
    jobNo = static_cast<int>(j);
    found = true;
  });
  return found;
}

// A slip printer is idle again once its job is printed or abandoned.
void SlipIdle(const PrinterEntry& p) {
  if (!IsSlipPrinter("00" + p.name)) return;
  const std::string folder = SpoolFolder(OwnerTill(p), p.name);
  if (!folder.empty() && paths::FileExists(folder + "/SLIP.GO")) file::FileRename(folder + "/SLIP.GO", folder + "/SLIP.WT");
}

// Printers on one serial channel take turns: one whose printer is offline or off gives its job back (it
// stays in its folder for later) to another that has a job waiting; else the other waits its turn.
bool PortBusy(PrinterEntry& p) {
  const int link = p.row.Link;
  if (link == 2 || link == 4 || link == 5 || link == 6) return false;
  const int port = SerialPortOf(p);
  if (port <= 0) return false;
  for (PrinterEntry& q : PrinterList()) {
    if (&q == &p || !q.hasJob || q.row.Link != link || SerialPortOf(q) != port) continue;
    if (q.state != kStateOffline && q.state != kStateOff) return true;
    CloseJob(q);
    q.procState = 0;
    q.timer = 0;
  }
  return false;
}

// A slip printer starts idle: slips waiting from before the restart are not printed (nobody stands at
// the printer for them any more).
void SlipFolderReset(const std::string& folder) {
  file::FileRemove(folder + "/SLIP.GO");
  file::WriteFileAtomic(folder + "/SLIP.WT", "YES\r\n", 5);
  std::vector<std::string> waiting;
  file::FileList(folder, "*.SP1", [&](const std::string& name, uint32_t) { waiting.push_back(name); });
  for (const std::string& name : waiting) file::FileRemove(folder + "/" + name);
}

// A printed job: deleted, the state back to 0 and the job confirmed to its sender.
void Printed(PrinterEntry& p, bool report) {
  const bool inFolder = p.freshJob == 0 || SpoolFreshPrinted(p.freshJob, p.jobFile, p.jobNo);
  const std::string path = JobPath(p);
  const int sender = p.sendingTill, job = p.jobNo;
  CloseJob(p);
  if (inFolder && !path.empty()) {
    if (int e = file::FileRemove(path); e != 0) {
      // A job left behind would print again: a few more tries before the spooler goes on.
      LogPrintf("spoolr_do deletion error %d %s", e, path.c_str());
      bool gone = false;
      for (int tries = 0; tries < 5 && !gone; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gone = file::FileRemove(path) == 0;
        if (!gone && tries == 0) LogPrintf("spoolr_do deletion failed (1) %s", path.c_str());
      }
      if (!gone) LogPrintf("spoolr_do deletion failed (2) - continuing");
    }
  }
  SlipIdle(p);
  if (p.redirected) {
    LogPrintf("spoolr_do %s prints again", p.name.c_str());
    if (SpoolHooks().journalPrinterRedirect) SpoolHooks().journalPrinterRedirect(false, OwnerTill(p), p.name, 0, "");
  }
  p.redirected = false;
  if (!report) return;
  if (p.state != kStatePrinted) p.noticeDue = true;
  p.state = kStatePrinted;
  prt_notify(OwnerTill(p), p.name, sender, job, kStatePrinted, 0, false, p.row.Linpp);
}

// Moves the job of a failed printer to its alternate: copied under its own name into the alternate's
// folder (here, or on the alternate's till), then neutralised here. True when moved (or dropped as
// discardable).
bool SpoolRedirectJob(PrinterEntry& p) {
  if (!p.alternateEnable || p.alternate.empty() || !(p.row.Link == kLinkSerial || p.row.Link == kLinkNet || p.row.Link == kLinkNetC))
    return false;
  std::string_view first;
  size_t at = 0;
  p.job.Line(at, first);
  if (first == "\x1b!NOREDIRECT") return false;
  const bool discardable = first == "\x1b!discardable";
  const int altTill = p.alternateTill ? p.alternateTill : g_TillNo;
  if (!discardable) {
    if (altTill != g_TillNo && TillReachable(altTill) <= 0) return false;
    std::string content;
    std::string_view l;
    for (size_t from = 0; p.job.Line(from, l);) content.append(l).append("\r\n");
    if (altTill == g_TillNo) {
      const std::string folder = SpoolFolder(altTill, p.alternate);
      if (folder.empty()) return false;
      const std::string sp1 = folder + "/" + p.jobFile, sp0 = sp1.substr(0, sp1.size() - 1) + "0";
      if (!file::WriteFileAtomic(sp0, content.data(), content.size(), 0600) || file::FileRename(sp0, sp1) != 0) return false;
    } else if (SpoolSendRemote(altTill, altTill, p.alternate, p.sendingTill, p.jobNo, content) != 0) {
      return false;
    }
  }
  // Neutralised: with other jobs waiting this one goes; the last one becomes an empty job that prints
  // last (its time is far ahead) and ends the redirection once the printer works again.
  const std::string folder = SpoolFolder(OwnerTill(p), p.name);
  int waiting = 0;
  file::FileList(folder, "*.SP1", [&](const std::string&, uint32_t) { ++waiting; });
  const std::string path = folder + "/" + p.jobFile;
  if (waiting >= 2) {
    file::FileRemove(path);
  } else {
    const std::string empty = "\x1b!NOREDIRECT\r\n\r\n";
    file::WriteFileAtomic(path, empty.data(), empty.size());
    std::tm far{};
    far.tm_year = 2036 - 1900;
    far.tm_mon = 11;
    far.tm_mday = 31;
    far.tm_isdst = -1;
    file::FileSetTimes(path, static_cast<uint32_t>(std::mktime(&far)));
  }
  if (!p.redirected) {
    LogPrintf("spoolr_do %s jobs redirected to %d.%s", p.name.c_str(), altTill, p.alternate.c_str());
    if (SpoolHooks().journalPrinterRedirect)
      SpoolHooks().journalPrinterRedirect(true, OwnerTill(p), p.name, altTill, p.alternate);
  }
  p.redirected = true;
  return true;
}

// "SPOOLXLOG" 1 or 2 (level): the job started is logged; 2: a copy of its bytes (read by content) is kept.
void LogJobStarted(const PrinterEntry& p, int level, const std::function<bool(std::string&)>& content) {
  if (level) LogPrintf("spoolr_open found fid=%d %s", p.jobNo, p.name.c_str());
  if (level != 2) return;
  const std::string copy = paths::Map(text::Format("DATA\\LOG\\SPOOL\\%03d_%s_%02x%04x.TXT", OwnerTill(p), p.name.c_str(),
                                                 p.sendingTill & 0xFF, p.jobNo & 0xFFFF));
  std::string bytes;
  if (!copy.empty() && content(bytes)) file::WriteFileAtomic(copy, bytes.data(), bytes.size());
}

// Whether the printer may take a job from memory, but for what waits in its folder (TakeFreshJob).
bool FreshJobMayStart(const PrinterEntry& p) {
  return !g_paused && !p.hasJob && !(p.flags & kPrtHeld) && (p.flags & kPrtFolderReady) && p.state == kStatePrinted &&
         !ModelIs(p, "TM-295") && !ModelIs(p, "TM-5000-S") && strcasecmp(p.name.c_str(), "DISPLAY") != 0 &&
         SpoolFreshWaiting();
}

// An idle, ready network printer takes a job closed on this till straight from memory while its writer
// makes the job's file durable (SpoolFresh.h): no wait for the scan, no second read. Only when nothing
// older waits in its folder, so that the jobs of a printer keep their order. With asked (a closing
// thread's step) the printer is asked the job's start status first, unless the job is logged as it
// starts (it is then taken at a later step): it answers while the folder is listed and the job's lines
// cut. When an older job is found, that request is read as the idle printer's poll.
bool TakeFreshJob(PrinterEntry& p, bool* asked = nullptr) {
  if (!FreshJobMayStart(p) || p.folder.empty()) return false;
  // Taken before its writer has its number, unless the job is logged as it starts (with its number).
  int level = -1;
  if (asked && (level = SpoolLogLevel()) == 0) *asked = IpPrinterAskStart(p);
  std::string waiting;
  int sender = 0, jobNo = 0;
  if (OldestJob(p.folder, waiting, sender, jobNo)) return false;
  if (level < 0) level = SpoolLogLevel();
  FreshJob job;
  if (!SpoolFreshTake(OwnerTill(p), p.name, level != 0, job)) return false;
  p.jobFile = job.file;
  p.sendingTill = job.sender;
  p.jobNo = job.jobNo;
  LoadJobBytes(p, job.text, false);
  p.freshJob = job.id;
  LogJobStarted(p, level, [&](std::string& content) {
    content = SpoolWithCrLf(*job.text);   // its file's bytes
    return true;
  });
  return true;
}

int RunProcedure(PrinterEntry& p) {
  if (p.flags & kPrtProbe) {   // a probe prints nothing: it counts as printed at once
    p.flags &= static_cast<uint16_t>(~kPrtProbe);
    return 0;
  }
  if (PrintsOnSlip(p)) return ModelIs(p, "TM-295") ? spoolr_do_slip295(p) : spoolr_do_slip5000(p);
  switch (p.row.Link) {
    case kLinkFile: return spoolr_do_file(p);
    case kLinkNet:
    case kLinkNetC: return spoolr_do_ip(p);
    case kLinkSink: return kStateOff;
    case kLinkLoyalty: return SpoolBlueRunnerDo(p, JobPath(p));
    case kLinkSerial: return spoolr_do_serial(p);
    case 2:
    case 3:
      // No output device: the job is read a line per call and nothing is sent.
      if (std::string_view line; p.job.Line(p.next, line)) return -1;
      return 0;
    default: return 0;
  }
}

// SpoolerStepClosed's step of the printer's job, under the printers' lock: whether it sent the printer bytes.
bool StepClosed(int ownerTill, const std::string& name, int startWaitMs) {
  std::unique_lock<std::recursive_mutex> hold(PrinterListLock(), std::try_to_lock);
  if (!hold.owns_lock()) return false;   // the work thread is at it
  for (PrinterEntry& p : PrinterList()) {
    if (OwnerTill(p) != ownerTill || strcasecmp(p.name.c_str(), name.c_str()) != 0) continue;
    if (p.row.Link != kLinkNet && p.row.Link != kLinkNetC) return false;
    const uint64_t sentBefore = IpPrinterBytesSent(p);
    const auto sent = [&] { return IpPrinterBytesSent(p) != sentBefore; };
    bool asked = false;   // the job's start status, asked as it is taken
    if (!p.hasJob && (!IpPrinterStartsAtOnce(p) || !TakeFreshJob(p, &asked))) return sent();
    if (!p.freshJob || p.awaitsNumber || p.stepResult != -1 || p.conn == -2 || (p.flags & kPrtProbe)) return sent();
    int result = -1;
    if (!IpPrinterStepAtOnce(p, result, startWaitMs, asked)) return sent();
    if (result != -1) {
      p.stepResult = result;   // the job ended (failed, or printed as "hex" lines): the round deals with it
      SpoolWake();
      return sent();
    }
    // Lines the socket did not take: the work thread may be waiting on the printer's answers only (its
    // wait began before this step), and must wait for room now, else the rest would go at its tick.
    std::vector<net::Poller::Ready> waits;
    IpPrinterWaits(p, waits);
    if (!waits.empty() && (waits[0].events & net::Poller::kWritable)) SpoolWakeInterrupt();
    return sent();
  }
  return false;
}

}  // namespace

int SpoolLogLevel() {
  static std::mutex* lock = new std::mutex;
  static std::string* readFrom = new std::string;   // the settings file it was read from
  static bool read = false;
  static int level = 0;
  const std::string file = TillSettingsPath();
  std::lock_guard<std::mutex> hold(*lock);
  if (!read || file != *readFrom) {
    level = 0;
    IniGetInt(nullptr, "SPOOLXLOG", &level);
    if (level == 2) paths::MakeDirs(paths::Map("DATA\\LOG\\SPOOL"));
    *readFrom = file;
    read = true;
  }
  return level;
}

bool SpoolJobPending(const PrinterEntry& p) {
  if (p.hasJob) return true;
  const std::string folder = SpoolFolder(OwnerTill(p), p.name);
  std::string name;
  int sender = 0, jobNo = 0;
  return !folder.empty() && OldestJob(folder, name, sender, jobNo);
}

int spoolr_look() {
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  int started = 0;
  bool firstScan = false;
  for (PrinterEntry& p : PrinterList()) {
    // A printer is drained once nothing of it is printing or waiting in its folder.
    if ((p.flags & kPrtDrain) && !SpoolJobPending(p)) p.flags &= static_cast<uint16_t>(~kPrtDrain);
    if (p.hasJob || (p.flags & kPrtHeld) || strcasecmp(p.name.c_str(), "DISPLAY") == 0) continue;
    const std::string folder = SpoolFolder(OwnerTill(p), p.name);
    if (folder.empty()) continue;
    if (!(p.flags & kPrtFolderReady)) {   // the folder is made on the first scan; jobs are taken from the next
      if (IsSlipPrinter("00" + p.name)) SlipFolderReset(folder);
      SpoolRemoveStaleTemporaries(folder);
      firstScan = true;
      p.flags |= kPrtFolderReady;
      p.folder = folder;
      continue;
    }
    if (g_paused) continue;
    std::string name;
    int sender = 0, jobNo = 0;
    if (!OldestJob(folder, name, sender, jobNo) || PortBusy(p)) continue;
    p.jobFile = name;
    p.sendingTill = sender;
    p.jobNo = jobNo;
    if (!LoadJob(p, folder + "/" + name)) {
      LogPrintf("spoolr_look: attempt %s fail.. continuing", name.c_str());
      continue;
    }
    ++started;
    LogJobStarted(p, SpoolLogLevel(), [&](std::string& content) {
      std::vector<uint8_t> data;
      if (!file::ReadWholeFile(folder + "/" + name, data)) return false;
      content.assign(data.begin(), data.end());
      return true;
    });
  }
  if (firstScan) SpoolRemoveStaleTemporaries();   // the staging folder with the printers' first scan
  return started;
}

int spoolr_do() {
  SpoolerActiveMark();
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  std::vector<PrinterEntry>& list = PrinterList();
  if (PrinterListTakeNew()) g_round = 0;
  int lastError = 0;
  for (size_t visited = 0; visited < list.size(); ++visited) {
    PrinterEntry& p = list[(g_round++) % list.size()];
    if (!p.hasJob) {
      if (p.row.Link != kLinkNet && p.row.Link != kLinkNetC) continue;
      if (!TakeFreshJob(p)) {
        spoolr_do_ip(p);   // keeps the connection
        continue;
      }
    }
    int result = 0;
    bool slip = false;
    if (p.awaitsNumber) {
      if (!SpoolFreshNumbered(p.freshJob, p.jobFile, p.jobNo)) continue;
    } else {
      if (p.conn == -2) continue;   // its print procedure is suspended
      slip = PrintsOnSlip(p);
      result = p.stepResult != -1 ? std::exchange(p.stepResult, -1) : RunProcedure(p);
      // A job printed from memory is confirmed with its number: its writer is taking it.
      if (result == 0 && p.freshJob && !SpoolFreshNumbered(p.freshJob, p.jobFile, p.jobNo)) p.awaitsNumber = true;
      if (p.awaitsNumber) continue;
    }
    if (result == -1) continue;
    if (result == -2) {   // the job waits in its folder: looked at again in a minute
      if (p.freshJob) SpoolFreshReleased(p.freshJob, p.jobFile, p.jobNo);
      CloseJob(p);
      p.flags |= kPrtHeld | kPrtHoldTimed;
      p.timer = 60000;
      continue;
    }
    if (SpoolLogLevel()) {
      if (result == 0) LogPrintf("spoolr_do %s print OK %s", p.name.c_str(), p.jobFile.c_str());
      else LogPrintf("spoolr_do %s error %d %s", p.name.c_str(), result, p.jobFile.c_str());
    }
    if (result == 0) {
      Printed(p, true);
    } else if (slip) {
      // A slip is never printed twice: the failure is reported and the job goes.
      const int sender = p.sendingTill, job = p.jobNo;
      const int error = errno;
      Printed(p, false);
      p.state = result;
      p.noticeDue = true;
      prt_notify(OwnerTill(p), p.name, sender, job, result, error, false, p.row.Linpp);
      lastError = result;
    } else if (p.row.Link == kLinkSink) {
      Printed(p, false);   // the sink drops its jobs
    } else {
      // The job stays in its folder and is tried again from its start after the next scan. A job from
      // memory is left to its file; only a job in the folder moves to the alternate.
      const bool inFolder = p.freshJob == 0 || SpoolFreshReleased(p.freshJob, p.jobFile, p.jobNo);
      const bool changed = p.state != result;
      if (changed) LogPrintf("spoolr_do %s error %d %s", p.name.c_str(), result, p.jobFile.c_str());
      const int sender = p.sendingTill, job = p.jobNo;
      if (changed) prt_notify(OwnerTill(p), p.name, sender, job, result, 0, false, p.row.Linpp);
      if (inFolder) SpoolRedirectJob(p);
      CloseJob(p);
      if (changed) p.noticeDue = true;
      p.state = result;
      lastError = result;
    }
  }
  g_round %= list.empty() ? 1 : list.size();
  return lastError;
}

void SpoolerStepClosed(int ownerTill, const std::string& name, int startWaitMs) {
  // The bytes sent woke the printer's reader. On a loaded machine the system may have put that thread
  // (a printer on this machine) behind this one on its CPU, where it would wait until the close has
  // written and synced the job's file: it goes first. With nothing else waiting for this CPU the yield
  // returns at once; it comes after the printers' lock is released, which the work thread may want.
  if (StepClosed(ownerTill, name, startWaitMs)) std::this_thread::yield();
}

void SpoolTimersTick(int elapsedMs) {
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  for (PrinterEntry& p : PrinterList()) {
    if (p.timer == 0) continue;
    p.timer -= elapsedMs;
    if (p.timer > 0) continue;
    p.timer = 0;
    if (p.flags & kPrtHoldTimed) p.flags &= static_cast<uint16_t>(~(kPrtHeld | kPrtHoldTimed));
  }
}

void SpoolerTick() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last = Clock::now();
  const Clock::time_point now = Clock::now();
  const int elapsed = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
  last = now;
  SpoolTimersTick(elapsed);
}

SpoolerWoke SpoolerWaitUntil(std::chrono::steady_clock::time_point until, const std::vector<net::Poller::Ready>& also) {
  // Kept from one wait to the next: the work thread alone waits, every tick.
  static thread_local std::vector<net::Poller::Ready> fds, ready;
  fds.assign(1, {SpoolWakeFd(), net::Poller::kReadable});
  fds.insert(fds.end(), also.begin(), also.end());
  {
    std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
    for (const PrinterEntry& p : PrinterList())
      if (p.hasJob && !(p.flags & kPrtProbe) && !PrintsOnSlip(p) && (p.row.Link == kLinkNet || p.row.Link == kLinkNetC))
        IpPrinterWaits(p, fds);
  }
  const auto left = until - std::chrono::steady_clock::now();
  // Rounded up: a wait that ends a little early would only wait again.
  const int ms = left <= left.zero() ? 0 : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  if (!net::WaitAny(fds, ms, ready)) ready.clear();
  const bool signalled = !ready.empty() && ready[0].fd == fds[0].fd;
  if (signalled) SpoolWakeDrain();
  if (SpoolWakeTake()) return SpoolerWoke::kJob;
  bool own = false, printer = false;
  for (const net::Poller::Ready& r : ready) {
    if (r.fd == fds[0].fd) continue;
    bool isOwn = false;
    for (const net::Poller::Ready& a : also) isOwn = isOwn || a.fd == r.fd;
    (isOwn ? own : printer) = true;
  }
  if (printer) return SpoolerWoke::kPrinter;
  if (own) return SpoolerWoke::kOther;
  return signalled ? SpoolerWoke::kSignal : SpoolerWoke::kTime;
}

void SpoolAbortAll() {
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  for (PrinterEntry& p : PrinterList()) {
    if (!p.hasJob) continue;
    const bool inFolder = p.freshJob == 0 || SpoolFreshPrinted(p.freshJob, p.jobFile, p.jobNo);   // abandoned: never published
    const std::string path = JobPath(p);
    CloseJob(p);
    SlipIdle(p);
    p.procState = 0;
    p.timer = 0;
    if (p.linkRequest && SpoolHooks().loyaltyLink.release) SpoolHooks().loyaltyLink.release(p.linkRequest);
    p.linkRequest = 0;
    if (inFolder && !path.empty()) file::FileRemove(path);
  }
}

void SpoolPauseLook(int on) { g_paused = on != 0; }

}  // namespace brenlo::spooler
