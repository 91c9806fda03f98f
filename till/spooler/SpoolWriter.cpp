#include "till/spooler/SpoolWriter.h"

#include <cctype>
#include <cstdarg>
#include <mutex>
#include <strings.h>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/opdb/TillVars.h"

using brenlo::text::Format;

namespace brenlo::spooler {

// The job is kept in memory until it is closed: a crash never leaves half a job behind, and the file
// appears in the printer's folder only whole (written as .SP0, then renamed to .SP1).
struct SpoolJob {
  int entry = -1;
  bool frame = false;     // opened with spoolw_open: "init" first, "reset" last
  std::string text;       // lines ending "\n"
};

namespace {

constexpr int kJobTableSize = 30;
constexpr uint16_t kInUse = 1, kUnconfirmed = 4;

struct JobEntry {
  std::string name;       // at most 10 characters
  int till = 0;           // owning till (never 0: "00" is this till's number)
  int lastJob = 0;
  uint16_t flags = 0;
};

std::mutex g_lock;                    // the job table, the open jobs and the job number
JobEntry g_table[kJobTableSize];
int g_lastClosed = -1;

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

// Under g_lock.
int FindOrAdd(int till, const std::string& name, bool add) {
  for (int i = 0; i < kJobTableSize; ++i)
    if ((g_table[i].flags & kInUse) && g_table[i].till == till && strcasecmp(g_table[i].name.c_str(), name.c_str()) == 0)
      return i;
  if (!add) return -1;
  for (int i = 0; i < kJobTableSize; ++i)
    if (!(g_table[i].flags & kInUse)) {
      g_table[i] = JobEntry{name, till, 0, kInUse};
      return i;
    }
  return -1;
}

SpoolJob* Open(const char* reference, bool frame, const char* who) {
  int till = 0;
  std::string name;
  if (!ParseReference(reference, till, name)) {
    if (reference && strncasecmp(reference, "FF", 2) != 0) LogPrintf("%s (%s) fail", who, reference);
    return nullptr;
  }
  int entry;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    entry = FindOrAdd(till, name, true);
  }
  if (entry < 0) {
    LogPrintf("%s (%s) fail", who, reference);
    return nullptr;
  }
  auto* job = new SpoolJob{entry, frame, {}};
  if (frame) SpoolAttr(job, "init");
  return job;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Hands one copy over into the printer's folder on this till; 0 or the failure code.
int HandOver(const JobEntry& printer, const std::string& content, int& jobNo) {
  if (printer.till != g_TillNo) {
    // Jobs for another till's printers travel over the inter-till network, which does not carry them yet.
    LogPrintf("spoolw_close till %d inaccessible", printer.till);
    return 3;
  }
  const std::string folder = SpoolFolder(printer.till, printer.name);
  if (folder.empty()) return 611;
  std::string sp1;
  for (int tries = 0; tries < 8; ++tries) {   // never replace a job still waiting under the same number
    jobNo = SpoolTakeJobNumber();
    sp1 = folder + "/" + Format("%02x%04x.SP1", g_TillNo & 0xFF, jobNo);
    if (!paths::FileExists(sp1)) break;
  }
  const std::string sp0 = sp1.substr(0, sp1.size() - 1) + "0";
  if (file::WriteResult w = file::WriteFileAtomic(sp0, content.data(), content.size()); !w) {
    LogPrintf("spoolw_close rename %d %s fail %d", printer.till, sp0.c_str(), w.error);
    return 611;
  }
  if (int e = file::FileRename(sp0, sp1); e != 0) {
    LogPrintf("spoolw_close rename %d %s fail %d", printer.till, sp1.c_str(), e);
    file::FileRemove(sp0);
    return e;
  }
  return 0;
}

}  // namespace

SpoolJob* spoolw_open(const char* reference) { return Open(reference, true, "spoolw_open"); }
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

void SpoolFileHeader(SpoolJob* job, const std::string& target) { SpoolWrite(job, "FILE001," + target + "\n"); }

int spoolw_close(SpoolJob* job, int copies) {
  if (!job || job->entry < 0) {
    LogPrintf("spoolw_close job lookup fail");
    return -1;
  }
  if (job->frame) SpoolAttr(job, "reset");
  const std::string content = WithCrLf(job->text);
  JobEntry printer;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    printer = g_table[job->entry];
    g_lastClosed = job->entry;
  }
  const int entry = job->entry;
  delete job;
  const int n = (copies >= 1 && copies <= 9) ? copies : 1;
  for (int i = 0; i < n; ++i) {
    int jobNo = 0;
    if (int rc = HandOver(printer, content, jobNo); rc != 0) return rc;
    std::lock_guard<std::mutex> hold(g_lock);
    g_table[entry].flags |= kUnconfirmed;
    g_table[entry].lastJob = jobNo;
  }
  return 0;
}

int spoolw_cancel(SpoolJob* job) {
  if (!job || job->entry < 0) {
    LogPrintf("spoolw_cancel job lookup fail");
    return -1;
  }
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_lastClosed = job->entry;
  }
  delete job;
  return 0;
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

int JobTableLookup(const char* reference) {
  int till = 0;
  std::string name;
  if (!ParseReference(reference, till, name)) return -1;
  std::lock_guard<std::mutex> hold(g_lock);
  return FindOrAdd(till, name, false);
}

int SpoolLastJobPending() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_lastClosed >= 0 && (g_table[g_lastClosed].flags & kUnconfirmed) ? 1 : 0;
}

void SpoolConfirmJob(int ownerTill, const std::string& name, int job) {
  std::lock_guard<std::mutex> hold(g_lock);
  int i = FindOrAdd(ownerTill, name, false);
  if (i >= 0 && g_table[i].lastJob == job) g_table[i].flags &= static_cast<uint16_t>(~kUnconfirmed);
}

void SpoolWriterReset() {
  std::lock_guard<std::mutex> hold(g_lock);
  for (auto& e : g_table) e = JobEntry{};
  g_lastClosed = -1;
}

}  // namespace brenlo::spooler
