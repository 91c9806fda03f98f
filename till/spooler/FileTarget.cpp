#include "till/spooler/FileTarget.h"

#include <strings.h>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "platform/text/Text.h"

namespace brenlo::spooler {

namespace {

constexpr int kRetryMs = 500;
constexpr int kHoldMs = 60000;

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

// The folder of a printer's plain targets: the system setting named like the printer; "" when none.
std::string PrinterFolder(const PrinterEntry& p) {
  char folder[256] = {};
  if (!CfgSysGetText(p.name.c_str(), folder, sizeof folder)) return {};
  return text::TrimRight(folder);
}

}  // namespace

std::string FileTargetPath(const std::string& target) {
  if (target.empty() || target.find("..") != std::string::npos) return {};
  std::string disk;
  if (!paths::Resolve(target, disk)) return {};
  std::string root = paths::InstallRoot();
  if (!root.empty() && root.back() != '/') root += '/';
  if (disk.compare(0, root.size(), root) != 0 || disk.size() == root.size()) return {};
  return disk;
}

int spoolr_do_file(PrinterEntry& p) {
  if (p.timer > 0) return -1;   // waiting to try the file again
  if (FeatureOff(p)) return 0;  // the feature is off: the job is dropped
  if (p.lines.empty() || p.lines[0].compare(0, 8, "FILE001,") != 0) {
    LogPrintf("spoolr_do_file: invalid file. %s", p.jobFile.c_str());
    return 0;
  }
  const std::vector<std::string> fields = Split(p.lines[0].substr(8));
  const std::string& target = fields[0];
  std::string path;
  if (!target.empty() && target[0] == '=') {
    path = FileTargetPath(target.substr(1));
  } else if (strcasecmp(p.name.c_str(), "LOYLOG") == 0 || target.empty()) {
    LogPrintf("spoolr_do_file: invalid hdr. %s", p.lines[0].c_str());
    return 0;
  } else {
    // A plain file name in the printer's own folder; the name itself may not leave that folder.
    const std::string folder = PrinterFolder(p);
    if (folder.empty()) {
      LogPrintf("spoolr_do_file: no folder for %s", p.name.c_str());
      return 0;
    }
    if (target.find_first_of("/\\") == std::string::npos && target.find("..") == std::string::npos) {
      std::string disk;
      if (paths::Resolve(folder + "\\" + target, disk)) path = disk;
    }
  }
  if (path.empty()) {
    LogPrintf("spoolr_do_file: target refused %s", target.c_str());
    return 0;
  }
  const bool append = fields.size() > 1 && !fields[1].empty() && fields[1][0] == 'a';
  const bool fast = fields.size() > 2 && !fields[2].empty() && fields[2][0] == 'f';
  std::string content;
  if (append) {
    std::vector<uint8_t> old;
    if (file::ReadWholeFile(path, old)) content.assign(old.begin(), old.end());
  }
  for (size_t i = 1; i < p.lines.size(); ++i) content += p.lines[i] + "\r\n";
  const size_t slash = path.rfind('/');
  const bool ok = (slash == std::string::npos || paths::MakeDirs(path.substr(0, slash))) &&
                  file::WriteFileAtomic(path, content.data(), content.size());
  if (ok) return 0;
  LogPrintf("ThreadSpoolr_fileopen: open %s fail", path.c_str());
  if (fast) {
    p.timer = kRetryMs;
    return -1;
  }
  p.timer = kHoldMs;   // held for a minute, then the job is tried again
  p.flags |= kPrtHeld | kPrtHoldTimed;
  return kStateFileTarget;
}

}  // namespace brenlo::spooler
