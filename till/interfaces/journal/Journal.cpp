#include "till/interfaces/journal/Journal.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/interfaces/journal/JournalFeed.h"
#include "till/interfaces/journal/JournalRecord.h"
#include "till/interfaces/journal/JournalState.h"

using brenlo::text::Format;

namespace brenlo::journal {

JournalState& State() {
  static JournalState* s = [] {
    auto* state = new JournalState;   // outlives every thread that may still add a record at exit
    state->pending.reserve(10000);
    state->feed.reserve(10000);
    return state;
  }();
  return *s;
}

std::string JournalFolder() { return paths::Map("DATA\\Journal"); }
std::string ArchiveFolder() { return paths::Map("DATA\\Journal\\Archive"); }

std::string OpenFilePath() {
  JournalState& s = State();
  return s.file.IsOpen() ? s.filePath : std::string();
}

namespace {

// The "ID" of the last record in this till's newest daily file, 0 when there is none: a record's ID
// is its first child, one tab in.
uint32_t LastRecordId() {
  std::string newest;
  brenlo::file::FileNames(JournalFolder(), Format("*_%03d.xml", static_cast<int>(g_TillNo)), [&](const std::string& name) {
    if (name > newest) newest = name;
  });
  std::vector<uint8_t> bytes;
  if (newest.empty() || !brenlo::file::ReadWholeFile(JournalFolder() + "/" + newest, bytes)) return 0;
  const std::string text(bytes.begin(), bytes.end());
  const size_t at = text.rfind("\n\t<ID>");
  if (at == std::string::npos) return 0;
  long long id = 0;
  const size_t from = at + 6, to = text.find('<', from);
  if (to == std::string::npos || !brenlo::text::ParseInt(text.substr(from, to - from), id) || id < 0 || id > UINT32_MAX)
    return 0;
  return static_cast<uint32_t>(id);
}

// The daily file of the local day of `now`: opened for appending (never truncated), readable by the
// till's user only. A failed open is logged once per series and tried again every cycle.
void OpenDailyFile(JournalState& s, std::time_t now) {
  std::tm tm{};
  localtime_r(&now, &tm);
  if (s.file.IsOpen() && tm.tm_mday == s.fileDay) return;
  std::lock_guard<std::mutex> hold(JournalLock());
  s.file.Close();
  s.filePath = JournalFolder() + "/" +
               Format("%04d%02d%02d_%03d.xml", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, static_cast<int>(g_TillNo));
  if (!s.file.Open(s.filePath, true, 0600)) {
    if (!s.openFailLogged) LogPrintf("CJournal::ThreadSweeper: could not open %s", s.filePath.c_str());
    s.openFailLogged = true;
    return;
  }
  if (s.openFailLogged) LogPrintf("CJournal::ThreadSweeper: %s opened", s.filePath.c_str());
  s.openFailLogged = false;
  s.fileDay = tm.tm_mday;
}

// The pending text into the feed text and the file; a batch started when none is in flight, before
// the file's write, so that its connection is made while the file takes the text. A write that fails
// keeps the text pending (the file is opened afresh next cycle), so no record is dropped; what of it
// has gone to the feed is not fed again.
void WritePending(JournalState& s, bool startFeed) {
  std::lock_guard<std::mutex> hold(JournalLock());
  if (!s.file.IsOpen()) return;
  if (!s.serverAddress.empty() && s.fed < s.pending.size()) {
    if (s.feed.empty()) s.feed = "<journal>\n";
    s.feed.append(s.pending, s.fed, std::string::npos);
    s.fed = s.pending.size();
  }
  // While a batch is in flight the feed text goes on growing until it has ended.
  if (startFeed && !s.serverAddress.empty() && !s.feed.empty() && !(s.feedThread && !s.feedThread->Ended())) {
    s.feed += "</journal>\n";
    CJournal::StartFeed(s.feed);
    s.feed.clear();
  }
  if (s.pending.empty()) return;
  if (!s.file.WriteNow(s.pending)) {
    if (!s.writeFailLogged) LogPrintf("CJournal::ThreadSweeper: could not write %s", s.filePath.c_str());
    s.writeFailLogged = true;
    s.file.Close();
    s.fileDay = 0;
    return;
  }
  if (s.writeFailLogged) LogPrintf("CJournal::ThreadSweeper: %s written again", s.filePath.c_str());
  s.writeFailLogged = false;
  s.pending.clear();
  s.fed = 0;
}

void ReadSettings(JournalState& s) {
  int version = 1;
  IniGetInt(nullptr, "JOURNNALVERSION", &version);
  s.version = version;
  s.serverAddress.clear();
  IniGetString(nullptr, "JOURNALIP", s.serverAddress);
  int port = 12000;
  IniGetInt(nullptr, "JOURNALIPPORT", &port);
  s.serverPort = port;
}

void Cycle(JournalState& s) {
  OpenDailyFile(s, CJournal::Now());
  WritePending(s, true);
}

void ThreadSweeper() {
  RegThread("Journal.ThreadSweeper");
  JournalState& s = State();
  paths::MakeDirs(JournalFolder());
  while (s.running) {
    Cycle(s);
    std::unique_lock<std::mutex> wait(s.wakeLock);
    s.wake.wait_for(wait, std::chrono::milliseconds(1000), [&s] { return !s.running; });
  }
  // What was added up to the stop (the shutdown record) is written, even when no cycle ran yet.
  OpenDailyFile(s, CJournal::Now());
  WritePending(s, false);
  {
    std::lock_guard<std::mutex> hold(JournalLock());
    s.file.Close();
    s.fileDay = 0;
    if (s.feedThread && s.feedThread->Ended()) s.feedThread.reset();
  }
  UnregThread();
  s.writerEnded = 1;
}

}  // namespace
}  // namespace brenlo::journal

