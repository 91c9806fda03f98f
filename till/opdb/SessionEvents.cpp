/*
 * Turns till events such as a session opening, a float, a banking or a no-sale into small text
 * files in a queue folder, where a consolidation thread picks them up. Each poster builds its
 * lines, and TillPostEvent names them by time stamp and counter, writes them as .TEX and renames
 * the complete file to .TEV. The last name given is kept in a sequence file, which is read and
 * rewritten under an advisory lock. Once that lock is released the poster may wait for the .TEV
 * file to disappear, which is how it learns that the event was taken.
 */
#include "till/opdb/SessionEvents.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/SysLock.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/TillData.h"

using brenlo::text::Format;

namespace brenlo::opdb {

namespace {
// TillPostSessOpen and TillPostSessClose compare with a literal 5, so kCannotCreate must keep that
// value.
constexpr int kTaken = 0, kStillWaiting = 22, kCannotCreate = 5;

// Both are atomic because the consolidation thread sets the taker flag while other threads post
// events.
std::atomic<long long (*)()> g_Clock{nullptr};
std::atomic<bool> g_TakerRunning{false};


// Waits while the file exists, at most waitMs, with the system lock given up meanwhile.
int WaitTaken(const std::string& path, int waitMs) {
  // Even without a wait the file is looked at once, so an event already picked up still counts as
  // taken.
  if (waitMs <= 0 || !g_TakerRunning.load()) return brenlo::paths::FileExists(path) ? kStillWaiting : kTaken;
  const int released = SysReleaseIfOwner();
  int waited = 0;
  bool exists = brenlo::paths::FileExists(path);
  // The wait counts whole steps of 100 ms, so a waitMs of 250 sleeps three times, about 300 ms,
  // before giving up.
  while (exists && waited < waitMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    waited += 100;
    exists = brenlo::paths::FileExists(path);
  }
  // Reserved again only if it was released above; otherwise a caller that came without the system
  // lock would leave holding it.
  if (released) SysReserve();
  return exists ? kStillWaiting : kTaken;
}
}  // namespace

void SessionEventClockSet(long long (*clock)()) { g_Clock = clock; }

long long SessionEventNow() {
  // Loaded once into a local, so that a reset to null between the test and the call cannot lead to
  // a call through null.
  auto clock = g_Clock.load();
  return clock ? clock() : static_cast<long long>(std::time(nullptr));
}

void SessionEventTakerSet(bool running) { g_TakerRunning = running; }

bool SessionEventTakerRunning() { return g_TakerRunning.load(); }

std::string EventText(const std::string& text) {
  std::string out = text;
  // One reason text must stay one event line, and a line break inside it would start a second. The
  // length is kept, and bytes from 0x80 up pass unchanged, so accented letters survive.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

std::string EventTime() {
  const std::time_t now = static_cast<std::time_t>(SessionEventNow());
  std::tm parts{};
  localtime_r(&now, &parts);
  return Format("%02d/%02d/%02d %02d:%02d:%02d", parts.tm_mday, parts.tm_mon + 1, parts.tm_year % 100, parts.tm_hour,
                parts.tm_min, parts.tm_sec);
}

namespace {

// The stamp and counter of the last name given, kept in "DATA\EVENTS.SEQ" under an advisory lock on
// that file: a new name is later than every name given before by any process of this installation,
// so no two processes share one, and a name once taken and applied never comes back (the
// consolidation's once-only marker of event files names the last one applied).
struct NameSeq {
  // These defaults stand for no name given yet: a stamp of -1 lies before any present time, so
  // SeqNext starts at the current second with counter 0.
  long long stamp = -1;
  int counter = 9;
};

std::string SeqPath() { return brenlo::paths::Map("DATA\\EVENTS.SEQ"); }

NameSeq SeqRead(const std::string& path) {
  NameSeq seq;
  std::vector<std::string> lines;
  long long stamp = 0, counter = 0;
  // A missing, empty or malformed record leaves the defaults in place. The names are then taken
  // from the clock alone, and the check for existing files in TillPostEvent steps past those still
  // queued.
  if (brenlo::text::ReadLines(path, lines) && !lines.empty()) {
    const std::string& line = lines[0];
    const size_t blank = line.find(' ');
    if (blank != std::string::npos && brenlo::text::ParseInt(line.substr(0, blank), stamp) &&
        brenlo::text::ParseInt(line.substr(blank + 1), counter) && counter >= 0 && counter <= 9)
      seq.stamp = stamp, seq.counter = static_cast<int>(counter);
  }
  return seq;
}

// Written in place at a fixed width and never truncated first: a writer killed half way leaves the
// last name's record, not an empty file.
void SeqWrite(const std::string& path, const NameSeq& seq) {
  const std::string text = Format("%012lld %d\r\n", seq.stamp, seq.counter);
  // The mode "r+b" opens without truncating, and "wb" is only for a file that cannot be opened
  // that way, normally the first time. Twelve digits, a blank, one digit and CR LF make 16 bytes,
  // so a new record exactly covers the old one.
  FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// The next stamp and counter after `last` at the time `now`.
NameSeq SeqNext(const NameSeq& last, long long now) {
  // The order holds even when the clock is set back. After {100, 3}, time 101 gives {101, 0},
  // while time 100 or 90 gives {100, 4}; after {100, 9}, time 100 gives {101, 0}, borrowed from
  // the next second.
  if (now > last.stamp) return {now, 0};
  if (last.counter < 9) return {last.stamp, last.counter + 1};
  return {last.stamp + 1, 0};
}

std::string EventName(int till, const NameSeq& seq) {
  // Till 7 with stamp 1694498816 and counter 0 gives T007X650000000. The mask holds the stamp to
  // eight hex digits, so the names keep one length and sort by time within a till.
  return Format("T%03dX%08llX%d", till ? till : g_TillNo, static_cast<unsigned long long>(seq.stamp) & 0xFFFFFFFFull,
                seq.counter);
}

}  // namespace

int TillPostEvent(int till, const std::vector<std::string>& lines, int waitMs, std::string* path) {
  const std::string queue = ConsolQueueFolder();
  brenlo::paths::MakeDirs(queue);
  const std::string seqPath = SeqPath();
  brenlo::file::FileLock lock;
  // A failed lock is only logged and the event is still posted; the rename that never replaces a
  // file then keeps two posters from sharing a name.
  if (!lock.Lock(seqPath, true)) LogPrintf("TillPostEvent: %s cannot be locked %d", seqPath.c_str(), errno);
  NameSeq seq = SeqNext(SeqRead(seqPath), SessionEventNow());
  std::string done;
  for (int tries = 0;; ++tries) {
    const std::string name = EventName(till, seq);
    const std::string writing = queue + "/" + name + ".TEX";
    done = queue + "/" + name + ".TEV";
    // A .TEX of the same name may belong to another poster still writing, so it blocks the name
    // just as a .TEV does. Passing the stamp itself as the time makes SeqNext move on by one step.
    if (brenlo::paths::FileExists(done) || brenlo::paths::FileExists(writing)) {
      seq = SeqNext(seq, seq.stamp);
      continue;
    }
    brenlo::text::TextFileWriter out;
    bool ok = out.Open(writing, false);
    for (const std::string& line : lines)
      if (ok) ok = out.WriteLine(line);
    // Close comes first in the test so that it runs even after a failed write: the file has to be
    // closed before it is removed, and a failure to close also counts as a failed event.
    if (!out.Close() || !ok) {
      LogPrintf("TillPostEvent: Open %s fail %d", writing.c_str(), errno);
      std::remove(writing.c_str());
      return kCannotCreate;
    }
    // Published only under a name nobody has: a file of another process is never replaced.
    if (brenlo::file::MoveFileNoReplace(writing, done)) break;
    // Saved before the removal, which may change errno. Only EEXIST means that another poster won
    // the name and a later one is worth trying; other errors end the attempt.
    const int error = errno;
    std::remove(writing.c_str());
    if (error != EEXIST || tries >= 100) {
      LogPrintf("TillPostEvent: rename %s fail %d", writing.c_str(), error);
      return kCannotCreate;
    }
    seq = SeqNext(seq, seq.stamp);
  }
  // Recorded before the lock is released, so that the next poster starts after this name. The wait
  // follows the unlock, and other processes can post meanwhile.
  SeqWrite(seqPath, seq);
  lock.Unlock();
  if (path) *path = done;
  return WaitTaken(done, waitMs);
}

}  // namespace brenlo::opdb

namespace {

// The totals need a real till number, whereas EventName replaces 0 by itself.
int TillOf(int till) { return till ? till : g_TillNo; }

// A type 0 total of the till's drawer in minor units; 0 when it cannot be read.
int32_t SessionTotal(int till, int drawer, const char* field, int index) {
  CTillData data;
  totrec_def rec;
  try {
    // A read error ends up as 0, which the callers treat as nothing to report: the line is left
    // out and the event is still posted.
    data.TotGet(0, till, drawer, field, index, rec);
  } catch (const std::exception&) {
    return 0;
  }
  return rec.amount;
}

void AddFloatLines(int till, std::vector<std::string>& lines) {
  // With a float of 5000 in drawer 1 and none in drawer 2, only "FLOAT1 5000" is written.
  for (int drawer = 1; drawer <= 2; ++drawer) {
    const int32_t flot = SessionTotal(till, drawer, "flot", 0);
    if (flot != 0) lines.push_back(Format("FLOAT%d %d", drawer, flot));
  }
}

}  // namespace

int TillPostSessOpen(int till, int newDay, int sessionId, int waitMs) {
  const int t = TillOf(till);
  std::vector<std::string> lines{"OPEN " + brenlo::opdb::EventTime()};
  if (newDay) lines.emplace_back("NEWDAY");
  AddFloatLines(t, lines);
  lines.push_back(Format("SESSIONID %d", sessionId));
  std::string path;
  const int rc = brenlo::opdb::TillPostEvent(t, lines, waitMs, &path);
  if (rc == 5) LogPrintf("CConsol::TillPostSessOpen Open %s fail %d", path.c_str(), errno);
  return rc;
}

int TillPostSessClose(int till, int waitMs) {
  const int t = TillOf(till);
  std::vector<std::string> lines{"CLOSE " + brenlo::opdb::EventTime()};
  // Drawer 1 is read even when the setting is 0.
  const int drawers = CfgTillInt("Drawers") > 1 ? CfgTillInt("Drawers") : 1;
  for (int d = 1; d <= drawers; ++d)
    for (int j = 1; j <= 50; ++j) {
      // The two totals are indexed differently: slot 1 reads declaration 1 and variance 0, slot 50
      // only variance 49. That makes 99 reads for each drawer, done before the file is written.
      if (j <= 49) {
        const int32_t declared = SessionTotal(t, d, "CashDeclaration", j);
        if (declared != 0) lines.push_back(Format("DECL %d %ld %d", j, static_cast<long>(declared), d));
      }
      const int32_t variance = SessionTotal(t, d, "VarianceTot", j - 1);
      if (variance != 0) lines.push_back(Format("VARIANCE %d %ld %d", j, static_cast<long>(variance), d));
    }
  std::string path;
  const int rc = brenlo::opdb::TillPostEvent(t, lines, waitMs, &path);
  if (rc == 5) LogPrintf("CConsol::TillPostSessClose Open %s fail %d", path.c_str(), errno);
  return rc;
}

int TillPostFloatClear(int till, int waitMs) {
  std::vector<std::string> lines{"FLOATCLR"};
  // The floats are read when the event is posted, so the lines carry the amounts stored at that
  // moment.
  AddFloatLines(TillOf(till), lines);
  return brenlo::opdb::TillPostEvent(till, lines, waitMs);
}

int TillPostBank(int till, int server, int value, int drawer, int waitMs) {
  return brenlo::opdb::TillPostEvent(till, {Format("BANK %d %d %d", server, value, drawer)}, waitMs);
}

int TillPostNoSale(int till, int server, int drawer, int waitMs) {
  return brenlo::opdb::TillPostEvent(till, {Format("NOSALE %d %d", server, drawer)}, waitMs);
}

int TillPostAgeVerify(int till, int server, int result, int ageLevel) {
  return brenlo::opdb::TillPostEvent(till, {Format("AGEVERIFY %d %d %d", server, result, ageLevel)}, 0);
}

int TillPostReason(int till, const char* text, int waitMs) {
  // A null text is posted as an empty reason, and EventText keeps the text on the line of its
  // keyword.
  return brenlo::opdb::TillPostEvent(
      till, {Format("REASON %d ", g_IsMaster ? 1 : 0) + brenlo::opdb::EventText(text ? text : "")}, waitMs);
}

int TillPostReason2(int till, const char* text, int waitMs) {
  return brenlo::opdb::TillPostEvent(
      till, {Format("REASON2 %d ", g_IsMaster ? 1 : 0) + brenlo::opdb::EventText(text ? text : "")}, waitMs);
}
