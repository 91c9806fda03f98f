#include "platform/paths/Confine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::paths {

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool Refuse(std::string* error, const char* why, const std::string& path) {
  if (error) *error = std::string(why) + ": " + path;
  return false;
}

}  // namespace

bool ResolveBelowRoot(const std::string& systemPath, std::string& diskPath, std::string* error) {
  std::string p = systemPath;
  if (p.empty()) return Refuse(error, "empty path", systemPath);
  if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) return Refuse(error, "share path", systemPath);
  if (p[0] == '/') return Refuse(error, "absolute path", systemPath);
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) p = p.substr(2);
  // Every component: no "..".
  size_t i = 0;
  while (i < p.size()) {
    while (i < p.size() && IsSep(p[i])) ++i;
    size_t j = i;
    while (j < p.size() && !IsSep(p[j])) ++j;
    if (p.compare(i, j - i, "..") == 0 && j - i == 2) return Refuse(error, "path leads upwards", systemPath);
    i = j;
  }
  size_t start = 0;
  while (start < p.size() && IsSep(p[start])) ++start;
  std::string rest = p.substr(start);
  if (rest.size() >= 4 && text::EqualNoCase(rest.substr(0, 4), "Tpro") && (rest.size() == 4 || IsSep(rest[4])))
    rest = rest.substr(4);
  while (!rest.empty() && IsSep(rest[0])) rest.erase(0, 1);
  if (rest.empty()) return Refuse(error, "no file named", systemPath);
  std::string disk;
  if (!Resolve(rest, disk, error) || !StaysBelow(InstallRoot(), disk, error)) return false;
  diskPath = disk;
  return true;
}

bool StaysBelow(const std::string& base, const std::string& diskPath, std::string* error) {
  std::string top = base;
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  if (top.empty() || top[0] != '/') return Refuse(error, "no folder to stay in", diskPath);
  const std::string prefix = top == "/" ? top : top + "/";
  if (diskPath.size() <= prefix.size() || diskPath.compare(0, prefix.size(), prefix) != 0)
    return Refuse(error, ("outside " + top).c_str(), diskPath);
  // Each step below base, from the top: a link anywhere could point outside.
  size_t i = prefix.size();
  while (i < diskPath.size()) {
    size_t j = diskPath.find('/', i);
    if (j == std::string::npos) j = diskPath.size();
    const std::string_view part(diskPath.data() + i, j - i);
    if (part == "." || part == "..") return Refuse(error, "path leads upwards", diskPath);
    if (!part.empty()) {
      struct stat st;
      if (::lstat(diskPath.substr(0, j).c_str(), &st) != 0) return true;   // nothing below exists yet
      if (S_ISLNK(st.st_mode)) return Refuse(error, "symbolic link on the way", diskPath);
    }
    i = j + 1;
  }
  return true;
}

