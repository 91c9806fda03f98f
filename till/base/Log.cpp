// The till's log: one text file per till with a size limit and one previous generation.
#include "till/base/Log.h"

#include <ctime>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/file/File.h"
#include "platform/lock/KWOwnerLock.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/TextTables.h"

namespace {

// The limit counts the whole line, the till number and time stamp included. A till number of up to
// three digits and the stamp take 16 characters, which leaves 284 for the text.
constexpr size_t kLogLineMax = 300;       // characters before the newline
constexpr size_t kLogPendingMax = 50;     // lines kept while the log is closed

// The lock guards every other field, and functions ending in Locked expect the caller to hold it.
// The mutex is not recursive, so those functions must not call the public ones.
struct LogState {
  std::mutex lock;
  brenlo::text::TextFileWriter file;
  int64_t limit = -1;
  int64_t debugLimit = 0;
  int (*configSizeKB)() = nullptr;
  std::vector<std::string> pending;
  std::string onceRoot;                   // the installation root whose log said the lines below
  std::unordered_set<std::string> once;   // keys of the lines said once
};

LogState& TheLog() {
  static LogState* state = new LogState;   // outlives every thread that may still log at exit
  return *state;
}

std::string LogFilePath(const char* name) {
  return brenlo::paths::Map(std::string("DATA\\LOG\\") + name);
}

// False leaves the file closed, and lines written after that go to the pending list.
bool LogOpenFileLocked(LogState& s) {
  std::string path = LogFilePath("CURRENT.TXT");
  if (path.empty()) return false;
  brenlo::paths::MakeDirs(path.substr(0, path.find_last_of('/')));
  return s.file.Open(path, true);
}

// Moves CURRENT.TXT to PREVIOUS.TXT and starts a new one; false leaves the log closed.
bool LogRollLocked(LogState& s) {
  // Closing comes first because an open stream would follow the file to its new name. The old
  // PREVIOUS.TXT is then removed, so only one earlier generation exists.
  s.file.Close();
  std::string current = LogFilePath("CURRENT.TXT");
  std::string previous = LogFilePath("PREVIOUS.TXT");
  std::remove(previous.c_str());
  brenlo::file::MoveFile(current, previous);
  return LogOpenFileLocked(s);
}

// While the log is closed the first 50 lines are kept and later ones dropped, so the start of a
// run survives rather than its end.
void LogWriteLocked(LogState& s, std::string line) {
  if (!s.file.IsOpen()) {
    if (s.pending.size() < kLogPendingMax) s.pending.push_back(std::move(line));
    return;
  }
  // With a limit of 1024 and the file at 1000, a line of 22 characters ends exactly at 1024 and is
  // written; one of 23 rolls the file first. An empty file never rolls, so a line longer than the
  // limit is still written.
  if (s.limit > 0) {
    long pos = std::ftell(s.file.Handle());
    // the file holds CR LF: the line's text plus two bytes
    if (pos >= 0 && pos + static_cast<int64_t>(line.size()) + 2 > s.limit && pos > 0) {
      if (!LogRollLocked(s)) {
        if (s.pending.size() < kLogPendingMax) s.pending.push_back(std::move(line));
        return;
      }
    }
  }
  s.file.WriteLine(line);
  // Flushing after each line hands it to the system at once, so it is not lost in the stream's
  // buffer if the program dies.
  std::fflush(s.file.Handle());
}

// The thread names have their own lock, so looking up a name does not wait for a write to the log
// file.
std::mutex& ThreadNamesLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::unordered_map<uint32_t, std::string>& ThreadNames() {
  static auto* names = new std::unordered_map<uint32_t, std::string>;
  return *names;
}

}  // namespace

void LogOpen() {
  // LogClose takes the lock itself, so it must run before the lock is taken here. It also sets the
  // limit back to -1, which makes the code below decide it afresh, with the debug limit ahead of
  // the configured size.
  LogClose();
  LogState& s = TheLog();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!LogOpenFileLocked(s)) return;
  if (s.limit <= 0) {
    if (s.debugLimit > 0) {
      s.limit = s.debugLimit;
    } else {
      // The callback runs with the log's lock held, so it must not log or call other functions of
      // this log, or the thread would block on itself.
      int kb = s.configSizeKB ? s.configSizeKB() : 0;
      s.limit = kb > 0 ? static_cast<int64_t>(kb) * 1024 : 0;
    }
  }
}

