// Installation root, computer name, share and drive maps, and the case-blind mapping of the system's
// Windows paths to files on this machine.
#include "platform/paths/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "platform/paths/NameIndex.h"
#include "platform/text/Text.h"

namespace brenlo::paths {

namespace {

struct PathsState {
  std::mutex mutex;
  std::string installRoot;                       // empty: environment or default
  std::string computerName;                      // empty: environment or host name
  std::map<std::string, std::string> shares;     // upper-case computer name -> root
  std::map<char, std::string> drives;            // upper-case drive letter -> folder
};

PathsState& State() {
  static PathsState state;
  return state;
}

std::string MakeAbsolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path.empty() ? "." : path, ec);
  if (ec) p = path;
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits the part of a system path below its base into components. ".." steps back one component
// but never above the base, so a stored or received path cannot reach outside the folder it names.
bool SplitBelowBase(const std::string& rest, std::vector<std::string>& parts, std::string* error) {
  parts.clear();
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSeparator(rest[i])) ++i;
    size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    if (j > i) {
      std::string part = rest.substr(i, j - i);
      if (part == "..") {
        if (parts.empty()) {
          if (error) *error = "path leads above its root: " + rest;
          return false;
        }
        parts.pop_back();
      } else if (part != ".") {
        parts.push_back(std::move(part));
      }
    }
    i = j;
  }
  return true;
}

bool ExistsOnDisk(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Joins parts below base with the letters given.
std::string JoinAsWritten(std::string base, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    if (base != "/") base += "/";
    base += part;
  }
  return base;
}

// Joins parts below base, taking the on-disk letters of every component that exists.
std::string JoinFindingCase(std::string base, const std::vector<std::string>& parts) {
  // A path that resolves has every prefix on disk with these very letters: one look-up answers for
  // all of its components, which is the common case.
  const std::string exact = JoinAsWritten(base, parts);
  if (parts.empty() || ExistsOnDisk(exact)) return exact;
  bool searching = true;
  for (const std::string& part : parts) {
    std::string name = part;
    if (searching) {
      const std::string exact = base + "/" + part;
      if (!ExistsOnDisk(exact)) {
        const std::string found = FindNoCase(base, part);
        if (found.empty())
          searching = false;  // below a missing component nothing exists
        else
          name = found;
      }
    }
    if (base != "/") base += "/";
    base += name;
  }
  return base;
}

bool StartsWithNoCase(const std::string& s, size_t pos, const char* word) {
  const size_t n = std::char_traits<char>::length(word);
  return s.size() >= pos + n && text::EqualNoCase(std::string_view(s).substr(pos, n), word) &&
         (s.size() == pos + n || IsSeparator(s[pos + n]));
}

}  // namespace

std::string InstallRoot() {
  {
    PathsState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    if (!st.installRoot.empty()) return st.installRoot;
  }
  const char* env = std::getenv("BRENLO_ROOT");
  return MakeAbsolute(env && *env ? env : "./site");
}

void SetInstallRoot(const std::string& root) {
  const std::string abs = root.empty() ? std::string() : MakeAbsolute(root);
  PathsState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  st.installRoot = abs;
}

std::string ComputerName() {
  {
    PathsState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    if (!st.computerName.empty()) return st.computerName;
  }
  const char* env = std::getenv("BRENLO_COMPUTERNAME");
  if (env && *env) return env;
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "LOCALHOST";
  return host;
}

void SetComputerName(const std::string& name) {
  PathsState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  st.computerName = name;
}

void SetShareRoot(const std::string& computer, const std::string& root) {
  const std::string abs = MakeAbsolute(root);
  PathsState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  st.shares[text::ToUpper(computer)] = abs;
}

bool ShareRoot(const std::string& computer, std::string& root) {
  if (computer.empty()) return false;
  if (text::EqualNoCase(computer, ComputerName())) {
    root = InstallRoot();
    return true;
  }
  PathsState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  const auto it = st.shares.find(text::ToUpper(computer));
  if (it == st.shares.end()) return false;
  root = it->second;
  return true;
}

