// The backup that the back office asks the master for with "YQBACKUP%03d.TXT" in "DATA\REMIN": the
// whole backup into "DATA\YQBackup.ZIP", then copied to the destination the line names. The back office
// follows the progress in "PublicMsg.TXT" and takes the command file's removal as the till's answer.
//
// The destination comes from a shared folder, so it is checked before anything is written: an
// absolute ".zip" path without "..", on a computer the share map knows, inside one of the folders of
// the setting "REMOTEBACKUPROOTS" (";"-separated, default the root's "DBBackup"), reached through no
// symbolic link.
#include <ctime>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Confine.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/exchange/YQUtil.h"
#include "till/opdb/SessionEvents.h"
#include "till/payments/remote/RemoteCommands.h"

namespace {

constexpr size_t kBackupFileMax = 64 * 1024;

// The command file for this till, else the one for any master (number 0); "" when none.
std::string CommandFile(const std::string& folder) {
  for (int till : {static_cast<int>(g_TillNo), 0}) {
    const std::string found = brenlo::paths::FindNoCase(folder, brenlo::text::Format("YQBACKUP%03d.TXT", till));
    if (!found.empty()) return folder + "/" + found;
  }
  return {};
}

// The first line of the file, up to CR or LF; false for a file that cannot be read or holds no text.
bool ReadFirstLine(const std::string& path, std::string& line) {
  std::vector<uint8_t> data;
  if (!brenlo::file::ReadWholeFile(path, data, nullptr, kBackupFileMax)) return false;
  line.clear();
  for (uint8_t c : data) {
    if (c == '\r' || c == '\n') break;
    if (c == 0) return false;
    line.push_back(static_cast<char>(c));
  }
  return true;
}

// Every way a backup ends without its archive tells the back office so.
void BackupFailed(const std::string& logLine) {
  LogPrintf("%s", logLine.c_str());
  CYQUtil::PublicMsg("Backup failed");
}

bool IsAbsolute(const std::string& p) {
  if (!p.empty() && (p[0] == '/' || p[0] == '\\')) return true;
  return p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/');
}

bool HasParentStep(const std::string& p) {
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find_first_of("/\\", start);
    if (end == std::string::npos) end = p.size();
    if (p.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

bool EndsWithZip(const std::string& p) {
  return p.size() > 4 && brenlo::text::EqualNoCase(std::string_view(p).substr(p.size() - 4), ".zip");
}

// The folders a remote backup may be written to, as on-disk paths.
std::vector<std::string> AllowedRoots() {
  std::string setting;
  if (IniGetString(nullptr, "REMOTEBACKUPROOTS", setting) != 0 || brenlo::text::TrimBlanks(setting).empty())
    setting = "DBBackup";
  std::vector<std::string> roots;
  size_t start = 0;
  while (start <= setting.size()) {
    size_t end = setting.find(';', start);
    if (end == std::string::npos) end = setting.size();
    const std::string entry(brenlo::text::TrimBlanks(std::string_view(setting).substr(start, end - start)));
    std::string disk;
    if (!entry.empty() && !HasParentStep(entry) && brenlo::paths::Resolve(entry, disk)) {
      while (disk.size() > 1 && disk.back() == '/') disk.pop_back();
      roots.push_back(disk);
    }
    start = end + 1;
  }
  return roots;
}

// The on-disk path of an accepted destination; false with the reason otherwise.
bool CheckDestination(const std::string& destination, std::string& disk, std::string& why) {
  if (!IsAbsolute(destination)) why = "not an absolute path";
  else if (HasParentStep(destination)) why = "\"..\" in the path";
  else if (!EndsWithZip(destination)) why = "not a .zip file";
  else if (!brenlo::paths::Resolve(destination, disk, &why)) return false;
  if (!why.empty()) return false;
  const std::string installRoot = brenlo::paths::InstallRoot();
  for (const std::string& root : AllowedRoots()) {
    if (disk.size() <= root.size() + 1 || disk.compare(0, root.size(), root) != 0 || disk[root.size()] != '/') continue;
    // On disk too: no symbolic link on the way from the folder (nor to it, inside the installation) may
    // lead the archive elsewhere.
    const bool folderInRoot = root.compare(0, installRoot.size() + 1, installRoot + "/") == 0;
    return (!folderInRoot || brenlo::paths::StaysBelow(installRoot, root, &why)) &&
           brenlo::paths::StaysBelow(root, disk, &why);
  }
  why = "outside the backup folders";
  return false;
}

}  // namespace

void YQRemCmdBackup() {
  const std::string file = CommandFile(brenlo::paths::Map("DATA\\REMIN"));
  if (file.empty()) return;
  const std::string owner = brenlo::file::FileOwnerName(file);
  std::string line;
  const bool read = ReadFirstLine(file, line);
  brenlo::file::FileRemove(file);   // the back office's sign that the command was taken
  LogPrintf("YQRemCmdBackup: %s from %s", file.c_str(), owner.c_str());
  if (!read) return BackupFailed("YQRemCmdBackup: unreadable or not text " + file);

  const size_t wordEnd = std::min(line.find_first_of(" \t"), line.size());
  const std::string word = line.substr(0, wordEnd);
  const bool withHistory = brenlo::text::EqualNoCase(word, "DOBACKUP");
  if (!withHistory && !brenlo::text::EqualNoCase(word, "DOBACKUPQ"))
    return BackupFailed("YQRemCmdBackup: Invalid line " + line);
  std::string destination = line.substr(std::min(line.size(), wordEnd + 1));
  destination = destination.substr(0, destination.find('\t'));
  destination = std::string(brenlo::text::TrimBlanks(destination));
  if (destination.empty()) return BackupFailed("YQRemCmdBackup: missing filename");
  destination = CYQUtil::BackupPathStamp(destination, brenlo::opdb::SessionEventNow());

  std::string target, why;
  if (!CheckDestination(destination, target, why))
    return BackupFailed("YQRemCmdBackup: destination refused: " + destination + " (" + why + ")");

  const std::string work = brenlo::paths::Map("DATA\\YQBackup.ZIP");
  if (!CYQUtil::BackupAll(work.c_str(), withHistory ? 1 : 0)) {
    brenlo::file::FileRemove(work);
    return BackupFailed("YQRemCmdBackup: the backup into " + work + " failed");
  }
  const bool copied = brenlo::file::CopyFileReplacing(work, target);
  brenlo::file::FileRemove(work);
  if (!copied) {
    LogPrintf("YQRemCmdBackup: Move backup to %s failed", destination.c_str());
    CYQUtil::PublicMsg(brenlo::text::Format("Move backup to %s failed", destination.c_str()).c_str());
    CYQUtil::PublicMsg("Backup failed");
    return;
  }
  LogPrintf("YQRemCmdBackup: backup written to %s", destination.c_str());
  CYQUtil::PublicMsg("Backup completed");
}
