// The manager's log: one file kept open with a size bound and one previous generation.
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "manager/shell/core/Services.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

struct ManagerLogState {
  std::mutex lock;
  std::string root;        // the installation root the paths below belong to
  std::string path, previous;
  brenlo::text::TextFileWriter file;
  brenlo::file::FileStamp opened;   // the file's stamp when it was opened (its device and inode)
  int64_t limit = kLogLimitBytes;
};

ManagerLogState& TheManagerLog() {
  static ManagerLogState* state = new ManagerLogState;   // outlives every thread that may still log at exit
  return *state;
}

// The paths below the current root, mapped once a root: the case-blind look-up is the costly part.
bool ManagerLogPathsLocked(ManagerLogState& s) {
  std::string root = brenlo::paths::InstallRoot();
  if (root == s.root && !s.path.empty()) return true;
  s.file.Close();
  s.root = std::move(root);
  s.path = brenlo::paths::Map("DATA\\LOG\\QUIL8.TXT");
  s.previous = brenlo::paths::Map("DATA\\LOG\\QUIL8PRV.TXT");
  return !s.path.empty();
}

bool ManagerLogOpenLocked(ManagerLogState& s) {
  brenlo::paths::MakeDirs(s.path.substr(0, s.path.find_last_of('/')));
  if (!s.file.Open(s.path, true)) return false;
  if (!brenlo::file::StampOf(s.path, s.opened)) {
    s.file.Close();
    return false;
  }
  return true;
}

// The open file with room for a line of `bytes`: opened again when someone moved or removed it,
// rolled when the line would take it past the bound.
bool ManagerLogReadyLocked(ManagerLogState& s, size_t bytes) {
  if (!ManagerLogPathsLocked(s)) return false;
  brenlo::file::FileStamp now;
  const bool same = s.file.IsOpen() && brenlo::file::StampOf(s.path, now) && now.device == s.opened.device &&
                    now.inode == s.opened.inode;
  if (!same) {
    s.file.Close();
    s.path.clear();   // mapped again: the folders may have gone with the file
    if (!ManagerLogPathsLocked(s) || !ManagerLogOpenLocked(s)) return false;
    brenlo::file::StampOf(s.path, now);
  }
  if (now.size > 0 && static_cast<int64_t>(now.size + bytes) > s.limit) {
    s.file.Close();
    std::remove(s.previous.c_str());
    brenlo::file::MoveFile(s.path, s.previous);
    return ManagerLogOpenLocked(s);
  }
  return true;
}

}  // namespace

void SetLogLimit(int64_t bytes) {
  ManagerLogState& s = TheManagerLog();
  std::lock_guard<std::mutex> hold(s.lock);
  s.limit = bytes > 0 ? bytes : kLogLimitBytes;
}

void LogPrintf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = brenlo::text::FormatV(fmt, args);
  va_end(args);
  const std::tm t = Now();
  const std::string line =
      brenlo::text::Format("%d %02d:%02d:%02d %s", t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, text.c_str());
  ManagerLogState& s = TheManagerLog();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!ManagerLogReadyLocked(s, line.size() + 2)) return;   // the file ends each line with CR LF
  s.file.WriteLine(line);
  s.file.Flush();
}

}  // namespace brenlo::manager