namespace {

// A folder descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

int Fail(std::string* error, int code, const std::string& why, const std::string& path) {
  if (error) *error = why + ": " + path;
  return code;
}

// Opens the folder that holds diskPath's last name (or, whole, the folder diskPath itself) by a walk
// from base that follows no link; the last name goes to *name. 0, or errno with the reason.
int WalkBelow(const std::string& base, const std::string& diskPath, bool whole, Fd& folder, std::string* name,
              std::string* error) {
  std::string top = base;
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  if (top.empty() || top[0] != '/') return Fail(error, EINVAL, "no folder to stay in", diskPath);
  const std::string prefix = top == "/" ? top : top + "/";
  if (diskPath.size() <= prefix.size() || diskPath.compare(0, prefix.size(), prefix) != 0)
    return Fail(error, EACCES, "outside " + top, diskPath);
  std::vector<std::string> parts;
  for (size_t i = prefix.size(); i <= diskPath.size();) {
    size_t j = diskPath.find('/', i);
    if (j == std::string::npos) j = diskPath.size();
    const std::string part = diskPath.substr(i, j - i);
    if (part == "." || part == "..") return Fail(error, EACCES, "path leads upwards", diskPath);
    if (!part.empty()) parts.push_back(part);
    i = j + 1;
  }
  if (parts.empty()) return Fail(error, EINVAL, "no file named", diskPath);
  if (!whole) {
    *name = parts.back();
    parts.pop_back();
  }
  folder.Reset(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));   // base itself may be a link
  if (folder.Get() < 0) return Fail(error, errno, "folder cannot be opened", top);
  for (const std::string& part : parts) {
    const int next = ::openat(folder.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      const int e = errno;
      struct stat st;
      if (::fstatat(folder.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return Fail(error, ELOOP, "symbolic link on the way", diskPath);
      return Fail(error, e, "no folder " + part, diskPath);
    }
    folder.Reset(next);
  }
  return 0;
}

// Whether the name in the folder is a symbolic link (then refused, as a link on the way is).
bool IsLinkAt(int folder, const std::string& name) {
  struct stat st;
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

FILE* OpenBelowForRead(const std::string& base, const std::string& diskPath, uint32_t* mtime, int* errnoOut,
                       std::string* error) {
  int e = 0;
  Fd folder;
  std::string name;
  if ((e = WalkBelow(base, diskPath, false, folder, &name, error)) == 0) {
    // Not blocking on a pipe planted under the name; a file that is not regular is refused below.
    Fd fd(::openat(folder.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (fd.Get() < 0) {
      e = errno == ELOOP ? Fail(error, ELOOP, "symbolic link on the way", diskPath) : Fail(error, errno, "cannot open", diskPath);
    } else if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      e = Fail(error, EINVAL, "not a plain file", diskPath);
    } else if (::fcntl(fd.Get(), F_SETFL, 0) == 0) {
      if (FILE* f = ::fdopen(fd.Get(), "rb")) {
        fd.Release();
        if (mtime) *mtime = static_cast<uint32_t>(st.st_mtime);
        return f;
      }
      e = Fail(error, errno, "cannot open", diskPath);
    } else {
      e = Fail(error, errno, "cannot open", diskPath);
    }
  }
  if (errnoOut) *errnoOut = e;
  return nullptr;
}

FILE* OpenTempBelow(const std::string& base, const std::string& diskFolder, const std::string& prefix,
                    std::string* path, int* errnoOut, std::string* error, unsigned mode) {
  Fd folder;
  int e = WalkBelow(base, diskFolder, true, folder, nullptr, error);
  if (e == 0) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    for (int tries = 0; tries < 100; ++tries) {
      std::string name = prefix;
      for (int i = 0; i < 6; ++i) name += kChars[random() % (sizeof kChars - 1)];
      const int fd = ::openat(folder.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) break;
      ::fchmod(fd, mode & 0777);   // whatever the umask left
      if (FILE* f = ::fdopen(fd, "wb")) {
        if (path) *path = diskFolder + "/" + name;
        return f;
      }
      e = errno;
      ::close(fd);
      ::unlinkat(folder.Get(), name.c_str(), 0);
      if (errnoOut) *errnoOut = e;
      return nullptr;
    }
    e = Fail(error, errno ? errno : EEXIST, "no temporary file", diskFolder);
  }
  if (errnoOut) *errnoOut = e;
  return nullptr;
}

int RenameBelow(const std::string& base, const std::string& from, const std::string& to, std::string* error) {
  Fd fromFolder, toFolder;
  std::string fromName, toName;
  if (int e = WalkBelow(base, from, false, fromFolder, &fromName, error)) return e;
  if (int e = WalkBelow(base, to, false, toFolder, &toName, error)) return e;
  if (IsLinkAt(fromFolder.Get(), fromName)) return Fail(error, ELOOP, "symbolic link on the way", from);
  if (::renameat(fromFolder.Get(), fromName.c_str(), toFolder.Get(), toName.c_str()) != 0)
    return Fail(error, errno, "cannot rename", from);
  return 0;
}

int RemoveBelow(const std::string& base, const std::string& diskPath, std::string* error) {
  Fd folder;
  std::string name;
  if (int e = WalkBelow(base, diskPath, false, folder, &name, error)) return e;
  if (IsLinkAt(folder.Get(), name)) return Fail(error, ELOOP, "symbolic link on the way", diskPath);
  if (::unlinkat(folder.Get(), name.c_str(), 0) != 0) return Fail(error, errno, "cannot remove", diskPath);
  return 0;
}

bool ExistsBelow(const std::string& base, const std::string& diskPath) {
  Fd folder;
  std::string name;
  struct stat st;
  return WalkBelow(base, diskPath, false, folder, &name, nullptr) == 0 &&
         ::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode);
}

bool ListBelow(const std::string& base, const std::string& diskFolder, const std::string& pattern,
               const std::function<void(const std::string& name, uint32_t mtime)>& found) {
  Fd folder;
  if (WalkBelow(base, diskFolder, true, folder, nullptr, nullptr) != 0) return false;
  DIR* d = ::fdopendir(folder.Get());
  if (!d) return false;
  const int fd = folder.Release();
  std::vector<std::pair<std::string, uint32_t>> files;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || !file::NameMatches(pattern, name)) continue;
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      files.emplace_back(name, static_cast<uint32_t>(st.st_mtime));
  }
  ::closedir(d);
  for (const auto& [name, mtime] : files) found(name, mtime);
  return true;
}

}  // namespace brenlo::paths