void LogClose() {
  LogState& s = TheLog();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.file.IsOpen()) s.file.Close();
  s.limit = -1;
}

bool LogIsOpen() {
  LogState& s = TheLog();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.file.IsOpen();
}

void LogWrite(const char* line) {
  std::string text(line ? line : "");
  // the file helper ends each line itself
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  LogState& s = TheLog();
  std::lock_guard<std::mutex> hold(s.lock);
  LogWriteLocked(s, std::move(text));
}

void LogFlushPending() {
  LogState& s = TheLog();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.file.IsOpen()) return;
  std::vector<std::string> lines;
  // The list is emptied before writing because LogWriteLocked may add to it again when a roll
  // fails; looping over the list itself would then break the iteration.
  lines.swap(s.pending);
  for (std::string& line : lines) LogWriteLocked(s, std::move(line));
}

bool LogOnce(const std::string& key) {
  std::string root = brenlo::paths::InstallRoot();
  LogState& s = TheLog();
  std::lock_guard<std::mutex> hold(s.lock);
  // Only the latest root is remembered, so going from one root to another and back lets the same
  // lines be said again.
  if (root != s.onceRoot) {
    s.once.clear();
    s.onceRoot = std::move(root);
  }
  return s.once.insert(key).second;
}

void LogOnceReset() {
  LogState& s = TheLog();
  std::lock_guard<std::mutex> hold(s.lock);
  s.once.clear();
}

void LogSetDebugLimitKB(int kb) {
  LogState& s = TheLog();
  std::lock_guard<std::mutex> hold(s.lock);
  s.debugLimit = kb > 0 ? static_cast<int64_t>(kb) * 1024 : 0;
  // A positive size applies at once, even to an open log. Zero or less only clears the stored
  // value, and the limit in force stays until the log is next closed or opened.
  if (s.debugLimit > 0) s.limit = s.debugLimit;
}

void LogSetConfigSizeSource(int (*sizeKB)()) {
  LogState& s = TheLog();
  std::lock_guard<std::mutex> hold(s.lock);
  s.configSizeKB = sizeKB;
}

int64_t LogLimitBytes() {
  LogState& s = TheLog();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.limit;
}

void LogPrintfV(const char* fmt, va_list args) {
  std::time_t now = std::time(nullptr);
  std::tm tmNow{};
  localtime_r(&now, &tmNow);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%d %H:%M:%S ", &tmNow);
  std::string line = brenlo::text::Format("%03d ", static_cast<int>(g_TillNo));
  line += stamp;
  line += brenlo::text::FormatV(fmt ? fmt : "", args);
  if (line.size() > kLogLineMax) line.resize(kLogLineMax);
  LogWrite(line.c_str());
}

void LogPrintf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  LogPrintfV(fmt, args);
  va_end(args);
}

void LogTagPrintfArgs(const char* tag, std::initializer_list<brenlo::text::FormatArg> args) {
  char format[201] = "";
  if (SysTextGet(tag, format, sizeof format) != 0) {
    LogPrintf("?? tag=%s", tag ? tag : "");
    return;
  }
  std::string text;
  // On a mismatch the complaint is logged first and the text follows it.
  if (!brenlo::text::FormatChecked(format, args, text))
    LogPrintf("LogTagPrintf: the text of tag %s does not fit its %d values", tag, static_cast<int>(args.size()));
  // The finished text is passed as a value and not as the format, so a percent sign in it is not
  // interpreted a second time.
  LogPrintf("%s", text.c_str());
}

void RegThread(const char* name, int log) {
  uint32_t id = KWThreadId();
  {
    // The inner block releases the names lock before the registration is logged, so the file is
    // not written while it is held.
    std::lock_guard<std::mutex> hold(ThreadNamesLock());
    ThreadNames()[id] = name ? name : "";
  }
  if (log) LogPrintf("RegThread: %s %04x %d", name ? name : "", id, static_cast<int>(id));
}

void UnregThread() {
  std::lock_guard<std::mutex> hold(ThreadNamesLock());
  ThreadNames().erase(KWThreadId());
}

// Returns a copy, since the entry may change or vanish once the lock is released.
std::string ThreadName() {
  uint32_t id = KWThreadId();
  std::lock_guard<std::mutex> hold(ThreadNamesLock());
  auto it = ThreadNames().find(id);
  if (it != ThreadNames().end()) return it->second;
  return brenlo::text::Format("ThreadId: %d", static_cast<int>(id));
}
