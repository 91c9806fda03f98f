// General routines.
#include "manager/shell/core/General.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "manager/shell/core/NumberText.h"
#include "manager/shell/core/Services.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager::General {

// Reads ini values, appends and copies text files, converts leading numbers, takes items off comma
// lists, empties folder trees and passes folder picking on. The file routines turn their paths
// into disk paths with DiskPath before touching anything. Failures come back as false or an empty
// string, so IniRead gives the same answer for an unreadable file and a missing key.
// BrowseForFolder depends on SetFolderBrowser having been called earlier.
std::string DiskPath(const std::string& path) { return brenlo::paths::Map(path); }

std::string IniRead(const std::string& key, const std::string& section, const std::string& file) {
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(DiskPath(file), lines)) return {};
  bool in = false;
  for (const std::string& raw : lines) {
    std::string line(brenlo::text::TrimBlanks(raw));
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      in = brenlo::text::EqualNoCase(line.substr(1, line.size() - 2), section);
      continue;
    }
    size_t eq = line.find('=');
    // The first match wins, and the line is split at its first "=", so "a=b=c" gives "b=c" for the
    // key a.
    if (in && eq != std::string::npos && brenlo::text::EqualNoCase(brenlo::text::TrimBlanks(line.substr(0, eq)), key)) {
      std::string value(brenlo::text::TrimBlanks(line.substr(eq + 1)));
      if (value.size() > 1999) value.resize(1999);
      size_t nul = value.find('\0');
      return nul == std::string::npos ? value : value.substr(0, nul);
    }
  }
  return {};
}

std::string IniGet(const std::string& key, const std::string& section, const std::string& file) {
  return IniRead(key, section, file);
}

std::string ComputerName() { return brenlo::paths::ComputerName(); }

bool AppendFileSafe(const std::string& source, const std::string& target) {
  std::string tgt = DiskPath(target), src = DiskPath(source);
  if (tgt.size() < 3 || src.empty()) return false;
  // The last three characters are replaced, so "log.txt" is worked on as "log.tmp" in the same
  // folder.
  std::string temp = tgt.substr(0, tgt.size() - 3) + "tmp";
  std::remove(temp.c_str());
  // The target is moved aside before the lines are added; if that fails, nothing has been written.
  if (!brenlo::file::MoveFile(tgt, temp)) return false;
  std::vector<std::string> lines;
  bool ok = brenlo::text::ReadLines(src, lines);
  if (ok) {
    brenlo::text::TextFileWriter w;
    ok = w.Open(temp, true);
    for (size_t i = 0; ok && i < lines.size(); ++i) ok = w.WriteLine(lines[i]);
    // Close stands first so that it runs even after a failed write; the other way round, the &&
    // would skip it.
    ok = w.Close() && ok;
  }
  // Runs whether or not the append worked, because the target has no file under its own name until
  // then.
  if (!brenlo::file::MoveFile(temp, tgt)) {
    LogPrintf("AppendFileSafe: %s could not get its name back from %s", tgt.c_str(), temp.c_str());
    return false;
  }
  return ok;
}

bool CopyTextFile(const std::string& source, const std::string& target, bool overwrite) {
  std::vector<uint8_t> data;
  if (!brenlo::file::ReadWholeFile(DiskPath(source), data)) return false;
  brenlo::text::TextFileWriter w;
  if (!w.Open(DiskPath(target), !overwrite)) return false;
  // Every line ends in CR LF, the last one too.
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  const bool open = !text.empty() && text.back() != '\n';
  // A lone CR at the end is dropped before CR LF is added, so the text "a\r" ends in "\r\n" and
  // not in "\r\r\n".
  if (open && text.back() == '\r') text.remove_suffix(1);
  const bool ok = w.Write(text) && (!open || w.Write("\r\n"));
  return w.Close() && ok;
}

bool LeadingValue16(const std::string& text, int16_t& out) {
  double value = 0;
  if (!NumberText::LeadingValue(text, value)) return false;
  const double rounded = NumberText::RoundHalfEven(value);
  // The range is checked after rounding and before the cast: 32767.4 becomes 32767 and passes,
  // 32767.5 becomes 32768 and is refused. On false, out keeps its old value.
  if (rounded < -32768.0 || rounded > 32767.0) return false;
  out = static_cast<int16_t>(rounded);
  return true;
}

std::string NextCsvItem(std::string& list) {
  size_t comma = list.find(',');
  if (comma == std::string::npos) {
    // The last item comes back as it stands, without trimming: "a, b" gives "a" first and then "
    // b". The list is empty afterwards, which tells a caller's loop to stop.
    std::string all = list;
    list.clear();
    return all;
  }
  std::string item(brenlo::text::TrimBlanks(list.substr(0, comma)));
  list = list.substr(comma + 1);
  return item;
}

namespace {

// Entries are gathered first and the directory is closed before the recursion, so deep trees do
// not hold one open directory per level. Files go before folders because rmdir removes only an
// empty folder.
void DeleteTree(const std::string& dir, std::set<std::string>& tried) {
  std::vector<std::string> files, folders;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string path = dir + "/" + name;
      struct stat st {};
      // lstat does not follow links, so a link to a folder counts as a file and its target is not
      // descended into.
      if (lstat(path.c_str(), &st) != 0) continue;
      // Read-only entries are made writable first, as the attributes are set to normal.
      chmod(path.c_str(), st.st_mode | S_IWUSR | (S_ISDIR(st.st_mode) ? S_IXUSR | S_IRUSR : 0));
      (S_ISDIR(st.st_mode) ? folders : files).push_back(path);
    }
    closedir(d);
  }
  for (const std::string& f : files) std::remove(f.c_str());
  // A subfolder that cannot be removed (something in it is held) is tried once, not again and again.
  for (const std::string& f : folders) {
    if (!tried.insert(f).second) continue;
    DeleteTree(f, tried);
    rmdir(f.c_str());
  }
}

}  // namespace

void DeleteFolderTree(const std::string& folder) {
  std::set<std::string> tried;
  // Only what is inside the folder is deleted; the folder itself stays.
  DeleteTree(DiskPath(folder), tried);
}

bool WheelHookOptIn() { return false; }

namespace {
FolderBrowser g_folderBrowser = nullptr;
}  // namespace

void SetFolderBrowser(FolderBrowser browser) { g_folderBrowser = browser; }

std::string BrowseForFolder(const std::string& title, const std::string& startFolder) {
  if (g_folderBrowser) return g_folderBrowser(title, startFolder);
  // Static, so the message is logged once per run however often a folder is asked for.
  static bool logged = false;
  if (!logged) LogPrintf("BrowseForFolder: the folder picker is not available without the windows");
  logged = true;
  return {};
}

}  // namespace brenlo::manager::General
