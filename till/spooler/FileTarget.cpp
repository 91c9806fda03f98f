/*
 * Writes print jobs into files. spoolr_do_file checks the job's header, lets FileTargetPath turn
 * the target into a path inside the printer's own folder, gathers the remaining lines in memory
 * and writes them in one go. A job that is refused returns 0 and is gone, while a failed write
 * sets p.timer and another result, so that the job is tried again.
 */
#include "till/spooler/FileTarget.h"

#include <string_view>
#include <strings.h>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Confine.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/OutputFolders.h"

namespace brenlo::spooler {

namespace {

constexpr int kRetryMs = 500;
constexpr int kHoldMs = 60000;

// Empty parts are kept, so positions stay fixed: "a.txt,,f" gives "a.txt", "" and "f". There is at
// least one part even for an empty text, which is why the caller may read fields[0] unchecked.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = s.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(s.substr(start, comma - start));
  parts.push_back(s.substr(start));
  return parts;
}

// The pseudo printers of features that the system settings switch on; their jobs are dropped while off.
bool FeatureOff(const PrinterEntry& p) {
  const char* setting = nullptr;
  if (strcasecmp(p.name.c_str(), "CASHRSP") == 0 || strcasecmp(p.name.c_str(), "CASHRS2") == 0) setting = "CashRspEnable";
  else if (strcasecmp(p.name.c_str(), "KSCREEN") == 0) setting = "KScreenEnable";
  return setting && CfgSysInt(setting) == 0;
}

// "${column}" in a target: that system setting's text (nothing when it cannot be read).
std::string ExpandFolderTokens(const std::string& target) {
  std::string out;
  size_t i = 0;
  while (i < target.size()) {
    const size_t open = target.find("${", i);
    // A "${" without its closing brace is no token: the rest of the text is copied as it stands.
    const size_t close = open == std::string::npos ? std::string::npos : target.find('}', open);
    if (close == std::string::npos) {
      out += target.substr(i);
      break;
    }
    out += target.substr(i, open - i);
    char value[256] = {};
    if (CfgSysGetText(target.substr(open + 2, close - open - 2).c_str(), value, sizeof value))
      out += text::TrimBlanks(value);
    // Goes on behind the brace in the target, so a "${" inside a setting's text is not expanded in
    // turn.
    i = close + 1;
  }
  return out;
}

// Gives the empty path that means refusal, so that each check can store its reason and return in
// one statement.
std::string Refused(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return {};
}

}  // namespace

std::string FileTargetFolder(const std::string& printer) {
  if (strcasecmp(printer.c_str(), "LOYLOG") == 0) return LoyaltyLogFolder();
  const char* setting = strcasecmp(printer.c_str(), "CASHRS2") == 0 ? "CashRspAltPath" : printer.c_str();
  char folder[256] = {};
  if (!CfgSysGetText(setting, folder, sizeof folder)) return {};
  return std::string(text::TrimBlanks(folder));
}

std::string FileTargetPath(const std::string& printer, const std::string& target, std::string* why) {
  const std::string folder = FileTargetFolder(printer);
  if (folder.empty()) return Refused(why, "no folder for " + printer);
  std::string folderDisk, disk, reason;
  if (!paths::Resolve(folder, folderDisk, &reason)) return Refused(why, reason);
  while (folderDisk.size() > 1 && folderDisk.back() == '/') folderDisk.pop_back();
  // A folder below the installation root is reached through no link either.
  const std::string root = paths::InstallRoot();
  // The slash after the root matters: with a root of /a/till, the folder /a/till2 must not count
  // as below it.
  if (folderDisk.compare(0, root.size() + 1, root + "/") == 0 && !paths::StaysBelow(root, folderDisk, &reason))
    return Refused(why, reason);
  if (!target.empty() && target[0] == '=') {
    // Expanded before the check for "..", so that the check covers the text taken from the
    // settings too.
    const std::string full = ExpandFolderTokens(target.substr(1));
    if (full.empty() || full.find("..") != std::string::npos) return Refused(why, "not a file of " + folder);
    if (!paths::Resolve(full, disk, &reason)) return Refused(why, reason);
  } else {
    if (target.empty() || target.find_first_of("/\\:") != std::string::npos || target.find("..") != std::string::npos)
      return Refused(why, "not a file name");
    if (!paths::Resolve(folder + "\\" + target, disk, &reason)) return Refused(why, reason);
  }
  if (!paths::StaysBelow(folderDisk, disk, &reason)) return Refused(why, reason);
  // Being somewhere below the folder is not enough, the file must lie directly in it: for the
  // folder /x/out, /x/out/sub/a.txt is refused because its parent is /x/out/sub.
  if (!text::EqualNoCase(disk.substr(0, disk.rfind('/')), folderDisk)) return Refused(why, "not a file of " + folder);
  return disk;
}

int spoolr_do_file(PrinterEntry& p) {
  if (p.timer > 0) return -1;   // waiting to try the file again
  if (FeatureOff(p)) return 0;  // the feature is off: the job is dropped
  size_t at = 0;
  std::string_view line;
  // Reading the header also moves at past it, so the loop that gathers the content starts with the
  // line after it.
  if (!p.job.Line(at, line) || line.compare(0, 8, "FILE001,") != 0) {
    LogPrintf("spoolr_do_file: invalid file. %s", p.jobFile.c_str());
    return 0;
  }
  const std::string header(line);
  const std::vector<std::string> fields = Split(header.substr(8));
  const std::string& target = fields[0];
  if (strcasecmp(p.name.c_str(), "LOYLOG") == 0 && (target.empty() || target[0] != '=')) {
    LogPrintf("spoolr_do_file: invalid hdr. %s", header.c_str());
    return 0;
  }
  // A job comes from any till: it writes only into its printer's own folder.
  std::string why;
  const std::string path = FileTargetPath(p.name, target, &why);
  if (path.empty()) {
    // The folder is asked for again only to choose the log text: a printer without a folder is a
    // matter of settings, a refused target one of the job.
    if (FileTargetFolder(p.name).empty())
      LogPrintf("spoolr_do_file: no folder for %s", p.name.c_str());
    else
      LogPrintf("spoolr_do_file: target refused %s (%s)", target.c_str(), why.c_str());
    return 0;
  }
  // Both fields may be missing, and only their first letter counts, in lower case. "a.txt,,f"
  // makes the file new and uses the short retry.
  const bool append = fields.size() > 1 && !fields[1].empty() && fields[1][0] == 'a';
  const bool fast = fields.size() > 2 && !fields[2].empty() && fields[2][0] == 'f';
  std::string content;
  // The write below replaces the whole file, so appending means putting the old bytes in front of
  // the job's lines.
  if (append) {
    std::vector<uint8_t> old;
    if (file::ReadWholeFile(path, old)) content.assign(old.begin(), old.end());
  }
  while (p.job.Line(at, line)) content.append(line).append("\r\n");
  const size_t slash = path.rfind('/');
  const bool ok = (slash == std::string::npos || paths::MakeDirs(path.substr(0, slash))) &&
                  file::WriteFileAtomic(path, content.data(), content.size());
  if (ok) return 0;
  LogPrintf("ThreadSpoolr_fileopen: open %s fail", path.c_str());
  if (fast) {
    // No reading position is kept in p, so the next try starts again from the header and, when
    // appending, reads the file afresh.
    p.timer = kRetryMs;
    return -1;
  }
  p.timer = kHoldMs;   // held for a minute, then the job is tried again
  p.flags |= kPrtHeld | kPrtHoldTimed;
  return kStateFileTarget;
}

}  // namespace brenlo::spooler