void ClearShareMap() {
  PathsState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  st.shares.clear();
}

void SetDriveRoot(char drive, const std::string& folder) {
  const std::string abs = folder.empty() ? std::string() : MakeAbsolute(folder);
  PathsState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  const char key = text::ToUpper(std::string(1, drive))[0];
  if (abs.empty())
    st.drives.erase(key);
  else
    st.drives[key] = abs;
}

namespace {
// The folder a system path starts from and its components below it.
bool SplitSystemPath(const std::string& systemPath, std::string& base, std::vector<std::string>& parts, std::string* error) {
  const std::string& p = systemPath;
  std::string rest;
  if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    // "\\NAME\Tpro\..." : another computer's installation share.
    size_t nameEnd = 2;
    while (nameEnd < p.size() && !IsSeparator(p[nameEnd])) ++nameEnd;
    const std::string computer = p.substr(2, nameEnd - 2);
    if (!StartsWithNoCase(p, nameEnd + 1, "Tpro")) {
      if (error) *error = "unknown share: " + p;
      return false;
    }
    if (!ShareRoot(computer, base)) {
      if (error) *error = "unknown computer \"" + computer + "\": " + p;
      return false;
    }
    rest = p.substr(std::min(p.size(), nameEnd + 5));
  } else if (!p.empty() && p[0] == '/') {
    // Already an on-disk path (from InstallRoot() or an earlier Resolve()).
    base = "/";
    rest = p.substr(1);
  } else if ((p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) ||
             (!p.empty() && p[0] == '\\')) {
    // "X:\..." or "\..." (the current drive, C:).
    const bool hasDrive = p.size() >= 2 && p[1] == ':';
    const char drive = hasDrive ? text::ToUpper(std::string(1, p[0]))[0] : 'C';
    const size_t start = hasDrive ? 2 : 0;
    size_t after = start;
    while (after < p.size() && IsSeparator(p[after])) ++after;
    if (drive == 'C' && StartsWithNoCase(p, after, "Tpro")) {
      base = InstallRoot();
      rest = p.substr(std::min(p.size(), after + 4));
    } else {
      PathsState& st = State();
      std::lock_guard<std::mutex> lock(st.mutex);
      const auto it = st.drives.find(drive);
      if (it == st.drives.end()) {
        if (error) *error = std::string("no folder for drive ") + drive + ": " + p;
        return false;
      }
      base = it->second;
      rest = p.substr(after);
    }
  } else {
    // "DATA\LOG\CURRENT.TXT": below the installation root.
    base = InstallRoot();
    rest = p;
  }
  return SplitBelowBase(rest, parts, error);
}
}  // namespace

bool Resolve(const std::string& systemPath, std::string& diskPath, std::string* error) {
  std::string base;
  std::vector<std::string> parts;
  if (!SplitSystemPath(systemPath, base, parts, error)) return false;
  diskPath = JoinFindingCase(base, parts);
  return true;
}

std::string MapAsWritten(const std::string& systemPath) {
  std::string base;
  std::vector<std::string> parts;
  return SplitSystemPath(systemPath, base, parts, nullptr) ? JoinAsWritten(base, parts) : std::string();
}

std::string Map(const std::string& systemPath) {
  std::string disk;
  return Resolve(systemPath, disk) ? disk : std::string();
}

std::string FindNoCase(const std::string& dir, const std::string& name) { return NameIndexFind(dir, name); }

bool InFolder(const std::string& systemFolder, const std::function<bool(const std::string& dir)>& make) {
  const std::string asWritten = MapAsWritten(systemFolder);
  if (!asWritten.empty() && make(asWritten)) return true;
  const std::string dir = Map(systemFolder);
  return !dir.empty() && MakeDirs(dir) && make(dir);
}

bool MakeDirs(const std::string& diskPath) {
  std::error_code ec;
  std::filesystem::create_directories(diskPath, ec);
  return std::filesystem::is_directory(diskPath, ec);
}

bool FileExists(const std::string& diskPath) { return ExistsOnDisk(diskPath); }

}  // namespace brenlo::paths