using brenlo::journal::JournalState;
using brenlo::journal::State;

std::mutex& JournalLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

int CJournal::Start() {
  int on = 0;
  IniGetInt(nullptr, "JOURNALNEW", &on);
  if (on == 0) return 0;
  JournalState& s = State();
  if (s.enabled) return 1;
  brenlo::journal::ReadSettings(s);
  // The records of this run carry on from those of the last one (the archive merge tells records
  // apart by their ID).
  CJournalRecord::ContinueIdsAfter(brenlo::journal::LastRecordId());
  s.running = 1;
  s.writerEnded = 0;
  try {
    s.writer = std::thread(brenlo::journal::ThreadSweeper);
  } catch (const std::system_error&) {
    s.running = 0;
    return 1;
  }
  s.enabled = 1;
  return 1;
}

int CJournal::Stop() {
  JournalState& s = State();
  if (!s.enabled || !s.writer.joinable()) return 1;
  {
    std::lock_guard<std::mutex> hold(s.wakeLock);
    s.running = 0;
  }
  s.wake.notify_all();
  // The writer ends after its current cycle; one that hangs (a file on a dead share) is left behind.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
  while (!s.writerEnded && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (s.writerEnded)
    s.writer.join();
  else
    s.writer.detach();
  return 1;
}

bool CJournal::IsEnabled() { return State().enabled != 0; }

void CJournal::Add(const CJournalRecord& record) {
  const std::string text = record.Print();
  std::lock_guard<std::mutex> hold(JournalLock());
  State().pending += text;
}

int CJournal::FormatVersion() { return State().version; }

void CJournal::SetClock(std::time_t (*clock)()) { State().clock = clock; }

std::time_t CJournal::Now() {
  const auto clock = State().clock;
  return clock ? clock() : std::time(nullptr);
}

void CJournal::Reset() {
  JournalState& s = State();
  Stop();
  if (s.feedThread) s.feedThread->Join();
  std::lock_guard<std::mutex> hold(JournalLock());
  s.feedThread.reset();
  s.file.Close();
  s.enabled = 0;
  s.running = 0;
  s.fileDay = 0;
  s.openFailLogged = s.writeFailLogged = false;
  s.pending.clear();
  s.fed = 0;
  s.feed.clear();
  s.serverAddress.clear();
  s.version = 1;
  CJournalRecord::ResetIds();
}

void CJournal::StartInline() {
  JournalState& s = State();
  brenlo::journal::ReadSettings(s);
  CJournalRecord::ContinueIdsAfter(brenlo::journal::LastRecordId());
  brenlo::paths::MakeDirs(brenlo::journal::JournalFolder());
  s.enabled = 1;
}

void CJournal::CycleInline(bool waitForFeed) {
  JournalState& s = State();
  brenlo::journal::Cycle(s);
  // Without the writer thread nothing else starts or ends a batch: the one under way stays to be waited for.
  if (waitForFeed && s.feedThread) s.feedThread->WaitEnded();
}
